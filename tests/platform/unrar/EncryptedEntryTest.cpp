// Encrypted entries through the library's functions: the archives of the era extract with their
// passwords and every CRC right; a wrong, empty or missing password gives 22 and no file; after a 22
// the entry stays for another password, also inside a solid archive.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/Crc32.h"
#include "tests/platform/unrar/UnrarHarness.h"
#include "tests/support/EncryptedRar.h"
#include "tests/support/Fixtures.h"
#include "tests/support/RarEntries.h"

namespace zud::test {
namespace {

namespace fs = std::filesystem;

struct Expected {
  std::string name;
  int result;  // with the case's password
};

struct FixtureCase {
  const char* archive;
  const char* password;
  std::vector<Expected> entries;
  bool emptyEntries = false;  // any password passes the CRC of an empty entry
};

const FixtureCase kFixtures[] = {
    {"rarfile-rar202-comment-psw.rar", "password", {{"FILE1.TXT", 0}, {"FILE2.TXT", 0}}},
    {"junrar-rar15-password-compressed.rar", "password", {{"SECRET.TXT", 0}}},
    {"junrar-rar20-password-compressed.rar", "password", {{"SECRET.TXT", 0}}},
    {"test_read_format_rar4_encrypted.rar",
     "password",
     {{"a.txt", 0}, {"b.txt", 0}, {"c.txt", 0}, {"d.txt", 22}}},
    {"test_read_format_rar4_encrypted.rar",
     "password2",
     {{"a.txt", 0}, {"b.txt", 22}, {"c.txt", 0}, {"d.txt", 0}}},
    {"test_read_format_rar_encryption_data.rar", "12345678", {{"foo.txt", 0}, {"bar.txt", 0}}},
    {"junrar-rar4-password-junrar.rar", "junrar", {{"file1.txt", 0}}},
    {"rarfile-rar3-comment-psw.rar", "password", {{"file1.txt", 0}, {"file2.txt", 0}}, true},
    {"junrar-rar15-password-compressed.rar", "password", {{"SECRET.TXT", 0}}},
    {"test_read_format_rar4_solid_encrypted.rar",
     "password",
     {{"a.txt", 0}, {"b.txt", 0}, {"c.txt", 0}, {"d.txt", 0}}},
};

// Extracts every entry with `password` set before the first header (none when nullopt); returns the
// results, checking that a success left a file with the header's CRC and a failure none.
std::vector<Expected> extractAll(const fs::path& archivePath, const std::optional<std::string>& password) {
  TempDir dir;
  Archive archive(archivePath);
  EXPECT_TRUE(archive.isOpen());
  if (password) UnrarLibrary().RARSetPassword(archive.handle(), password->c_str());
  std::vector<Expected> results;
  for (Header h = archive.read(); h.result == 0; h = archive.read()) {
    const std::string target = dir.file(h.name());
    const int r = archive.process(RAR_EXTRACT, target);
    results.push_back({h.name(), r});
    if (r == 0) {
      const std::string data = readFile(target);
      EXPECT_EQ(rtl::crc32(data.data(), data.size()), h.record.FileCRC) << h.name();
    } else {
      EXPECT_FALSE(fs::exists(target)) << h.name();
    }
  }
  return results;
}

bool operator==(const Expected& a, const Expected& b) { return a.name == b.name && a.result == b.result; }
void PrintTo(const Expected& e, std::ostream* os) { *os << e.name << ":" << e.result; }

TEST(EncryptedEntries, FixturesExtractWithTheirPasswordsAndFailWithOthers) {
  UNRAR_REQUIRE_LIBRARY();
  for (const FixtureCase& c : kFixtures) {
    SCOPED_TRACE(std::string(c.archive) + " " + c.password);
    if (!fs::exists(fixturePath(std::string("rar/") + c.archive))) continue;
    const fs::path path = fixturePath(std::string("rar/") + c.archive);
    EXPECT_EQ(extractAll(path, c.password), c.entries);
    if (c.emptyEntries) continue;
    // A wrong, an empty or no password fails every encrypted entry alike, and the solid ones after a
    // failed one as damaged data; the plain ones extract.
    std::vector<Expected> failing;
    bool failedBefore = false;
    for (const RarEntry& e : readRarEntries(path)) {
      const int r = e.solid() && failedBefore ? RAR_BAD_DATA : (e.flags & 0x04) ? RAR_BAD_PASSWORD : 0;
      failedBefore |= r != 0;
      failing.push_back({e.name, r});
    }
    for (const std::optional<std::string>& other :
         {std::optional<std::string>("wrong"), std::optional<std::string>(""),
          std::optional<std::string>()}) {
      SCOPED_TRACE(other ? "\"" + *other + "\"" : "no password");
      EXPECT_EQ(extractAll(path, other), failing);
    }
  }
}

// b.txt tried with a wrong password, then the right one: the second attempt decodes from the entry's
// first byte, the walk goes on with c.txt, and a third call finds nothing pending.
TEST(EncryptedEntries, AfterAWrongPasswordTheEntryCanBeTriedAgain) {
  UNRAR_REQUIRE_LIBRARY();
  ZUD_REQUIRE_FIXTURE("rar/test_read_format_rar4_encrypted.rar");
  TempDir dir;
  Archive archive(fixturePath("rar/test_read_format_rar4_encrypted.rar"));
  ASSERT_EQ(archive.read().name(), "a.txt");
  ASSERT_EQ(archive.process(RAR_SKIP), 0);
  ASSERT_EQ(archive.read().name(), "b.txt");
  for (const char* wrong : {"wrong", "password2"}) {
    UnrarLibrary().RARSetPassword(archive.handle(), wrong);
    EXPECT_EQ(archive.process(RAR_EXTRACT, dir.file("b.txt")), RAR_BAD_PASSWORD);
    EXPECT_FALSE(fs::exists(dir.file("b.txt")));
  }
  UnrarLibrary().RARSetPassword(archive.handle(), "password");
  EXPECT_EQ(archive.process(RAR_EXTRACT, dir.file("b.txt")), 0);
  EXPECT_EQ(readFile(dir.file("b.txt")), "This is from b.txt");
  EXPECT_EQ(std::string(callbackLog().data.begin(), callbackLog().data.end()), "This is from b.txt");
  EXPECT_EQ(archive.process(RAR_TEST), RAR_BAD_ARCHIVE);
  EXPECT_EQ(archive.read().name(), "c.txt");
}

// In a solid archive the second attempt starts from the window the entry started from, so the entry
// and the ones after it come out right; the skipped first entry needs the password too.
TEST(EncryptedEntries, SolidEntryTriedAgainStartsFromTheStateBeforeIt) {
  UNRAR_REQUIRE_LIBRARY();
  ZUD_REQUIRE_FIXTURE("rar/RAR250.RAR");
  TempDir dir;
  const auto entries = readRarEntries(fixturePath("rar/RAR250.RAR"));
  ASSERT_EQ(entries.size(), 3u);
  writeEncryptedRar20(fixturePath("rar/RAR250.RAR"), {"password"}, 0x0008, dir.path() / "solid.rar");
  Archive archive(dir.path() / "solid.rar");
  UnrarLibrary().RARSetPassword(archive.handle(), "password");
  ASSERT_EQ(archive.read().name(), entries[0].name);
  EXPECT_EQ(archive.process(RAR_SKIP), 0);
  for (std::size_t i = 1; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].name);
    ASSERT_EQ(archive.read().name(), entries[i].name);
    UnrarLibrary().RARSetPassword(archive.handle(), "not it");
    EXPECT_EQ(archive.process(RAR_TEST), RAR_BAD_PASSWORD);
    UnrarLibrary().RARSetPassword(archive.handle(), "password");
    EXPECT_EQ(archive.process(RAR_TEST), 0);
    EXPECT_EQ(callbackLog().dataCrc(), entries[i].fileCrc);
  }
  EXPECT_EQ(archive.read().result, RAR_END_ARCHIVE);
}

