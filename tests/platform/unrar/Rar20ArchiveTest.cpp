// Compressed entries through the library's functions: solid archives with entries skipped,
// entries split over two volumes (the fixtures' packed data re-framed by the writer), the multimedia
// mode, and entries that must fail without leaving a file.
#include <gtest/gtest.h>

#include <optional>

#include "platform/rtl/Crc32.h"
#include "tests/platform/unrar/UnrarHarness.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Rar20Tables.h"
#include "tests/support/RarEntries.h"
#include "tests/support/RarWriter.h"

namespace zud::test {
namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::pair<int, std::string>>;

constexpr uint16_t kMainVolume = 0x0001;
constexpr uint16_t kMainSolid = 0x0008;
constexpr uint16_t kEndNextVolume = 0x0001;

// A fixture entry as the writer takes it: its sizes, CRC, version, method, solid and window flags.
RarFileEntry asWritten(const RarEntry& e) {
  return {.name = e.name,
          .packed = e.packed,
          .unpSize = e.unpSize,
          .fileCrc = e.fileCrc,
          .unpVer = e.unpVer,
          .method = e.method,
          .flags = uint16_t(e.flags & 0x00F0)};
}

std::vector<RarEntry> fixtureEntries(const std::string& name) {
  return readRarEntries(fixturePath("rar/" + name));
}

// The entries again in a two-volume set "set.rar", "set.r00", the last one split after `firstPart`
// packed bytes; returns the first volume.
fs::path writeTwoVolumes(const fs::path& dir, const std::vector<RarEntry>& entries, std::size_t firstPart,
                         uint16_t mainFlags) {
  const auto parts = splitEntry(asWritten(entries.back()), {firstPart});
  RarWriter first(mainFlags | kMainVolume);
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) first.file(asWritten(entries[i]));
  first.file(parts[0]).end(kEndNextVolume).save(dir / "set.rar");
  RarWriter(mainFlags | kMainVolume).file(parts[1]).end().save(dir / "set.r00");
  return dir / "set.rar";
}

// Every entry of a solid archive (RAR 2.0: RAR250.RAR; RAR 2.9: PPMd blocks), as it is and re-framed
// over two volumes with the last entry split in half, with every pattern of entries skipped: a
// skipped entry is still decoded (its data reach the data callback, which the engine counts), so the
// tested ones come out with their CRC right.
class SolidArchive : public ::testing::TestWithParam<const char*> {};

