// Encrypted entries: decrypted with the password set for the entries processed after it; a wrong or
// missing password is refused as such, and nothing is written under the target's name.
#include "platform/rtl/LittleEndian.h"
#include "platform/unace/AceBlowfish.h"
#include "platform/unace/AceKey.h"
#include "tests/platform/unace/UnaceTestBase.h"
#include "tests/support/AceWriter.h"

namespace zud::test {
namespace {

using UnacePassword = UnaceTest;

constexpr uint16_t kPasswordFlag = 0x4000;

// What the archiver stores for an encrypted entry: the data padded with zeros to whole blocks, in CBC
// mode from a zero vector.
std::string encrypted(std::string data, const std::string& password) {
  const unace::Blowfish cipher(unace::aceKey(password), unace::BlowfishSBoxVariant::kAce);
  data.resize((data.size() + 7) / 8 * 8, '\0');
  uint32_t chainLeft = 0;
  uint32_t chainRight = 0;
  for (std::size_t i = 0; i < data.size(); i += 8) {
    auto* block = reinterpret_cast<uint8_t*>(data.data() + i);
    chainLeft ^= rtl::GetLE32(block);
    chainRight ^= rtl::GetLE32(block + 4);
    cipher.encrypt(chainLeft, chainRight);
    rtl::PutLE32(block, chainLeft);
    rtl::PutLE32(block + 4, chainRight);
  }
  return data;
}

const std::string kFirst = "the first encrypted entry, longer than one block";
const std::string kPlain = "not encrypted";
const std::string kSecond = "the second one";

// Two encrypted stored entries around a plain one, each encrypted from its own start.
void writeArchive(const std::filesystem::path& path) {
  const std::string firstPacked = encrypted(kFirst, "secret");
  const std::string secondPacked = encrypted(kSecond, "secret");
  AceWriter()
      .file({.name = "first", .data = firstPacked, .origSize = kFirst.size(), .crc = AceWriter::aceCrc(kFirst),
             .flags = kPasswordFlag})
      .file({.name = "plain", .data = kPlain})
      .file({.name = "second", .data = secondPacked, .origSize = kSecond.size(), .crc = AceWriter::aceCrc(kSecond),
             .flags = kPasswordFlag})
      .save(path);
}

TEST_F(UnacePassword, ThePasswordDecryptsTheEntriesProcessedAfterIt) {
  writeArchive(path("a.ace"));
  OpenedArchive archive(path("a.ace"));
  AceHeaderData header{};
  ASSERT_EQ(UnaceLibrary().ACEReadHeader(archive.handle(), &header), ACE_OK);
  EXPECT_EQ(header.Flags & ACE_FLAG_PASSWORD, ACE_FLAG_PASSWORD);
  UnaceLibrary().ACESetPassword(archive.handle(), "secret");
  EXPECT_EQ(UnaceLibrary().ACEProcessFile(archive.handle(), ACE_EXTRACT, path("first").c_str()), ACE_OK);
  const Walk rest = walk(archive.handle(), ACE_EXTRACT);
  EXPECT_EQ(rest.results, (std::vector<int>{ACE_OK, ACE_OK}));
  EXPECT_EQ(readFile(path("first")), kFirst);
  EXPECT_EQ(readFile(path("out-1")), kPlain);
  EXPECT_EQ(readFile(path("out-2")), kSecond);
}

TEST_F(UnacePassword, AWrongOrMissingPasswordIsRefusedAndNothingIsWritten) {
  writeArchive(path("a.ace"));
  struct Case {
    const char* archive;  // a fixture, or nothing for the archive made here
    const char* password;
  };
  const Case cases[] = {
      {nullptr, nullptr},  // no password set
      {nullptr, ""},
      {nullptr, "Secret"},            // shows as a CRC mismatch
      {"ace/passwd2.ace", nullptr},
      {"ace/passwd2.ace", "4321"},    // shows as a damaged stream or a CRC mismatch
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.archive ? c.archive : "a.ace") + " with " + (c.password ? c.password : "no password"));
    if (c.archive && !std::filesystem::exists(fixturePath(c.archive))) continue;
    OpenedArchive archive(c.archive ? fixturePath(c.archive) : path("a.ace"));
    AceHeaderData header{};
    ASSERT_EQ(UnaceLibrary().ACEReadHeader(archive.handle(), &header), ACE_OK);
    if (c.password) UnaceLibrary().ACESetPassword(archive.handle(), c.password);
    EXPECT_EQ(UnaceLibrary().ACEProcessFile(archive.handle(), ACE_EXTRACT, path("target").c_str()), ACE_BAD_PASSWORD);
    EXPECT_EQ(directoryListing(dir_), std::vector<std::string>{"a.ace"});
  }
}

TEST_F(UnacePassword, AnArchiveMadeBeforeVersion2IsRefusedAsUnsupportedWhateverThePassword) {
  ZUD_REQUIRE_FIXTURE("ace/passwd.ace");
  for (const char* password : {"1234", "4321"}) {
    SCOPED_TRACE(password);
    OpenedArchive archive(fixturePath("ace/passwd.ace"));
    AceHeaderData header{};
    ASSERT_EQ(UnaceLibrary().ACEReadHeader(archive.handle(), &header), ACE_OK);
    UnaceLibrary().ACESetPassword(archive.handle(), password);
    EXPECT_EQ(UnaceLibrary().ACEProcessFile(archive.handle(), ACE_EXTRACT, path("target").c_str()), ACE_UNSUPPORTED_METHOD);
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
  }
}

}  // namespace
}  // namespace zud::test
