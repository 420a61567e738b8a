#include "platform/rtl/FileRecord.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <random>

#include "platform/rtl/Exceptions.h"
#include "tests/support/TempDir.h"

namespace zud::rtl {
namespace {

TEST(FileRecord, WritesThenReadsBlocksAtPositions) {
  test::TempDir dir;
  TFileRec f;
  AssignFile(f, dir.file("a.bin"));
  Rewrite(f);
  EXPECT_EQ(f.RecSize, 1);
  BlockWrite(f, "0123456789", 10);
  EXPECT_EQ(FilePos(f), 10);
  CloseFile(f);
  EXPECT_EQ(f.Mode, TFileMode::fmClosed);

  Reset(f);
  EXPECT_EQ(f.Mode, TFileMode::fmInput);
  EXPECT_EQ(FileSize(f), 10);
  char buf[32] = {};
  Seek(f, 7);
  EXPECT_EQ(BlockRead(f, buf, 32), 3);  // fewer bytes at the end of the file
  EXPECT_EQ(std::string(buf, 3), "789");
  EXPECT_EQ(BlockRead(f, buf, 32), 0);
  EXPECT_EQ(FilePos(f), 10);
  EXPECT_THROW(BlockWrite(f, "x", 1), EInOutError);  // opened read-only
  CloseFile(f);
}

// Reads of every size at positions all over a file several read-ahead blocks long, forward and back,
// across block ends and past the end of the file, give the file's bytes; a write is read back at once.
TEST(FileRecord, ReadsAnywhereGiveTheFilesBytes) {
  test::TempDir dir;
  std::string content(300000, '\0');
  std::mt19937 random(7);
  for (char& c : content) c = static_cast<char>(random());
  TFileRec f;
  AssignFile(f, dir.write("a.bin", content));
  Reset(f);
  const int64_t size = static_cast<int64_t>(content.size());
  std::string buf(200000, '\0');
  for (int i = 0; i < 2000; ++i) {
    const int64_t position = static_cast<int64_t>(random() % (content.size() + 100));
    const int64_t count = i % 10 == 0 ? static_cast<int64_t>(random() % buf.size()) : random() % 700;
    Seek(f, position);
    const int64_t expected = std::clamp<int64_t>(size - position, 0, count);
    ASSERT_EQ(BlockRead(f, buf.data(), count), expected) << position << " " << count;
    ASSERT_EQ(buf.substr(0, expected), content.substr(std::min(position, size), expected)) << position << " " << count;
    ASSERT_EQ(FilePos(f), position + expected);
  }
  CloseFile(f);

  Rewrite(f);
  BlockWrite(f, "0123456789", 10);
  Seek(f, 2);
  char part[4] = {};
  EXPECT_EQ(BlockRead(f, part, 4), 4);
  EXPECT_EQ(std::string(part, 4), "2345");
  Seek(f, 3);
  BlockWrite(f, "xy", 2);
  Seek(f, 2);
  EXPECT_EQ(BlockRead(f, part, 4), 4);
  EXPECT_EQ(std::string(part, 4), "2xy5");
  CloseFile(f);
}

TEST(FileRecord, FailuresRaiseInOutErrors) {
  test::TempDir dir;
  TFileRec f;
  AssignFile(f, dir.file("missing.bin"));
  EXPECT_THROW(Reset(f), EInOutError);
  EXPECT_THROW(BlockRead(f, nullptr, 1), EInOutError);  // not open
  EXPECT_THROW(CloseFile(f), EInOutError);
  AssignFile(f, dir.path().string());
  EXPECT_THROW(Reset(f), EInOutError);  // a directory
  AssignFile(f, dir.file("no/such/dir/x"));
  try {
    Rewrite(f);
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, ENOENT);
  }
  AssignFile(f, dir.write("b.bin", "abc"));
  Reset(f);
  EXPECT_THROW(Seek(f, -1), EInOutError);
}

TEST(FileRecord, RewriteNeverFollowsASymbolicLink) {
  test::TempDir dir;
  std::string target = dir.write("target.txt", "keep");
  ASSERT_EQ(::symlink(target.c_str(), dir.file("link").c_str()), 0);
  TFileRec f;
  AssignFile(f, dir.file("link"));
  EXPECT_THROW(Rewrite(f), EInOutError);
  EXPECT_EQ(test::readFile(target), "keep");
}

}  // namespace
}  // namespace zud::rtl
