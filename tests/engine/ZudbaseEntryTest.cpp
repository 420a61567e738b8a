#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Err_msgs.h"
#include "engine/Zudbase_MemoryStream.h"
#include "engine/Zudmain_Convert.h"
#include "platform/rtl/Application.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileHandle.h"
#include "platform/rtl/FileRoutines.h"
#include "platform/rtl/Paths.h"
#include "tests/engine/ScriptedExtractor.h"
#include "tests/support/Fixtures.h"

namespace zud {
namespace {

using test::ScriptedRun;

enum class Handler { None, AnswersOverwrite, AnswersSkip, LeavesMode };

TEST(EntryBegin, OverwriteDecisionTable) {
  struct Case {
    const char* what;
    bool confirm;
    Handler handler;
    TOverwriteMode modeBefore;
    bool exists;
    bool replaced;  // the entry was begun and written
    TOverwriteMode modeAfter;
    int questions;
  } cases[] = {
      {"confirm, no handler", true, Handler::None, omOverwrite, true, false, omSkip, 0},
      {"confirm, handler skips", true, Handler::AnswersSkip, omOverwrite, true, false, omSkip, 1},
      {"confirm, handler overwrites", true, Handler::AnswersOverwrite, omSkip, true, true, omOverwrite, 1},
      {"confirm, handler leaves the mode", true, Handler::LeavesMode, omOverwrite, true, true, omOverwrite, 1},
      {"no confirm, overwrite", false, Handler::AnswersSkip, omOverwrite, true, true, omOverwrite, 0},
      {"no confirm, sticky skip", false, Handler::AnswersOverwrite, omSkip, true, false, omSkip, 0},
      {"nothing there", true, Handler::None, omOverwrite, false, true, omOverwrite, 0},
      {"nothing there, skip mode", true, Handler::None, omSkip, false, true, omSkip, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedRun run{{"a.txt", "new"}};
    const std::string out = run.outDir + "a.txt";
    if (c.exists) run.dir.write("out/a.txt", "old");
    run.x.ConfirmOverwrites = c.confirm;
    run.x.OverwriteMode = c.modeBefore;
    int questions = 0;
    if (c.handler != Handler::None) {
      run.x.OnFileExists = [&](rtl::TObject*, const std::string& fn, rtl::TDateTime date, TOverwriteMode& mode) {
        ++questions;
        EXPECT_EQ(fn, out);
        EXPECT_EQ(date, zudConvertDate(0x00210000));  // the entry is dated 1980-01-01
        if (c.handler == Handler::AnswersOverwrite) mode = omOverwrite;
        if (c.handler == Handler::AnswersSkip) mode = omSkip;
      };
    }
    EXPECT_EQ(run.x.Extract(), c.replaced ? 1 : 0);
    EXPECT_EQ(test::readFile(out), c.replaced ? "new" : "old");
    EXPECT_EQ(run.x.OverwriteMode, c.modeAfter);
    EXPECT_EQ(questions, c.questions);
  }
}

TEST(EntryBegin, SkipWithoutAHandlerSticksForLaterEntriesAndRuns) {
  ScriptedRun run{{"a.txt", "new a"}, {"b.txt", "new b"}, {"c.txt", "new c"}};
  run.dir.write("out/a.txt", "old a");
  run.dir.write("out/b.txt", "old b");
  EXPECT_EQ(run.x.Extract(), 1);
  EXPECT_EQ(test::readFile(run.outDir + "b.txt"), "old b");
  EXPECT_EQ(test::readFile(run.outDir + "c.txt"), "new c");
  run.x.ConfirmOverwrites = false;  // the next run still skips what exists
  EXPECT_EQ(run.x.Extract(), 0);
  EXPECT_EQ(test::readFile(run.outDir + "c.txt"), "new c");
  EXPECT_EQ(run.x.OverwriteMode, omSkip);
}

// Within a run the existing files are found through the directories the run already writes in; what
// stands there answers as the file system does by path: a link to a file is an existing file, also
// through a linked directory; a dangling link, a directory or a file in place of a directory are not.
TEST(EntryBegin, ExistingOutputsAreFoundAsByTheirPaths) {
  ScriptedRun run{{"first.txt", "1"}, {"file.txt", "2"},    {"link.txt", "3"},    {"dangling.txt", "4"},
                  {"dir.txt", "5"},   {"sub/in.txt", "6"},  {"plain/x.txt", "7"}, {"fresh/x.txt", "8"},
                  {"linked/in.txt", "9"}};
  run.dir.write("out/file.txt", "old");
  run.dir.write("elsewhere/in.txt", "old");
  run.dir.write("out/sub/in.txt", "old");
  run.dir.write("out/plain", "a file");
  std::filesystem::create_directory(run.outDir + "dir.txt");
  std::filesystem::create_symlink("file.txt", run.outDir + "link.txt");
  std::filesystem::create_symlink("nowhere.txt", run.outDir + "dangling.txt");
  std::filesystem::create_directory_symlink(run.dir.file("elsewhere"), run.outDir + "linked");
  std::vector<std::string> asked;
  run.x.OnFileExists = [&](rtl::TObject*, const std::string& fn, rtl::TDateTime, TOverwriteMode& mode) {
    asked.push_back(fn.substr(run.outDir.size()));
    mode = omOverwrite;
  };
  // Only the first entry is written, which sets the run's writer to work; the others are declined.
  run.x.OnBegin = [&](rtl::TObject*, const std::string& fn, int32_t, bool& extract) {
    extract = fn == run.outDir + "first.txt";
  };
  EXPECT_EQ(run.x.Extract(), 9);
  EXPECT_EQ(asked, (std::vector<std::string>{"file.txt", "link.txt", "sub/in.txt", "linked/in.txt"}));
  EXPECT_EQ(test::readFile(run.dir.file("elsewhere/in.txt")), "old");
}

TEST(EntryBegin, AFileOnDiskDoesNotSkipAMemoryEntry) {
  ScriptedRun run{{"a.txt", "into memory"}};
  run.dir.write("out/a.txt", "unrelated file");
  run.x.OverwriteMode = omSkip;
  TDecompMemoryStream stream;
  EXPECT_EQ(run.x.ExtractToMemoryStream(&stream), 1);
  ASSERT_EQ(stream.HeaderCount(), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), stream.Size()), "into memory");
  EXPECT_EQ(test::readFile(run.outDir + "a.txt"), "unrelated file");
}

TEST(EntryBegin, DeclinedEntriesAreCountedButNotExtractedAndRenamesApply) {
  ScriptedRun run{{"skip.txt", "s"}, {"keep.txt", "k"}};
  std::vector<std::string> ends, renames;
  run.x.OnBegin = [](rtl::TObject*, const std::string& fn, int32_t, bool& extract) {
    extract = fn.find("skip") == std::string::npos;
  };
  run.x.OnRenameCompressedFile = [&](rtl::TObject*, std::string& fn) {
    renames.push_back(fn);
    fn = rtl::ExtractFilePath(fn) + "renamed.txt";
  };
  run.x.OnEnd = [&](rtl::TObject*, const std::string& fn, bool) { ends.push_back(fn); };
  EXPECT_EQ(run.x.Extract(), 2);
  EXPECT_EQ(renames, std::vector<std::string>{run.outDir + "keep.txt"});
  EXPECT_EQ(ends, std::vector<std::string>{run.outDir + "renamed.txt"});
  EXPECT_FALSE(std::filesystem::exists(run.outDir + "skip.txt"));
  EXPECT_EQ(test::readFile(run.outDir + "renamed.txt"), "k");
}

// Counts the message-queue services between progress reports.
struct PumpCounter {
  int served = 0;
  PumpCounter() { rtl::Application.SetMessagePump([this] { ++served; }); }
  ~PumpCounter() { rtl::Application.SetMessagePump(nullptr); }
};

TEST(StoredCopy, LargeEntryGoesInBlocksWithProgressAndTheQueueServedAtEachStep) {
  std::string data(70000, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  ScriptedRun run{{"big.bin", data}};
  std::vector<int32_t> reads;
  auto read = run.x.ReadMethod;
  run.x.ReadMethod = [&](rtl::TFileRec& F, rtl::TStream* S, void* B, bool D, uint8_t C, int32_t Size, TDataType T) {
    reads.push_back(Size);
    return read(F, S, B, D, C, Size, T);
  };
  PumpCounter pump;
  std::vector<std::pair<int, int>> progress;
  std::vector<int> servedBefore;
  run.x.OnProgress = [&](rtl::TObject*, uint8_t byFile, uint8_t byArchive) {
    progress.emplace_back(byFile, byArchive);
    servedBefore.push_back(pump.served);
  };
  EXPECT_EQ(run.x.Extract(), 1);
  EXPECT_EQ(reads, (std::vector<int32_t>{32768, 32768, 4464}));
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 0}, {47, 47}, {94, 94}, {100, 100}}));
  for (std::size_t i = 1; i < servedBefore.size(); ++i) EXPECT_GT(servedBefore[i], servedBefore[i - 1]) << i;
  EXPECT_EQ(test::readFile(run.outDir + "big.bin"), data);
  ASSERT_EQ(run.x.Verdicts.size(), 1u);
  EXPECT_TRUE(run.x.Verdicts[0].crcPass);
}

