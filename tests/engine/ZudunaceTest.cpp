// The ACE extractor over stored archives made for each case: selection, directories, overwrite rules,
// entries declined by OnBegin, volumes and the end of the selection, CRC failures, damage, the password
// loop, memory output and the missing library.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "engine/Err_msgs.h"
#include "engine/Zudbase_MemoryStream.h"
#include "engine/Zudloadlib.h"
#include "platform/rtl/FileStream.h"
#include "engine/Zudunace.h"
#include "tests/engine/RunHarness.h"
#include "tests/support/AceWriter.h"
#include "tests/support/TempDir.h"

namespace zud::test {
namespace {

namespace fs = std::filesystem;
constexpr uint16_t kMulti = AceWriter::kMultiVolume;

class AceExtractor : public testing::Test {
 protected:
  void SetUp() override {
    if (!UnaceLibrary().Loaded) GTEST_SKIP() << "the ACE library is not beside the test executable";
    target_ = dir_.dirWithSlash() + "out/";
    fs::create_directory(target_);
  }
  std::string archivePath(const std::string& name = "a.ace") const { return dir_.file(name); }
  std::string out(const std::string& name) const { return target_ + name; }
  RunLog run(const std::vector<std::string>& masks = {"*"}, bool volumes = false) {
    RunLog log;
    TUnACE ace(nullptr);
    prepare(ace, log, archivePath(), target_, masks);
    if (volumes) acceptVolumes(ace);
    log.result = ace.Extract();
    return log;
  }

