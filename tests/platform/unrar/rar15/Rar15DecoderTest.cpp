// The RAR 1.5 decoder on the RAR 1.5 entries of the shared fixtures, checked by their CRC-32, and on
// damaged data.
#include <gtest/gtest.h>

#include "platform/rtl/Crc32.h"
#include "platform/unrar/rar15/Rar15Decoder.h"
#include "tests/support/Fixtures.h"
#include "tests/support/RarDecoderRuns.h"

namespace zud::rar15::test {
namespace {

using zud::test::CollectingSink;
using zud::test::MemorySource;
using zud::test::decodeRarEntry;
using zud::test::RarEntry;

std::vector<RarEntry> compressedEntriesOf(const std::string& fixture) {
  std::vector<RarEntry> entries;
  for (auto& entry : zud::test::readRarEntries(zud::test::fixturePath(fixture)))
    if (entry.method != 0x30) entries.push_back(std::move(entry));
  return entries;
}


struct FixtureCase {
  const char* fixture;
  std::vector<uint64_t> sizes;
};

class Rar15Fixture : public ::testing::TestWithParam<FixtureCase> {};

// Every compressed entry in order through one decoder, whole and one packed byte at a time.
TEST_P(Rar15Fixture, EveryEntryDecodesWithItsCrc) {
  ZUD_REQUIRE_FIXTURE(GetParam().fixture);
  zud::test::expectEveryEntryDecodes<Decoder>(compressedEntriesOf(GetParam().fixture), GetParam().sizes, 15);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Rar15Fixture,
    ::testing::Values(FixtureCase{"rar/junrar-BoatModernEnglish-regular-unpack15-dos.rar", {56464, 107}},
                      FixtureCase{"rar/rarfile-rar15-comment.rar", {7}}));

// A match that reaches before the start of the data is damage: the entry fails (with what came out
// before it, which the caller discards), and the next, non-solid entry starts afresh.
TEST(Rar15FixtureDamage, MatchBeforeTheDataFailsTheEntry) {
  ZUD_REQUIRE_FIXTURE("rar/junrar-void-dist-v15.rar");
  const auto entries = compressedEntriesOf("rar/junrar-void-dist-v15.rar");
  ASSERT_EQ(entries.size(), 2u);
  Decoder decoder;
  CollectingSink first;
  EXPECT_EQ(decodeRarEntry(decoder, entries[0], first), Status::BadData);
  EXPECT_LT(first.bytes.size(), entries[0].unpSize);
  CollectingSink second;
  ASSERT_EQ(decodeRarEntry(decoder, entries[1], second), Status::Ok);
  EXPECT_EQ(zud::rtl::crc32(second.bytes.data(), second.bytes.size()), entries[1].fileCrc);
}

// Cut anywhere, or with any one bit flipped, the data stay in bounds.
TEST(Rar15FixtureDamage, CutOrFlippedDataStaysInBounds) {
  ZUD_REQUIRE_FIXTURE("rar/junrar-BoatModernEnglish-regular-unpack15-dos.rar");
  zud::test::expectDamageStaysInBounds<Decoder>(
      compressedEntriesOf("rar/junrar-BoatModernEnglish-regular-unpack15-dos.rar").at(1));
}

// A solid entry needs the entries before it: after one that failed, it gives BadData at once.
TEST(Rar15FixtureDamage, SolidEntryAfterAFailedOneGivesBadData) {
  ZUD_REQUIRE_FIXTURE("rar/junrar-BoatModernEnglish-regular-unpack15-dos.rar");
  const auto entries = compressedEntriesOf("rar/junrar-BoatModernEnglish-regular-unpack15-dos.rar");
  Decoder decoder;
  MemorySource cut({entries[0].packed.begin(), entries[0].packed.begin() + 100});
  CollectingSink sink;
  ASSERT_EQ(decoder.decode(cut, entries[0].unpSize, false, sink), Status::BadData);
  MemorySource next(entries[1].packed);
  EXPECT_EQ(decoder.decode(next, entries[1].unpSize, true, sink), Status::BadData);
}

}  // namespace
}  // namespace zud::rar15::test
