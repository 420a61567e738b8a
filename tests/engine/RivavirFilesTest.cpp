#include "engine/Rivavir.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileRecord.h"
#include "platform/rtl/FileRoutines.h"
#include "platform/rtl/Streams.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zud {
namespace {
namespace fs = std::filesystem;

TEST(ForceDirectories, CreatesEveryMissingLevelOfAnAbsolutePath) {
  test::TempDir dir;
  ForceDirectories(dir.file("x/y/z") + "/");
  EXPECT_TRUE(fs::is_directory(dir.file("x/y/z")));
  ForceDirectories(dir.file("x/y/z"));  // already there
  ForceDirectories("/");
  EXPECT_TRUE(fs::is_directory(dir.file("x/y/z")));
}

TEST(ForceDirectories, LeavesAPathBelowARegularFileUncreated) {
  test::TempDir dir;
  std::string file = dir.write("file", "keep");
  ForceDirectories(file + "/sub/deeper");
  EXPECT_EQ(test::readFile(file), "keep");
  EXPECT_FALSE(fs::exists(file + "/sub"));
}

TEST(ForceDirectories, EmptyAndRelativePathsRaise) {
  for (const char* path : {"", "relative", "relative/dir/"}) {
    try {
      ForceDirectories(path);
      ADD_FAILURE() << "no exception for '" << path << "'";
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message(), "Unable to create directory") << path;
    }
  }
  EXPECT_FALSE(fs::exists("relative"));
}

TEST(RivavirFiles, DirectoryAndFileTests) {
  test::TempDir dir;
  std::string file = dir.write("a.txt", "x");
  EXPECT_TRUE(DirExists(""));
  EXPECT_TRUE(DirExists(dir.path().string()));
  EXPECT_FALSE(DirExists(file));
  EXPECT_FALSE(DirExists(dir.file("missing")));

  EXPECT_TRUE(FileExistsFix(file));
  EXPECT_TRUE(FileExistsFix(dir.file("*.TXT")));
  EXPECT_TRUE(FileExistsFix(dir.path().string()));
  EXPECT_FALSE(FileExistsFix(dir.file("missing")));

  EXPECT_TRUE(IsWriteable(file));
  EXPECT_FALSE(IsWriteable(dir.path().string()));
  EXPECT_FALSE(IsWriteable(dir.file("missing")));
  ASSERT_EQ(rtl::FileSetAttr(file, rtl::faReadOnly), 0);
  EXPECT_FALSE(IsWriteable(file));
}

TEST(RivavirFiles, TemporaryNamesAreNewEmptyFiles) {
  std::string tempDir = GetTempDirectory();
  ASSERT_FALSE(tempDir.empty());
  EXPECT_EQ(tempDir.back(), '/');
  std::string first = GetTempFilename(""), second = GetTempFilename("abc");
  EXPECT_NE(first, second);
  for (const auto& [name, prefix] : {std::pair{first, "zud"}, std::pair{second, "abc"}}) {
    EXPECT_EQ(name.rfind(tempDir + prefix, 0), 0u) << name;
    EXPECT_TRUE(fs::is_regular_file(name)) << name;
    EXPECT_EQ(fs::file_size(name), 0u) << name;
    fs::remove(name);
  }
}

TEST(RivavirFiles, NoTemporaryDirectoryRaisesErrorOpeningFile) {
  test::TempDir dir;
  test::ScopedEnv tmpdir("TMPDIR", dir.file("missing"));
  try {
    GetTempFilename("");
    ADD_FAILURE() << "a name was made";
  } catch (const rtl::EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Error opening file");
  }
}

TEST(RivavirFiles, EntryNamesReadFromAnArchiveFile) {
  test::TempDir dir;
  std::string path = dir.write("names.bin", std::string("..first.txt\0second", 18));
  rtl::TFileRec f;
  rtl::AssignFile(f, path);
  rtl::Reset(f);
  int64_t offset = 2;
  std::string name;
  ReadFilename_NullTerminate(f, offset, name);
  EXPECT_EQ(name, "first.txt");
  EXPECT_EQ(offset, 12);
  ReadFilename_NullTerminate(f, offset, name);  // ends with the file, no NUL
  EXPECT_EQ(name, "second");
  EXPECT_EQ(offset, 19);  // one past the end, as if a NUL had followed
  offset = 2;
  ReadFilename_DefinedLen(f, offset, 5, name);
  EXPECT_EQ(name, "first");
  EXPECT_EQ(offset, 7);
  offset = 12;
  ReadFilename_DefinedLen(f, offset, 100, name);  // past the end: the bytes that are there
  EXPECT_EQ(name, "second");
  EXPECT_EQ(offset, 112);
  rtl::CloseFile(f);
  EXPECT_THROW(ReadFilename_DefinedLen(f, offset, 4, name), rtl::EInOutError);
}

TEST(RivavirNames, FormatStringListKeepsNamePartsAndDropsEmptyMasks) {
  rtl::TStringList list;
  for (const char* mask : {"a/b.txt", "", "", "c.txt", "dir\\sub\\*.doc", "x:y.txt"}) list.Add(mask);
  FormatStringList(list);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list[0], "b.txt");
  EXPECT_EQ(list[1], "c.txt");
  EXPECT_EQ(list[2], "*.doc");
  EXPECT_EQ(list[3], "x:y.txt");
}

TEST(RivavirNames, OemNamesBecomeUtf8WithNativeSeparators) {
  EXPECT_EQ(DoOemToChar(""), "");
  EXPECT_EQ(DoOemToChar("DIR/FILE"), "DIR/FILE");
  EXPECT_EQ(DoOemToChar("DIR\\FILE"), "DIR/FILE");
  EXPECT_EQ(DoOemToChar("\x81" "ber.txt"), "\xC3\xBC" "ber.txt");
  EXPECT_EQ(DoCharToOem("\xC3\xBC" "ber\\x"), "\x81" "ber/x");
  EXPECT_EQ(DoCharToOem(""), "");
}

// The register is left in the engine's running value, as the other whole-buffer checksums leave it.
TEST(RivavirCrc, StreamChecksumCoversTheWholeStreamAndRewinds) {
  rtl::TMemoryStream empty;
  Crc32Val = 0x12345678;
  EXPECT_EQ(CalcStreamCRC(empty), 0xFFFFFFFFu);
  EXPECT_EQ(Crc32Val, 0xFFFFFFFFu);
  EXPECT_EQ(empty.Position(), 0);

  rtl::TMemoryStream stream;
  std::string data(250001, 'q');
  data.replace(0, 9, "123456789");
  stream.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
  const uint32_t expected = Calc32Crc(data.data(), static_cast<int64_t>(data.size()));
  Crc32Val = 0;
  EXPECT_EQ(CalcStreamCRC(stream) ^ CRC_MASK, expected);
  EXPECT_EQ(Crc32Val ^ CRC_MASK, expected);
  EXPECT_EQ(stream.Position(), 0);
}

}  // namespace
}  // namespace zud
