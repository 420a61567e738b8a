// The archive walk through the library's functions: headers, their checksums, 64-bit headers,
// recovery records, the clean end against damage, handles.
#include "tests/platform/unace/UnaceTestBase.h"
#include "tests/support/AceWriter.h"

namespace zud::test {
namespace {

using UnaceStructure = UnaceTest;

TEST_F(UnaceStructure, ReportsHeadersAndExtractsStoredEntries) {
  AceWriter ace;
  ace.directory("dir")
      .file({.name = "dir\\a.txt", .data = "alpha", .attributes = 0x21})
      .file({.name = "b.bin", .data = std::string_view("\0\1\2\3", 4), .header64 = true});
  ace.save(path("x.ace"));
  OpenedArchive archive(path("x.ace"));
  ASSERT_NE(archive.handle(), nullptr);

  AceHeaderData header{};
  ASSERT_EQ(UnaceLibrary().ACEReadHeader(archive.handle(), &header), ACE_OK);
  EXPECT_STREQ(header.FileName, "dir");
  EXPECT_EQ(header.FileAttr & ACE_ATTR_DIRECTORY, ACE_ATTR_DIRECTORY);
  EXPECT_EQ(UnaceLibrary().ACEProcessFile(archive.handle(), ACE_SKIP, nullptr), ACE_OK);

  ASSERT_EQ(UnaceLibrary().ACEReadHeader(archive.handle(), &header), ACE_OK);
  EXPECT_STREQ(header.FileName, "dir\\a.txt");
  EXPECT_EQ(header.UnpSize, 5u);
  const uint64_t unpSize64 = header.UnpSize64;  // a packed field: no reference to it
  EXPECT_EQ(unpSize64, 5u);
  EXPECT_EQ(header.FileCRC, AceWriter::aceCrc("alpha"));
  EXPECT_EQ(header.FileTime, 0x5A2B6C3Du);
  EXPECT_EQ(UnaceLibrary().ACEProcessFile(archive.handle(), ACE_EXTRACT, path("a.txt").c_str()), ACE_OK);
  EXPECT_EQ(readFile(path("a.txt")), "alpha");
  EXPECT_EQ(callbackLog().data, "alpha");
  // Read-only attribute: no write bits.
  EXPECT_EQ(std::filesystem::status(path("a.txt")).permissions() & std::filesystem::perms::owner_write,
            std::filesystem::perms::none);

  ASSERT_EQ(UnaceLibrary().ACEReadHeader(archive.handle(), &header), ACE_OK);
  EXPECT_STREQ(header.FileName, "b.bin");
  EXPECT_EQ(UnaceLibrary().ACEProcessFile(archive.handle(), ACE_TEST, nullptr), ACE_OK);
  EXPECT_EQ(callbackLog().data, std::string("alpha") + std::string("\0\1\2\3", 4));
  EXPECT_FALSE(std::filesystem::exists(path("b.bin")));

  EXPECT_EQ(UnaceLibrary().ACEReadHeader(archive.handle(), &header), ACE_END_OF_ARCHIVE);
}

TEST_F(UnaceStructure, StepsOverRecoveryRecordsAndUnreadEntries) {
  AceWriter ace;
  ace.file({.name = "one", .data = "1111"}).recovery(300).file({.name = "two", .data = "22"});
  ace.save(path("r.ace"));
  OpenedArchive archive(path("r.ace"));
  AceHeaderData header{};
  ASSERT_EQ(UnaceLibrary().ACEReadHeader(archive.handle(), &header), ACE_OK);
  ASSERT_EQ(UnaceLibrary().ACEReadHeader(archive.handle(), &header), ACE_OK);  // "one" never processed
  EXPECT_STREQ(header.FileName, "two");
  EXPECT_EQ(UnaceLibrary().ACEProcessFile(archive.handle(), ACE_TEST, nullptr), ACE_OK);
  EXPECT_EQ(callbackLog().data, "22");
}

TEST_F(UnaceStructure, DamageIsNeverTakenForTheEnd) {
  const std::string good = AceWriter().file({.name = "f", .data = "payload"}).bytes();
  const std::size_t mainSize = AceWriter().bytes().size();
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string badChecksum = good;
  badChecksum[mainSize] ^= 1;
  std::string badHeaderSize = good;
  badHeaderSize[mainSize + 2] = static_cast<char>(0x7F);
  const Case cases[] = {
      {"header checksum", badChecksum},
      {"header beyond the file", badHeaderSize},
      {"packed data beyond the file", good.substr(0, good.size() - 3)},
      {"half a block prefix", good + "\x01\x02"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path("d.ace"), std::ios::binary) << c.bytes;
    OpenedArchive archive(path("d.ace"));
    ASSERT_NE(archive.handle(), nullptr);
    const Walk w = walk(archive.handle(), ACE_TEST);
    EXPECT_NE(w.end, ACE_OK);
    EXPECT_NE(w.end, ACE_END_OF_ARCHIVE);
  }
}

TEST_F(UnaceStructure, OpenFailuresAreReportedInTheRecord) {
  std::ofstream(path("not.ace"), std::ios::binary) << "this is no archive at all";
  OpenedArchive missing(path("missing.ace"));
  EXPECT_EQ(missing.handle(), nullptr);
  EXPECT_EQ(missing.openResult(), unsigned{ACE_OPEN_ERROR});
  OpenedArchive garbage(path("not.ace"));
  EXPECT_EQ(garbage.handle(), nullptr);
  EXPECT_NE(garbage.openResult(), 0u);
}

TEST_F(UnaceStructure, FindsTheArchiveBehindASelfExtractorStub) {
  std::string stub(5000, 'M');
  stub.replace(100, 7, "**ACE**");  // a stray signature without a valid header
  std::ofstream(path("sfx.exe"), std::ios::binary) << stub << AceWriter().file({.name = "in", .data = "x"}).bytes();
  OpenedArchive archive(path("sfx.exe"));
  ASSERT_NE(archive.handle(), nullptr);
  const Walk w = walk(archive.handle(), ACE_TEST);
  EXPECT_EQ(w.names, std::vector<std::string>{"in"});
  EXPECT_EQ(w.end, ACE_END_OF_ARCHIVE);
}

TEST_F(UnaceStructure, HandlesAreCheckedAndProcessingNeedsAFreshHeader) {
  AceWriter().file({.name = "f", .data = "data"}).save(path("h.ace"));
  AceOpenArchiveData data{};
  const std::string name = path("h.ace").string();
  data.ArcName = name.c_str();
  void* handle = UnaceLibrary().ACEOpenArchive(&data);
  ASSERT_NE(handle, nullptr);
  AceHeaderData header{};
  ASSERT_EQ(UnaceLibrary().ACEReadHeader(handle, &header), ACE_OK);
  EXPECT_EQ(UnaceLibrary().ACEProcessFile(handle, ACE_EXTRACT, path("f").c_str()), ACE_OK);
  std::filesystem::remove(path("f"));
  EXPECT_NE(UnaceLibrary().ACEProcessFile(handle, ACE_EXTRACT, path("f").c_str()), ACE_OK);
  EXPECT_FALSE(std::filesystem::exists(path("f")));

  EXPECT_EQ(UnaceLibrary().ACECloseArchive(handle), ACE_OK);
  EXPECT_NE(UnaceLibrary().ACEReadHeader(handle, &header), ACE_OK);
  EXPECT_NE(UnaceLibrary().ACEProcessFile(handle, ACE_TEST, nullptr), ACE_OK);
  UnaceLibrary().ACESetPassword(handle, "x");
  EXPECT_NE(UnaceLibrary().ACECloseArchive(handle), ACE_OK);
  EXPECT_NE(UnaceLibrary().ACEReadHeader(nullptr, &header), ACE_OK);
}

}  // namespace
}  // namespace zud::test