TEST(StoredCopy, AFailedReadEndsTheCopyAsTheEndOfData) {
  ScriptedRun run{{"a.bin", std::string(50000, 'a')}};
  int reads = 0;
  run.x.ReadMethod = [&](rtl::TFileRec&, rtl::TStream*, void*, bool, uint8_t, int32_t, TDataType) {
    ++reads;
    return -1;
  };
  EXPECT_EQ(run.x.Extract(), 1);
  EXPECT_EQ(reads, 1);
  ASSERT_EQ(run.x.Verdicts.size(), 1u);
  EXPECT_FALSE(run.x.Verdicts[0].crcPass);
  EXPECT_EQ(run.x.EntryBytesLeft, 50000);
}

TEST(StoredCopy, EncryptedFixtureEntriesAreDecryptedOnWrite) {
  ZUD_REQUIRE_FIXTURE("zip/zipcrypto.zip");
  test::TempDir dir;
  test::TScriptedExtractor x(nullptr);
  x.SetArchiveFile(test::fixturePath("zip/zipcrypto.zip").string());
  ASSERT_EQ(x.ArcType(), atZip);
  x.FileSpec().Add("*");
  x.SetExtractDir(dir.dirWithSlash());
  x.Passwords().Add("wrong");
  x.Passwords().Add("test");
  EXPECT_EQ(x.Extract(), 8);
  ASSERT_EQ(x.Verdicts.size(), 8u);
  for (const auto& v : x.Verdicts) EXPECT_TRUE(v.crcPass) << v.name;
  EXPECT_EQ(x.CurrentPassword, "test");
}

