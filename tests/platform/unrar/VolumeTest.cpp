// Multi-volume sets: the volumes are read as one stream, with the volume callback told of every
// volume opened and asked for every volume missing.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/rtl/Crc32.h"
#include "tests/platform/unrar/UnrarHarness.h"
#include "tests/support/Fixtures.h"
#include "tests/support/RarEntries.h"
#include "tests/support/RarWriter.h"

namespace zud::test {
namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::pair<int, std::string>>;

constexpr const char* kSingleFile = "test_rar_multivolume_single_file.part";

// Copies the fixture volumes named `stem` + N + ".rar" (N = 1..count) into `dir`, except `omit`.
void copyVolumes(const fs::path& dir, const std::string& stem, int count, int omit = 0) {
  for (int n = 1; n <= count; ++n) {
    if (n == omit) continue;
    std::string name = stem + std::to_string(n) + ".rar";
    fs::copy_file(fixturePath("rar/" + name), dir / name);
  }
}

TEST(Volumes, SplitFileIsReadAcrossThreeVolumesWithANotifyForEach) {
  UNRAR_REQUIRE_LIBRARY();
  ZUD_REQUIRE_FIXTURE("rar/test_rar_multivolume_single_file.part1.rar");
  fs::path first = fixturePath(std::string("rar/") + kSingleFile + "1.rar");
  Archive archive(first);
  Header h = archive.read();
  ASSERT_EQ(h.result, 0);
  EXPECT_EQ(archive.process(RAR_TEST), 0);
  EXPECT_EQ(callbackLog().data.size(), 20111u);
  EXPECT_EQ(callbackLog().dataCrc(), 0x5E05A663u);  // the last part's FILE_CRC
  fs::path dir = first.parent_path();
  Calls expected = {{RAR_VOL_NOTIFY, (dir / (std::string(kSingleFile) + "2.rar")).string()},
                    {RAR_VOL_NOTIFY, (dir / (std::string(kSingleFile) + "3.rar")).string()}};
  EXPECT_EQ(callbackLog().volumeCalls, expected);
  EXPECT_EQ(archive.read().result, RAR_END_ARCHIVE);
}

TEST(Volumes, TenVolumeSetNotifiesEveryVolumeInOrder) {
  UNRAR_REQUIRE_LIBRARY();
  ZUD_REQUIRE_FIXTURE("rar/test_rar_multivolume_uncompressed_files.part01.rar");
  fs::path first = fixturePath("rar/test_rar_multivolume_uncompressed_files.part01.rar");
  Archive archive(first);
  auto results = archive.testAll();
  EXPECT_EQ(results.size(), 16u);
  for (const auto& r : results) EXPECT_EQ(r.process, 0) << r.name;
  Calls expected;
  for (int n = 2; n <= 10; ++n) {
    char name[80];
    std::snprintf(name, sizeof(name), "test_rar_multivolume_uncompressed_files.part%02d.rar", n);
    expected.emplace_back(RAR_VOL_NOTIFY, (first.parent_path() / name).string());
  }
  EXPECT_EQ(callbackLog().volumeCalls, expected);
}

TEST(Volumes, AnsweringZeroToANotifyStopsTheEntry) {
  UNRAR_REQUIRE_LIBRARY();
  ZUD_REQUIRE_FIXTURE("rar/test_rar_multivolume_single_file.part1.rar");
  Archive archive(fixturePath(std::string("rar/") + kSingleFile + "1.rar"));
  callbackLog().answerVolume = [](char*, int) { return 0; };
  ASSERT_EQ(archive.read().result, 0);
  EXPECT_NE(archive.process(RAR_TEST), 0);
  ASSERT_EQ(callbackLog().volumeCalls.size(), 1u);
  EXPECT_EQ(callbackLog().volumeCalls[0].first, RAR_VOL_NOTIFY);
}

TEST(Volumes, MissingVolumeIsAskedForAndAnsweringZeroFails) {
  UNRAR_REQUIRE_LIBRARY();
  ZUD_REQUIRE_FIXTURE("rar/test_rar_multivolume_single_file.part1.rar");
  TempDir dir;
  copyVolumes(dir.path(), kSingleFile, 3, 2);
  Archive archive(dir.path() / (std::string(kSingleFile) + "1.rar"));
  callbackLog().answerVolume = [](char*, int) { return 0; };
  ASSERT_EQ(archive.read().result, 0);
  EXPECT_NE(archive.process(RAR_TEST), 0);
  Calls expected = {{RAR_VOL_ASK, (dir.path() / (std::string(kSingleFile) + "2.rar")).string()}};
  EXPECT_EQ(callbackLog().volumeCalls, expected);
}

TEST(Volumes, AskedVolumeCanBeSuppliedUnderAnotherName) {
  UNRAR_REQUIRE_LIBRARY();
  ZUD_REQUIRE_FIXTURE("rar/test_rar_multivolume_single_file.part1.rar");
  TempDir dir;
  copyVolumes(dir.path(), kSingleFile, 3, 2);
  fs::create_directory(dir.path() / "moved");
  std::string movedName = (dir.path() / "moved" / (std::string(kSingleFile) + "2.rar")).string();
  fs::copy_file(fixturePath(std::string("rar/") + kSingleFile + "2.rar"), movedName);
  std::string third = (dir.path() / (std::string(kSingleFile) + "3.rar")).string();

  Archive archive(dir.path() / (std::string(kSingleFile) + "1.rar"));
  // The first question gets the moved volume; the next name follows from it and is moved back.
  callbackLog().answerVolume = [&](char* name, int mode) {
    if (mode == RAR_VOL_ASK)
      std::strcpy(name,
                  std::string(name).find("moved") == std::string::npos ? movedName.c_str() : third.c_str());
    return 1;
  };
  ASSERT_EQ(archive.read().result, 0);
  EXPECT_EQ(archive.process(RAR_TEST), 0);
  EXPECT_EQ(callbackLog().dataCrc(), 0x5E05A663u);
  Calls expected = {{RAR_VOL_ASK, (dir.path() / (std::string(kSingleFile) + "2.rar")).string()},
                    {RAR_VOL_NOTIFY, movedName},
                    {RAR_VOL_ASK, (dir.path() / "moved" / (std::string(kSingleFile) + "3.rar")).string()},
                    {RAR_VOL_NOTIFY, third}};
  EXPECT_EQ(callbackLog().volumeCalls, expected);
}

// A set written here: `a` ends the first volume, `b` starts the second.
// Two volumes whose boundary falls between two files; old sets have no end blocks at all.
void writeBoundarySet(const fs::path& dir, bool endBlocks = true) {
  RarWriter first(0x0111);
  first.file({.name = "a.txt", .packed = toBytes("first volume")});
  if (endBlocks) first.end(0x0001);
  first.save(dir / "set.part1.rar");
  RarWriter second(0x0011);
  second.file({.name = "b.txt", .packed = toBytes("second volume")});
  if (endBlocks) second.end();
  second.save(dir / "set.part2.rar");
}

TEST(Volumes, BoundaryBetweenTwoFilesMovesOnAtTheHeaderRead) {
  UNRAR_REQUIRE_LIBRARY();
  for (bool endBlocks : {true, false}) {
    SCOPED_TRACE(endBlocks ? "with end blocks" : "without end blocks");
    TempDir dir;
    writeBoundarySet(dir.path(), endBlocks);
    Archive archive(dir.path() / "set.part1.rar");
    auto results = archive.testAll();
    ASSERT_EQ(results.size(), 2u);
    for (const auto& r : results) {
      EXPECT_EQ(r.process, 0) << r.name;
      EXPECT_TRUE(r.crcMatches) << r.name;
    }
    // The last volume ends the set without asking for one more.
    Calls expected = {{RAR_VOL_NOTIFY, (dir.path() / "set.part2.rar").string()}};
    EXPECT_EQ(callbackLog().volumeCalls, expected);
  }
}

TEST(Volumes, MissingVolumeBetweenFilesIsNotACleanEnd) {
  UNRAR_REQUIRE_LIBRARY();
  TempDir dir;
  writeBoundarySet(dir.path());
  fs::remove(dir.path() / "set.part2.rar");
  Archive archive(dir.path() / "set.part1.rar");
  callbackLog().answerVolume = [](char*, int) { return 0; };
  ASSERT_EQ(archive.read().result, 0);
  EXPECT_EQ(archive.process(RAR_SKIP), 0);
  int result = archive.read().result;
  EXPECT_NE(result, 0);
  EXPECT_NE(result, RAR_END_ARCHIVE);
  ASSERT_EQ(callbackLog().volumeCalls.size(), 1u);
  EXPECT_EQ(callbackLog().volumeCalls[0].first, RAR_VOL_ASK);
}

TEST(Volumes, OldNamingRunsFromR00ToR99AndOnTo100) {
  UNRAR_REQUIRE_LIBRARY();
  TempDir dir;
  std::vector<std::string> names = {"old.rar"};
  for (int n = 0; n <= 99; ++n) names.push_back("old.r" + std::string(n < 10 ? "0" : "") + std::to_string(n));
  names.push_back("old.100");
  for (std::size_t i = 0; i < names.size(); ++i) {
    RarWriter w(i == 0 ? 0x0101 : 0x0001);
    w.file({.name = "entry" + std::to_string(i), .packed = toBytes(names[i])});
    w.end(i + 1 < names.size() ? 0x0001 : 0);
    w.save(dir.path() / names[i]);
  }
  Archive archive(dir.path() / "old.rar");
  auto results = archive.testAll();
  ASSERT_EQ(results.size(), names.size());
  EXPECT_EQ(results.back().name, "entry101");
  ASSERT_EQ(callbackLog().volumeCalls.size(), names.size() - 1);
  for (std::size_t i = 1; i < names.size(); ++i)
    EXPECT_EQ(callbackLog().volumeCalls[i - 1].second, (dir.path() / names[i]).string());
}

TEST(Volumes, OpeningALaterVolumePassesOverTheContinuedPart) {
  UNRAR_REQUIRE_LIBRARY();
  TempDir dir;
  RarFileEntry whole{.name = "split.bin", .packed = toBytes("part one|part two")};
  auto parts = splitEntry(whole, {9});
  RarWriter(0x0101).file(parts[0]).end(0x0001).save(dir.path() / "v.rar");
  RarWriter(0x0001)
      .file(parts[1])
      .file({.name = "after.txt", .packed = toBytes("after")})
      .end()
      .save(dir.path() / "v.r00");

  Archive archive(dir.path() / "v.r00");
  ASSERT_TRUE(archive.isOpen());
  Header h = archive.read();
  ASSERT_EQ(h.result, 0);
  EXPECT_EQ(h.name(), "after.txt");
  EXPECT_EQ(archive.process(RAR_TEST), 0);
  EXPECT_EQ(archive.read().result, RAR_END_ARCHIVE);
}

TEST(Volumes, SkippedSplitEntryLeavesTheNextEntryReadable) {
  UNRAR_REQUIRE_LIBRARY();
  TempDir dir;
  RarFileEntry whole{.name = "split.bin", .packed = toBytes("0123456789abcdefghij")};
  auto parts = splitEntry(whole, {7, 7});
  RarWriter(0x0101).file(parts[0]).end(0x0001).save(dir.path() / "s.rar");
  RarWriter(0x0001).file(parts[1]).end(0x0001).save(dir.path() / "s.r00");
  RarWriter(0x0001)
      .file(parts[2])
      .file({.name = "next.txt", .packed = toBytes("next")})
      .end()
      .save(dir.path() / "s.r01");

  Archive archive(dir.path() / "s.rar");
  ASSERT_EQ(archive.read().result, 0);
  EXPECT_EQ(archive.process(RAR_SKIP), 0);
  Header h = archive.read();
  ASSERT_EQ(h.result, 0);
  EXPECT_EQ(h.name(), "next.txt");
  EXPECT_EQ(archive.process(RAR_TEST), 0);
  EXPECT_EQ(std::string(callbackLog().data.begin(), callbackLog().data.end()), "next");
}

TEST(Volumes, VolumeThatDoesNotContinueTheEntryBreaksTheChain) {
  UNRAR_REQUIRE_LIBRARY();
  TempDir dir;
  auto parts = splitEntry({.name = "split.bin", .packed = toBytes("first half, second half")}, {11});
  RarWriter(0x0101).file(parts[0]).end(0x0001).save(dir.path() / "w.rar");
  parts[1].name = "another.bin";
  RarWriter(0x0001).file(parts[1]).end().save(dir.path() / "w.r00");
  Archive archive(dir.path() / "w.rar");
  ASSERT_EQ(archive.read().result, 0);
  EXPECT_EQ(archive.process(RAR_TEST), RAR_BROKEN_CHAIN);
}

TEST(Volumes, CompressedEntrySplitOverThreeVolumesDecodes) {
  UNRAR_REQUIRE_LIBRARY();
  ZUD_REQUIRE_FIXTURE("rar/test_read_format_rar_binary_data.rar");
  // random_data.bin of the fixture: its packed bytes follow its 57-byte header at offset 20.
  std::string fixture = readFile(fixturePath("rar/test_read_format_rar_binary_data.rar"));
  RarFileEntry whole{.name = "random_data.bin",
                     .packed = Bytes(fixture.begin() + 77, fixture.begin() + 77 + 1051284),
                     .unpSize = 1048576,
                     .fileCrc = 0xB5C45CBE,
                     .hostOs = 3,
                     .attr = 0x81A4,
                     .unpVer = 29,
                     .method = 0x35,
                     .flags = 0x00A0};
  auto parts = splitEntry(whole, {400000, 400000});
  TempDir dir;
  RarWriter(0x0111).file(parts[0]).end(0x0001).save(dir.path() / "c.part1.rar");
  RarWriter(0x0011).file(parts[1]).end(0x0001).save(dir.path() / "c.part2.rar");
  RarWriter(0x0011).file(parts[2]).end().save(dir.path() / "c.part3.rar");

  Archive archive(dir.path() / "c.part1.rar");
  ASSERT_EQ(archive.read().result, 0);
  EXPECT_EQ(archive.process(RAR_TEST), 0);
  EXPECT_EQ(callbackLog().data.size(), 1048576u);
  EXPECT_EQ(callbackLog().dataCrc(), 0xB5C45CBEu);
  EXPECT_EQ(callbackLog().volumeCalls.size(), 2u);
  EXPECT_EQ(archive.read().result, RAR_END_ARCHIVE);
}

TEST(Volumes, PpmdEntrySplitIntoSmallPartsDecodes) {
  UNRAR_REQUIRE_LIBRARY();
  ZUD_REQUIRE_FIXTURE("rar/junrar-legit-maxmb63.rar");
  const auto entries = readRarEntries(fixturePath("rar/junrar-legit-maxmb63.rar"));
  ASSERT_EQ(entries.size(), 1u);
  const RarEntry& e = entries[0];
  RarFileEntry whole{.name = e.name,
                     .packed = e.packed,
                     .unpSize = e.unpSize,
                     .fileCrc = e.fileCrc,
                     .unpVer = e.unpVer,
                     .method = e.method,
                     .flags = static_cast<uint16_t>(e.flags & 0x00E0)};
  // Cuts inside the block header and the range coder's first bytes, and one further on.
  auto parts = splitEntry(whole, {1, 3, 4000});
  TempDir dir;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    RarWriter(i == 0 ? 0x0111 : 0x0011)
        .file(parts[i])
        .end(last ? 0 : 0x0001)
        .save(dir.path() / ("p.part" + std::to_string(i + 1) + ".rar"));
  }
  Archive archive(dir.path() / "p.part1.rar");
  ASSERT_EQ(archive.read().result, 0);
  EXPECT_EQ(archive.process(RAR_TEST), 0);
  EXPECT_EQ(callbackLog().data.size(), e.unpSize);
  EXPECT_EQ(callbackLog().dataCrc(), e.fileCrc);
  EXPECT_EQ(callbackLog().volumeCalls.size(), 3u);
  EXPECT_EQ(archive.read().result, RAR_END_ARCHIVE);
}

}  // namespace
}  // namespace zud::test
