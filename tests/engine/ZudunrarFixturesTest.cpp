// The RAR extractor over the shared archives: every entry the library decodes extracts to a file
// that passes its CRC check; what the library refuses ends the run with an error, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/Err_msgs.h"
#include "engine/Zudbase_MemoryStream.h"
#include "engine/Zudunrar.h"
#include "tests/engine/RunHarness.h"
#include "tests/engine/StreamEntries.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

namespace zud::test {
namespace {

struct FixtureCase {
  const char* archive;
  int passed;  // entries extracted with their CRC passing
  int failed;
  std::vector<int32_t> errors;
  bool refusedBeforeTheRun = false;  // not recognised as an archive: Extract raises
};

class RarFixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(RarFixtures, ExtractsWhatTheLibraryDecodes) {
  const FixtureCase& c = GetParam();
  ZUD_REQUIRE_FIXTURE(std::string("rar/") + c.archive);
  TempDir dir;
  RunLog run;
  TUnRAR rar(nullptr);
  prepare(rar, run, fixturePath(std::string("rar/") + c.archive).string(), dir.file("out"));
  acceptVolumes(rar);
  if (c.refusedBeforeTheRun) {
    EXPECT_THROW(rar.Extract(), E_RAISE);
  } else {
    run.result = rar.Extract();
    EXPECT_EQ(run.result, c.passed + c.failed);
  }
  EXPECT_EQ(run.passed(), c.passed);
  EXPECT_EQ(run.failed(), c.failed);
  EXPECT_EQ(run.errorIds(), c.errors);
  for (const std::string& name : run.ended()) EXPECT_EQ(name.rfind(dir.file("out/"), 0), 0u) << name;
}

// RAR 2.0 data are left out: whether the library decodes them is its own concern.
INSTANTIATE_TEST_SUITE_P(
    Shared, RarFixtures,
    ::testing::Values(FixtureCase{"test_read_format_rar.rar", 3, 0, {}},
                      FixtureCase{"test_read_format_rar_windows.rar", 3, 0, {}},
                      FixtureCase{"test_read_format_rar_compress_normal.rar", 4, 0, {}},
                      FixtureCase{"test_read_format_rar_binary_data.rar", 2, 0, {}},
                      FixtureCase{"test_read_format_rar_sfx.exe", 3, 0, {}},
                      FixtureCase{"test_read_format_rar_subblock.rar", 1, 0, {}},
                      FixtureCase{"test_read_format_rar_noeof.rar", 1, 0, {}},
                      FixtureCase{"test_read_format_rar_unicode.rar", 4, 0, {}},
                      FixtureCase{"test_read_format_rar4_solid.rar", 2, 0, {}},
                      FixtureCase{"test_read_format_rar3_lowdist_reset.rar", 1, 0, {}},
                      FixtureCase{"rarfile-seektest.rar", 2, 0, {}},
                      FixtureCase{"junrar-BoatModernEnglish-audio-text-unpack30.rar", 2, 0, {}},
                      FixtureCase{"junrar-legit-maxmb63.rar", 1, 0, {}},
                      FixtureCase{"junrar-hostile-maxmb255.rar", 1, 0, {}},
                      // No password handler: the first encrypted entry ends the run.
                      FixtureCase{"test_read_format_rar4_encrypted.rar", 1, 0, {Err_msgs::InvalidPassword}},
                      FixtureCase{"test_rar_multivolume_single_file.part1.rar", 1, 0, {}},
                      FixtureCase{"test_rar_multivolume_uncompressed_files.part01.rar", 12, 0, {}},
                      FixtureCase{"test_read_format_rar5_stored.rar", 0, 0, {Err_msgs::UnsupportedArchiveType}},
                      FixtureCase{"test_read_format_rar_encryption_header.rar", 0, 0, {Err_msgs::InvalidPassword}},
                      FixtureCase{"test_read_format_rar_invalid1.rar", 0, 1, {}},
                      FixtureCase{"test_read_format_rar_overflow.rar", 0, 0, {Err_msgs::UnsupportedArchiveType}},
                      FixtureCase{"test_read_format_rar_endarc_huge.rar", 0, 0, {Err_msgs::UnsupportedArchiveType}, true},
                      FixtureCase{"test_read_format_rar_symlink_huge.rar", 0, 0, {Err_msgs::UnsupportedArchiveType}}));

// Entries split over volumes reach memory whole and pass their check, as they do on disk: the header
// of a split entry's first part carries only that part's CRC.
TEST(RarFixtureVolumes, SplitEntriesPassInMemoryAsOnDisk) {
  for (const char* archive : {"test_rar_multivolume_single_file.part1.rar",
                              "test_rar_multivolume_uncompressed_files.part01.rar", "rarfile-rar3-old.rar"}) {
    SCOPED_TRACE(archive);
    ZUD_REQUIRE_FIXTURE(std::string("rar/") + archive);
    TempDir dir;
    RunLog toFiles, toMemory;
    TUnRAR rar(nullptr);
    prepare(rar, toFiles, fixturePath(std::string("rar/") + archive).string(), dir.file("out"));
    acceptVolumes(rar);
    rar.Extract();
    prepare(rar, toMemory, fixturePath(std::string("rar/") + archive).string(), dir.file("out"));
    TDecompMemoryStream stream;
    EXPECT_EQ(rar.ExtractToMemoryStream(&stream), toFiles.passed());
    EXPECT_EQ(toMemory.failed(), 0);
    EXPECT_TRUE(toMemory.errors.empty());
    const std::map<std::string, std::string> entries = streamEntries(stream);
    EXPECT_EQ(static_cast<int>(entries.size()), toFiles.passed());
    for (const auto& [name, bytes] : entries) EXPECT_EQ(bytes, readFile(dir.file("out/" + name))) << name;
  }
}

}  // namespace
}  // namespace zud::test
