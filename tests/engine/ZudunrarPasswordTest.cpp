// Encrypted RAR entries: the password dialogue and what a failed one does to the run, on entries that
// no password decrypts (eight bytes that are not even one cipher block).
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

constexpr uint16_t kEncrypted = 0x04;

// Uncounted: an old-style block first, at which the scan's walk ends, so that it counts nothing.
std::string encryptedThenPlain(const TempDir& dir, bool uncounted = false) {
  RarFileEntry secret{.name = "secret.txt", .packed = toBytes("????????")};
  secret.flags = kEncrypted;
  RarWriter archive;
  if (uncounted) archive.block(0x75, 0, Bytes(4, 0));
  archive.file(secret).file({.name = "plain.txt", .packed = toBytes("open")}).end().save(dir.file("a.rar"));
  return dir.file("a.rar");
}

TEST(RarPassword, WithoutAHandlerTheFirstEncryptedEntryEndsTheRunAndEmptiesFileSpec) {
  for (int32_t attempts : {3, 0}) {
    SCOPED_TRACE(attempts);
    TempDir dir;
    RunLog run;
    TUnRAR rar(nullptr);
    prepare(rar, run, encryptedThenPlain(dir), dir.file("out"));
    rar.Password = "given";
    rar.PasswordAttempts = attempts;
    int asked = 0;
    if (attempts == 0)
      rar.OnGetPassword = [&](rtl::TObject*, const std::string&, std::string&, bool&) { ++asked; };
    EXPECT_EQ(rar.Extract(), 0);
    EXPECT_EQ(run.events, std::vector<std::string>{"error 26517 secret.txt"});
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(rar.FileSpec().Count(), 0);
    EXPECT_FALSE(fs::exists(dir.file("out/plain.txt")));
    EXPECT_EQ(rar.Extract(), 0);  // nothing is selected until FileSpec is filled again
  }
}

TEST(RarPassword, TryAgainFalseEndsTheDialogue) {
  TempDir dir;
  RunLog run;
  TUnRAR rar(nullptr);
  prepare(rar, run, encryptedThenPlain(dir), dir.file("out"));
  std::vector<std::string> askedFor;
  rar.OnGetPassword = [&](rtl::TObject*, const std::string& fn, std::string&, bool& tryAgain) {
    askedFor.push_back(fn);
    tryAgain = false;
  };
  EXPECT_EQ(rar.Extract(), 0);
  EXPECT_EQ(askedFor, std::vector<std::string>{dir.file("out/secret.txt")});
  EXPECT_EQ(run.errorIds(), std::vector<int32_t>{Err_msgs::InvalidPassword});
}

// Also when the scan counted nothing: a count of 0 does not cut the attempts short.
TEST(RarPassword, EmptyAnswersAreAskedAgainAndFailedAttemptsDoNotCostTheFollowingEntries) {
  for (bool uncounted : {false, true}) {
    SCOPED_TRACE(uncounted);
    TempDir dir;
    RunLog run;
    TUnRAR rar(nullptr);
    prepare(rar, run, encryptedThenPlain(dir, uncounted), dir.file("out"));
    const std::vector<std::string> answers = {"", "", "p1", "p2", "p3"};
    std::size_t asked = 0;
    rar.OnGetPassword = [&](rtl::TObject*, const std::string&, std::string& password, bool& tryAgain) {
      password = answers.at(asked++);
      tryAgain = true;
    };
    // Three attempts, each beginning the entry again, then the plain entry.
    EXPECT_EQ(rar.Extract(), 4);
    EXPECT_EQ(asked, answers.size());
    EXPECT_EQ(run.events.back(), "end " + dir.file("out/plain.txt") + " pass");
    EXPECT_EQ(run.failed(), 1);
    EXPECT_EQ(readFile(dir.file("out/plain.txt")), "open");
    EXPECT_FALSE(fs::exists(dir.file("out/secret.txt")));
  }
}

TEST(RarPassword, AnEncryptedEntryThatIsNotSelectedNeedsNoPassword) {
  TempDir dir;
  RunLog run;
  TUnRAR rar(nullptr);
  prepare(rar, run, encryptedThenPlain(dir), dir.file("out"), {"plain.txt"});
  EXPECT_EQ(rar.Extract(), 1);
  EXPECT_TRUE(run.errorIds().empty());
  EXPECT_EQ(readFile(dir.file("out/plain.txt")), "open");
}

}  // namespace
}  // namespace zud::test
