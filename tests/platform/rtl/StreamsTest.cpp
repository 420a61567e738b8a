#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/TempFile.h"
#include "tests/support/TempDir.h"

namespace zud::rtl {
namespace {

TEST(MemoryStream, ReadsWritesAndSeeksWithinItsMemory) {
  TMemoryStream s;
  s.WriteBuffer("hello", 5);
  EXPECT_EQ(s.Size(), 5);
  EXPECT_EQ(s.Position(), 5);
  s.SetPosition(8);  // writing past the end fills the gap with zeros
  s.WriteBuffer("!", 1);
  EXPECT_EQ(s.Size(), 9);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Memory()), 9), std::string("hello\0\0\0!", 9));

  char buf[16] = {};
  EXPECT_EQ(s.Seek(-4, TSeekOrigin::soEnd), 5);
  EXPECT_EQ(s.Read(buf, 16), 4);
  EXPECT_EQ(s.Read(buf, 16), 0);
  EXPECT_EQ(s.Seek(-100, TSeekOrigin::soCurrent), -1);
  EXPECT_EQ(s.Position(), 9);
  EXPECT_THROW(s.ReadBuffer(buf, 1), EReadError);

  s.SetSize(3);
  EXPECT_EQ(s.Position(), 3);
  s.SetSize(6);  // growing again shows zeros, not the bytes cut off before
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Memory()), 6), std::string("hel\0\0\0", 6));
  s.Clear();
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Position(), 0);
}

TEST(MemoryStream, KeepsEveryByteWhileItGrows) {
  TMemoryStream s;
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    const std::string piece(static_cast<std::size_t>(1 + i % 700), static_cast<char>('a' + i % 26));
    s.WriteBuffer(piece.data(), static_cast<int64_t>(piece.size()));
    expected += piece;
  }
  ASSERT_EQ(s.Size(), static_cast<int64_t>(expected.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Memory()), expected.size()), expected);
}

// Large writes make their pages present ahead of the data; what a stream shows is unchanged by it:
// overwritten bytes, a gap of zeros past the end, and a new fill after Clear.
TEST(MemoryStream, LargeWritesKeepEveryByteAcrossSeeksAndClear) {
  TMemoryStream s;
  std::string expected;
  auto write = [&](std::size_t size, char fill) {
    const std::string piece(size, fill);
    s.WriteBuffer(piece.data(), static_cast<int64_t>(piece.size()));
    expected.replace(static_cast<std::size_t>(s.Position()) - size, size, piece);
  };
  for (int i = 0; i < 2; ++i) {
    for (int k = 0; k < 150; ++k) {
      expected.resize(expected.size() + 32768);
      write(32768, static_cast<char>('a' + k % 26));
    }
    s.SetPosition(1000);
    write(70000, 'X');
    s.SetPosition(static_cast<int64_t>(expected.size()) + 3 * 1048576 + 5);  // past the end: zeros between
    expected.resize(expected.size() + 3 * 1048576 + 5 + 20000, '\0');
    write(20000, 'Y');
    ASSERT_EQ(s.Size(), static_cast<int64_t>(expected.size()));
    EXPECT_TRUE(std::memcmp(s.Memory(), expected.data(), expected.size()) == 0) << "round " << i;
    s.Clear();
    expected.clear();
  }
}

TEST(FileStream, CreatesReadsAndReportsOpenFailures) {
  test::TempDir dir;
  std::string name = dir.file("data.bin");
  {
    TFileStream out(name, fmCreate);
    out.WriteBuffer("abcdef", 6);
    EXPECT_EQ(out.Size(), 6);
    out.SetSize(4);
  }
  TFileStream in(name, fmOpenRead);
  char buf[8] = {};
  EXPECT_EQ(in.Read(buf, 8), 4);
  EXPECT_EQ(std::string(buf, 4), "abcd");
  EXPECT_EQ(in.Seek(1, TSeekOrigin::soBeginning), 1);
  EXPECT_EQ(in.Write("x", 1), 0);  // opened read-only

  EXPECT_THROW(TFileStream(dir.file("missing"), fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(dir.file("no/such/dir/f"), fmCreate), EFCreateError);
  EXPECT_THROW(TFileStream(dir.path().string(), fmOpenRead), EFOpenError);  // a directory
}

TEST(FileStream, CreationNeverFollowsASymbolicLink) {
  test::TempDir dir;
  std::string target = dir.write("target.txt", "keep");
  ASSERT_EQ(::symlink(target.c_str(), dir.file("link").c_str()), 0);
  EXPECT_THROW(TFileStream(dir.file("link"), fmCreate), EFCreateError);
  EXPECT_EQ(test::readFile(target), "keep");
}

TEST(TempFile, IsANewEmptyFileUsedThroughItsDescriptor) {
  test::TempDir dir;
  ::setenv("TMPDIR", dir.path().c_str(), 1);
  auto first = CreateTempFile("zud");
  auto second = CreateTempFile("zud");
  ::unsetenv("TMPDIR");
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->Name, second->Name);
  EXPECT_EQ(first->Name.rfind(dir.dirWithSlash() + "zud", 0), 0u) << first->Name;
  struct stat st;
  ASSERT_EQ(::stat(first->Name.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  TFileStream stream(first->Handle, first->Name);
  stream.WriteBuffer("data", 4);
  EXPECT_EQ(stream.Size(), 4);
  TFileStream(second->Handle, second->Name);  // closes the descriptor
}

TEST(TempFile, GivesNothingWhenTheDirectoryIsMissing) {
  ::setenv("TMPDIR", "/nonexistent-zud-dir", 1);
  EXPECT_FALSE(CreateTempFile("zud").has_value());
  ::unsetenv("TMPDIR");
}

}  // namespace
}  // namespace zud::rtl
