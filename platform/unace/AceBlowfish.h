// The Blowfish block cipher on 64-bit blocks held as two 32-bit halves, with either the standard initial
// S-boxes or ACE's, whose first S-box differs from the standard one in three entries.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace zud::unace {

inline constexpr unsigned kBlowfishRounds = 16;
using BlowfishSBoxes = std::array<std::array<uint32_t, 256>, 4>;

// The standard initial state (AceBlowfishTables.cpp).
extern const std::array<uint32_t, kBlowfishRounds + 2> kBlowfishInitialP;
extern const BlowfishSBoxes kBlowfishInitialS;

enum class BlowfishSBoxVariant { kStandard, kAce };

class Blowfish {
 public:
  // `key` holds 1 to 72 bytes.
  Blowfish(std::span<const uint8_t> key, BlowfishSBoxVariant variant);

  void encrypt(uint32_t& left, uint32_t& right) const;
  void decrypt(uint32_t& left, uint32_t& right) const;

 private:
  uint32_t mix(uint32_t half) const {
    return ((s_[0][half >> 24] + s_[1][(half >> 16) & 0xFF]) ^ s_[2][(half >> 8) & 0xFF]) + s_[3][half & 0xFF];
  }

  std::array<uint32_t, kBlowfishRounds + 2> p_;
  BlowfishSBoxes s_;
};

}  // namespace zud::unace
