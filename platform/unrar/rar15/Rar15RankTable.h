// A self-organising table of RAR 1.5 data: 256 byte values, each with a use count, kept in order of
// falling count. The stream sends a value's rank in the table instead of the value, so frequent
// values get small ranks and short codes; each use moves the value up past the others of its count.
#pragma once

#include <array>
#include <cstdint>

namespace zud::rar15 {

class RankTable {
 public:
  // The values in the given order, all with a count of 0.
  void fill(const std::array<uint8_t, 256>& values);
  // The value at `rank` (0..255); its count grows by one. Once the count of the value asked for has
  // reached `limit`, the counts are first spread anew by rank (see spreadCounts).
  uint8_t take(unsigned rank, unsigned limit);
  // Counts from 7 for the first 32 ranks down to 0 for the last 32, the values staying in place.
  void spreadCounts();

 private:
  // value << 8 | count, highest counts first.
  std::array<uint16_t, 256> entries_{};
  // For each count, the rank of the first entry with that count; the entries of count c lie between
  // firstOfCount_[c] and firstOfCount_[c - 1].
  std::array<uint16_t, 256> firstOfCount_{};
};

}  // namespace zud::rar15
