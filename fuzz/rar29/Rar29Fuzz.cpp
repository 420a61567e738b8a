// Arbitrary RAR 2.9 streams through the decoder. The first three bytes give the declared unpacked size
// (up to 1 MiB), the dictionary size and whether the rest is decoded as one entry or as two entries
// of a solid archive; the decoder must never give more than the declared size.
#include <cstdint>
#include <cstdlib>

#include "platform/unrar/rar29/Rar29Decoder.h"
#include "tests/support/MemoryByteStreams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace zud::rar29;
  if (size < 3) return 0;
  const uint64_t unpacked = data[0] | (data[1] << 8) | ((data[2] & 0x0F) << 16);
  const uint32_t dictionary = uint32_t{64 * 1024} << ((data[2] >> 4) % 7);
  const bool twoEntries = (data[2] & 0x80) != 0;
  const std::vector<uint8_t> stream(data + 3, data + size);
  const std::size_t split = twoEntries ? stream.size() / 2 : stream.size();

  Decoder decoder;
  const std::vector<uint8_t> parts[2] = {{stream.begin(), stream.begin() + split},
                                         {stream.begin() + split, stream.end()}};
  for (int i = 0; i < (twoEntries ? 2 : 1); ++i) {
    zud::test::MemorySource source(parts[i], 1 + (data[0] & 0x3F));
    zud::test::CollectingSink sink;
    const Status status = decoder.decode(source, unpacked, dictionary, i == 1, sink);
    if (sink.bytes.size() > unpacked) std::abort();
    if (status == Status::Ok && sink.bytes.size() != unpacked) std::abort();
  }
  return 0;
}
