// The ACE extractor and the header walk on the shared ACE archives: every listed output with its MD5,
// the directory entries the walk finds, hostile names kept inside the target, damage reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/Zudloadlib.h"
#include "engine/Zudunace_Headers.h"
#include "engine/Zudunace.h"
#include "tests/engine/RunHarness.h"
#include "tests/engine/StreamEntries.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Md5List.h"
#include "tests/support/TempDir.h"

namespace zud::test {
namespace {

namespace fs = std::filesystem;

std::string withSlashes(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// A fixture archive, and the entry of it that the library refuses (encrypted by an archiver older than
// 2.0), if any: that entry ends with a failed verdict and leaves no file.
struct AceFixtureCase {
  const char* archive;
  const char* refused;
};

void PrintTo(const AceFixtureCase& c, std::ostream* os) { *os << c.archive; }

class AceFixtures : public testing::TestWithParam<AceFixtureCase> {
 protected:
  void SetUp() override {
    if (!UnaceLibrary().Loaded) GTEST_SKIP() << "the ACE library is not beside the test executable";
  }
};

TEST_P(AceFixtures, EveryListedOutputMatchesItsMd5) {
  const std::string archive = GetParam().archive;
  const char* refused = GetParam().refused;
  ZUD_REQUIRE_FIXTURE(archive);
  TempDir dir;
  RunLog log;
  TUnACE ace(nullptr);
  prepare(ace, log, fixturePath(archive).string(), dir.dirWithSlash());
  acceptVolumes(ace);
  ace.OnGetPassword = [](rtl::TObject*, const std::string&, std::string& password, bool&) { password = "1234"; };
  ace.Extract();
  const auto sums = md5List(archive);
  EXPECT_TRUE(log.errors.empty());
  ASSERT_EQ(log.ends.size(), sums.size());
  for (const auto& [name, verdict] : log.ends) {
    const bool isRefused = refused && withSlashes(name) == dir.dirWithSlash() + refused;
    EXPECT_EQ(verdict, !isRefused) << name;
  }
  for (const auto& [name, sum] : sums) EXPECT_EQ(md5Of(dir.path() / name), refused && name == refused ? "" : sum) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Archives, AceFixtures,
    testing::Values(AceFixtureCase{"ace/onefile.ace", nullptr}, AceFixtureCase{"ace/ZGFX2.ace", nullptr},
                    AceFixtureCase{"ace/Patch.ace", nullptr}, AceFixtureCase{"ace/ALCHT.ACE", nullptr},
                    AceFixtureCase{"ace/trps.ace", nullptr},
                    AceFixtureCase{"ace/dir2.ace", nullptr}, AceFixtureCase{"ace/multivol2.ace", nullptr},
                    AceFixtureCase{"ace/passwd2.ace", nullptr}, AceFixtureCase{"ace/passwd.ace", "passwd.m4"}));

// Entries split over the volumes reach memory as they reach the disk, with the same verdicts.
TEST(AceFixtureVolumes, SplitEntriesPassInMemoryAsOnDisk) {
  if (!UnaceLibrary().Loaded) GTEST_SKIP() << "the ACE library is not beside the test executable";
  const std::string archive = "ace/multivol2.ace";
  const std::string refused = "multivol2/notification.wav";
  ZUD_REQUIRE_FIXTURE(archive);
  TempDir dir;
  RunLog toFiles, toMemory;
  TUnACE ace(nullptr);
  prepare(ace, toFiles, fixturePath(archive).string(), dir.dirWithSlash());
  acceptVolumes(ace);
  const int32_t begunOnDisk = ace.Extract();
  prepare(ace, toMemory, fixturePath(archive).string(), dir.dirWithSlash());
  TDecompMemoryStream stream;
  EXPECT_EQ(ace.ExtractToMemoryStream(&stream), begunOnDisk);
  EXPECT_EQ(toMemory.passed(), toFiles.passed());
  EXPECT_EQ(toMemory.failed(), toFiles.failed());
  const std::map<std::string, std::string> entries = streamEntries(stream);
  EXPECT_EQ(entries.size(), toFiles.ends.size());
  for (const auto& [name, bytes] : entries) {
    if (name == refused) continue;
    EXPECT_EQ(bytes, readFile(dir.file(name))) << name;
  }
}

TEST(AceFixtureHeaders, TheWalkFindsEveryFileAndDirectoryEntry) {
  struct Case {
    const char* archive;
    std::vector<const char*> volumes;
  };
  const Case cases[] = {{"ace/ZGFX2.ace", {"ace/ZGFX2.ace"}},
                        {"ace/multivol2.ace", {"ace/multivol2.ace", "ace/multivol2.c00"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    ZUD_REQUIRE_FIXTURE(c.archive);
    std::set<std::string> files, dirs;
    for (const char* volume : c.volumes) {
      rtl::TFileRec f;
      rtl::AssignFile(f, fixturePath(volume).string());
      rtl::Reset(f);
      TAceHeaderReader reader(f, 0);
      for (TAceFileHeader h; reader.NextFile(h);) (h.IsDirectory() ? dirs : files).insert(withSlashes(h.Name));
    }
    std::set<std::string> listed;
    for (const auto& entry : md5List(c.archive)) listed.insert(entry.first);
    EXPECT_EQ(files, listed);
    if (fs::exists(fixturePath(std::string(c.archive) + ".dirs"))) {
      std::ifstream in(fixturePath(std::string(c.archive) + ".dirs"));
      std::set<std::string> listedDirs;
      for (std::string line; std::getline(in, line);)
        if (!line.empty()) listedDirs.insert(line);
      EXPECT_EQ(dirs, listedDirs);
    }
  }
}

TEST(AceFixtureHostile, TraversingNamesStayInsideTheTarget) {
  if (!UnaceLibrary().Loaded) GTEST_SKIP() << "the ACE library is not beside the test executable";
  for (const char* archive : {"ace/dirtraversal1.ace", "ace/dirtraversal2.ace"}) {
    SCOPED_TRACE(archive);
    ZUD_REQUIRE_FIXTURE(archive);
    TempDir sandbox;
    const std::string target = sandbox.dirWithSlash() + "a/b/c/d/e/f/g/h/target/";
    fs::create_directories(target);
    RunLog log;
    TUnACE ace(nullptr);
    prepare(ace, log, fixturePath(archive).string(), target);
    EXPECT_GT(ace.Extract(), 0);
    for (const auto& [fn, pass] : log.ends) EXPECT_EQ(fn.rfind(target, 0), 0u) << fn;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(sandbox.path())) {
      const std::string p = e.path().string() + (e.is_directory() ? "/" : "");
      EXPECT_TRUE(target.rfind(p, 0) == 0 || p.rfind(target, 0) == 0) << p;
    }
    EXPECT_FALSE(fs::exists("/tmp/unace-dir-traversal"));
  }
}

TEST(AceFixtureHostile, AMalformedHeaderIsReported) {
  if (!UnaceLibrary().Loaded) GTEST_SKIP() << "the ACE library is not beside the test executable";
  ZUD_REQUIRE_FIXTURE("ace/out_of_bounds.ace");
  TempDir dir;
  RunLog log;
  TUnACE ace(nullptr);
  prepare(ace, log, fixturePath("ace/out_of_bounds.ace").string(), dir.dirWithSlash());
  EXPECT_EQ(ace.Extract(), 0);
  EXPECT_FALSE(log.errors.empty());
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
}  // namespace zud::test
