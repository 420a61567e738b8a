#include "platform/unrar/crypt/Rar20Cipher.h"

#include <algorithm>
#include <bit>

#include "platform/rtl/Crc32.h"
#include "platform/rtl/LittleEndian.h"
#include "platform/unrar/crypt/Secret.h"

namespace zud::rarcrypt {
namespace {

constexpr std::array<uint32_t, 4> kInitialKey = {0xD3A3B879u, 0x3F6D12F7u, 0x7515A235u, 0xA4E7F123u};

// The substitution table before the password shuffles it.
constexpr std::array<uint8_t, 256> kInitialTable = {
    215, 19,  149, 35,  73,  197, 192, 205, 249, 28,  16,  119, 48,  221, 2,   42,  232, 1,   177, 233,
    14,  88,  219, 25,  223, 195, 244, 90,  87,  239, 153, 137, 255, 199, 147, 70,  92,  66,  246, 13,
    216, 40,  62,  29,  217, 230, 86,  6,   71,  24,  171, 196, 101, 113, 218, 123, 93,  91,  163, 178,
    202, 67,  44,  235, 107, 250, 75,  234, 49,  167, 125, 211, 83,  114, 157, 144, 32,  193, 143, 36,
    158, 124, 247, 187, 89,  214, 141, 47,  121, 228, 61,  130, 213, 194, 174, 251, 97,  110, 54,  229,
    115, 57,  152, 94,  105, 243, 212, 55,  209, 245, 63,  11,  164, 200, 31,  156, 81,  176, 227, 21,
    76,  99,  139, 188, 127, 17,  248, 51,  207, 120, 189, 210, 8,   226, 41,  72,  183, 203, 135, 165,
    166, 60,  98,  7,   122, 38,  155, 170, 69,  172, 252, 238, 39,  134, 59,  128, 236, 27,  240, 80,
    131, 3,   85,  206, 145, 79,  154, 142, 159, 220, 201, 133, 74,  64,  20,  129, 224, 185, 138, 103,
    173, 182, 43,  34,  254, 82,  198, 151, 231, 180, 58,  10,  118, 26,  102, 12,  50,  132, 22,  191,
    136, 111, 162, 179, 45,  4,   148, 108, 161, 56,  78,  126, 242, 222, 15,  175, 146, 23,  33,  241,
    181, 190, 77,  225, 0,   46,  169, 186, 68,  95,  237, 65,  53,  208, 253, 168, 9,   18,  100, 52,
    116, 184, 160, 96,  109, 37,  30,  106, 140, 104, 150, 5,   204, 117, 112, 84,
};

constexpr std::size_t kMaxPasswordBytes = 127;
constexpr unsigned kRounds = 32;

}  // namespace

Rar20Cipher::Rar20Cipher(std::string_view password) : key_(kInitialKey), table_(kInitialTable) {
  // Zero-padded to whole blocks, with a zero after the last byte for the pairs below.
  std::array<uint8_t, kMaxPasswordBytes + 1> padded{};
  const std::size_t length = std::min(password.size(), kMaxPasswordBytes);
  std::copy_n(password.begin(), length, padded.begin());

  for (unsigned pass = 0; pass < 256; ++pass) {
    for (std::size_t i = 0; i < length; i += 2) {
      unsigned from = rtl::kCrc32Table[uint8_t(padded[i] - pass)] & 0xFF;
      const unsigned to = rtl::kCrc32Table[uint8_t(padded[i + 1] + pass)] & 0xFF;
      for (unsigned step = 1; from != to; from = (from + 1) & 0xFF, ++step)
        std::swap(table_[from], table_[(from + i + step) & 0xFF]);
    }
  }
  encrypt(padded.data(), (length + kBlockSize - 1) / kBlockSize * kBlockSize);
  wipe(padded.data(), padded.size());
}

Rar20Cipher::~Rar20Cipher() {
  wipe(key_.data(), sizeof(key_));
  wipe(table_.data(), table_.size());
}

uint32_t Rar20Cipher::substitute(uint32_t word) const {
  return uint32_t(table_[word & 0xFF]) | uint32_t(table_[(word >> 8) & 0xFF]) << 8 |
         uint32_t(table_[(word >> 16) & 0xFF]) << 16 | uint32_t(table_[word >> 24]) << 24;
}

// One Feistel round on the words A, B, C, D: the right half moves left, the left half is mixed with
// a function of the right half and the round's key word.
void Rar20Cipher::round(uint32_t (&abcd)[4], unsigned i) const {
  const uint32_t k = key_[i & 3];
  const auto [a, b, c, d] = abcd;
  abcd[0] = c;
  abcd[1] = d;
  abcd[2] = a ^ substitute((c + std::rotl(d, 11)) ^ k);
  abcd[3] = b ^ substitute((d ^ std::rotl(c, 17)) + k);
}

// The 32 rounds over one block in place, forwards or backwards; the halves leave swapped.
void Rar20Cipher::transform(uint8_t* block, bool backwards) const {
  uint32_t abcd[4];
  for (int w = 0; w < 4; ++w) abcd[w] = rtl::GetLE32(block + 4 * w) ^ key_[w];
  for (unsigned n = 0; n < kRounds; ++n) round(abcd, backwards ? kRounds - 1 - n : n);
  for (int w = 0; w < 4; ++w) rtl::PutLE32(block + 4 * w, abcd[(w + 2) & 3] ^ key_[w]);
}

// After every block the key words take in the block's ciphertext.
void Rar20Cipher::advanceKey(const uint8_t* ciphertext) {
  for (std::size_t i = 0; i < kBlockSize; ++i) key_[i & 3] ^= rtl::kCrc32Table[ciphertext[i]];
}

void Rar20Cipher::encrypt(uint8_t* data, std::size_t size) {
  for (std::size_t pos = 0; pos + kBlockSize <= size; pos += kBlockSize) {
    transform(data + pos, false);
    advanceKey(data + pos);
  }
}

void Rar20Cipher::decrypt(uint8_t* data, std::size_t size) {
  uint8_t ciphertext[kBlockSize];
  for (std::size_t pos = 0; pos + kBlockSize <= size; pos += kBlockSize) {
    std::copy_n(data + pos, kBlockSize, ciphertext);
    transform(data + pos, true);
    advanceKey(ciphertext);
  }
}

}  // namespace zud::rarcrypt
