// RAR volume sets: the volume callback asks OnNextVolume, every volume the library moves to is
// scanned for the selection, and without a handler the run ends at the first change.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Err_msgs.h"
#include "engine/Zudunrar.h"
#include "tests/engine/RunHarness.h"
#include "tests/support/RarWriter.h"
#include "tests/support/TempDir.h"

namespace zud::test {
namespace fs = std::filesystem;
namespace {

constexpr uint16_t kVolume = 0x0001, kNewNaming = 0x0010, kFirstVolume = 0x0100;
constexpr uint16_t kMoreVolumes = 0x0001;

RarFileEntry entry(const std::string& name, std::size_t size) {
  return {.name = name, .packed = Bytes(size, static_cast<uint8_t>(name[0]))};
}

// A set whose second volume is larger than the first and begins with a file of its own.
void writeSet(const TempDir& dir) {
  RarWriter(kVolume | kNewNaming | kFirstVolume).file(entry("a", 10)).end(kMoreVolumes).save(dir.file("set.part1.rar"));
  RarWriter(kVolume | kNewNaming)
      .file(entry("b", 300))
      .file(entry("c", 300))
      .file(entry("d", 300))
      .end()
      .save(dir.file("set.part2.rar"));
}

TEST(RarVolumes, WithoutAHandlerOnlyTheFirstVolumeIsExtracted) {
  TempDir dir;
  writeSet(dir);
  RunLog run;
  TUnRAR rar(nullptr);
  prepare(rar, run, dir.file("set.part1.rar"), dir.file("out"));
  EXPECT_EQ(rar.Extract(), 1);
  EXPECT_TRUE(fs::exists(dir.file("out/a")));
  EXPECT_FALSE(fs::exists(dir.file("out/b")));
  EXPECT_TRUE(run.errorIds().empty());
}

TEST(RarVolumes, EveryVolumeChangeAsksTheHandlerAndIsScannedWhole) {
  TempDir dir;
  writeSet(dir);
  RunLog run;
  TUnRAR rar(nullptr);
  prepare(rar, run, dir.file("set.part1.rar"), dir.file("out"));
  std::vector<std::string> asked;
  rar.OnNextVolume = [&](rtl::TObject*, std::string& name, const std::string&, bool exists, bool& cancel) {
    asked.push_back(name);
    EXPECT_TRUE(exists);
    cancel = false;
  };
  EXPECT_EQ(rar.Extract(), 4);
  EXPECT_EQ(asked, std::vector<std::string>{dir.file("set.part2.rar")});
  EXPECT_EQ(rar.SelectedCount, 4);
  EXPECT_EQ(rar.ActiveVolume, dir.file("set.part2.rar"));
  for (const char* name : {"a", "b", "c", "d"}) EXPECT_TRUE(fs::exists(dir.file(std::string("out/") + name))) << name;
  EXPECT_EQ(run.passed(), 4);
}

TEST(RarVolumes, AMissingVolumeIsAskedForAndARefusalStopsTheRun) {
  TempDir dir;
  writeSet(dir);
  fs::rename(dir.file("set.part2.rar"), dir.file("moved.rar"));
  for (bool supply : {false, true}) {
    SCOPED_TRACE(supply);
    RunLog run;
    TUnRAR rar(nullptr);
    prepare(rar, run, dir.file("set.part1.rar"), dir.file(supply ? "out2" : "out1"));
    std::vector<bool> existed;
    rar.OnNextVolume = [&](rtl::TObject*, std::string& name, const std::string&, bool exists, bool& cancel) {
      existed.push_back(exists);
      if (supply) name = dir.file("moved.rar");
      cancel = !supply;
    };
    EXPECT_EQ(rar.Extract(), supply ? 4 : 1);
    // Asked while missing, then told it is open: the handler hears of both.
    const std::vector<bool> expected = supply ? std::vector<bool>{false, true} : std::vector<bool>{false};
    EXPECT_EQ(existed, expected);
  }
}

TEST(RarVolumes, AnEntrySplitOverVolumesIsCountedOnce) {
  TempDir dir;
  RarFileEntry whole = entry("split.bin", 1000);
  const std::vector<RarFileEntry> parts = splitEntry(whole, {400});
  RarWriter(kVolume | kNewNaming | kFirstVolume).file(parts[0]).end(kMoreVolumes).save(dir.file("s.part1.rar"));
  RarWriter(kVolume | kNewNaming).file(parts[1]).end().save(dir.file("s.part2.rar"));
  RunLog run;
  TUnRAR rar(nullptr);
  prepare(rar, run, dir.file("s.part1.rar"), dir.file("out"));
  acceptVolumes(rar);
  EXPECT_EQ(rar.Extract(), 1);
  EXPECT_EQ(rar.SelectedCount, 1);
  EXPECT_EQ(readFile(dir.file("out/split.bin")), std::string(1000, 's'));
  EXPECT_EQ(run.passed(), 1);
}

}  // namespace
}  // namespace zud::test
