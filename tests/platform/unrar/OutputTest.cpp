// Extraction to files: the output appears under its name only when complete, replaces what was there
// (a symbolic link included) without following links on the way, carries the DOS time and plain
// permissions, and the archive itself is never written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <fstream>

#include "platform/rtl/Crc32.h"
#include "tests/platform/unrar/UnrarHarness.h"
#include "tests/support/Fixtures.h"
#include "tests/support/RarWriter.h"

namespace zud::test {
namespace {

namespace fs = std::filesystem;

// Extracts the first entry of a one-entry archive to `target`.
int extractOne(const fs::path& archivePath, const RarFileEntry& entry, const fs::path& target) {
  RarWriter().file(entry).end().save(archivePath);
  Archive archive(archivePath);
  if (archive.read().result != 0) return -1;
  return archive.process(RAR_EXTRACT, target.string());
}

TEST(Output, FileGetsItsDataDosTimeAndPlainPermissions) {
  UNRAR_REQUIRE_LIBRARY();
  TempDir dir;
  fs::create_directory(dir.path() / "out");
  const struct {
    uint8_t host;
    uint32_t attr;
    bool writable;
  } cases[] = {{2, 0x20, true}, {2, 0x21, false}, {3, 0x81ED, true}, {3, 0x8124, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attr);
    fs::path target = dir.path() / "out" / "file.txt";
    RarFileEntry e{.name = "file.txt",
                   .packed = toBytes("payload"),
                   .hostOs = c.host,
                   .attr = c.attr,
                   .fileTime = 0x3F12616C};
    ASSERT_EQ(extractOne(dir.path() / "a.rar", e, target), 0);
    EXPECT_EQ(readFile(target), "payload");
    EXPECT_EQ(callbackLog().data.size(), 7u) << "extraction feeds the data callback too";
    struct stat st {};
    ASSERT_EQ(::lstat(target.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0111, 0u) << "no mode bit is taken from the archive";
    EXPECT_EQ((st.st_mode & 0200) != 0, c.writable);
    std::tm tm{};
    tm.tm_year = 2011 - 1900, tm.tm_mon = 7, tm.tm_mday = 18, tm.tm_hour = 12, tm.tm_min = 11, tm.tm_sec = 24;
    tm.tm_isdst = -1;
    EXPECT_EQ(st.st_mtime, std::mktime(&tm));
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    fs::remove(target);
  }
}

TEST(Output, ExistingFileIsReplaced) {
  UNRAR_REQUIRE_LIBRARY();
  TempDir dir;
  dir.write("target", "old contents that are longer");
  ASSERT_EQ(extractOne(dir.path() / "a.rar", {.name = "t", .packed = toBytes("new")}, dir.path() / "target"),
            0);
  EXPECT_EQ(readFile(dir.path() / "target"), "new");
  EXPECT_EQ(directoryListing(dir.path()), (std::vector<std::string>{"a.rar", "target"}));
}

TEST(Output, LinkAtTheTargetIsReplacedNotWrittenThrough) {
  UNRAR_REQUIRE_LIBRARY();
  TempDir dir;
  dir.write("victim", "must stay");
  fs::create_symlink(dir.path() / "victim", dir.path() / "target");
  ASSERT_EQ(
      extractOne(dir.path() / "a.rar", {.name = "t", .packed = toBytes("entry data")}, dir.path() / "target"),
      0);
  EXPECT_FALSE(fs::is_symlink(dir.path() / "target"));
  EXPECT_EQ(readFile(dir.path() / "target"), "entry data");
  EXPECT_EQ(readFile(dir.path() / "victim"), "must stay");
}

TEST(Output, LinkOnTheWayIsNotFollowed) {
  UNRAR_REQUIRE_LIBRARY();
  TempDir dir;
  fs::create_directory(dir.path() / "elsewhere");
  fs::create_directory(dir.path() / "out");
  fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "out" / "sub");
  int r = extractOne(dir.path() / "a.rar", {.name = "t", .packed = toBytes("x")},
                     dir.path() / "out" / "sub" / "t");
  EXPECT_EQ(r, RAR_CREATE_ERROR);
  EXPECT_TRUE(fs::is_empty(dir.path() / "elsewhere"));
}

TEST(Output, MissingDirectoriesAreMadeAFileInTheWayOrNoNameGivesCreateError) {
  UNRAR_REQUIRE_LIBRARY();
  TempDir dir;
  EXPECT_EQ(extractOne(dir.path() / "a.rar", {.name = "t", .packed = toBytes("x")}, dir.path() / "made" / "t"), 0);
  EXPECT_EQ(readFile(dir.path() / "made" / "t"), "x");
  std::ofstream(dir.path() / "file") << "in the way";
  EXPECT_EQ(
      extractOne(dir.path() / "a.rar", {.name = "t", .packed = toBytes("x")}, dir.path() / "file" / "t"),
      RAR_CREATE_ERROR);
  RarWriter().file({.name = "t", .packed = toBytes("x")}).end().save(dir.path() / "b.rar");
  Archive archive(dir.path() / "b.rar");
  ASSERT_EQ(archive.read().result, 0);
  EXPECT_EQ(archive.process(RAR_EXTRACT), RAR_CREATE_ERROR);
}

TEST(Output, FailedEntryKeepsTheOldFileAndLeavesNothingBehind) {
  UNRAR_REQUIRE_LIBRARY();
  const Bytes data(300000, 0x42);  // more than one data block
  const struct {
    const char* what;
    RarFileEntry entry;
    int stopAtDataCall;
  } cases[] = {
      {"stopped by the data callback", {.name = "t", .packed = data}, 0},
      {"CRC mismatch", {.name = "t", .packed = data, .fileCrc = 0x12345678}, -1},
      {"shorter than UNP_SIZE", {.name = "t", .packed = data, .unpSize = 300001}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("target", "previous");
    RarWriter().file(c.entry).end().save(dir.path() / "a.rar");
    Archive archive(dir.path() / "a.rar");
    ASSERT_EQ(archive.read().result, 0);
    callbackLog().stopAtDataCall = c.stopAtDataCall;
    EXPECT_NE(archive.process(RAR_EXTRACT, (dir.path() / "target").string()), 0);
    EXPECT_EQ(readFile(dir.path() / "target"), "previous");
    EXPECT_EQ(directoryListing(dir.path()), (std::vector<std::string>{"a.rar", "target"}));
  }
}

TEST(Output, LinkEntryBecomesARegularFileHoldingItsTarget) {
  UNRAR_REQUIRE_LIBRARY();
  TempDir dir;
  RarFileEntry link{.name = "link", .packed = toBytes("../../etc/passwd"), .hostOs = 3, .attr = 0xA1FF};
  ASSERT_EQ(extractOne(dir.path() / "a.rar", link, dir.path() / "link"), 0);
  EXPECT_FALSE(fs::is_symlink(dir.path() / "link"));
  EXPECT_EQ(readFile(dir.path() / "link"), "../../etc/passwd");
}

TEST(Output, CompressedLinkEntryIsDecodedAsData) {
  UNRAR_REQUIRE_LIBRARY();
  ZUD_REQUIRE_FIXTURE("rar/test_read_format_rar_compress_normal.rar");
  // testdir\test.txt of the fixture, RAR 2.9 packed: 30 bytes after its 58-byte header at 7253.
  std::string fixture = readFile(fixturePath("rar/test_read_format_rar_compress_normal.rar"));
  RarFileEntry link{.name = "packed-link",
                    .packed = Bytes(fixture.begin() + 7311, fixture.begin() + 7341),
                    .unpSize = 20,
                    .fileCrc = 0xBEC8A242,
                    .hostOs = 3,
                    .attr = 0xA1FF,
                    .method = 0x33,
                    .flags = 0x0020};
  TempDir dir;
  ASSERT_EQ(extractOne(dir.path() / "a.rar", link, dir.path() / "link"), 0);
  EXPECT_FALSE(fs::is_symlink(dir.path() / "link"));
  std::string written = readFile(dir.path() / "link");
  EXPECT_EQ(written.size(), 20u);
  EXPECT_EQ(rtl::crc32(written.data(), written.size()), 0xBEC8A242u);
}

TEST(Output, DirectoryEntryCreatesTheDirectory) {
  UNRAR_REQUIRE_LIBRARY();
  TempDir dir;
  RarFileEntry d{.name = "sub", .hostOs = 3, .attr = 0x41ED, .flags = 0x00E0};
  ASSERT_EQ(extractOne(dir.path() / "a.rar", d, dir.path() / "sub"), 0);
  EXPECT_TRUE(fs::is_directory(dir.path() / "sub"));
  RarWriter().file(d).end().save(dir.path() / "b.rar");
  Archive again(dir.path() / "b.rar");
  ASSERT_EQ(again.read().result, 0);
  EXPECT_EQ(again.process(RAR_EXTRACT, (dir.path() / "sub").string()), 0) << "an existing directory is fine";
}

TEST(Output, ExtractedFilesPassTheirCrcAndTheArchiveIsUnchanged) {
  UNRAR_REQUIRE_LIBRARY();
  ZUD_REQUIRE_FIXTURE("rar/test_read_format_rar_compress_normal.rar");
  TempDir dir;
  fs::copy_file(fixturePath("rar/test_read_format_rar_compress_normal.rar"), dir.path() / "copy.rar");
  std::string before = readFile(dir.path() / "copy.rar");
  fs::create_directory(dir.path() / "out");
  {
    Archive archive(dir.path() / "copy.rar");
    for (int i = 0;; ++i) {
      Header h = archive.read();
      if (h.result != 0) break;
      fs::path target = dir.path() / "out" / ("e" + std::to_string(i));
      EXPECT_EQ(archive.process(RAR_EXTRACT, target.string()), 0);
      if (!(h.record.FileAttr & 0x10)) {
        std::string written = readFile(target);
        EXPECT_EQ(rtl::crc32(written.data(), written.size()), h.record.FileCRC) << h.name();
      }
    }
  }
  EXPECT_EQ(readFile(dir.path() / "copy.rar"), before);
}

}  // namespace
}  // namespace zud::test