TEST(OutputFinish, DateAttributeChoosesTheFileDate) {
  constexpr uint32_t kOlder = 0x4A2F5000, kNewer = 0x5A6B6000;
  struct Case {
    TDateAttribute attribute;
    int32_t olderGets, newerGets;  // -1: the time of the extraction
  } cases[] = {
      {daFileDate, kOlder, kNewer},
      {daMaxFileDate, kNewer, kNewer},
      {daSysDate, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attribute));
    ScriptedRun run(
        std::vector{test::storedEntry("older.txt", "o", kOlder), test::storedEntry("newer.txt", "n", kNewer)});
    run.x.DateAttribute = c.attribute;
    const int32_t now = rtl::DateTimeToFileDate(rtl::Now());
    ASSERT_EQ(run.x.Extract(), 2);
    for (auto [name, expected] : {std::pair{"older.txt", c.olderGets}, std::pair{"newer.txt", c.newerGets}}) {
      int32_t age = rtl::FileAge(run.outDir + name);
      if (expected == -1) {
        EXPECT_NEAR(rtl::FileDateToDateTime(age), rtl::FileDateToDateTime(now), 10.0 / 86400) << name;
      } else {
        EXPECT_EQ(age, expected) << name;
      }
    }
  }
}

// By mode bits: tests may run as root, for whom a read-only file is writeable all the same.
TEST(OutputFinish, AttributesAreRestoredByChoice) {
  struct Case {
    bool restore;
    uint32_t attr;
    bool ownerMayWrite;
  } cases[] = {{true, 0x20, true}, {true, 0x21, false}, {true, 0x01, false}, {false, 0x21, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.restore << " " << c.attr);
    ScriptedRun run(std::vector{test::storedEntry("f.txt", "data", 0x5A6B6000, c.attr)});
    run.x.RestoreFileAttr = c.restore;
    ASSERT_EQ(run.x.Extract(), 1);
    struct stat st {};
    ASSERT_EQ(::stat((run.outDir + "f.txt").c_str(), &st), 0);
    EXPECT_EQ((st.st_mode & S_IWUSR) != 0, c.ownerMayWrite);
  }
}

