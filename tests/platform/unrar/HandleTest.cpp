// Handles and calls out of order: an unknown or closed handle gives an error code, never a crash,
// and RARProcessFile acts only on the header read last.
#include <gtest/gtest.h>

#include "tests/platform/unrar/UnrarHarness.h"
#include "tests/support/RarWriter.h"

namespace zud::test {
namespace {

void writeTwoEntries(const std::filesystem::path& path) {
  RarWriter()
      .file({.name = "one", .packed = toBytes("1")})
      .file({.name = "two", .packed = toBytes("2")})
      .end()
      .save(path);
}

// The two entries opened by the library's own call, for tests that need the bare handle.
void* openTwoEntries(const TempDir& dir) {
  writeTwoEntries(dir.path() / "a.rar");
  const std::string name = (dir.path() / "a.rar").string();
  RAROpenArchiveData open{};
  open.ArcName = name.c_str();
  return UnrarLibrary().RAROpenArchive(&open);
}

TEST(Handles, UnknownAndClosedHandlesGiveErrors) {
  UNRAR_REQUIRE_LIBRARY();
  TempDir dir;
  void* closed = openTwoEntries(dir);
  ASSERT_NE(closed, nullptr);
  EXPECT_EQ(UnrarLibrary().RARCloseArchive(closed), 0);

  int unrelated = 0;
  for (void* handle : {static_cast<void*>(nullptr), closed, static_cast<void*>(&unrelated)}) {
    RARHeaderData header{};
    EXPECT_NE(UnrarLibrary().RARReadHeader(handle, &header), 0);
    EXPECT_NE(UnrarLibrary().RARProcessFile(handle, RAR_TEST, nullptr, nullptr), 0);
    EXPECT_NE(UnrarLibrary().RARCloseArchive(handle), 0);
    UnrarLibrary().RARSetPassword(handle, "secret");
    UnrarLibrary().RARSetProcessDataProc(handle, nullptr);
    UnrarLibrary().RARSetChangeVolProc(handle, nullptr);
  }
}

TEST(Handles, OpenWithoutRecordOrNameFails) {
  UNRAR_REQUIRE_LIBRARY();
  EXPECT_EQ(UnrarLibrary().RAROpenArchive(nullptr), nullptr);
  RAROpenArchiveData open{};
  EXPECT_EQ(UnrarLibrary().RAROpenArchive(&open), nullptr);
  EXPECT_EQ(open.OpenResult, unsigned(RAR_OPEN_ERROR));
}

TEST(Handles, ProcessFileNeedsAFreshHeader) {
  UNRAR_REQUIRE_LIBRARY();
  TempDir dir;
  writeTwoEntries(dir.path() / "a.rar");
  Archive archive(dir.path() / "a.rar");
  EXPECT_NE(archive.process(RAR_TEST), 0) << "before any header";
  ASSERT_EQ(archive.read().result, 0);
  EXPECT_EQ(archive.process(RAR_TEST), 0);
  EXPECT_NE(archive.process(RAR_TEST), 0) << "second call for the same header";
  EXPECT_EQ(callbackLog().dataCalls, 0) << "the second call touched data";
  Header h = archive.read();
  ASSERT_EQ(h.result, 0);
  EXPECT_EQ(h.name(), "two");
  EXPECT_NE(UnrarLibrary().RARProcessFile(archive.handle(), 7, nullptr, nullptr), 0) << "unknown operation";
}

void* gHandleToClose = nullptr;

int closeFromCallback(unsigned char*, int) {
  UnrarLibrary().RARCloseArchive(gHandleToClose);
  return 1;
}

TEST(Handles, ClosingTheHandleInsideACallbackIsSafe) {
  UNRAR_REQUIRE_LIBRARY();
  TempDir dir;
  gHandleToClose = openTwoEntries(dir);
  ASSERT_NE(gHandleToClose, nullptr);
  UnrarLibrary().RARSetProcessDataProc(gHandleToClose, &closeFromCallback);
  RARHeaderData header{};
  ASSERT_EQ(UnrarLibrary().RARReadHeader(gHandleToClose, &header), 0);
  EXPECT_EQ(UnrarLibrary().RARProcessFile(gHandleToClose, RAR_TEST, nullptr, nullptr), 0);
  EXPECT_NE(UnrarLibrary().RARReadHeader(gHandleToClose, &header), 0);
}

}  // namespace
}  // namespace zud::test
