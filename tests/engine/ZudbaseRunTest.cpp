#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "engine/Err_msgs.h"
#include "engine/Zudbase_MemoryStream.h"
#include "platform/rtl/Paths.h"
#include "tests/engine/ScriptedExtractor.h"

namespace zud {
namespace {

using test::ScriptedRun;

struct ErrorReport {
  std::string fn, msgEx, volumeId;
  int32_t code;
};

// Everything the run reports, in order of arrival.
struct Recorder {
  std::vector<std::string> events;
  std::vector<ErrorReport> errors;

  void attach(TZipCommon& x) {
    x.OnActivate = [this](rtl::TObject*) { events.push_back("activate"); };
    x.OnDeactivate = [this](rtl::TObject*) { events.push_back("deactivate"); };
    x.OnBegin = [this](rtl::TObject*, const std::string& fn, int32_t n, bool&) {
      events.push_back("begin " + std::to_string(n) + " " + rtl::ExtractFileName(fn));
    };
    x.OnEnd = [this](rtl::TObject*, const std::string& fn, bool pass) {
      events.push_back("end " + rtl::ExtractFileName(fn) + (pass ? " pass" : " fail"));
    };
    x.OnError = [this](rtl::TObject*, const std::string& fn, const std::string& msgEx, const std::string& vol,
                       int32_t code) { errors.push_back({fn, msgEx, vol, code}); };
  }
};

std::size_t openDescriptors() {
  auto fds = std::filesystem::directory_iterator("/proc/self/fd");
  return static_cast<std::size_t>(std::distance(std::filesystem::begin(fds), std::filesystem::end(fds)));
}

TEST(ExtractionRun, EmptyArchiveFileIsRefusedBeforeAnyEvent) {
  test::TScriptedExtractor x(nullptr);
  Recorder r;
  r.attach(x);
  try {
    x.Extract();
    FAIL() << "no exception";
  } catch (const E_RAISE& e) {
    EXPECT_EQ(e.Message(), "File not found");
  }
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].fn, "");
  EXPECT_EQ(r.errors[0].msgEx, "");
  EXPECT_EQ(r.errors[0].volumeId, "0");
  EXPECT_EQ(r.errors[0].code, 25172);
  EXPECT_TRUE(r.events.empty());
}

TEST(ExtractionRun, NonArchiveLeavesTheMemoryStreamUntouchedAtPositionZero) {
  test::TempDir dir;
  std::string path = dir.write("notes.txt", "just some text, no archive here\n");
  test::TScriptedExtractor x(nullptr);
  x.SetArchiveFile(path);
  ASSERT_EQ(x.ArcType(), atUnknown);
  Recorder r;
  r.attach(x);
  TDecompMemoryStream stream;
  stream.Write("abc", 3);
  EXPECT_THROW(x.ExtractToMemoryStream(&stream), E_RAISE);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].code, 25242);
  EXPECT_EQ(r.errors[0].fn, path);
  EXPECT_EQ(stream.Size(), 3);
  EXPECT_EQ(stream.Position(), 0);
  EXPECT_EQ(stream.HeaderCount(), 0);
  EXPECT_EQ(x.ArchiveFile(), path);
  EXPECT_TRUE(r.events.empty());
}

TEST(ExtractionRun, MissingTargetsAreRefused) {
  ScriptedRun run{{"a.txt", "data"}};
  struct Case {
    const char* call;
    std::function<int32_t()> extract;
    int32_t code;
  } cases[] = {
      {"memory stream", [&] { return run.x.ExtractToMemoryStream(nullptr); }, 25255},
      {"file stream", [&] { return run.x.ExtractToFileStream("a.txt", nullptr); }, 25256},
      {"pointer", [&] { return run.x.ExtractToPointer("a.txt", nullptr); }, 25256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    Recorder r;
    r.attach(run.x);
    EXPECT_THROW(c.extract(), E_RAISE);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].code, c.code);
    EXPECT_EQ(r.errors[0].fn, run.archive);
    EXPECT_TRUE(r.events.empty());
  }
}