TEST(OutputFinish, AFailingCloseIsAWriteError) {
  ScriptedRun run{{"f.txt", "data"}};
  std::vector<int32_t> codes;
  run.x.OnError = [&](rtl::TObject*, const std::string& fn, const std::string&, const std::string&, int32_t code) {
    EXPECT_EQ(fn, run.outDir + "f.txt");
    codes.push_back(code);
  };
  run.x.SetFilename("f.txt");
  rtl::TFileRec out;
  ASSERT_TRUE(run.x.Open_OutFile(out, run.x.FileName(), "f.txt"));
  // The output's descriptor goes away behind its back: finishing it fails, as a deferred write error would.
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (std::filesystem::read_symlink(fd.path(), ec).string().rfind(run.outDir, 0) == 0)
      ::close(std::stoi(fd.path().filename().string()));
  }
  try {
    run.x.CloseAndSetDate(out, nullptr, run.x.FileName(), 0x5A6B6000, 0x20);
    ADD_FAILURE() << "no exception";
  } catch (const E_RAISE& e) {
    EXPECT_EQ(e.Message(), "Error writing to file");
  }
  EXPECT_EQ(codes, std::vector<int32_t>{25136});
}

TEST(TestExtraction, DiscardingOutputsReachTheCrcVerdict) {
  struct Case {
    const char* call;
    int32_t (TUnBase::*extract)();
  } cases[] = {
      {"nul", &TUnBase::ExtractToNul}, {"verify", &TUnBase::ExtractToVerify}, {"search", &TUnBase::ExtractToSearch}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    ScriptedRun run{{"a.txt", "alpha"}, {"b.bin", std::string(40000, 'b')}};
    run.dir.write("out/a.txt", "already here");  // not a file output: no question, no skip
    EXPECT_EQ((run.x.*c.extract)(), 2);
    ASSERT_EQ(run.x.Verdicts.size(), 2u);
    EXPECT_TRUE(run.x.Verdicts[0].crcPass);
    EXPECT_TRUE(run.x.Verdicts[1].crcPass);
    EXPECT_FALSE(std::filesystem::exists(run.outDir + "b.bin"));
    EXPECT_EQ(test::readFile(run.outDir + "a.txt"), "already here");
  }
}

TEST(TestExtraction, StreamAndPointerCallsRestoreTheMaskList) {
  ScriptedRun run{{"a.txt", "alpha"}, {"b.txt", "beta"}};
  rtl::TFileStream stream(run.dir.file("target"), rtl::fmCreate);
  EXPECT_EQ(run.x.ExtractToFileStream("b.txt", &stream), 1);
  EXPECT_EQ(stream.Position(), 0);
  EXPECT_EQ(test::readFile(run.dir.file("target")), "beta");
  ASSERT_EQ(run.x.FileSpec().Count(), 1);
  EXPECT_EQ(run.x.FileSpec()[0], "*");

  char memory[16] = {};
  EXPECT_THROW(run.x.ExtractToPointer("a.txt", memory), E_RAISE);  // no bound: the output is refused
  EXPECT_EQ(run.x.MemPointer, reinterpret_cast<uint8_t*>(memory));
  EXPECT_EQ(run.x.FileSpec()[0], "*");
  EXPECT_EQ(memory[0], '\0');
}

}  // namespace
}  // namespace zud
