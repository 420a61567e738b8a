// Arbitrary RAR 2.9 streams through the decoder, one entry or two of a solid archive; the frame's
// setting chooses the dictionary size (64 KiB to 4 MiB).
#include "fuzz/SolidStreamFuzz.h"
#include "platform/unrar/rar29/Rar29Decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  zud::rar29::Decoder decoder;
  return zud::fuzz::fuzzSolidStream(
      data, size, [&](auto& source, uint64_t unpacked, unsigned setting, bool solid, auto& sink) {
        const uint32_t dictionary = uint32_t{64 * 1024} << (setting % 7);
        return decoder.decode(source, unpacked, dictionary, solid, sink) == zud::rar29::Status::Ok;
      });
}