  TempDir dir_;
  std::string target_;
};

TEST_F(AceExtractor, SelectedFilesAreWrittenBelowTheTargetAndDirectoriesAreNotBegun) {
  AceWriter()
      .directory("docs")
      .file({.name = "docs\\read.txt", .data = "read me"})
      .file({.name = "pic.jpg", .data = "jpeg"})
      .file({.name = "sub\\deep\\notes.txt", .data = "notes"})
      .save(archivePath());
  struct Case {
    std::vector<std::string> masks;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {{"*"}, {"docs/read.txt", "pic.jpg", "sub/deep/notes.txt"}},
      {{"*.txt"}, {"docs/read.txt", "sub/deep/notes.txt"}},  // the name part is matched
      {{"pic.jpg", "notes.*"}, {"pic.jpg", "sub/deep/notes.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.masks[0]);
    fs::remove_all(target_);
    fs::create_directory(target_);
    const RunLog log = run(c.masks);
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(log.result, static_cast<int32_t>(c.written.size()));
    ASSERT_EQ(log.ends.size(), c.written.size());
    for (std::size_t i = 0; i < c.written.size(); ++i) {
      EXPECT_EQ(log.ends[i], (EndEvent{out(c.written[i]), true}));
      EXPECT_TRUE(fs::is_regular_file(out(c.written[i])));
    }
  }
  EXPECT_EQ(readFile(out("sub/deep/notes.txt")), "notes");
}

TEST_F(AceExtractor, ExistingOutputsAreReplacedOrKeptByTheOverwriteMode) {
  AceWriter().file({.name = "a.txt", .data = "new"}).file({.name = "b.txt", .data = "bee"}).save(archivePath());
  for (TOverwriteMode mode : {omOverwrite, omSkip}) {
    SCOPED_TRACE(int{mode});
    dir_.write("out/a.txt", "old");
    fs::remove(out("b.txt"));
    RunLog log;
    TUnACE ace(nullptr);
    prepare(ace, log, archivePath(), target_);
    ace.OverwriteMode = mode;
    log.result = ace.Extract();
    EXPECT_EQ(readFile(out("a.txt")), mode == omOverwrite ? "new" : "old");
    EXPECT_EQ(readFile(out("b.txt")), "bee");
    EXPECT_EQ(log.result, mode == omOverwrite ? 2 : 1);  // a skipped output is not begun
  }
}

TEST_F(AceExtractor, AnEntryDeclinedByOnBeginIsCountedButNotWritten) {
  AceWriter().file({.name = "no.txt", .data = "x"}).file({.name = "yes.txt", .data = "y"}).save(archivePath());
  RunLog log;
  TUnACE ace(nullptr);
  prepare(ace, log, archivePath(), target_);
  ace.OnBegin = [&](rtl::TObject*, const std::string& fn, int32_t, bool& extract) { extract = fn != out("no.txt"); };
  EXPECT_EQ(ace.Extract(), 2);
  EXPECT_FALSE(fs::exists(out("no.txt")));
  EXPECT_EQ(readFile(out("yes.txt")), "y");
  EXPECT_EQ(log.ends, (std::vector<EndEvent>{{out("yes.txt"), true}}));
}

// Volume 1 ends exactly between two entries, so its scan counts only the first: the second, in the
// next volume, must still be extracted once the volume is accepted. As on real sets, the split entry's
// first part carries the CRC of its own data only; the last part's is the whole entry's.
TEST_F(AceExtractor, EntriesOfTheNextVolumeAreExtractedWhenTheVolumeIsAccepted) {
  const std::string whole = std::string(300, 'p') + std::string(200, 'q');
  AceWriter(kMulti, 0)
      .file({.name = "first", .data = "one"})
      .file({.name = "split", .data = std::string_view(whole).substr(0, 300), .origSize = whole.size(),
             .crc = AceWriter::aceCrc(std::string_view(whole).substr(0, 300)), .flags = AceWriter::kContinuedAfter})
      .save(archivePath());
  AceWriter(kMulti, 1)
      .file({.name = "split", .data = std::string_view(whole).substr(300), .origSize = whole.size(),
             .crc = AceWriter::aceCrc(whole), .flags = AceWriter::kContinuedBefore})
      .save(archivePath("a.c00"));
  AceWriter(kMulti, 2).file({.name = "third", .data = "three"}).save(archivePath("a.c01"));

  const RunLog accepted = run({"*"}, true);
  EXPECT_TRUE(accepted.errors.empty());
  EXPECT_EQ(accepted.result, 3);
  EXPECT_EQ(readFile(out("split")), whole);
  EXPECT_EQ(readFile(out("third")), "three");

  fs::remove_all(target_);
  fs::create_directory(target_);
  const RunLog refused = run();  // no OnNextVolume: the run ends at the first volume change
  EXPECT_EQ(readFile(out("first")), "one");
  EXPECT_FALSE(fs::exists(out("split")));
  EXPECT_FALSE(fs::exists(out("third")));
  ASSERT_EQ(refused.ends.size(), 2u);
  EXPECT_FALSE(refused.ends[1].crcPass);
}

// The library's header holds at most 259 bytes of a name: a mask that matches only the shortened
// names selects entries that the scan, reading the whole names, does not count. A count of 0 ends
// nothing: every entry is begun.
TEST_F(AceExtractor, AScanThatCountedNothingLetsEveryEntryBegin) {
  const std::string dir(150, 'd');
  const std::string first = dir + "\\" + std::string(108, 'a'), second = dir + "\\" + std::string(108, 'c');
  AceWriter()
      .file({.name = first + "z", .data = "1"})
      .file({.name = second + "z", .data = "2"})
      .save(archivePath());
  RunLog log;
  TUnACE ace(nullptr);
  prepare(ace, log, archivePath(), target_, {"*a", "*c"});
  EXPECT_EQ(ace.Extract(), 2);
  EXPECT_EQ(ace.SelectedCount, 0);
  EXPECT_EQ(readFile(out(dir + "/" + std::string(108, 'a'))), "1");
  EXPECT_EQ(readFile(out(dir + "/" + std::string(108, 'c'))), "2");
}

TEST_F(AceExtractor, AFailedEntryEndsTheRunAndKeepsTheFileItWasToReplace) {
  AceWriter()
      .file({.name = "bad.txt", .data = "corrupt", .crc = 0x12345678})
      .file({.name = "after.txt", .data = "never"})
      .save(archivePath());
  dir_.write("out/bad.txt", "precious");
  const RunLog withOnEnd = run();
  EXPECT_EQ(withOnEnd.ends, (std::vector<EndEvent>{{out("bad.txt"), false}}));
  EXPECT_EQ(readFile(out("bad.txt")), "precious");
  EXPECT_FALSE(fs::exists(out("after.txt")));

  RunLog log;
  TUnACE ace(nullptr);
  prepare(ace, log, archivePath(), target_);
  ace.OnEnd = nullptr;
  ace.Extract();
  EXPECT_EQ(log.errorIds(), std::vector<int32_t>{Err_msgs::CrcCheckFailed});
}

TEST_F(AceExtractor, AnEmptyEntryThatFailsIsNotTakenForAPass) {
  // An empty entry's stored register equals the register's starting value.
  AceWriter().file({.name = "empty", .data = ""}).save(archivePath());
  fs::create_directory(out("empty"));  // the output cannot be written
  const RunLog log = run();
  ASSERT_EQ(log.ends.size(), 1u);
  EXPECT_FALSE(log.ends[0].crcPass);
}

TEST_F(AceExtractor, DamageAfterTheLastGoodEntryIsReportedNotTakenForTheEnd) {
  const std::string cutHeader("\x01\x02\x30\x00\x01\x01\x00\x05\x00", 9);
  AceWriter().file({.name = "good", .data = "fine"}).raw(cutHeader).save(archivePath());
  const RunLog log = run();
  EXPECT_EQ(readFile(out("good")), "fine");
  EXPECT_EQ(log.errorIds(), std::vector<int32_t>{Err_msgs::ErrorReadingFile});
}

TEST_F(AceExtractor, EveryPasswordAttemptWorksOnTheEncryptedEntry) {
  // Stored bytes that no password turns into their CRC: every attempt fails on the same entry.
  AceWriter()
      .file({.name = "plain", .data = "open"})
      .file({.name = "secret", .data = std::string(16, 's'), .flags = 0x4000})
      .save(archivePath());
  RunLog log;
  TUnACE ace(nullptr);
  prepare(ace, log, archivePath(), target_);
  std::vector<std::string> asked;
  ace.OnGetPassword = [&](rtl::TObject*, const std::string& fn, std::string& password, bool&) {
    asked.push_back(fn);
    password = "guess" + std::to_string(asked.size());
  };
  ace.Extract();
  EXPECT_EQ(asked, std::vector<std::string>(3, out("secret")));
  EXPECT_EQ(log.begun, (std::vector<std::string>{out("plain"), out("secret"), out("secret"), out("secret")}));
  EXPECT_EQ(readFile(out("plain")), "open");
  EXPECT_FALSE(fs::exists(out("secret")));
  ASSERT_EQ(log.ends.size(), 2u);
  EXPECT_FALSE(log.ends[1].crcPass);
}

TEST_F(AceExtractor, AnEncryptedEntryWithoutAPasswordHandlerEndsTheRun) {
  AceWriter()
      .file({.name = "secret", .data = std::string(8, 's'), .flags = 0x4000})
      .file({.name = "later", .data = "l"})
      .save(archivePath());
  RunLog log;
  TUnACE ace(nullptr);
  prepare(ace, log, archivePath(), target_);
  ace.Password = "set but never asked for";
  ace.Extract();
  EXPECT_EQ(log.errors, (std::vector<ErrorEvent>{{Err_msgs::InvalidPassword, "secret", ""}}));
  EXPECT_EQ(ace.FileSpec().Count(), 0);
  EXPECT_FALSE(fs::exists(out("later")));
}

TEST_F(AceExtractor, EntriesGoIntoAMemoryStreamWithTheirCrcChecked) {
  AceWriter().file({.name = "one", .data = "first"}).file({.name = "two", .data = "second"}).save(archivePath());
  RunLog log;
  TUnACE ace(nullptr);
  prepare(ace, log, archivePath(), target_);
  TDecompMemoryStream stream;
  EXPECT_EQ(ace.ExtractToMemoryStream(&stream), 2);
  EXPECT_EQ(stream.Size(), 11);
  EXPECT_EQ(log.ends, (std::vector<EndEvent>{{"one", true}, {"two", true}}));
  EXPECT_TRUE(fs::is_empty(target_));
}

TEST_F(AceExtractor, CancelAndAThrowingHandlerEndTheRunBeforeTheNextEntry) {
  AceWriter().file({.name = "a", .data = "1"}).file({.name = "b", .data = "2"}).save(archivePath());
  enum How { kCancelAtBegin, kCancelAtData, kThrowAtData };
  for (How how : {kCancelAtBegin, kCancelAtData, kThrowAtData}) {
    SCOPED_TRACE(int{how});
    RunLog log;
    TUnACE ace(nullptr);
    prepare(ace, log, archivePath(), target_);
    ace.OnEnd = nullptr;  // a stopped entry would otherwise report its failed check
    int calls = 0;
    if (how == kCancelAtBegin) {
      ace.OnBegin = [&](rtl::TObject*, const std::string&, int32_t, bool&) { ace.SetCancel(true); };
    } else {
      ace.OnProgress = [&](rtl::TObject*, uint8_t, uint8_t) {
        if (++calls != 2) return;  // the first data block's report
        if (how == kThrowAtData) throw std::runtime_error("handler failed");
        ace.SetCancel(true);
      };
    }
    EXPECT_EQ(ace.Extract(), 1);
    EXPECT_FALSE(fs::exists(out("a")));  // the data of the entry in progress are refused
    EXPECT_FALSE(fs::exists(out("b")));
    EXPECT_TRUE(log.errors.empty());
  }
}

TEST_F(AceExtractor, NothingIsWrittenThroughALinkInTheTarget) {
  AceWriter().file({.name = "sub\\x.txt", .data = "escape"}).save(archivePath());
  fs::create_directory(dir_.path() / "elsewhere");
  fs::create_directory_symlink(dir_.path() / "elsewhere", out("sub"));
  run();
  EXPECT_FALSE(fs::exists(dir_.file("elsewhere/x.txt")));
}

TEST_F(AceExtractor, AStreamThatRefusesTheDataFailsTheEntryAsAWriteError) {
  AceWriter().file({.name = "a.txt", .data = "alpha"}).save(archivePath());
  RunLog log;
  TUnACE ace(nullptr);
  prepare(ace, log, archivePath(), target_);
  rtl::TFileStream full("/dev/full", rtl::fmOpenWrite);  // every write fails: the disk is full
  EXPECT_EQ(ace.ExtractToFileStream("a.txt", &full), 1);
  EXPECT_EQ(log.errorIds(), std::vector<int32_t>{Err_msgs::ErrorWritingFile});
  ASSERT_EQ(log.ends.size(), 1u);
  EXPECT_FALSE(log.ends[0].crcPass);
}

TEST_F(AceExtractor, AMissingLibraryIsReportedAndNothingIsExtracted) {
  AceWriter().file({.name = "one", .data = "first"}).save(archivePath());
  UnaceLibrary().Free();
  const RunLog log = run();
  UnaceLibrary().Load(kUnaceLibraryName);
  EXPECT_EQ(log.errors, (std::vector<ErrorEvent>{{Err_msgs::AceLibraryNotFound, archivePath(), ""}}));
  EXPECT_TRUE(fs::is_empty(target_));
}

TEST_F(AceExtractor, DestroyingTheExtractorClearsTheCallbacksReference) {
  AceWriter().file({.name = "one", .data = "first"}).save(archivePath());
  {
    RunLog log;
    TUnACE ace(nullptr);
    prepare(ace, log, archivePath(), target_);
    ace.Extract();
    EXPECT_EQ(CurrentAceExtractor, &ace);
  }
  EXPECT_EQ(CurrentAceExtractor, nullptr);
}

}  // namespace
}  // namespace zud::test
