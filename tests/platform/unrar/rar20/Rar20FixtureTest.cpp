// The decoder on the RAR 2.0 entries of the shared fixtures, checked by their CRC-32.
#include <gtest/gtest.h>

#include "platform/rtl/Crc32.h"
#include "platform/unrar/rar20/Rar20Decoder.h"
#include "tests/support/MemoryByteStreams.h"
#include "tests/support/Fixtures.h"
#include "tests/support/RarEntries.h"

namespace zud::rar20::test {
using zud::test::CollectingSink;
using zud::test::MemorySource;
namespace {

using zud::test::RarEntry;

std::vector<RarEntry> entriesOf(const std::string& fixture) {
  return zud::test::readRarEntries(zud::test::fixturePath(fixture));
}

Status decodeEntry(Decoder& decoder, const RarEntry& entry, CollectingSink& sink,
                   std::size_t piece = SIZE_MAX) {
  MemorySource source(entry.packed, piece);
  return decoder.decode(source, entry.unpSize, entry.solid(), sink);
}

struct FixtureCase {
  const char* fixture;
  std::vector<uint64_t> sizes;
};

class Rar20Fixture : public ::testing::TestWithParam<FixtureCase> {};

// Every entry in order through one decoder, so solid entries find their history; the source also
// hands the packed bytes out one at a time, as a volume boundary after every byte would.
TEST_P(Rar20Fixture, EveryEntryDecodesWithItsCrc) {
  ZUD_REQUIRE_FIXTURE(GetParam().fixture);
  const auto entries = entriesOf(GetParam().fixture);
  ASSERT_EQ(entries.size(), GetParam().sizes.size());
  for (const std::size_t piece : {SIZE_MAX, std::size_t{1}}) {
    Decoder decoder;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      SCOPED_TRACE(entries[i].name + " piece " + std::to_string(piece));
      ASSERT_EQ(entries[i].unpVer, 20);
      CollectingSink sink;
      ASSERT_EQ(decodeEntry(decoder, entries[i], sink, piece), Status::Ok);
      EXPECT_EQ(sink.bytes.size(), GetParam().sizes[i]);
      EXPECT_EQ(zud::rtl::crc32(sink.bytes.data(), sink.bytes.size()), entries[i].fileCrc);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Rar20Fixture,
                         ::testing::Values(FixtureCase{"rar/test_read_format_rar2_v20.rar", {544}},
                                           FixtureCase{"rar/test_read_format_rar2_v20_multimember.rar",
                                                       {33, 35}},
                                           FixtureCase{"rar/RAR250.RAR", {2009, 469, 81410}}));

// Cutting the packed data anywhere, or flipping any one bit of it, must neither crash nor give more
// than the declared size; a cut never passes as a complete entry.
TEST(Rar20FixtureDamage, CutOrFlippedDataStaysInBounds) {
  ZUD_REQUIRE_FIXTURE("rar/test_read_format_rar2_v20.rar");
  const RarEntry entry = entriesOf("rar/test_read_format_rar2_v20.rar").at(0);
  for (std::size_t cut = 0; cut < entry.packed.size(); ++cut) {
    Decoder decoder;
    MemorySource source({entry.packed.begin(), entry.packed.begin() + cut});
    CollectingSink sink;
    EXPECT_EQ(decoder.decode(source, entry.unpSize, false, sink), Status::BadData) << cut;
    EXPECT_LE(sink.bytes.size(), entry.unpSize);
  }
  for (std::size_t bit = 0; bit < entry.packed.size() * 8; ++bit) {
    RarEntry flipped = entry;
    flipped.packed[bit / 8] ^= static_cast<uint8_t>(0x80 >> (bit % 8));
    Decoder decoder;
    CollectingSink sink;
    decodeEntry(decoder, flipped, sink);
    EXPECT_LE(sink.bytes.size(), entry.unpSize) << bit;
  }
}

// A solid entry needs the entries before it: alone, or after one that stopped, it gives BadData.
TEST(Rar20FixtureDamage, SolidEntryWithoutItsHistoryGivesBadData) {
  ZUD_REQUIRE_FIXTURE("rar/RAR250.RAR");
  const auto entries = entriesOf("rar/RAR250.RAR");
  ASSERT_EQ(entries.size(), 3u);
  {
    Decoder decoder;
    CollectingSink sink;
    EXPECT_EQ(decodeEntry(decoder, entries[1], sink), Status::BadData);
  }
  Decoder decoder;
  CollectingSink stopping(0);
  EXPECT_EQ(decodeEntry(decoder, entries[0], stopping), Status::Stopped);
  CollectingSink sink;
  EXPECT_EQ(decodeEntry(decoder, entries[1], sink), Status::BadData);
  EXPECT_TRUE(sink.bytes.empty());
}

}  // namespace
}  // namespace zud::rar20::test
