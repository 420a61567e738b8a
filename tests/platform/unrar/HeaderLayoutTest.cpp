// The block walk on archives written here: attributes of mixed hosts, blocks that are stepped over,
// 64-bit sizes, further header fields, bad header checksums, and the entries refused per entry.
#include <gtest/gtest.h>

#include "platform/rtl/Crc32.h"
#include "tests/platform/unrar/UnrarHarness.h"
#include "tests/support/RarWriter.h"

namespace zud::test {
namespace {

TEST(HeaderLayout, AttributesOfMixedHostsAreReportedAsTheEngineReadsThem) {
  UNRAR_REQUIRE_LIBRARY();
  const struct {
    uint8_t host;
    uint32_t attr;
    uint16_t flags;
    unsigned reported;
  } cases[] = {
      {3, 0x81A4, 0, 0x20},       // rw-r--r--
      {3, 0x81B4, 0, 0x20},       // rw-rw-r--: its group-write bit is 0x10, which is not a directory
      {3, 0xA1FF, 0, 0x20},       // a link
      {3, 0x41ED, 0x00E0, 0x10},  // a directory
      {2, 0x20, 0, 0x20},        {2, 0x21, 0, 0x21}, {0, 0x10, 0x00E0, 0x10},
  };
  TempDir dir;
  RarWriter w;
  for (const auto& c : cases)
    w.file({.name = "e", .packed = toBytes("x"), .hostOs = c.host, .attr = c.attr, .flags = c.flags});
  w.end().save(dir.path() / "hosts.rar");

  Archive archive(dir.path() / "hosts.rar");
  for (const auto& c : cases) {
    Header h = archive.read();
    ASSERT_EQ(h.result, 0);
    EXPECT_EQ(h.record.HostOS, c.host);
    EXPECT_EQ(h.record.FileAttr, c.reported) << std::hex << c.attr;
  }
}

TEST(HeaderLayout, OtherBlocksAreSteppedOverAndTheFilesAfterThemRead) {
  UNRAR_REQUIRE_LIBRARY();
  TempDir dir;
  RarWriter w;
  w.block(0x75, 0x0000, toBytes("old comment without a data area"));
  w.file({.name = "one", .packed = toBytes("1")});
  w.block(0x7A, 0x8000, Bytes(25, 0), toBytes("sub-block data"));  // a sub-block with a data area
  w.block(0x79, 0xC000, {}, Bytes(300, 0xAA));                     // skip-if-unknown, long block
  w.file({.name = "two", .packed = toBytes("22")});
  w.end().save(dir.path() / "blocks.rar");

  Archive archive(dir.path() / "blocks.rar");
  auto results = archive.testAll();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].name, "one");
  EXPECT_EQ(results[1].name, "two");
  for (const auto& r : results) {
    EXPECT_EQ(r.process, 0);
    EXPECT_TRUE(r.crcMatches);
  }
}

TEST(HeaderLayout, MainHeaderWithAnEmbeddedCommentIsSteppedOver) {
  UNRAR_REQUIRE_LIBRARY();
  TempDir dir;
  RarWriter w(0x0002);
  w.file({.name = "after-comment", .packed = toBytes("c")}).end();
  // Old archives keep the comment inside the main header, whose checksum covers its fixed 13 bytes.
  std::string bytes(w.bytes().begin(), w.bytes().end());
  const std::string comment = "an archive comment kept inside the main header";
  bytes.insert(20, comment);
  bytes[12] = char(13 + comment.size());
  uint16_t crc = uint16_t(rtl::crc32(bytes.data() + 9, 11));
  bytes[7] = char(crc & 0xFF);
  bytes[8] = char(crc >> 8);
  dir.write("comment.rar", bytes);

  Archive archive(dir.path() / "comment.rar");
  ASSERT_TRUE(archive.isOpen()) << archive.openResult();
  Header h = archive.read();
  ASSERT_EQ(h.result, 0);
  EXPECT_EQ(h.name(), "after-comment");
}

TEST(HeaderLayout, LargeSizesAndFurtherHeaderFieldsAreRead) {
  UNRAR_REQUIRE_LIBRARY();
  TempDir dir;
  RarWriter w;
  w.file({.name = "large-small.txt", .packed = toBytes("sixty-four"), .large = true});
  w.file({.name = "huge.bin",
          .packed = toBytes("not really"),
          .unpSize = 0x140000000ull,
          .method = 0x33,
          .large = true});
  w.file({.name = "extra.txt", .packed = toBytes("extra"), .extraFields = Bytes(9, 0x5C)});
  w.file({.name = "last.txt", .packed = toBytes("last")});
  w.end().save(dir.path() / "large.rar");

  Archive archive(dir.path() / "large.rar");
  Header h = archive.read();
  ASSERT_EQ(h.result, 0);
  EXPECT_EQ(h.name(), "large-small.txt");
  EXPECT_EQ(archive.process(RAR_TEST), 0);
  EXPECT_EQ(std::string(callbackLog().data.begin(), callbackLog().data.end()), "sixty-four");

  h = archive.read();
  ASSERT_EQ(h.result, 0);
  EXPECT_EQ(h.name(), "huge.bin");
  EXPECT_EQ(h.record.UnpSize64, 0x140000000ull);
  EXPECT_EQ(h.record.UnpSize, 0x40000000u);
  EXPECT_EQ(archive.process(RAR_SKIP), 0);

  for (const char* name : {"extra.txt", "last.txt"}) {
    h = archive.read();
    ASSERT_EQ(h.result, 0);
    EXPECT_EQ(h.name(), name);
    EXPECT_EQ(archive.process(RAR_TEST), 0);
  }
  EXPECT_EQ(archive.read().result, RAR_END_ARCHIVE);
}

