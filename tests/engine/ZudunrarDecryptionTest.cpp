// The password dialogue over archives the library decrypts: a wrong answer and then the right one
// extract the entry, in a plain archive and inside a solid chain; the password that worked is tried
// first for the next encrypted entry; encrypted headers end the run with "Invalid password".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/Err_msgs.h"
#include "engine/Zudunrar.h"
#include "platform/rtl/Crc32.h"
#include "tests/engine/RunHarness.h"
#include "tests/support/EncryptedRar.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

namespace zud::test {
namespace fs = std::filesystem;
namespace {

// Answers the questions in turn and records which entry each was for (the name part only).
struct ScriptedAnswers {
  std::vector<std::string> answers;
  std::vector<std::pair<std::string, std::string>> asked;  // (entry, answer)

  void attach(TUnRAR& rar) {
    rar.OnGetPassword = [this](rtl::TObject*, const std::string& fn, std::string& password, bool& tryAgain) {
      password = answers.at(asked.size());
      asked.emplace_back(fs::path(fn).filename().string(), password);
      tryAgain = true;
    };
  }
};

using Asked = std::vector<std::pair<std::string, std::string>>;

// Archives of the era with their passwords, given beforehand: every entry passes its CRC check.
TEST(RarDecryption, FixturesExtractWithTheirPasswords) {
  const struct {
    const char* archive;
    const char* password;
    int entries;
  } cases[] = {
      {"rarfile-rar202-comment-psw.rar", "password", 2},
      {"junrar-rar20-password-compressed.rar", "password", 1},
      {"test_read_format_rar_encryption_data.rar", "12345678", 2},
      {"junrar-rar4-password-junrar.rar", "junrar", 1},
      {"rarfile-rar3-comment-psw.rar", "password", 2},
      {"junrar-rar15-password-compressed.rar", "password", 1},
      {"test_read_format_rar4_solid_encrypted.rar", "password", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive);
    if (!fs::exists(fixturePath(std::string("rar/") + c.archive))) continue;
    TempDir dir;
    RunLog run;
    TUnRAR rar(nullptr);
    prepare(rar, run, fixturePath(std::string("rar/") + c.archive).string(), dir.file("out"));
    rar.Password = c.password;
    ScriptedAnswers script{{}, {}};
    script.attach(rar);
    EXPECT_EQ(rar.Extract(), c.entries);
    EXPECT_TRUE(script.asked.empty());
    EXPECT_EQ(run.passed(), c.entries);
    EXPECT_TRUE(run.errorIds().empty());
  }
}

TEST(RarDecryption, WrongThenRightAnswerExtractsTheEntryAndTheWorkingPasswordIsTriedFirst) {
  ZUD_REQUIRE_FIXTURE("rar/test_read_format_rar4_encrypted.rar");
  TempDir dir;
  RunLog run;
  TUnRAR rar(nullptr);
  prepare(rar, run, fixturePath("rar/test_read_format_rar4_encrypted.rar").string(), dir.file("out"));
  ScriptedAnswers script{{"wrong", "password", "password2"}, {}};
  script.attach(rar);
  // Every attempt begins the entry again: b.txt twice, d.txt twice. d.txt, the last selected entry, is
  // tried with the kept "password" first; that fails, and it is asked for again.
  EXPECT_EQ(rar.Extract(), 6);
  EXPECT_EQ(script.asked, (Asked{{"b.txt", "wrong"}, {"b.txt", "password"}, {"d.txt", "password2"}}));
  EXPECT_EQ(run.passed(), 4);
  EXPECT_TRUE(run.errorIds().empty());
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
    EXPECT_EQ(readFile(dir.file(std::string("out/") + name)), std::string("This is from ") + name);
}

// A solid RAR 2.0 chain whose first entry has one password and the others another: the second entry
// fails with the kept password first and is decoded again, from the window it started from, with the
// answer; the third then follows on from it.
TEST(RarDecryption, SolidEntryTriedAgainAfterAWrongPasswordComesOutRight) {
  ZUD_REQUIRE_FIXTURE("rar/RAR250.RAR");
  TempDir dir;
  writeEncryptedRar20(fixturePath("rar/RAR250.RAR"), {"first", "second"}, 0x0008, dir.file("solid.rar"));
  RunLog run;
  TUnRAR rar(nullptr);
  prepare(rar, run, dir.file("solid.rar"), dir.file("out"));
  ScriptedAnswers script{{"first", "second"}, {}};
  script.attach(rar);
  EXPECT_EQ(rar.Extract(), 4);
  EXPECT_EQ(script.asked, (Asked{{"TESTDAT1.TXT", "first"}, {"TESTDAT2.TXT", "second"}}));
  EXPECT_EQ(run.passed(), 3);
  EXPECT_EQ(run.failed(), 0);
  const std::pair<const char*, uint32_t> expected[] = {
      {"TESTDAT1.TXT", 0xc71a6911}, {"TESTDAT2.TXT", 0xc8ddc359}, {"TESTDAT3.TXT", 0xc065e9c4}};
  for (const auto& [name, crc] : expected) {
    const std::string data = readFile(dir.file(std::string("out/") + name));
    EXPECT_EQ(rtl::crc32(data.data(), data.size()), crc) << name;
  }
}

// A solid RAR 2.9 archive: the first entry fails with a wrong answer and comes out with the right
// one; the solid entries after it follow on with the kept password.
TEST(RarDecryption, SolidRar29ArchiveAfterAWrongFirstAnswer) {
  ZUD_REQUIRE_FIXTURE("rar/test_read_format_rar4_solid_encrypted.rar");
  TempDir dir;
  RunLog run;
  TUnRAR rar(nullptr);
  prepare(rar, run, fixturePath("rar/test_read_format_rar4_solid_encrypted.rar").string(), dir.file("out"));
  ScriptedAnswers script{{"wrong", "password"}, {}};
  script.attach(rar);
  rar.Extract();
  EXPECT_EQ(script.asked, (Asked{{"a.txt", "wrong"}, {"a.txt", "password"}}));
  EXPECT_TRUE(run.errorIds().empty());
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
    EXPECT_EQ(readFile(dir.file(std::string("out/") + name)), std::string("This is from ") + name);
}

// Wrong answers for the only entry: it is asked for PasswordAttempts times, the last attempt is
// reported as the entry's failed check, and nothing is left under its name.
TEST(RarDecryption, WrongAnswersLeaveNothingUnderTheEntrysName) {
  ZUD_REQUIRE_FIXTURE("rar/junrar-rar20-password-compressed.rar");
  TempDir dir;
  RunLog run;
  TUnRAR rar(nullptr);
  prepare(rar, run, fixturePath("rar/junrar-rar20-password-compressed.rar").string(), dir.file("out"));
  ScriptedAnswers script{{"wrong", "again", "still"}, {}};
  script.attach(rar);
  rar.Extract();
  EXPECT_EQ(script.asked.size(), 3u);
  EXPECT_EQ(run.passed(), 0);
  EXPECT_EQ(run.failed(), 1);
  EXPECT_FALSE(fs::exists(dir.file("out/SECRET.TXT")));
}

// The engine cannot give a password before its own header walk, so encrypted headers stay closed.
TEST(RarDecryption, EncryptedHeadersEndTheRunWithInvalidPassword) {
  ZUD_REQUIRE_FIXTURE("rar/test_read_format_rar4_encrypted_filenames.rar");
  TempDir dir;
  RunLog run;
  TUnRAR rar(nullptr);
  prepare(rar, run, fixturePath("rar/test_read_format_rar4_encrypted_filenames.rar").string(),
          dir.file("out"));
  rar.Password = "password";
  ScriptedAnswers script{{"password"}, {}};
  script.attach(rar);
  EXPECT_EQ(rar.Extract(), 0);
  EXPECT_TRUE(script.asked.empty());
  EXPECT_EQ(run.errorIds(), std::vector<int32_t>{Err_msgs::InvalidPassword});
}

}  // namespace
}  // namespace zud::test
