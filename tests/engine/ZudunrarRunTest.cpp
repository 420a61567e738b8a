// The RAR extraction loop on archives made for the tests: the events of an entry, the end of the
// selection, overwriting and skipping, directories, damage, cancelling, failing handlers, unsafe
// output paths and the outputs other than files.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "engine/Err_msgs.h"
#include "engine/Zudbase_MemoryStream.h"
#include "engine/Zudloadlib.h"
#include "platform/rtl/FileRoutines.h"
#include "platform/rtl/FileStream.h"
#include "engine/Zudunrar.h"
#include "tests/engine/RunHarness.h"
#include "tests/support/RarWriter.h"
#include "tests/support/TempDir.h"

namespace zud::test {
namespace fs = std::filesystem;
namespace {

RarFileEntry entry(const std::string& name, const std::string& data, uint8_t host = 2, uint32_t attr = 0x20) {
  RarFileEntry e;
  e.name = name;
  e.packed = toBytes(data);
  e.hostOs = host;
  e.attr = attr;
  return e;
}

std::string save(const TempDir& dir, const RarWriter& w, const std::string& name = "a.rar") {
  w.save(dir.file(name));
  return dir.file(name);
}

TEST(RarRun, EventsOfAnEntryComeInOrder) {
  TempDir dir;
  const std::string archive = save(dir, RarWriter().file(entry("a.txt", "alpha")).file(entry("b.txt", "beta")).end());
  RunLog run;
  TUnRAR rar(nullptr);
  prepare(rar, run, archive, dir.file("out"));
  rar.OnProgress = [&](rtl::TObject*, uint8_t byFile, uint8_t byArchive) {
    run.events.push_back("progress " + std::to_string(byFile) + " " + std::to_string(byArchive));
  };
  EXPECT_EQ(rar.Extract(), 2);
  const std::string a = dir.file("out/a.txt"), b = dir.file("out/b.txt");
  const std::vector<std::string> expected = {
      "progress 0 0", "begin " + a, "progress 0 0", "progress 100 56", "end " + a + " pass",
      "progress 0 56", "begin " + b, "progress 100 100", "end " + b + " pass"};
  EXPECT_EQ(run.events, expected);
  EXPECT_EQ(readFile(a), "alpha");
  EXPECT_EQ(readFile(b), "beta");
}

TEST(RarRun, TheLoopEndsOnceEverySelectedEntryIsBegun) {
  TempDir dir;
  RarWriter w;
  for (int i = 0; i < 10; ++i) w.file(entry("f" + std::to_string(i), "data"));
  // Behind the third selected entry lies damage that the loop must never reach.
  RarFileEntry broken = entry("f9", "data");
  broken.badCrc = true;
  RarWriter cut;
  for (int i = 0; i < 4; ++i) cut.file(entry("f" + std::to_string(i), "data"));
  cut.file(broken).end();
  RunLog run;
  TUnRAR rar(nullptr);
  prepare(rar, run, save(dir, cut), dir.file("out"), {"f0", "f2", "f3"});
  EXPECT_EQ(rar.Extract(), 3);
  EXPECT_EQ(run.passed(), 3);
  EXPECT_TRUE(run.errorIds().empty());
  EXPECT_FALSE(fs::exists(dir.file("out/f1")));
}

// A count of 0 ends nothing: the release is not cut to its first entry.
TEST(RarRun, AScanThatCountedNothingLetsEveryEntryBegin) {
  TempDir dir;
  // The walk ends at the old-style block at once; the library reads on.
  const std::string archive = save(
      dir, RarWriter().block(0x75, 0, Bytes(4, 0)).file(entry("a", "1")).file(entry("b", "2")).file(entry("c", "3")).end());
  RunLog run;
  TUnRAR rar(nullptr);
  prepare(rar, run, archive, dir.file("out"));
  EXPECT_EQ(rar.Extract(), 3);
  EXPECT_EQ(rar.SelectedCount, 0);
  EXPECT_EQ(run.passed(), 3);
  EXPECT_EQ(readFile(dir.file("out/c")), "3");
}

// Every processing call on its way to the library, recorded as "operation directory name".
class RecordedProcessing {
 public:
  RecordedProcessing() : forward_(UnrarLibrary().RARProcessFile) {
    calls_ = &calls;
    forwardTo_ = forward_;
    UnrarLibrary().RARProcessFile = record;
  }
  ~RecordedProcessing() { UnrarLibrary().RARProcessFile = forward_; }
  RecordedProcessing(const RecordedProcessing&) = delete;
  RecordedProcessing& operator=(const RecordedProcessing&) = delete;