TEST(HeaderLayout, HeaderWithBadChecksumFillsTheRecordAndCanBeProcessed) {
  UNRAR_REQUIRE_LIBRARY();
  TempDir dir;
  RarWriter()
      .file({.name = "bad.txt",
             .packed = toBytes("checked anyway"),
             .hostOs = 3,
             .attr = 0x81A4,
             .badCrc = true})
      .file({.name = "good.txt", .packed = toBytes("fine")})
      .end()
      .save(dir.path() / "badcrc.rar");

  Archive archive(dir.path() / "badcrc.rar");
  Header h = archive.read();
  EXPECT_EQ(h.result, RAR_BAD_DATA);
  EXPECT_EQ(h.name(), "bad.txt");
  EXPECT_EQ(h.record.HostOS, 3u);
  EXPECT_EQ(h.record.UnpSize, 14u);
  EXPECT_EQ(archive.process(RAR_TEST), 0);
  EXPECT_EQ(std::string(callbackLog().data.begin(), callbackLog().data.end()), "checked anyway");
  h = archive.read();
  EXPECT_EQ(h.result, 0);
  EXPECT_EQ(h.name(), "good.txt");
}

TEST(HeaderLayout, UnicodeNameReportsTheStoredNameUpToItsZero) {
  UNRAR_REQUIRE_LIBRARY();
  TempDir dir;
  std::string stored("plain.txt\0\x01\x02\x03", 13);
  RarWriter()
      .file({.name = stored, .packed = toBytes("u"), .flags = 0x0200})
      .end()
      .save(dir.path() / "uni.rar");
  Archive archive(dir.path() / "uni.rar");
  Header h = archive.read();
  ASSERT_EQ(h.result, 0);
  EXPECT_EQ(h.name(), "plain.txt");
}

TEST(HeaderLayout, NameLongerThanTheRecordIsRefusedAndTheWalkGoesOn) {
  UNRAR_REQUIRE_LIBRARY();
  TempDir dir;
  RarWriter()
      .file({.name = std::string(RAR_NAME_SIZE, 'n'), .packed = toBytes("long")})
      .file({.name = "short", .packed = toBytes("s")})
      .end()
      .save(dir.path() / "longname.rar");
  Archive archive(dir.path() / "longname.rar");
  EXPECT_EQ(archive.read().result, RAR_SMALL_BUFFER);
  EXPECT_NE(archive.process(RAR_TEST), 0);
  Header h = archive.read();
  ASSERT_EQ(h.result, 0);
  EXPECT_EQ(h.name(), "short");
}

TEST(HeaderLayout, RefusedEntriesGiveTheirCodeAndTheNextEntryStillDecodes) {
  UNRAR_REQUIRE_LIBRARY();
  const struct {
    const char* what;
    uint8_t unpVer;
    uint8_t method;
    uint16_t flags;
    int result;
  } cases[] = {
      {"damaged RAR 1.5 data", 15, 0x33, 0, RAR_BAD_DATA},
      {"a later version", 36, 0x33, 0, RAR_UNKNOWN_FORMAT},
      {"damaged RAR 2.9 data", 29, 0x33, 0, RAR_BAD_DATA},
      {"encrypted stored data", 29, 0x30, 0x0004, RAR_BAD_PASSWORD},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    RarWriter()
        .file({.name = "refused",
               .packed = Bytes(40, 0x5A),
               .unpVer = c.unpVer,
               .method = c.method,
               .flags = c.flags})
        .file({.name = "next", .packed = toBytes("still here")})
        .end()
        .save(dir.path() / "refused.rar");
    Archive archive(dir.path() / "refused.rar");
    ASSERT_EQ(archive.read().result, 0);
    EXPECT_EQ(archive.process(RAR_TEST), c.result);
    EXPECT_TRUE(callbackLog().data.empty());
    ASSERT_EQ(archive.read().result, 0);
    EXPECT_EQ(archive.process(RAR_TEST), 0);
    EXPECT_EQ(std::string(callbackLog().data.begin(), callbackLog().data.end()), "still here");
  }
}

}  // namespace
}  // namespace zud::test
