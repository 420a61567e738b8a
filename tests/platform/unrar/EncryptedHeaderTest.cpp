// Archives whose headers are encrypted (main flag 0x80): they open; with the password set before the
// first header the walk lists and extracts them, without it or with a wrong one the header read gives
// 22 and stays where it was, so that the right password can still be given.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/rtl/Crc32.h"
#include "tests/platform/unrar/UnrarHarness.h"
#include "tests/support/Fixtures.h"

namespace zud::test {
namespace {

namespace fs = std::filesystem;

struct HeaderCase {
  const char* archive;
  const char* password;
  std::vector<std::string> names;
  bool extract;  // else only listed (entries this library cannot decode yet are skipped)
};

const HeaderCase kArchives[] = {
    {"rarfile-rar3-comment-hpsw.rar", "password", {"file1.txt", "file2.txt"}, true},
    {"test_read_format_rar4_encrypted_filenames.rar", "password", {"a.txt", "b.txt", "c.txt", "d.txt"}, true},
    {"test_read_format_rar4_solid_encrypted_filenames.rar",
     "password",
     {"a.txt", "b.txt", "c.txt", "d.txt"},
     true},
    // Hashed as UTF-16LE.
    {"junrar-rar3-nonascii-password.rar", "пароль密码ü", {"file1.txt"}, true},
};

TEST(EncryptedHeaders, ArchivesListAndExtractWithThePasswordSetFirst) {
  UNRAR_REQUIRE_LIBRARY();
  for (const HeaderCase& c : kArchives) {
    SCOPED_TRACE(c.archive);
    const fs::path path = fixturePath(std::string("rar/") + c.archive);
    if (!fs::exists(path)) continue;
    TempDir dir;
    Archive archive(path);
    ASSERT_TRUE(archive.isOpen());
    UnrarLibrary().RARSetPassword(archive.handle(), c.password);
    std::vector<std::string> names;
    for (Header h = archive.read(); h.result == 0; h = archive.read()) {
      names.push_back(h.name());
      if (!c.extract) {
        EXPECT_EQ(archive.process(RAR_SKIP), 0);
        continue;
      }
      const std::string target = dir.file(h.name());
      ASSERT_EQ(archive.process(RAR_EXTRACT, target), 0) << h.name();
      const std::string data = readFile(target);
      EXPECT_EQ(rtl::crc32(data.data(), data.size()), h.record.FileCRC) << h.name();
    }
    EXPECT_EQ(names, c.names);
  }
}

TEST(EncryptedHeaders, WithoutTheRightPasswordTheHeaderReadGives22AndCanBeRepeated) {
  UNRAR_REQUIRE_LIBRARY();
  ZUD_REQUIRE_FIXTURE("rar/test_read_format_rar4_encrypted_filenames.rar");
  Archive archive(fixturePath("rar/test_read_format_rar4_encrypted_filenames.rar"));
  ASSERT_TRUE(archive.isOpen());
  EXPECT_EQ(archive.read().result, RAR_BAD_PASSWORD);
  EXPECT_NE(archive.process(RAR_TEST), 0) << "nothing is pending";
  for (const char* wrong : {"wrong", "", "password2"}) {
    UnrarLibrary().RARSetPassword(archive.handle(), wrong);
    EXPECT_EQ(archive.read().result, RAR_BAD_PASSWORD) << wrong;
  }
  UnrarLibrary().RARSetPassword(archive.handle(), "password");
  const Header first = archive.read();
  EXPECT_EQ(first.result, 0);
  EXPECT_EQ(first.name(), "a.txt");
}

// An archive whose password is not known here: it opens, and its first header gives 22.
TEST(EncryptedHeaders, UnknownPasswordGives22AtTheFirstHeader) {
  UNRAR_REQUIRE_LIBRARY();
  ZUD_REQUIRE_FIXTURE("rar/test_read_format_rar_encryption_header.rar");
  Archive archive(fixturePath("rar/test_read_format_rar_encryption_header.rar"));
  ASSERT_TRUE(archive.isOpen());
  EXPECT_EQ(archive.read().result, RAR_BAD_PASSWORD);
}

}  // namespace
}  // namespace zud::test
