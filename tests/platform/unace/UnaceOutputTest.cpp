// Extraction to a path: exactly that path is written, through a temporary file that replaces the
// target only when the entry is complete; symbolic links are never followed or created.
#include <unistd.h>

#include "tests/platform/unace/UnaceTestBase.h"
#include "tests/support/AceWriter.h"

namespace zud::test {
namespace {

using UnaceOutput = UnaceTest;

// Extracts the archive's only entry to `target`; returns the result.
int extractOnly(const std::filesystem::path& archivePath, const std::filesystem::path& target) {
  OpenedArchive archive(archivePath);
  AceHeaderData header{};
  if (UnaceLibrary().ACEReadHeader(archive.handle(), &header) != ACE_OK) return -1;
  return UnaceLibrary().ACEProcessFile(archive.handle(), ACE_EXTRACT, target.c_str());
}

TEST_F(UnaceOutput, ReplacesAnExistingFileAndASymbolicLinkWithoutFollowingIt) {
  AceWriter().file({.name = "f", .data = "new contents"}).save(path("a.ace"));
  std::ofstream(path("existing")) << "old";
  std::ofstream(path("victim")) << "must stay";
  std::filesystem::create_symlink(path("victim"), path("link"));

  EXPECT_EQ(extractOnly(path("a.ace"), path("existing")), ACE_OK);
  EXPECT_EQ(readFile(path("existing")), "new contents");
  EXPECT_EQ(extractOnly(path("a.ace"), path("link")), ACE_OK);
  EXPECT_FALSE(std::filesystem::is_symlink(path("link")));
  EXPECT_EQ(readFile(path("link")), "new contents");
  EXPECT_EQ(readFile(path("victim")), "must stay");
  EXPECT_EQ(directoryListing(dir_), (std::vector<std::string>{"a.ace", "existing", "link", "victim"}));
}

TEST_F(UnaceOutput, NeverWritesThroughALinkedDirectory) {
  AceWriter().file({.name = "f", .data = "x"}).save(path("a.ace"));
  std::filesystem::create_directories(path("elsewhere"));
  std::filesystem::create_directory_symlink(path("elsewhere"), path("linkdir"));
  EXPECT_NE(extractOnly(path("a.ace"), path("linkdir") / "f"), ACE_OK);
  EXPECT_TRUE(std::filesystem::is_empty(path("elsewhere")));
}

TEST_F(UnaceOutput, AFailedOrStoppedEntryLeavesTheOldFileAndNoTemporary) {
  AceWriter().file({.name = "f", .data = "complete data", .crc = 0x12345678}).save(path("crc.ace"));
  AceWriter().file({.name = "f", .data = "complete data"}).save(path("ok.ace"));
  struct Case {
    const char* what;
    const char* archive;
    int dataAnswer;
    int expected;
  };
  const Case cases[] = {
      {"CRC failure", "crc.ace", 1, ACE_CRC_ERROR},
      {"stopped by the data callback", "ok.ace", 0, ACE_STOPPED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path("target")) << "previous";
    callbackLog().dataAnswer = c.dataAnswer;
    EXPECT_EQ(extractOnly(path(c.archive), path("target")), c.expected);
    EXPECT_EQ(readFile(path("target")), "previous");
    EXPECT_EQ(directoryListing(dir_), (std::vector<std::string>{"crc.ace", "ok.ace", "target"}));
  }
}

TEST_F(UnaceOutput, HostileNamesAreReportedUnchangedAndOnlyTheGivenPathIsWritten) {
  for (const char* fixture : {"ace/dirtraversal1.ace", "ace/dirtraversal2.ace"}) {
    SCOPED_TRACE(fixture);
    if (!std::filesystem::exists(fixturePath(fixture))) GTEST_SKIP() << "fixture missing";
    OpenedArchive archive(fixturePath(fixture));
    ASSERT_NE(archive.handle(), nullptr);
    AceHeaderData header{};
    ASSERT_EQ(UnaceLibrary().ACEReadHeader(archive.handle(), &header), ACE_OK);
    EXPECT_NE(std::string(header.FileName).find("tmp/unace-dir-traversal"), std::string::npos);
    EXPECT_EQ(UnaceLibrary().ACEProcessFile(archive.handle(), ACE_EXTRACT, path("safe").c_str()), ACE_OK);
    EXPECT_TRUE(std::filesystem::exists(path("safe")));
    EXPECT_EQ(UnaceLibrary().ACEReadHeader(archive.handle(), &header), ACE_END_OF_ARCHIVE);
  }
  EXPECT_FALSE(std::filesystem::exists("/tmp/unace-dir-traversal"));
}

}  // namespace
}  // namespace zud::test
