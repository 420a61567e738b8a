// The decoder on the RAR 2.0 entries of the shared fixtures, checked by their CRC-32.
#include <gtest/gtest.h>

#include "platform/rtl/Crc32.h"
#include "platform/unrar/rar20/Rar20Decoder.h"
#include "tests/support/Fixtures.h"
#include "tests/support/RarDecoderRuns.h"

namespace zud::rar20::test {
using zud::test::CollectingSink;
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

// Cut anywhere, or with any one bit flipped, the data stay in bounds.
TEST(Rar20FixtureDamage, CutOrFlippedDataStaysInBounds) {
  ZUD_REQUIRE_FIXTURE("rar/test_read_format_rar2_v20.rar");
  zud::test::expectDamageStaysInBounds<Decoder>(entriesOf("rar/test_read_format_rar2_v20.rar").at(0));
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