TEST(ExtractionRun, EventsComeInTheRunsOrderAndTheArchiveNameIsKept) {
  ScriptedRun run{{"one.txt", "first"}, {"two.txt", "second"}};
  Recorder r;
  r.attach(run.x);
  int elapsedReports = 0;
  run.x.OnElapsedTime = [&](rtl::TObject*, float seconds) {
    ++elapsedReports;
    EXPECT_GE(seconds, 0.0f);
    r.events.push_back("elapsed");
  };
  run.x.CpuType = cpt80486;
  EXPECT_EQ(run.x.Extract(), 2);
  EXPECT_EQ(r.events, (std::vector<std::string>{"activate", "begin 1 one.txt", "end one.txt pass", "begin 2 two.txt",
                                                "end two.txt pass", "elapsed", "deactivate"}));
  EXPECT_EQ(test::readFile(run.outDir + "two.txt"), "second");
  EXPECT_EQ(run.x.ArchiveFile(), run.archive);
  EXPECT_EQ(run.x.ActiveVolume, run.archive);
  EXPECT_EQ(run.x.CpuType, cptAuto);
  EXPECT_EQ(ActiveComponent, &run.x);
  EXPECT_EQ(run.x.FileList->Count(), 0);
}

// Whatever fails, the archive is closed, OnElapsedTime follows ExtractIT, and the last exception is the
// one the caller gets.
TEST(ExtractionRun, FailuresStillCloseTheArchive) {
  struct Case {
    std::vector<std::string> failing;
    const char* caught;
    std::vector<std::string> events;
  } cases[] = {
      {{"activate"}, "activate", {"activate"}},
      {{"body"}, "body", {"activate", "elapsed", "deactivate"}},
      {{"body", "deactivate"}, "deactivate", {"activate", "elapsed", "deactivate"}},
      {{"elapsed"}, "elapsed", {"activate", "elapsed", "deactivate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caught);
    ScriptedRun run{{"a.txt", "data"}};
    auto fails = [&](const std::string& name) {
      return std::find(c.failing.begin(), c.failing.end(), name) != c.failing.end();
    };
    std::vector<std::string> events;
    auto step = [&](const std::string& name) {
      events.push_back(name);
      if (fails(name)) throw rtl::Exception(name);
    };
    run.x.OnActivate = [&](rtl::TObject*) { step("activate"); };
    run.x.OnDeactivate = [&](rtl::TObject*) { step("deactivate"); };
    run.x.OnElapsedTime = [&](rtl::TObject*, float) { step("elapsed"); };
    run.x.BeforeEntries = [&](rtl::TFileRec&, rtl::TFileRec&) {
      if (fails("body")) throw rtl::Exception("body");
      return true;
    };
    const std::size_t before = openDescriptors();
    try {
      run.x.Extract();
      ADD_FAILURE() << "no exception";
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message(), c.caught);
    }
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(run.x.ArchiveFile(), run.archive);
  }
}

TEST(ExtractionRun, ErrorReportsFollowCancelAndNameOnlyTheFileForStrings) {
  test::TScriptedExtractor x(nullptr);
  Recorder r;
  r.attach(x);
  ActiveComponent = &x;
  try {
    x.RaiseError(E_RAISE::Raise, "/home/user/out/dir/file.txt", "", "0", 25136);
    ADD_FAILURE() << "RaiseError returned";
  } catch (const E_RAISE& e) {
    EXPECT_EQ(e.Message(), "Error writing to file");
  }
  x.RaiseErrorStr("/home/user/out/dir/file.txt", "more", "3", 25151);
  ASSERT_EQ(r.errors.size(), 2u);
  EXPECT_EQ(r.errors[0].fn, "/home/user/out/dir/file.txt");
  EXPECT_EQ(r.errors[1].fn, "file.txt");
  EXPECT_EQ(r.errors[1].msgEx, "more");
  EXPECT_EQ(r.errors[1].volumeId, "3");

  x.SetCancel(true);
  EXPECT_THROW(x.RaiseError(E_RAISE::Raise, "f", "", "0", 25136), E_RAISE);
  x.RaiseErrorStr("f", "", "0", 25151);
  EXPECT_EQ(r.errors.size(), 2u);  // no report after a cancel
}

TEST(ExtractionRun, CancelFromAProgressHandlerStopsAfterTheBlockWithoutErrorReports) {
  ScriptedRun run{{"big.bin", std::string(100000, 'x')}, {"next.txt", "n"}};
  Recorder r;
  r.attach(run.x);
  int reports = 0;
  run.x.OnProgress = [&](rtl::TObject*, uint8_t byFile, uint8_t) {
    if (byFile > 0 && ++reports == 1) run.x.SetCancel(true);
  };
  // The next entry is still begun (its output does not exist), but DoOnBegin answers False: the walk ends.
  EXPECT_EQ(run.x.Extract(), 2);
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(std::filesystem::exists(run.outDir + "big.bin"));  // a stopped entry is not whole
  EXPECT_TRUE(r.errors.empty());
  EXPECT_FALSE(std::filesystem::exists(run.outDir + "next.txt"));
}

}  // namespace
}  // namespace zud
