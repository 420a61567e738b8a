#include "platform/rtl/FileRoutines.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Drives.h"
#include "platform/rtl/MountTable.h"
#include "platform/rtl/Paths.h"
#include "tests/support/TempDir.h"

namespace zud::rtl {
namespace {

TEST(Paths, SplitAtTheLastSeparator) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
  } cases[] = {
      {"/home/user/Games/x.rar", "/home/user/Games/", "x.rar", ".rar"},
      {"x.tar.gz", "", "x.tar.gz", ".gz"},
      {"/a.b/noext", "/a.b/", "noext", ""},
      {"dir/", "dir/", "", ""},
      {".profile", "", ".profile", ".profile"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.path), c.dir) << c.path;
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
    EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
  }
}

TEST(Paths, DriveIsTheMountPointHoldingThePath) {
  test::TempDir dir;
  std::string info = dir.write(
      "mountinfo",
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "30 22 8:2 / /home rw shared:2 - ext4 /dev/sda2 rw\n"
      "31 22 8:17 / /media/usb\\040stick rw - vfat /dev/sdb1 rw\n");
  std::vector<TMountEntry> table = ReadMountTable(info);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[2].MountPoint, "/media/usb stick");
  EXPECT_EQ(table[2].FileSystemType, "vfat");
  EXPECT_EQ(table[2].Source, "/dev/sdb1");
  EXPECT_EQ(MountPointOf("/home/user/x.rar", table), "/home");
  EXPECT_EQ(MountPointOf("/home", table), "/home");
  EXPECT_EQ(MountPointOf("/homework/x", table), "/");
  EXPECT_EQ(MountPointOf("/media/usb stick/a", table), "/media/usb stick");
  EXPECT_EQ(MountPointOf("relative/x", table), "");
  EXPECT_TRUE(ReadMountTable(dir.file("missing")).empty());
  EXPECT_EQ(ExtractFileDrive("/"), "/");
}

// Tables of many mounts are longer than one read; a short line is skipped, a last line without its
// line break counts, and any number of optional fields stands before the separator.
TEST(Paths, MountTableReadsEveryLineOfALongTable) {
  test::TempDir dir;
  std::string text = "1 0 8:1 / / rw shared:1 master:2 propagate_from:3 - ext4 /dev/sda1 rw\n7 1 8:2\n";
  for (int i = 0; i < 400; ++i)
    text += "2" + std::to_string(i) + " 1 0:5 / /run/m" + std::to_string(i) + " rw - tmpfs tmpfs rw\n";
  text += "9 1 8:3 / /last rw - xfs /dev/sdc1 rw";
  std::vector<TMountEntry> table = ReadMountTable(dir.write("mountinfo", text));
  ASSERT_EQ(table.size(), 402u);
  EXPECT_EQ(table[0].FileSystemType, "ext4");
  EXPECT_EQ(table[0].Source, "/dev/sda1");
  EXPECT_EQ(table[400].MountPoint, "/run/m399");
  EXPECT_EQ(table[401].MountPoint, "/last");
  EXPECT_EQ(table[401].Source, "/dev/sdc1");
}

TEST(FileRoutines, ExistenceCreationAndDeletion) {
  test::TempDir dir;
  std::string file = dir.write("f.txt", "x");
  std::string sub = dir.file("sub");
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(FileExists(dir.path().string()));
  EXPECT_FALSE(DirectoryExists(file));
  EXPECT_TRUE(CreateDir(sub));
  EXPECT_FALSE(CreateDir(sub));  // exists already
  EXPECT_FALSE(CreateDir(dir.file("a/b")));  // one level only
  EXPECT_TRUE(DirectoryExists(sub));
  EXPECT_FALSE(DeleteFile(sub));
  EXPECT_TRUE(DeleteFile(file));
  EXPECT_FALSE(FileExists(file));
}

TEST(FileRoutines, AttributesMapOntoWriteBitsAndDirectories) {
  test::TempDir dir;
  std::string file = dir.write("f.txt", "x");
  EXPECT_EQ(FileGetAttr(file), faArchive);
  EXPECT_EQ(FileGetAttr(dir.path().string()), faDirectory);
  EXPECT_EQ(FileGetAttr(dir.file("missing")), -1);

  EXPECT_EQ(FileSetAttr(file, faReadOnly | faHidden), 0);
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);
  EXPECT_EQ(FileGetAttr(file), faArchive | faReadOnly);
  EXPECT_EQ(FileSetAttr(file, faArchive), 0);
  EXPECT_EQ(FileGetAttr(file), faArchive);

  ASSERT_EQ(::symlink(file.c_str(), dir.file("link").c_str()), 0);
  EXPECT_NE(FileSetAttr(dir.file("link"), faReadOnly), 0);
  EXPECT_EQ(FileGetAttr(file), faArchive);
}

TEST(FileRoutines, CurrentDirectory) {
  test::TempDir dir;
  std::string before = GetCurrentDir();
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  EXPECT_EQ(GetCurrentDir(), std::filesystem::canonical(dir.path()).string());
  ASSERT_EQ(::chdir(before.c_str()), 0);
}

}  // namespace
}  // namespace zud::rtl
