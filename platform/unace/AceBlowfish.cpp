#include "platform/unace/AceBlowfish.h"

#include <utility>

namespace zud::unace {
namespace {

// ACE's first S-box: the standard one but for these entries.
constexpr std::pair<unsigned, uint32_t> kAceFirstSBoxChanges[] = {
    {48, 0x2DA9C55D},
    {51, 0x9B87901E},
    {139, 0x412C7279},
};

}  // namespace

Blowfish::Blowfish(std::span<const uint8_t> key, BlowfishSBoxVariant variant)
    : p_(kBlowfishInitialP), s_(kBlowfishInitialS) {
  if (variant == BlowfishSBoxVariant::kAce)
    for (const auto& [index, value] : kAceFirstSBoxChanges) s_[0][index] = value;

  // The key, repeated as often as needed and read most significant byte first, is mixed into the P-array;
  // then the state is replaced, pair by pair, with the encryption of the previous pair.
  std::size_t next = 0;
  for (auto& p : p_) {
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
      word = word << 8 | key[next];
      next = (next + 1) % key.size();
    }
    p ^= word;
  }
  uint32_t left = 0;
  uint32_t right = 0;
  const auto replace = [&](uint32_t* pair) {
    encrypt(left, right);
    pair[0] = left;
    pair[1] = right;
  };
  for (std::size_t i = 0; i < p_.size(); i += 2) replace(&p_[i]);
  for (auto& box : s_)
    for (std::size_t i = 0; i < box.size(); i += 2) replace(&box[i]);
}

void Blowfish::encrypt(uint32_t& left, uint32_t& right) const {
  for (unsigned round = 0; round < kBlowfishRounds; round += 2) {
    left ^= p_[round];
    right ^= mix(left) ^ p_[round + 1];
    left ^= mix(right);
  }
  left ^= p_[kBlowfishRounds];
  right ^= p_[kBlowfishRounds + 1];
  std::swap(left, right);
}

void Blowfish::decrypt(uint32_t& left, uint32_t& right) const {
  for (unsigned round = kBlowfishRounds + 1; round > 1; round -= 2) {
    left ^= p_[round];
    right ^= mix(left) ^ p_[round - 1];
    left ^= mix(right);
  }
  left ^= p_[1];
  right ^= p_[0];
  std::swap(left, right);
}

}  // namespace zud::unace
