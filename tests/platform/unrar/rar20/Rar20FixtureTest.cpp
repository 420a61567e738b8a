// The decoder on the RAR 2.0 entries of the shared fixtures, checked by their CRC-32.
#include <gtest/gtest.h>

#include "platform/rtl/Crc32.h"
#include "platform/unrar/rar20/Rar20Decoder.h"
#include "tests/support/Fixtures.h"
#include "tests/support/RarDecoderRuns.h"

namespace zud::rar20::test {
using zud::test::CollectingSink;
using zud::test::MemorySource;
using zud::test::decodeRarEntry;
namespace {

using zud::test::RarEntry;

std::vector<RarEntry> entriesOf(const std::string& fixture) {
  return zud::test::readRarEntries(zud::test::fixturePath(fixture));
}


struct FixtureCase {
  const char* fixture;
  std::vector<uint64_t> sizes;
};

class Rar20Fixture : public ::testing::TestWithParam<FixtureCase> {};

// Every entry in order through one decoder, whole and one packed byte at a time.
TEST_P(Rar20Fixture, EveryEntryDecodesWithItsCrc) {
  ZUD_REQUIRE_FIXTURE(GetParam().fixture);
  zud::test::expectEveryEntryDecodes<Decoder>(entriesOf(GetParam().fixture), GetParam().sizes, 20);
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
    decodeRarEntry(decoder, flipped, sink);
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
    EXPECT_EQ(decodeRarEntry(decoder, entries[1], sink), Status::BadData);
  }
  Decoder decoder;
  CollectingSink stopping(0);
  EXPECT_EQ(decodeRarEntry(decoder, entries[0], stopping), Status::Stopped);
  CollectingSink sink;
  EXPECT_EQ(decodeRarEntry(decoder, entries[1], sink), Status::BadData);
  EXPECT_TRUE(sink.bytes.empty());
}

}  // namespace
}  // namespace zud::rar20::test
