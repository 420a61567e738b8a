// The password sequence of the ZIP run on the encrypted entries of a real archive (password "test").
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Err_msgs.h"
#include "engine/Zudunzip.h"
#include "tests/engine/RunHarness.h"
#include "tests/support/ZipBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/Fixtures.h"

namespace zud::test {
namespace {

constexpr int kEntries = 8;  // every entry of zipcrypto.zip is encrypted

struct PasswordCase {
  const char* title;
  std::vector<std::string> stored;
  bool handler;
  int32_t attempts;
  std::vector<std::string> answers;  // the handler's answers in turn; an empty one declines
  std::vector<int32_t> errors;
  int asked;
  int begun;
  int passed;
};

TEST(ZipPasswords, TheSequenceTriesStoredPasswordsThenAsks) {
  ZUD_REQUIRE_FIXTURE("zip/zipcrypto.zip");
  using namespace Err_msgs;
  const std::vector<int32_t> noPassword(kEntries, RequiredEventNotAssigned);
  const PasswordCase cases[] = {
      {"the right password third in the list", {"x", "y", "test"}, false, 3, {}, {}, 0, kEntries, kEntries},
      {"no handler and a wrong password", {"wrong"}, false, 3, {}, noPassword, 0, kEntries, 0},
      {"the handler declines at once", {}, true, 3, {""}, {PasswordFailed}, 1, 1, 0},
      {"no attempts allowed", {}, true, 0, {}, {PasswordFailed}, 0, 1, 0},
      {"three wrong answers",
       {},
       true,
       3,
       {"a", "b", "c"},
       {InvalidPassword, InvalidPassword, InvalidPassword, PasswordFailed},
       3,
       1,
       0},
      {"a fitting answer serves the whole run", {"wrong"}, true, 3, {"test"}, {}, 1, kEntries, kEntries},
  };
  for (const PasswordCase& c : cases) {
    SCOPED_TRACE(c.title);
    TempDir dir;
    RunLog log;
    TUnZIP zip(nullptr);
    prepare(zip, log, fixturePath("zip/zipcrypto.zip").string(), dir.file("out"));
    rtl::TStringList stored;
    for (const std::string& p : c.stored) stored.Add(p);
    zip.SetPasswords(stored);
    zip.PasswordAttempts = c.attempts;
    int asked = 0;
    if (c.handler)
      zip.OnGetPassword = [&](rtl::TObject*, const std::string&, std::string& password, bool& tryAgain) {
        EXPECT_TRUE(tryAgain);
        const std::string answer = asked < static_cast<int>(c.answers.size()) ? c.answers[asked] : "";
        ++asked;
        password = answer;
        tryAgain = !answer.empty();
      };
    EXPECT_EQ(zip.Extract(), c.begun);
    EXPECT_EQ(log.errorIds(), c.errors);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(static_cast<int>(log.ends.size()), c.begun);
    EXPECT_EQ(log.passed(), c.passed);
    if (c.passed == 0) {
      // No output is opened for an entry whose password did not fit.
      EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
    }
  }
}

TEST(ZipPasswords, MissingHandlerIsNamedAndAFittingAnswerIsKept) {
  ZUD_REQUIRE_FIXTURE("zip/zipcrypto.zip");
  TempDir dir;
  {
    RunLog log;
    TUnZIP zip(nullptr);
    prepare(zip, log, fixturePath("zip/zipcrypto.zip").string(), dir.file("a"));
    zip.Extract();
    ASSERT_FALSE(log.errors.empty());
    EXPECT_EQ(log.errors[0].msgEx, "OnGetPassword");
  }
  RunLog log;
  TUnZIP zip(nullptr);
  prepare(zip, log, fixturePath("zip/zipcrypto.zip").string(), dir.file("b"));
  zip.OnGetPassword = [](rtl::TObject*, const std::string&, std::string& password, bool&) { password = "test"; };
  zip.Extract();
  ASSERT_EQ(zip.Passwords().Count(), 1);
  EXPECT_EQ(zip.Passwords()[0], "test");
  EXPECT_EQ(zip.CurrentPassword, "test");
}

}  // namespace
}  // namespace zud::test