TEST_P(SolidArchive, EntriesComeOutRightWhateverIsSkipped) {
  UNRAR_REQUIRE_LIBRARY();
  ZUD_REQUIRE_FIXTURE(std::string("rar/") + GetParam());
  const auto entries = fixtureEntries(GetParam());
  ASSERT_GE(entries.size(), 2u);
  TempDir dir;
  const fs::path layouts[] = {fixturePath(std::string("rar/") + GetParam()),
                              writeTwoVolumes(dir.path(), entries, entries.back().packed.size() / 2, kMainSolid)};
  for (const fs::path& archivePath : layouts) {
    for (unsigned pattern = 0; pattern < (1u << entries.size()); ++pattern) {
      SCOPED_TRACE(archivePath.filename().string() + " skip pattern " + std::to_string(pattern));
      Archive archive(archivePath);
      for (std::size_t i = 0; i < entries.size(); ++i) {
        Header h = archive.read();
        ASSERT_EQ(h.result, 0);
        ASSERT_EQ(h.name(), entries[i].name);
        EXPECT_EQ(archive.process((pattern >> i) & 1 ? RAR_SKIP : RAR_TEST), 0);
        EXPECT_EQ(callbackLog().data.size(), entries[i].unpSize);
        EXPECT_EQ(callbackLog().dataCrc(), entries[i].fileCrc);
      }
      EXPECT_EQ(archive.read().result, RAR_END_ARCHIVE);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SolidArchive, ::testing::Values("RAR250.RAR", "test_read_format_rar4_solid.rar"),
                         [](const auto& info) { return info.index == 0 ? std::string("Rar20") : std::string("Rar29"); });

// A RAR 2.0 entry split over two volumes: pulled across the boundary with one notify, extracted
// whole; with the second volume missing and the question answered 0, it fails and leaves no file.
TEST(Rar20Archive, EntrySplitOverTwoVolumesIsReadAcrossTheBoundary) {
  UNRAR_REQUIRE_LIBRARY();
  ZUD_REQUIRE_FIXTURE("rar/test_read_format_rar2_v20.rar");
  const auto entries = fixtureEntries("test_read_format_rar2_v20.rar");
  ASSERT_EQ(entries.size(), 1u);
  TempDir dir;
  const fs::path first = writeTwoVolumes(dir.path(), entries, 100, 0);
  {
    Archive archive(first);
    ASSERT_EQ(archive.read().result, 0);
    const std::string target = dir.file("clam.exe");
    EXPECT_EQ(archive.process(RAR_EXTRACT, target), 0);
    const std::string written = readFile(target);
    EXPECT_EQ(written.size(), 544u);
    EXPECT_EQ(rtl::crc32(written.data(), written.size()), 0xEF073CFDu);
    EXPECT_EQ(callbackLog().volumeCalls, (Calls{{RAR_VOL_NOTIFY, (dir.path() / "set.r00").string()}}));
    EXPECT_EQ(archive.read().result, RAR_END_ARCHIVE);
  }
  fs::remove(dir.path() / "set.r00");
  fs::remove(dir.path() / "clam.exe");
  Archive archive(first);
  callbackLog().answerVolume = [](char*, int) { return 0; };
  ASSERT_EQ(archive.read().result, 0);
  EXPECT_NE(archive.process(RAR_EXTRACT, dir.file("clam.exe")), 0);
  EXPECT_FALSE(fs::exists(dir.path() / "clam.exe"));
  EXPECT_EQ(callbackLog().volumeCalls, (Calls{{RAR_VOL_ASK, (dir.path() / "set.r00").string()}}));
}

// A multimedia-mode entry made here (no archive using the mode is at hand): one channel, so each byte
// is the previous one minus the symbol while the predictor's weights are still 0.
RarFileEntry audioEntry(uint32_t fileCrc) {
  MsbBitWriter w;
  putRar20Tables(w, std::vector<uint8_t>(257, 9), 1);
  for (const unsigned error : {10u, 20u, 5u, 250u}) w.put(error, 9);
  return {.name = "sound.raw",
          .packed = w.bytes(),
          .unpSize = 4,
          .fileCrc = fileCrc,
          .unpVer = 20,
          .method = 0x33};
}
const Bytes kAudioBytes = {246, 226, 221, 227};

TEST(Rar20Archive, MultimediaEntryDecodes) {
  UNRAR_REQUIRE_LIBRARY();
  TempDir dir;
  RarWriter()
      .file(audioEntry(rtl::crc32(kAudioBytes.data(), kAudioBytes.size())))
      .end()
      .save(dir.path() / "a.rar");
  Archive archive(dir.path() / "a.rar");
  ASSERT_EQ(archive.read().result, 0);
  EXPECT_EQ(archive.process(RAR_TEST), 0);
  EXPECT_EQ(callbackLog().data, kAudioBytes);
}

// Entries that must fail: the result is an error, no file is left under the target's name, and the
// stored entry after them still extracts.
TEST(Rar20Archive, FailingEntriesLeaveNoFileAndTheNextOneExtracts) {
  UNRAR_REQUIRE_LIBRARY();
  ZUD_REQUIRE_FIXTURE("rar/test_read_format_rar2_v20.rar");
  RarFileEntry clam = asWritten(fixtureEntries("test_read_format_rar2_v20.rar").at(0));
  RarFileEntry wrongCrc = clam;
  wrongCrc.fileCrc = *clam.fileCrc ^ 1;
  const RarFileEntry damaged20{
      .name = "d", .packed = Bytes(40, 0x5A), .unpSize = 100, .unpVer = 20, .method = 0x33};
  RarFileEntry damaged26 = damaged20;
  damaged26.unpVer = 26;
  damaged26.method = 0x35;
  const struct {
    const char* what;
    RarFileEntry entry;
    int stopAtDataCall;
    std::optional<int> result;  // none: any error
  } cases[] = {
      {"damaged RAR 2.0 data", damaged20, -1, RAR_BAD_DATA},
      {"damaged RAR 2.6 data", damaged26, -1, RAR_BAD_DATA},
      {"data that decode against a wrong CRC", wrongCrc, -1, RAR_BAD_DATA},
      {"multimedia data against a wrong CRC", audioEntry(0x12345678), -1, RAR_BAD_DATA},
      {"data callback answering 0", clam, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    RarWriter()
        .file(c.entry)
        .file({.name = "next", .packed = toBytes("still here")})
        .end()
        .save(dir.path() / "f.rar");
    Archive archive(dir.path() / "f.rar");
    callbackLog().stopAtDataCall = c.stopAtDataCall;
    ASSERT_EQ(archive.read().result, 0);
    const int result = archive.process(RAR_EXTRACT, dir.file("out"));
    EXPECT_NE(result, 0);
    if (c.result) {
      EXPECT_EQ(result, *c.result);
    }
    EXPECT_FALSE(fs::exists(dir.path() / "out"));
    callbackLog().stopAtDataCall = -1;
    ASSERT_EQ(archive.read().result, 0);
    EXPECT_EQ(archive.process(RAR_EXTRACT, dir.file("next")), 0);
    EXPECT_EQ(readFile(dir.file("next")), "still here");
  }
}

}  // namespace
}  // namespace zud::test