  std::vector<std::string> calls;

 private:
  static int record(void* handle, int operation, const char* destPath, const char* destName) {
    calls_->push_back(std::to_string(operation) + " " + (destPath ? destPath : "<none>") + " " +
                      (destName ? destName : "<none>"));
    return forwardTo_(handle, operation, destPath, destName);
  }
  static inline std::vector<std::string>* calls_ = nullptr;
  static inline decltype(&::RARProcessFile) forwardTo_ = nullptr;
  decltype(&::RARProcessFile) forward_;
};

// A skipped entry goes to the library with the output directory and path of the entry before it.
TEST(RarRun, ASkippedEntryIsPassedTheOutputPathInUse) {
  TempDir dir;
  RarFileEntry directory = entry("d", "");
  directory.attr = 0x10;
  const std::string archive = save(
      dir, RarWriter().file(directory).file(entry("a", "1")).file(entry("x", "2")).file(entry("c", "3")).end());
  RunLog run;
  TUnRAR rar(nullptr);
  prepare(rar, run, archive, dir.file("out"), {"a", "c"});
  RecordedProcessing processing;
  EXPECT_EQ(rar.Extract(), 2);
  const std::string out = dir.file("out/");
  EXPECT_EQ(processing.calls, (std::vector<std::string>{"0  ", "2 " + out + " " + out + "a", "0 " + out + " " + out + "a",
                                                        "2 " + out + " " + out + "c"}));
}

TEST(RarRun, DecliningInOnBeginSkipsTheEntryButCountsIt) {
  TempDir dir;
  const std::string archive = save(dir, RarWriter().file(entry("skip.txt", "s")).file(entry("keep.txt", "k")).end());
  RunLog run;
  TUnRAR rar(nullptr);
  prepare(rar, run, archive, dir.file("out"));
  rar.OnBegin = [](rtl::TObject*, const std::string& fn, int32_t, bool& extract) {
    extract = fn.find("skip") == std::string::npos;
  };
  EXPECT_EQ(rar.Extract(), 2);
  EXPECT_FALSE(fs::exists(dir.file("out/skip.txt")));
  EXPECT_EQ(readFile(dir.file("out/keep.txt")), "k");
  EXPECT_EQ(run.ended(), std::vector<std::string>{dir.file("out/keep.txt")});
}

TEST(RarRun, ExistingOutputsAreSkippedOrReplacedAsTheOverwriteModeSays) {
  struct Case {
    bool confirm;
    TOverwriteMode mode;
    int32_t begun;
    std::string content;
  };
  for (const Case& c : {Case{true, omOverwrite, 0, "old"}, Case{false, omOverwrite, 1, "new"}}) {
    SCOPED_TRACE(c.confirm);
    TempDir dir;
    const std::string archive = save(dir, RarWriter().file(entry("a.txt", "new")).end());
    const std::string out = dir.write("out/a.txt", "old");
    rtl::FileSetAttr(out, rtl::faReadOnly);
    RunLog run;
    TUnRAR rar(nullptr);
    prepare(rar, run, archive, dir.file("out"));
    rar.ConfirmOverwrites = c.confirm;  // confirming without an OnFileExists handler skips
    rar.OverwriteMode = c.mode;
    EXPECT_EQ(rar.Extract(), c.begun);
    EXPECT_EQ(readFile(out), c.content);
  }
}

TEST(RarRun, DirectoriesAreNeverBegunOnlyCreatedAsParents) {
  TempDir dir;
  const std::string archive = save(dir, RarWriter()
                                            .file(entry("win", "", 2, 0x10))
                                            .file(entry("unix", "", 3, 0x41ED))
                                            .file(entry("unix/f664", "group-writable", 3, 0x81B4))
                                            .end());
  const std::string before = readFile(archive);
  RunLog run;
  TUnRAR rar(nullptr);
  prepare(rar, run, archive, dir.file("out"));
  EXPECT_EQ(rar.Extract(), 1);
  EXPECT_EQ(readFile(dir.file("out/unix/f664")), "group-writable");
  EXPECT_FALSE(fs::exists(dir.file("out/win")));
  EXPECT_EQ(readFile(archive), before);  // Unix-host entries are extracted without touching the archive
}

TEST(RarRun, ADamagedHeaderEndsTheRunWithAReport) {
  for (uint8_t host : {uint8_t{2}, uint8_t{3}}) {
    SCOPED_TRACE(int(host));
    TempDir dir;
    RarFileEntry broken = entry("b", "2", host, host == 3 ? 0x81A4 : 0x20);
    broken.badCrc = true;
    const std::string archive = save(dir, RarWriter().file(entry("a", "1")).file(broken).file(entry("c", "3")).end());
    RunLog run;
    TUnRAR rar(nullptr);
    prepare(rar, run, archive, dir.file("out"));
    EXPECT_EQ(rar.Extract(), 1);
    EXPECT_EQ(run.errorIds(), std::vector<int32_t>{Err_msgs::BadFileHeader});
    EXPECT_FALSE(fs::exists(dir.file("out/b")));
    EXPECT_FALSE(fs::exists(dir.file("out/c")));
  }
}

// The library's check decides the verdict, for files and for memory alike.
TEST(RarRun, ACorruptEntryFailsItsCheckAndEndsTheRun) {
  for (bool toMemory : {false, true}) {
    SCOPED_TRACE(toMemory);
    TempDir dir;
    RarFileEntry bad = entry("a", "payload");
    bad.fileCrc = 0x12345678;
    const std::string archive = save(dir, RarWriter().file(bad).file(entry("b", "next")).end());
    RunLog run;
    TUnRAR rar(nullptr);
    prepare(rar, run, archive, dir.file("out"));
    rar.OnEnd = nullptr;
    TDecompMemoryStream stream;
    EXPECT_EQ(toMemory ? rar.ExtractToMemoryStream(&stream) : rar.Extract(), 1);
    EXPECT_EQ(run.errorIds(), std::vector<int32_t>{Err_msgs::CrcCheckFailed});
    EXPECT_FALSE(fs::exists(dir.file("out/a")));
    EXPECT_FALSE(fs::exists(dir.file("out/b")));
    EXPECT_LE(stream.HeaderCount(), 1);
  }
}

TEST(RarRun, CancelEndsTheRunQuietlyBeforeTheNextEntry) {
  for (bool fromProgress : {false, true}) {
    SCOPED_TRACE(fromProgress);
    TempDir dir;
    const std::string archive = save(dir, RarWriter().file(entry("a", "1")).file(entry("b", "2")).end());
    RunLog run;
    TUnRAR rar(nullptr);
    prepare(rar, run, archive, dir.file("out"));
    rar.OnEnd = nullptr;  // a stopped entry would otherwise report its failed check
    int calls = 0;
    if (fromProgress) {
      rar.OnProgress = [&](rtl::TObject*, uint8_t, uint8_t) {
        if (++calls == 2) rar.SetCancel(true);  // at the first data block: the library stops the entry
      };
    } else {
      rar.OnBegin = [&](rtl::TObject*, const std::string&, int32_t, bool&) { rar.SetCancel(true); };
    }
    EXPECT_EQ(rar.Extract(), 1);
    EXPECT_FALSE(fs::exists(dir.file("out/a")));  // the data of the entry in progress are refused
    EXPECT_FALSE(fs::exists(dir.file("out/b")));
    EXPECT_TRUE(run.errorIds().empty());
  }
}

TEST(RarRun, AHandlerThatThrowsInsideTheLibraryEndsTheRunCleanly) {
  TempDir dir;
  const std::string archive = save(dir, RarWriter().file(entry("a", "1")).file(entry("b", "2")).end());
  RunLog run;
  TUnRAR rar(nullptr);
  prepare(rar, run, archive, dir.file("out"));
  int calls = 0;
  rar.OnProgress = [&](rtl::TObject*, uint8_t, uint8_t) {
    if (++calls == 2) throw std::runtime_error("handler failed");  // the first data block's report
  };
  EXPECT_EQ(rar.Extract(), 1);
  EXPECT_TRUE(run.ended().empty());
  EXPECT_FALSE(fs::exists(dir.file("out/a")));
  EXPECT_FALSE(fs::exists(dir.file("out/b")));
}

TEST(RarRun, NothingIsWrittenThroughALinkInTheTarget) {
  TempDir dir;
  const std::string archive = save(dir, RarWriter().file(entry("sub/x.txt", "escape")).end());
  fs::create_directories(dir.path() / "out");
  fs::create_directories(dir.path() / "elsewhere");
  fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "out" / "sub");
  RunLog run;
  TUnRAR rar(nullptr);
  prepare(rar, run, archive, dir.file("out"));
  EXPECT_EQ(rar.Extract(), 1);
  EXPECT_FALSE(fs::exists(dir.file("elsewhere/x.txt")));
  EXPECT_EQ(run.errorIds(), std::vector<int32_t>{Err_msgs::ErrorWritingFile});
  EXPECT_EQ(run.failed(), 1);
}

TEST(RarRun, EntriesReachAMemoryStreamWithTheirOwnHeaders) {
  TempDir dir;
  const std::string archive = save(dir, RarWriter().file(entry("a.txt", "alpha")).file(entry("d/b.txt", "beta")).end());
  RunLog run;
  TUnRAR rar(nullptr);
  prepare(rar, run, archive, dir.file("out"));
  TDecompMemoryStream stream;
  EXPECT_EQ(rar.ExtractToMemoryStream(&stream), 2);
  EXPECT_EQ(run.passed(), 2);
  EXPECT_EQ(stream.HeaderCount(), 2);
  const std::string all(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
  EXPECT_EQ(all, "alphabeta");
  EXPECT_FALSE(fs::exists(dir.file("out")));
}

TEST(RarRun, AStreamThatRefusesTheDataFailsTheEntryAsAWriteError) {
  TempDir dir;
  const std::string archive = save(dir, RarWriter().file(entry("a.txt", "alpha")).end());
  RunLog run;
  TUnRAR rar(nullptr);
  prepare(rar, run, archive, dir.file("out"));
  rtl::TFileStream full("/dev/full", rtl::fmOpenWrite);  // every write fails: the disk is full
  EXPECT_EQ(rar.ExtractToFileStream("a.txt", &full), 1);
  EXPECT_EQ(run.errorIds(), std::vector<int32_t>{Err_msgs::ErrorWritingFile});
  EXPECT_EQ(run.failed(), 1);
}

TEST(RarRun, TheCallbacksForgetAnExtractorThatIsDestroyed) {
  TempDir dir;
  const std::string archive = save(dir, RarWriter().file(entry("a", "1")).end());
  {
    RunLog run;
    TUnRAR rar(nullptr);
    prepare(rar, run, archive, dir.file("out"));
    rar.Extract();
    EXPECT_EQ(CurrentRarExtractor, &rar);
  }
  EXPECT_EQ(CurrentRarExtractor, nullptr);
  EXPECT_EQ(ActiveComponent, nullptr);
  unsigned char data[1] = {0};
  EXPECT_EQ(ProcessDataProc(data, 1), 0);
}

}  // namespace
}  // namespace zud::test
