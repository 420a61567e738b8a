// Which entries a ZIP run lists and extracts: masks, first match only, directory entries, names, and
// the walks chosen from the header checks of type detection.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Zudunzip.h"
#include "tests/engine/RunHarness.h"
#include "tests/support/ZipBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/DeflatedZipEntry.h"

namespace zud::test {
namespace {

std::vector<std::string> endedNames(const RunLog& log, const std::string& target) {
  std::vector<std::string> names;
  for (const EndEvent& e : log.ends) names.push_back(e.fn.substr(target.size() + 1));
  return names;
}

ZipEntry stored(const std::string& name, const std::string& data, uint16_t flags = 0) {
  ZipEntry e;
  e.name = name;
  e.data = data;
  e.flags = flags;
  return e;
}

ZipEntry withAttr(const std::string& name, uint32_t attr) {
  ZipEntry e;
  e.name = name;
  e.extAttr = attr;
  return e;
}

struct SelectionCase {
  const char* title;
  std::vector<ZipEntry> entries;
  std::vector<std::string> masks;
  std::vector<std::string> extracted;
};

TEST(ZipSelection, MasksPickTheEntries) {
  const SelectionCase cases[] = {
      {"one plain mask takes only the first of two equal names",
       {stored("Logo.jpg", "first"), stored("Logo.jpg", "second"), stored("x.jpg", "x")},
       {"Logo.jpg"},
       {"Logo.jpg"}},
      {"a single mask with only '?' stops at its first match",
       {stored("file1.txt", "1"), stored("file2.txt", "2"), stored("other.txt", "o")},
       {"file?.txt"},
       {"file1.txt"}},
      {"two masks walk the whole directory",
       {stored("a.txt", "a"), stored("c.txt", "c"), stored("b.txt", "b")},
       {"a.txt", "b.txt"},
       {"a.txt", "b.txt"}},
      {"a star mask takes every match",
       {stored("one.jpg", "1"), stored("two.txt", "2"), stored("sub/three.jpg", "3")},
       {"*.jpg"},
       {"one.jpg", "sub/three.jpg"}},
      {"no mask selects nothing", {stored("a.txt", "a")}, {}, {}},
      {"directory entries are no files, with or without the DOS bit",
       {withAttr("dos/", 0x10), withAttr("unix/", 0), withAttr("label", 0x08), stored("unix/in.txt", "i")},
       {"*"},
       {"unix/in.txt"}},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.title);
    TempDir dir;
    ZipBuilder builder;
    for (const ZipEntry& e : c.entries) builder.add(e);
    const std::string archive = dir.write("a.zip", builder.build());
    const std::string target = dir.file("out");
    const RunLog log = extractAll<TUnZIP>(archive, target, c.masks);
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(log.result, static_cast<int32_t>(c.extracted.size()));
    EXPECT_EQ(endedNames(log, target), c.extracted);
    EXPECT_EQ(log.passed(), static_cast<int>(c.extracted.size()));
  }
}

TEST(ZipSelection, FirstOfTwoEqualNamesIsTheOneWritten) {
  TempDir dir;
  const std::string archive =
      dir.write("a.zip", ZipBuilder().add("Logo.jpg", "first").add("Logo.jpg", "second").build());
  extractAll<TUnZIP>(archive, dir.file("out"), {"Logo.jpg"});
  EXPECT_EQ(readFile(dir.file("out/Logo.jpg")), "first");
}

TEST(ZipNames, Utf8FlaggedNamesAreKeptAndOthersConvertedFromOem) {
  TempDir dir;
  const std::string longName = std::string(100, 'a') + "/" + std::string(100, 'b') + "/" + std::string(98, 'c');
  // 0x81 is u-umlaut in the OEM code page: both names make the same output file, the later wins.
  const std::string archive = dir.write("a.zip", ZipBuilder()
                                                     .add(stored("\xC3\xBC" "ber.txt", "u", 0x0800))
                                                     .add(stored(longName, "long"))
                                                     .add(stored("\x81" "ber.txt", "o"))
                                                     .build());
  const RunLog log = extractAll<TUnZIP>(archive, dir.file("out"));
  EXPECT_TRUE(log.errors.empty());
  EXPECT_EQ(log.passed(), 3);
  EXPECT_EQ(readFile(dir.file("out/" + longName)), "long");
  EXPECT_EQ(readFile(dir.file("out/\xC3\xBC" "ber.txt")), "o");
}

// An end record whose central directory offset points at nothing: detection cannot verify the
// central directory, and the run walks the local headers instead.
std::string withBrokenCentralDirectory(const std::string& archive) {
  std::string broken = archive;
  const std::size_t end = broken.rfind(std::string("PK\5\6", 4));
  broken[end + 16] = static_cast<char>(broken[end + 16] + 1);
  return broken;
}

TEST(ZipWalks, DamagedCentralDirectoryFallsBackToTheLocalHeaders) {
  TempDir dir;
  const std::string archive = dir.write(
      "a.zip", withBrokenCentralDirectory(ZipBuilder().add("a.txt", "alpha").add(deflatedEntry("b.txt", "beta")).build()));
  const RunLog log = extractAll<TUnZIP>(archive, dir.file("out"));
  EXPECT_EQ(log.passed(), 2);
  EXPECT_EQ(readFile(dir.file("out/b.txt")), "beta");
}

TEST(ZipWalks, CorruptHeaderHandlerDecides) {
  TempDir dir;
  const std::string archive =
      dir.write("a.zip", withBrokenCentralDirectory(ZipBuilder().add("a.txt", "alpha").build()));
  for (bool cancel : {true, false}) {
    SCOPED_TRACE(cancel);
    RunLog log;
    TUnZIP zip(nullptr);
    prepare(zip, log, archive, dir.file(cancel ? "cancelled" : "done"));
    int asked = 0;
    zip.OnCorruptZipHeader = [&](rtl::TObject*, uint8_t flags, bool& answer) {
      ++asked;
      EXPECT_FALSE(flags & 8);
      EXPECT_TRUE(answer);
      answer = cancel;
    };
    EXPECT_EQ(zip.Extract(), cancel ? 0 : 1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(log.passed(), cancel ? 0 : 1);
    EXPECT_EQ(zip.HeadFlag, cancel ? zip.HeadFlag : 16);
  }
}

TEST(ZipWalks, DataDescriptorEntryEndsTheLocalWalk) {
  TempDir dir;
  ZipEntry described = deflatedEntry("b.txt", "beta");
  ZipEntry zeroSizes = described;
  zeroSizes.flags = 0x0008;
  // The local header of a streamed entry holds no sizes; the walk lands on its data and ends.
  ZipBuilder builder;
  builder.add("a.txt", "alpha").add(zeroSizes).add("c.txt", "gamma");
  std::string bytes = builder.build();
  const std::size_t second = bytes.find("PK\3\4", 4);
  for (int i = 18; i < 26; ++i) bytes[second + static_cast<std::size_t>(i)] = 0;
  const std::string archive = dir.write("a.zip", withBrokenCentralDirectory(bytes));
  const RunLog log = extractAll<TUnZIP>(archive, dir.file("out"));
  EXPECT_EQ(log.ends.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(dir.file("out/c.txt")));
}

TEST(ZipWalks, ArchiveCommentsAndStubsLeaveTheEntriesReachable) {
  TempDir dir;
  const std::string longComment(30000, 'c');
  const std::string withComment = dir.write("c.zip", ZipBuilder().add("a.txt", "alpha").comment(longComment).build());
  for (int32_t window : {0, 32767}) {
    SCOPED_TRACE(window);
    RunLog log;
    TUnZIP zip(nullptr);
    if (window) zip.SetZipCmntBufSize(window);
    prepare(zip, log, withComment, dir.file("out" + std::to_string(window)));
    EXPECT_EQ(zip.Extract(), 1);
    EXPECT_EQ(log.passed(), 1);
  }
  // A self-extractor stub in front, the offsets adjusted to count from the start of the file.
  const std::string stub = "MZ" + std::string(510, '\0');
  const std::string sfx = dir.write("s.exe", ZipBuilder().add("a.txt", "alpha").build(stub));
  const RunLog log = extractAll<TUnZIP>(sfx, dir.file("sfx"));
  EXPECT_EQ(log.passed(), 1);
  EXPECT_EQ(readFile(dir.file("sfx/a.txt")), "alpha");
}


TEST(ZipWalks, PartOfAHeaderAtTheEndEndsTheListingQuietly) {
  TempDir dir;
  const std::string whole = ZipBuilder().add("a.txt", "alpha").add("b.txt", "beta").build();
  const std::size_t second = whole.find(std::string("PK\3\4", 4), 4);
  // The second local header is cut after 10 bytes: the first header's image must not stand in for it.
  const RunLog log = extractAll<TUnZIP>(dir.write("a.zip", whole.substr(0, second + 10)), dir.file("out"));
  EXPECT_TRUE(log.errors.empty());
  EXPECT_EQ(log.result, 1);
  EXPECT_EQ(log.passed(), 1);
}


TEST(ZipWalks, LocalWalkNeverStepsBack) {
  TempDir dir;
  std::string bytes = ZipBuilder().add("a.txt", "alpha").add("b.txt", "beta").build();
  // A compressed size that reads as -16 when taken as a signed number.
  for (int i = 0; i < 4; ++i) bytes[18 + static_cast<std::size_t>(i)] = "\xF0\xFF\xFF\xFF"[i];
  const RunLog log = extractAll<TUnZIP>(dir.write("a.zip", withBrokenCentralDirectory(bytes)), dir.file("out"));
  EXPECT_EQ(log.result, 1);
  EXPECT_EQ(readFile(dir.file("out/a.txt")), "alpha");
}

}  // namespace
}  // namespace zud::test
