// Runs one of the RAR library's LZ decoders (RAR 1.5, RAR 2.0) over entries read with readRarEntries.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Crc32.h"
#include "tests/support/MemoryByteStreams.h"
#include "tests/support/RarEntries.h"

namespace zud::test {

// One entry through `decoder`, its packed bytes handed out `piece` at a time.
template <class Decoder>
auto decodeRarEntry(Decoder& decoder, const RarEntry& entry, CollectingSink& sink, std::size_t piece = SIZE_MAX) {
  MemorySource source(entry.packed, piece);
  return decoder.decode(source, entry.unpSize, entry.solid(), sink);
}

// Every entry in order through one decoder, so solid entries find their history, once with the packed
// bytes whole and once handed out one at a time (as a volume boundary after every byte would): each
// entry of version `unpVer` decodes to its size in `sizes` and to its CRC-32.
template <class Decoder>
void expectEveryEntryDecodes(const std::vector<RarEntry>& entries, const std::vector<uint64_t>& sizes,
                             uint8_t unpVer) {
  ASSERT_EQ(entries.size(), sizes.size());
  for (const std::size_t piece : {SIZE_MAX, std::size_t{1}}) {
    Decoder decoder;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      SCOPED_TRACE(entries[i].name + " piece " + std::to_string(piece));
      ASSERT_EQ(entries[i].unpVer, unpVer);
      CollectingSink sink;
      using Status = decltype(decodeRarEntry(decoder, entries[i], sink));
      ASSERT_EQ(decodeRarEntry(decoder, entries[i], sink, piece), Status::Ok);
      EXPECT_EQ(sink.bytes.size(), sizes[i]);
      EXPECT_EQ(rtl::crc32(sink.bytes.data(), sink.bytes.size()), entries[i].fileCrc);
    }
  }
}

// Cut anywhere, or with any one bit flipped, the entry's data never crash `Decoder` nor give more than
// the declared size; a cut never passes as a complete entry.
template <class Decoder>
void expectDamageStaysInBounds(const RarEntry& entry) {
  for (std::size_t cut = 0; cut < entry.packed.size(); ++cut) {
    Decoder decoder;
    MemorySource source({entry.packed.begin(), entry.packed.begin() + static_cast<std::ptrdiff_t>(cut)});
    CollectingSink sink;
    using Status = decltype(decoder.decode(source, entry.unpSize, false, sink));
    EXPECT_EQ(decoder.decode(source, entry.unpSize, false, sink), Status::BadData) << cut;
    EXPECT_LE(sink.bytes.size(), entry.unpSize);
  }
  for (std::size_t bit = 0; bit < entry.packed.size() * 8; ++bit) {
    RarEntry flipped = entry;
    flipped.packed[bit / 8] ^= static_cast<uint8_t>(0x80 >> (bit % 8));
    Decoder decoder;
    CollectingSink sink;
    decodeRarEntry(decoder, flipped, sink);
    EXPECT_LE(sink.bytes.size(), entry.unpSize) << bit;
  }
}

}  // namespace zud::test
