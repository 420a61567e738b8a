// The length and short-distance codes that RAR 2.0 and RAR 2.9 data share: the extra bits each code
// is followed by, the bases that follow from them, and the length bonus of long distances.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zud::lz {

// Each base is the previous one plus the values its extra bits cover.
template <std::size_t N>
constexpr std::array<uint32_t, N> basesOf(const std::array<uint8_t, N>& bits) {
  std::array<uint32_t, N> bases{};
  for (std::size_t i = 1; i < N; ++i) bases[i] = bases[i - 1] + (1u << bits[i - 1]);
  return bases;
}

inline constexpr std::array<uint8_t, 28> kLengthBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                                        2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
inline constexpr std::array<uint8_t, 8> kShortBits = {2, 2, 3, 4, 5, 6, 6, 6};
inline constexpr auto kLengthBase = basesOf(kLengthBits);
inline constexpr auto kShortBase = basesOf(kShortBits);
static_assert(kLengthBase[27] == 224 && kShortBase[7] == 192);

// Longer distances make short matches worthless, so their lengths are sent reduced.
inline uint32_t distanceBonus(uint32_t distance) {
  return (distance >= 0x2000 ? 1 : 0) + (distance >= 0x40000 ? 1 : 0);
}

}  // namespace zud::lz
