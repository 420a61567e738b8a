// The frame shared by the fuzz targets of the RAR library's LZ decoders: the first three bytes give
// the declared unpacked size (up to 1 MiB), a setting of the target's own (the high nibble of the
// third byte) and whether the rest is decoded as one entry or as two entries of a solid archive. A
// decoder must never give more than the declared size, nor report success with less.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/support/MemoryByteStreams.h"

namespace zud::fuzz {

// `decode(source, unpackedSize, setting, solid, sink)` decodes one entry and returns whether it
// reported success.
template <class Decode>
int fuzzSolidStream(const uint8_t* data, std::size_t size, Decode decode) {
  if (size < 3) return 0;
  const uint64_t unpacked = data[0] | (data[1] << 8) | ((data[2] & 0x0F) << 16);
  const unsigned setting = (data[2] >> 4) & 0x7;
  const bool twoEntries = (data[2] & 0x80) != 0;
  const std::vector<uint8_t> stream(data + 3, data + size);
  const std::size_t split = twoEntries ? stream.size() / 2 : stream.size();
  const std::vector<uint8_t> parts[2] = {{stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(split)},
                                         {stream.begin() + static_cast<std::ptrdiff_t>(split), stream.end()}};
  for (int i = 0; i < (twoEntries ? 2 : 1); ++i) {
    test::MemorySource source(parts[i], 1 + (data[0] & 0x3F));
    test::CollectingSink sink;
    const bool ok = decode(source, unpacked, setting, i == 1, sink);
    if (sink.bytes.size() > unpacked) std::abort();
    if (ok && sink.bytes.size() != unpacked) std::abort();
  }
  return 0;
}

}  // namespace zud::fuzz
