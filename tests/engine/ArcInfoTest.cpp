// Archive information routines: type names, method names, ratios and attribute strings.
#include <gtest/gtest.h>

#include <string>

#include "engine/Zudunace.h"
#include "engine/Zudunrar.h"
#include "engine/Zudunzip.h"
#include "platform/rtl/LittleEndian.h"
#include "tests/support/AceWriter.h"
#include "tests/support/RarWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

namespace zud {
namespace {

TEST(ArcInfo, EveryTypeNameIsTenCharacters) {
  test::TempDir dir;
  TUnZIP zip(nullptr);
  EXPECT_EQ(zip.ArcTypeName(), "Not avail.");
  zip.SetArchiveFile(dir.write("a.rar", std::string("Rar!\x1a\x07", 6) + std::string(40, 'x')));
  EXPECT_EQ(zip.ArcTypeName(), "RAR       ");
  zip.SetArchiveFile(dir.write("b.dat", std::string("\x13\x5D\x65\x8C", 4) + std::string(40, 'x')));
  EXPECT_EQ(zip.ArcTypeName(), "MsGZ     \t");
}

// Every name, through a component whose type is set directly.
class TypedZip : public TUnZIP {
 public:
  TypedZip() : TUnZIP(nullptr) {}
  void setType(TArcType t) { FArcType = t; }
};

TEST(ArcInfo, TypeNamesOfEveryType) {
  TypedZip zip;
  for (int t = 0; t < kArcTypeCount; ++t) {
    zip.setType(static_cast<TArcType>(t));
    std::string name = zip.ArcTypeName();
    EXPECT_EQ(name.size(), 10u) << t;
    EXPECT_EQ(name.back() == '\t', t == atMsGZ) << t;
  }
  zip.setType(atBhExe);
  EXPECT_EQ(zip.ArcTypeName(), "BH  SFX   ");
  zip.setType(atZipMV);
  EXPECT_EQ(zip.ArcTypeName(), "Zip MVol  ");
}

TEST(ArcInfo, CompressionRatio) {
  struct Case {
    int64_t compressed, uncompressed;
    int ratio;
  } cases[] = {{50, 100, 50}, {995, 1000, 1}, {100, 100, 0}, {0, 100, 0}, {100, 0, 0}, {150, 100, 0},
               {500000, 1000000, 50}, {1, 3000000000LL, 100}};
  TUnZIP zip(nullptr);
  for (const Case& c : cases) EXPECT_EQ(zip.CalcRatio(c.compressed, c.uncompressed), c.ratio) << c.compressed;
}

TEST(ArcInfo, WindowsAttributeStrings) {
  struct Case {
    uint32_t attr;
    char fill;
    const char* text;
  } cases[] = {{0x21, '-', "ar--"}, {0x10, '-', "d---"}, {0x30, '-', "a---"}, {0x07, '.', ".rsh"},
               {0x18, '-', "v---"}, {0x00, ' ', "    "}};
  TypedZip zip;
  for (const Case& c : cases) EXPECT_EQ(zip.WinAttrToString(c.attr, c.fill), c.text) << c.attr;
  EXPECT_EQ(zip.FileAttrToString(0x21, '-'), "");
  zip.setType(atZip);
  EXPECT_EQ(zip.FileAttrToString(0x21, '-'), "ar--");
}

TEST(ArcInfo, MethodNames) {
  TypedZip zip;
  struct Case {
    TArcType type;
    uint16_t method, flags;
    const char* name;
  } cases[] = {{atZip, 8, 6, "DeflateS"},  {atZip, 8, 4, "DeflateF"},    {atZip, 8, 2, "DeflateX"},
               {atZip, 8, 0, "DeflateN"},  {atZip, 6, 0, "Imploded"},    {atZip, 9, 0, "Unknown"},
               {atCab, 0x13, 0, "Lzx"},    {atRar, '5', 0, "Best"},      {atLha, '6', 0, "Frozen-6"},
               {atArc, 6, 0, "crunched"},  {atPak, 9, 0, "VARIBLE"},     {atTar, 0, 0, "Tarred"},
               {atUue, 0, 0, "Unknown"},   {atGZip, 144, 0, "LzwMAGIC"}, {atBh, 8, 2, "DeflateX"}};
  for (const Case& c : cases) {
    zip.setType(c.type);
    EXPECT_EQ(zip.GetCompressionMethodStr(c.method, c.flags), c.name) << int{c.type} << " " << c.method;
  }
  zip.setType(atZip);
  zip.CentralHeader.ExtAttr = 0x10;
  EXPECT_EQ(zip.GetCompressionMethodStr(9, 0), "Dir");
}

// The RAR file header that the walk holds decides: a Unix host lists the mode, the directory
// attribute names a method outside the table "Dir".
TEST(ArcInfo, RarListingTextsFollowTheWalksHeader) {
  test::TempDir dir;
  test::RarWriter().file({.name = "f", .packed = test::toBytes("x"), .hostOs = 3, .attr = 0x81A4}).end().save(dir.file("a.rar"));
  TUnRAR rar(nullptr);
  rar.SetArchiveFile(dir.file("a.rar"));
  rar.NameBuf = rar.ArchiveFile();
  rtl::TStringList spec;
  spec.Add("*");
  rar.SetFileSpec(spec);
  rtl::TFileRec f;
  rtl::AssignFile(f, dir.file("a.rar"));
  rtl::Reset(f);
  ASSERT_TRUE(rar.GetFirstHeader(f));
  rtl::CloseFile(f);
  EXPECT_EQ(rar.FileAttrToString(0x81A4, '-'), "-rw-r--r--");

  struct Case {
    uint8_t host;
    uint32_t attr;
    uint16_t method;
    const char* attrText;
    const char* methodText;
  } cases[] = {{3, 0x41ED, '0', "drwxr-xr-x", "Stored"}, {3, 0x81A4, 0x40, "-rw-r--r--", "Unknown"},
               {2, 0x10, 0x40, "d---", "Dir"},         {2, 0x21, '3', "ar--", "Normal"},
               {0, 0x30, '6', "a---", "Dir"},          {0, 0x20, '6', "a---", "Unknown"}};
  for (const Case& c : cases) {
    rar.FileHeader[15] = c.host;
    rtl::PutLE32(rar.FileHeader.data() + 28, c.attr);
    EXPECT_EQ(rar.FileAttrToString(c.attr, '-'), c.attrText) << c.attr;
    EXPECT_EQ(rar.GetCompressionMethodStr(c.method, 0), c.methodText) << c.attr;
  }

  // Without a RAR header of its own, a component lists Windows attributes for a RAR archive.
  TypedZip zip;
  zip.setType(atRar);
  EXPECT_EQ(zip.FileAttrToString(0x41ED, '-'), "ars-");
  EXPECT_EQ(zip.GetCompressionMethodStr(0x40, 0), "Unknown");
}

// An ACE archive records its host in the main header; the scan's last file header carries it.
TEST(ArcInfo, AceListingTextsFollowTheHostOfTheScannedVolume) {
  struct Case {
    uint8_t host;
    const char* text;
  } cases[] = {{3, "-rw-r--r--"}, {2, "a-s-"}};
  for (const Case& c : cases) {
    test::TempDir dir;
    test::AceWriter(0, 0, c.host).file({.name = "f", .data = "x", .attributes = 0x81A4}).save(dir.file("a.ace"));
    TUnACE ace(nullptr);
    ace.SetArchiveFile(dir.file("a.ace"));
    ace.GetTotalSize(dir.file("a.ace"));
    EXPECT_EQ(ace.FileAttrToString(0x81A4, '-'), c.text) << int{c.host};
  }
}

TEST(ArcInfo, TypeSetsAndExtensions) {
  TUnZIP zip(nullptr);
  EXPECT_FALSE(zip.IsArcDecompressable(atPak));
  EXPECT_TRUE(zip.IsArcDecompressable(atZipMV));
  EXPECT_FALSE(zip.IsArcValid(atUnknown));
  EXPECT_TRUE(zip.IsArcValid(atZoo));
  EXPECT_TRUE(zip.IsArcCompressable(atUue));
  EXPECT_FALSE(zip.IsArcVerifyable(atCab));
  EXPECT_TRUE(zip.IsArcSearchable(atCab));
  EXPECT_TRUE(IsValidArcType(static_cast<TArcType>(40)));
  EXPECT_EQ(zip.IsArchiveExt(".zip"), 6);
  EXPECT_EQ(zip.IsArchiveExt(".ace"), 18);
  EXPECT_EQ(zip.IsArchiveExt(".Jar"), 17);
  EXPECT_EQ(zip.IsArchiveExt("zip"), -1);
  EXPECT_EQ(zip.IsArchiveExt(".zipx"), -1);
}

TEST(ArcInfo, DeflateBitsByLevel) {
  TUnZIP zip(nullptr);
  struct Case {
    uint8_t level;
    uint16_t flags;
  } cases[] = {{1, 0x0007}, {2, 0x0005}, {9, 0x0003}, {7, 0x0001}, {0, 0x0001}};
  for (const Case& c : cases) {
    zip.CompressionLevel = c.level;
    EXPECT_EQ(zip.SetDeflateBitFlag(1), c.flags) << int{c.level};
  }
}

TEST(ArcInfo, EntryDatesFallBackTo1980) {
  TUnZIP zip(nullptr);
  EXPECT_EQ(zip.ConvertDate(0), 29221.0);
  EXPECT_EQ(zip.ConvertDate(static_cast<int32_t>(0x01A00000)), 29221.0);  // month 13
  EXPECT_NEAR(zip.ConvertDate(static_cast<int32_t>((0x2A21u << 16) | 0x6000)), 36892.5, 1e-9);  // 2001-01-01 12:00
  EXPECT_EQ(zip.ImageIndex(), -1);
  EXPECT_EQ(zip.GetFileType("a.txt"), "");
}

TEST(ZipRecords, FieldsComeFromTheirLittleEndianOffsets) {
  test::ZipEntry e;
  e.name = std::string(300, 'n');
  e.data = "data";
  e.method = 8;
  e.flags = 0x0809;
  e.crc = 0x11223344;
  e.usize = 0x55667788;
  e.modTime = 0x6000;
  e.modDate = 0x2A21;
  e.extAttr = 0x81A40020;
  e.extra = "xx";
  e.comment = "ccc";

  std::string local = test::localRecord(e);
  TLocal l;
  l.Decode(reinterpret_cast<const uint8_t*>(local.data()));
  EXPECT_EQ(l.Signature, kLocalSignature);
  EXPECT_EQ(l.Flags, 0x0809);
  EXPECT_EQ(l.Method, 8);
  EXPECT_EQ(l.ModTime, 0x6000);
  EXPECT_EQ(l.ModDate, 0x2A21);
  EXPECT_EQ(l.CRC, 0x11223344u);
  EXPECT_EQ(l.CSize, 4u);
  EXPECT_EQ(l.USize, 0x55667788u);
  EXPECT_EQ(l.NameLength, 300);
  EXPECT_EQ(l.ExtraLength, 2);

  std::string central = test::centralRecord(e, 0xF0000010u);
  TCentral c;
  c.Decode(reinterpret_cast<const uint8_t*>(central.data()));
  EXPECT_EQ(c.Signature, kCentralSignature);
  EXPECT_EQ(c.Flags, 0x0809);
  EXPECT_EQ(c.CRC, 0x11223344u);
  EXPECT_EQ(c.USize, 0x55667788u);
  EXPECT_EQ(c.NameLength, 300);
  EXPECT_EQ(c.CommentLength, 3);
  EXPECT_EQ(c.ExtAttr, 0x81A40020u);
  EXPECT_EQ(c.LocalOffset, 0xF0000010u);
  EXPECT_EQ(central.size(), TCentral::kSize + 300u + 2 + 3);

  std::string end = test::endRecord(7, 0x1234, 0xF1000000u, "hi");
  TEnd t;
  t.Decode(reinterpret_cast<const uint8_t*>(end.data()));
  EXPECT_EQ(t.Signature, kEndSignature);
  EXPECT_EQ(t.EntriesTotal, 7);
  EXPECT_EQ(t.CentralSize, 0x1234u);
  EXPECT_EQ(t.CentralOffset, 0xF1000000u);
  EXPECT_EQ(t.CommentLength, 2);
}

}  // namespace
}  // namespace zud
