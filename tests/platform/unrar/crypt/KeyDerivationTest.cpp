// The RAR 2.9 key derivation against published answers (the rarfile project's test vectors), AES-CBC
// under it, and the cache that derives each salt's key once per password.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/unrar/crypt/AesCbcCipher.h"
#include "platform/unrar/crypt/PasswordKeys.h"
#include "platform/unrar/crypt/Rar29Key.h"
#include "tests/support/Fixtures.h"
#include "tests/support/RarEntries.h"

namespace zud::rarcrypt {
namespace {

std::string hex(const uint8_t* data, std::size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

std::vector<uint8_t> unhex(const std::string& text) {
  std::vector<uint8_t> out;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2)
    out.push_back(uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
  return out;
}

// Seeds of up to 64 bytes, and longer ones whose 64-byte blocks the archivers' SHA-1 leaves changed.
TEST(Rar29Key, MatchesPublishedAnswers) {
  const struct {
    std::string password;
    const char* salt;
    const char* key;
    const char* iv;
  } cases[] = {
      {"password", "00ff00", "a160cb31cb262e9231c0b6fc984fbb0d", "aa54a659fb0c359b30f353a6343fb11d"},
      {std::string(28, 'p'), "1122334455667788", "ffff33ffaf31987c899ccc2f965a8927",
       "bdff6873721b247afa4f978448a5aeef"},
      {std::string(29, 'p'), "1122334455667788", "306cafde28f1ea78c9427c3ec642c0db",
       "173ecdf574c0bfe9e7c23bdfd96fa435"},
      {std::string(127, 'p'), "1122334455667788", "b1bc223609af7d4f3b70e5a254ac2501",
       "302c97945530d7ffa7c551eb2dd21a90"},
      // Cut to 127 UTF-16 units, as the archivers do.
      {std::string(140, 'p'), "1122334455667788", "b1bc223609af7d4f3b70e5a254ac2501",
       "302c97945530d7ffa7c551eb2dd21a90"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password.size());
    const auto salt = unhex(c.salt);
    const Rar29Key k = deriveRar29Key(c.password, salt);
    EXPECT_EQ(hex(k.key.data(), k.key.size()), c.key);
    EXPECT_EQ(hex(k.iv.data(), k.iv.size()), c.iv);
  }
}

// A published AES-128-CBC answer, decrypted in one call and block by block (the chain carries over).
TEST(AesCbcCipher, DecryptsAPublishedAnswerWholeOrInPieces) {
  Rar29Key key;
  key.key.fill(0x02);
  key.iv.fill(0x80);
  const auto encrypted = unhex("4b0d438b4a1b972bd4ab81cd64674dcce4b0158090fbe616f455354284d53502");
  const std::string plain = "0123456789abcdef0123456789abcdef";
  for (const std::size_t piece : {std::size_t(32), std::size_t(16)}) {
    SCOPED_TRACE(piece);
    AesCbcCipher cipher(key);
    auto data = encrypted;
    for (std::size_t pos = 0; pos < data.size(); pos += piece) cipher.decrypt(data.data() + pos, piece);
    EXPECT_EQ(std::string(data.begin(), data.end()), plain);
  }
}

// The entries of a solid archive each bring their own salt, and a retried entry brings the same one
// again: each salt costs one derivation while the password stays; a new password starts over.
TEST(PasswordKeys, DerivesEachSaltOncePerPassword) {
  const Salt a{1, 2, 3, 4, 5, 6, 7, 8};
  const Salt b{8, 7, 6, 5, 4, 3, 2, 1};
  PasswordKeys keys;
  keys.setPassword("password");
  for (const Salt& salt : {a, a, b, a, b}) EXPECT_NE(keys.entryCipher(29, salt), nullptr);
  EXPECT_NE(keys.headerCipher(b), nullptr);
  EXPECT_EQ(keys.derivations(), 2u);
  keys.setPassword("password2");
  EXPECT_NE(keys.entryCipher(29, a), nullptr);
  EXPECT_EQ(keys.derivations(), 3u);
}

// The solid archive's four entries each have their own salt; the other archive's two share one. Every
// entry processed twice (a retry) costs no more derivations than the archive has salts.
TEST(PasswordKeys, FixtureArchivesCostOneDerivationPerSalt) {
  const struct {
    const char* archive;
    uint64_t derivations;
  } cases[] = {{"test_read_format_rar4_solid_encrypted.rar", 4},
               {"test_read_format_rar_encryption_data.rar", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive);
    if (!std::filesystem::exists(test::fixturePath(std::string("rar/") + c.archive))) continue;
    const auto entries = test::readRarEntries(test::fixturePath(std::string("rar/") + c.archive));
    ASSERT_FALSE(entries.empty());
    PasswordKeys keys;
    keys.setPassword("password");
    for (int attempt = 0; attempt < 2; ++attempt) {
      for (const test::RarEntry& e : entries) {
        ASSERT_EQ(e.salt.size(), sizeof(Salt));
        Salt salt;
        std::copy(e.salt.begin(), e.salt.end(), salt.begin());
        EXPECT_NE(keys.entryCipher(e.unpVer, salt), nullptr);
      }
    }
    EXPECT_EQ(keys.derivations(), c.derivations);
  }
}

TEST(PasswordKeys, CipherFollowsTheEntryVersion) {
  PasswordKeys keys;
  EXPECT_EQ(keys.entryCipher(20, std::nullopt), nullptr) << "no password";
  keys.setPassword("");
  EXPECT_EQ(keys.entryCipher(20, std::nullopt), nullptr) << "an empty password is none";
  keys.setPassword("secret");
  const struct {
    uint8_t unpVer;
    std::size_t blockSize;  // 0: no cipher
  } cases[] = {{13, 0}, {15, 1}, {20, 16}, {26, 16}, {27, 0}, {29, 16}, {36, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.unpVer));
    auto cipher = keys.entryCipher(c.unpVer, std::nullopt);
    EXPECT_EQ(cipher ? cipher->blockSize() : 0, c.blockSize);
    EXPECT_EQ(PasswordKeys::knowsCipherOf(c.unpVer), c.blockSize != 0);
  }
}

}  // namespace
}  // namespace zud::rarcrypt