// The same with RAR 2.9 data: the decoder's window and tables go back to where the entry started.
TEST(EncryptedEntries, SolidRar29EntryTriedAgainStartsFromTheStateBeforeIt) {
  UNRAR_REQUIRE_LIBRARY();
  ZUD_REQUIRE_FIXTURE("rar/test_read_format_rar4_solid_encrypted.rar");
  Archive archive(fixturePath("rar/test_read_format_rar4_solid_encrypted.rar"));
  UnrarLibrary().RARSetPassword(archive.handle(), "password");
  ASSERT_EQ(archive.read().result, 0);
  EXPECT_EQ(archive.process(RAR_TEST), 0);
  for (const char* name : {"b.txt", "c.txt", "d.txt"}) {
    SCOPED_TRACE(name);
    const Header h = archive.read();
    ASSERT_EQ(h.name(), name);
    UnrarLibrary().RARSetPassword(archive.handle(), "not it");
    EXPECT_EQ(archive.process(RAR_TEST), RAR_BAD_PASSWORD);
    UnrarLibrary().RARSetPassword(archive.handle(), "password");
    EXPECT_EQ(archive.process(RAR_TEST), 0);
    EXPECT_EQ(callbackLog().dataCrc(), h.record.FileCRC);
  }
  EXPECT_EQ(archive.read().result, RAR_END_ARCHIVE);
}

// A solid entry given up after a wrong password: the entry after it builds on its data and fails as
// damaged data (12), whatever the password.
TEST(EncryptedEntries, SolidEntriesAfterOneGivenUpFailAsDamagedData) {
  UNRAR_REQUIRE_LIBRARY();
  ZUD_REQUIRE_FIXTURE("rar/RAR250.RAR");
  TempDir dir;
  writeEncryptedRar20(fixturePath("rar/RAR250.RAR"), {"password"}, 0x0008, dir.path() / "solid.rar");
  Archive archive(dir.path() / "solid.rar");
  UnrarLibrary().RARSetPassword(archive.handle(), "wrong");
  ASSERT_EQ(archive.read().result, 0);
  EXPECT_EQ(archive.process(RAR_TEST), RAR_BAD_PASSWORD);
  UnrarLibrary().RARSetPassword(archive.handle(), "password");
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(archive.read().result, 0);
    EXPECT_EQ(archive.process(RAR_EXTRACT, dir.file("out")), RAR_BAD_DATA);
    EXPECT_FALSE(fs::exists(dir.file("out")));
  }
}

}  // namespace
}  // namespace zud::test
