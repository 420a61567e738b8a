// The cipher units of the ACE library, linked into the suite directly: Blowfish against the published
// test vectors (standard S-boxes), and the decrypting source over packed data of any piece size.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/rtl/ByteStreams.h"
#include "platform/unace/AceBlowfish.h"
#include "platform/unace/AceDecryptingSource.h"
#include "platform/unace/unace.h"
#include "tests/support/Bytes.h"
#include "tests/support/Fixtures.h"

namespace zud::test {
namespace {

using unace::Blowfish;
using unace::BlowfishSBoxVariant;

// Turns two digits into one byte, so "F0E1" gives F0, E1. The bound i + 1 < size leaves out a last
// single digit and also holds for an empty string.
Bytes fromHex(const std::string& hex) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// A block of the vectors: two halves, most significant byte first.
struct Block {
  uint32_t left;
  uint32_t right;
  bool operator==(const Block&) const = default;
};
// Needs 16 digits: "FEDCBA9876543210" gives left 0xFEDCBA98 and right 0x76543210.
Block blockOf(const std::string& hex) {
  return {static_cast<uint32_t>(std::stoul(hex.substr(0, 8), nullptr, 16)),
          static_cast<uint32_t>(std::stoul(hex.substr(8, 8), nullptr, 16))};
}
// Both directions are checked on one block. encrypt changes the halves in place, so decrypt starts
// from the ciphertext just made and has to lead back to the plaintext. The published vectors hold
// for the standard S-boxes, hence the variant chosen here.
void expectVector(const Bytes& key, const std::string& plainHex, const std::string& cipherHex) {
  const Blowfish cipher(key, BlowfishSBoxVariant::kStandard);
  Block block = blockOf(plainHex);
  cipher.encrypt(block.left, block.right);
  EXPECT_EQ(block, blockOf(cipherHex));
  cipher.decrypt(block.left, block.right);
  EXPECT_EQ(block, blockOf(plainHex));
}

TEST(AceBlowfish, MatchesThePublishedVectors) {
  struct Case {
    const char* key;
    const char* plain;
    const char* cipher;
  };
  const Case cases[] = {
      {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
      {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
      {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
      {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
      {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
      {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
      {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
  };
  for (const auto& c : cases) {
    // Adds the key to the messages of failures inside expectVector, which would otherwise name
    // just the helper's own lines.
    SCOPED_TRACE(c.key);
    expectVector(fromHex(c.key), c.plain, c.cipher);
  }
}

TEST(AceBlowfish, MatchesThePublishedVectorsForKeysOfEveryLength) {
  // The key is the first 1, 2, ... 24 bytes of this one.
  const Bytes key = fromHex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677");
  // One ciphertext for each key length, in order: entry length - 1 belongs to the key's first
  // `length` bytes. The list must keep as many entries as the key has bytes, 24, or the loop below
  // would index past its end.
  const char* ciphers[] = {
      "F9AD597C49DB005E", "E91D21C1D961A6D6", "E9C2B70A1BC65CF3", "BE1E639408640F05", "B39E44481BDB1E6E",
      "9457AA83B1928C0D", "8BB77032F960629D", "E87A244E2CC85E82", "15750E7A4F4EC577", "122BA70B3AB64AE0",
      "3A833C9AFFC537F6", "9409DA87A90F6BF2", "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F",
      "93142887EE3BE15C", "03429E838CE2D14B", "A4299E27469FF67B", "AFD5AED1C1BC96A8", "10851C0E3858DA9F",
      "E6F51ED79B9DB21F", "64A6E14AFD36B46F", "80C7D7D45A5479AD", "05044B62FA52D080",
  };
  for (std::size_t length = 1; length <= key.size(); ++length) {
    SCOPED_TRACE(length);
    expectVector(Bytes(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(length)), "FEDCBA9876543210",
                 ciphers[length - 1]);
  }
}

// Packed data handed out in pieces of at most `piece` bytes.
class PieceSource : public rtl::ByteSource {
 public:
  PieceSource(Bytes data, std::size_t piece) : data_(std::move(data)), piece_(piece) {}
  std::size_t read(uint8_t* buffer, std::size_t size) override {
    // The smallest of request, piece and rest wins. With 200 bytes in pieces of 3 and requests of
    // 8, the reads give 3 bytes 66 times, then 2, then 0, which tells the caller that the data
    // have ended.
    const std::size_t count = std::min({size, piece_, data_.size() - pos_});
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(pos_), count, buffer);
    pos_ += count;
    return count;
  }

 private:
  Bytes data_;
  std::size_t piece_;
  std::size_t pos_ = 0;
};

// Everything the source delivers, read `request` bytes at a time.
Bytes drain(rtl::ByteSource& source, std::size_t request) {
  Bytes out;
  std::vector<uint8_t> buffer(request);
  while (const std::size_t got = source.read(buffer.data(), buffer.size()))
    out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
  return out;
}

TEST(AceDecryptingSource, DecryptsTheFixtureToTheStartOfACodeWidthTable) {
  ZUD_REQUIRE_FIXTURE("ace/passwd2.ace");
  // The packed data of the archive's one entry: 48 bytes at offset 162.
  const Bytes archive = readFileBytes(fixturePath("ace/passwd2.ace"));
  ASSERT_EQ(archive.size(), 162u + 48u);
  PieceSource packed(Bytes(archive.begin() + 162, archive.end()), 48);
  unace::DecryptingSource source(packed, "1234");
  const Bytes plain = drain(source, 4096);
  ASSERT_EQ(plain.size(), 48u);
  // Read from its most significant bit: 257 widths (9 bits: 256), lower width 0, upper width 2, then the
  // three widths 0, 1, 1 of the width code.
  EXPECT_EQ(littleEndianAt(plain, 0, 4), 0x8001024Fu);
}

TEST(AceDecryptingSource, GivesTheSamePlaintextWhateverThePieceSizes) {
  Bytes packed(200);
  // As 37 is odd, the 200 values modulo 256 all differ, so a byte lost, doubled or moved shows in
  // the comparison.
  for (std::size_t i = 0; i < packed.size(); ++i) packed[i] = static_cast<uint8_t>(i * 37 + 11);
  PieceSource whole(packed, packed.size());
  unace::DecryptingSource reference(whole, "password");
  const Bytes expected = drain(reference, packed.size());
  ASSERT_EQ(expected.size(), packed.size());
  // Blowfish works on blocks of 8 bytes. Pieces of 1 and 3 make the source gather a block from
  // several reads, 13 ends inside one, and 8 fits exactly. Requests of 1 and 5 are smaller than a
  // block, so decrypted bytes left over have to be kept for the next read.
  for (const std::size_t piece : {1u, 3u, 8u, 13u}) {
    for (const std::size_t request : {1u, 5u, 8u, 64u}) {
      SCOPED_TRACE(std::to_string(piece) + " / " + std::to_string(request));
      PieceSource pieces(packed, piece);
      unace::DecryptingSource source(pieces, "password");
      EXPECT_EQ(drain(source, request), expected);
    }
  }
}

TEST(AceDecryptingSource, PackedDataEndingInsideABlockAreDamage) {
  // 13 bytes are one whole block and 5 bytes of a second. The whole block is still delivered, and
  // without a failure; the damage is reported by the next read, which gives 0 bytes and sets the
  // failure.
  PieceSource packed(Bytes(13, 0x5A), 13);
  unace::DecryptingSource source(packed, "password");
  uint8_t buffer[64];
  EXPECT_EQ(source.read(buffer, sizeof buffer), 8u);
  EXPECT_EQ(source.failure(), ACE_OK);
  EXPECT_EQ(source.read(buffer, sizeof buffer), 0u);
  EXPECT_EQ(source.failure(), ACE_READ_ERROR);
}

}  // namespace
}  // namespace zud::test
