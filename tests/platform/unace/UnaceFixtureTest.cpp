// The shared ACE fixtures read through the library: every entry and directory reported, volumes
// followed, hostile headers refused.
#include <map>
#include <set>

#include "tests/platform/unace/UnaceTestBase.h"
#include "tests/support/Md5List.h"

namespace zud::test {
namespace {

using UnaceFixtures = UnaceTest;

std::set<std::string> linesOf(const std::filesystem::path& list, bool md5) {
  std::ifstream in(list);
  std::set<std::string> names;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) names.insert(md5 ? line.substr(line.find("  ") + 2) : line);
  return names;
}

std::string withSlashes(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

TEST_F(UnaceFixtures, EveryEntryAndDirectoryIsReported) {
  struct Case {
    const char* archive;
    bool hasDirs;
    const char* firstVolumeNotified;  // the second volume's name, or nothing
  };
  const Case cases[] = {
      {"ace/ZGFX2.ace", true, nullptr},
      {"ace/dir2.ace", false, nullptr},
      {"ace/multivol2.ace", false, "ace/multivol2.c00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive);
    ZUD_REQUIRE_FIXTURE(c.archive);
    callbackLog() = CallbackLog{};
    OpenedArchive archive(fixturePath(c.archive));
    ASSERT_NE(archive.handle(), nullptr);
    std::set<std::string> files, dirs;
    AceHeaderData header{};
    int read;
    while ((read = UnaceLibrary().ACEReadHeader(archive.handle(), &header)) == ACE_OK) {
      const std::string name = withSlashes(header.FileName);
      (header.FileAttr & ACE_ATTR_DIRECTORY ? dirs : files).insert(name);
      UnaceLibrary().ACEProcessFile(archive.handle(), ACE_SKIP, nullptr);
    }
    EXPECT_EQ(read, ACE_END_OF_ARCHIVE);
    EXPECT_EQ(files, linesOf(fixturePath(std::string(c.archive) + ".md5"), true));
    if (c.hasDirs) {
      EXPECT_EQ(dirs, linesOf(fixturePath(std::string(c.archive) + ".dirs"), false));
    }
    if (c.firstVolumeNotified) {
      ASSERT_EQ(callbackLog().volumeCalls.size(), 1u);
      EXPECT_EQ(callbackLog().volumeCalls[0].first, fixturePath(c.firstVolumeNotified).string());
      EXPECT_EQ(callbackLog().volumeCalls[0].second, ACE_VOL_NOTIFY);
    }
  }
}

TEST_F(UnaceFixtures, EveryListedOutputMatchesItsMd5) {
  struct Case {
    const char* archive;
    const char* password;
  };
  // dir2 and multivol2 hold a wave file packed in the 16-bit sound mode.
  const Case cases[] = {
      {"ace/onefile.ace", nullptr}, {"ace/ZGFX2.ace", nullptr},   {"ace/Patch.ace", nullptr},
      {"ace/ALCHT.ACE", nullptr},   {"ace/trps.ace", nullptr},    {"ace/dir2.ace", nullptr},
      {"ace/multivol2.ace", nullptr}, {"ace/passwd2.ace", "1234"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive);
    ZUD_REQUIRE_FIXTURE(c.archive);
    const auto out = path(std::filesystem::path(c.archive).stem().string());
    OpenedArchive archive(fixturePath(c.archive));
    ASSERT_NE(archive.handle(), nullptr);
    if (c.password) UnaceLibrary().ACESetPassword(archive.handle(), c.password);
    AceHeaderData header{};
    int read;
    while ((read = UnaceLibrary().ACEReadHeader(archive.handle(), &header)) == ACE_OK) {
      const auto target = out / withSlashes(header.FileName);
      if (header.FileAttr & ACE_ATTR_DIRECTORY) {
        std::filesystem::create_directories(target);
        EXPECT_EQ(UnaceLibrary().ACEProcessFile(archive.handle(), ACE_SKIP, nullptr), ACE_OK);
        continue;
      }
      std::filesystem::create_directories(target.parent_path());
      EXPECT_EQ(UnaceLibrary().ACEProcessFile(archive.handle(), ACE_EXTRACT, target.c_str()), ACE_OK)
          << header.FileName;
    }
    EXPECT_EQ(read, ACE_END_OF_ARCHIVE);
    for (const auto& [name, sum] : md5List(c.archive)) EXPECT_EQ(md5Of(out / name), sum) << name;
  }
}

TEST_F(UnaceFixtures, AMalformedHeaderIsAnErrorNotTheEnd) {
  ZUD_REQUIRE_FIXTURE("ace/out_of_bounds.ace");
  OpenedArchive archive(fixturePath("ace/out_of_bounds.ace"));
  ASSERT_NE(archive.handle(), nullptr);
  const Walk w = walk(archive.handle(), ACE_EXTRACT);
  EXPECT_NE(w.end, ACE_OK);
  EXPECT_NE(w.end, ACE_END_OF_ARCHIVE);
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

}  // namespace
}  // namespace zud::test
