// The decoder on the RAR 2.9 entries of the shared fixtures, checked by their CRC-32: every entry in
// order through one decoder, so solid entries find their history.
#include <gtest/gtest.h>

#include "platform/rtl/Crc32.h"
#include "platform/unrar/rar29/Rar29Decoder.h"
#include "tests/support/Fixtures.h"
#include "tests/support/MemoryByteStreams.h"
#include "tests/support/RarEntries.h"

namespace zud::rar29 {
namespace {

using zud::test::CollectingSink;
using zud::test::MemorySource;
using zud::test::RarEntry;

// The three bits under 0xE0 are the power of two over 64 KiB: 0xA0 gives 5, so 2 MiB. The caller
// skips entries with all three set, which keeps the result at 4 MiB or less.
uint32_t dictionaryOf(const RarEntry& entry) { return uint32_t{64 * 1024} << ((entry.flags & 0xE0) >> 5); }

// The entry's solid flag goes to the decoder with the data, so the same `decoder` must be passed
// for successive entries of an archive, in their order. The sink is the caller's and receives this
// entry's output.
Status decodeEntry(Decoder& decoder, const RarEntry& entry, CollectingSink& sink, std::size_t piece = SIZE_MAX) {
  MemorySource source(entry.packed, piece);
  return decoder.decode(source, entry.unpSize, dictionaryOf(entry), entry.solid(), sink);
}

struct FixtureCase {
  const char* fixture;
  // Has to equal the number of entries that pass the filter in the test, not the number of all
  // entries in the archive.
  std::size_t entries;  // RAR 2.9 compressed entries
};

class Rar29Fixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(Rar29Fixture, EveryEntryDecodesWithItsCrc) {
  ZUD_REQUIRE_FIXTURE(GetParam().fixture);
  const auto entries = zud::test::readRarEntries(zud::test::fixturePath(GetParam().fixture));
  Decoder decoder;
  std::size_t decoded = 0;
  for (const RarEntry& entry : entries) {
    // Skipped entries never reach the decoder and do not count towards `decoded`.
    if (entry.unpVer != 29 || entry.method == 0x30 || (entry.flags & 0xE0) == 0xE0) continue;
    SCOPED_TRACE(entry.name);
    CollectingSink sink;
    // A failure stops the whole test here, as later solid entries would be decoded on top of a
    // broken history and fail for no reason of their own.
    ASSERT_EQ(decodeEntry(decoder, entry, sink), Status::Ok);
    ASSERT_EQ(sink.bytes.size(), entry.unpSize);
    // A wrong checksum is only recorded and the loop goes on, so one run can show several bad
    // entries.
    EXPECT_EQ(rtl::crc32(sink.bytes.data(), sink.bytes.size()), entry.fileCrc);
    ++decoded;
  }
  // Catches entries that the filter above dropped unnoticed; an archive listing no entries would
  // otherwise pass.
  EXPECT_EQ(decoded, GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Rar29Fixture,
                         ::testing::Values(FixtureCase{"rar/test_read_format_rar4_solid.rar", 2},
                                           FixtureCase{"rar/test_read_format_rar3_lowdist_reset.rar", 1},
                                           FixtureCase{"rar/test_read_format_rar_compress_normal.rar", 3},
                                           FixtureCase{"rar/test_read_format_rar_binary_data.rar", 2},
                                           FixtureCase{"rar/rarfile-seektest.rar", 1},
                                           FixtureCase{"rar/junrar-BoatModernEnglish-audio-text-unpack30.rar", 2},
                                           FixtureCase{"rar/junrar-legit-maxmb63.rar", 1},
                                           FixtureCase{"rar/junrar-hostile-maxmb255.rar", 1},
                                           FixtureCase{"rar/test_read_format_rar_ppmd_lzss_conversion.rar", 1}),
                         [](const auto& info) {
                           // Adding 4 to the pointer steps over "rar/", so each fixture path in
                           // the table must start with those four characters.
                           // "rar/rarfile-seektest.rar" ends up as "rarfile_seektest_rar".
                           std::string name = info.param.fixture + 4;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace zud::rar29
