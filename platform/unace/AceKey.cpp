#include "platform/unace/AceKey.h"

#include <bit>
#include <vector>

namespace zud::unace {
namespace {

constexpr std::size_t kBlockWords = 16;
constexpr std::size_t kBlockBytes = 4 * kBlockWords;
using State = std::array<uint32_t, 5>;

void compress(State& state, const uint32_t* block) {
  std::array<uint32_t, 80> w;
  for (std::size_t t = 0; t < kBlockWords; ++t) w[t] = block[t];
  for (std::size_t t = kBlockWords; t < w.size(); ++t) w[t] = w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16];
  auto [a, b, c, d, e] = state;
  for (std::size_t t = 0; t < w.size(); ++t) {
    uint32_t f;
    uint32_t k;
    if (t < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (t < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (t < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    const uint32_t next = std::rotl(a, 5) + f + e + k + w[t];
    e = d;
    d = c;
    c = std::rotl(b, 30);
    b = a;
    a = next;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

}  // namespace

AceKey aceKey(std::string_view password) {
  // The message: the password, a 0x80 byte, zeros up to two words before the end of a block, the bit count.
  const std::size_t blocks = (password.size() + 1 + 8 + kBlockBytes - 1) / kBlockBytes;
  std::vector<uint32_t> words(blocks * kBlockWords, 0);
  const auto putByte = [&](std::size_t index, uint8_t value) {
    words[index / 4] |= uint32_t{value} << (8 * (index % 4));
  };
  for (std::size_t i = 0; i < password.size(); ++i) putByte(i, static_cast<uint8_t>(password[i]));
  putByte(password.size(), 0x80);
  const uint64_t bits = uint64_t{password.size()} * 8;
  words[words.size() - 2] = static_cast<uint32_t>(bits >> 32);
  words[words.size() - 1] = static_cast<uint32_t>(bits);

  State state = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  for (std::size_t block = 0; block < blocks; ++block) compress(state, words.data() + block * kBlockWords);

  AceKey key;
  for (std::size_t i = 0; i < state.size(); ++i)
    for (std::size_t byte = 0; byte < 4; ++byte)
      key[4 * i + byte] = static_cast<uint8_t>(state[i] >> (24 - 8 * byte));
  return key;
}

}  // namespace zud::unace
