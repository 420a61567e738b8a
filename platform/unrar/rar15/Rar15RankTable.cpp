#include "platform/unrar/rar15/Rar15RankTable.h"

namespace zud::rar15 {

void RankTable::fill(const std::array<uint8_t, 256>& values) {
  for (unsigned i = 0; i < 256; ++i) entries_[i] = static_cast<uint16_t>(values[i] << 8);
  firstOfCount_.fill(0);
}

void RankTable::spreadCounts() {
  for (unsigned i = 0; i < 256; ++i) {
    const unsigned count = 7 - i / 32;
    entries_[i] = static_cast<uint16_t>((entries_[i] & 0xFF00) | count);
  }
  firstOfCount_.fill(0);
  for (unsigned count = 0; count < 7; ++count) firstOfCount_[count] = static_cast<uint16_t>((7 - count) * 32);
}

uint8_t RankTable::take(unsigned rank, unsigned limit) {
  if ((entries_[rank] & 0xFF) >= limit) spreadCounts();
  const uint16_t entry = entries_[rank];
  // The first entry of the same count gives way; the value takes its place with one more use, which
  // makes it the last entry of the next higher count. That place is never after `rank`.
  const unsigned first = firstOfCount_[entry & 0xFF]++;
  entries_[rank] = entries_[first];
  entries_[first] = static_cast<uint16_t>(entry + 1);
  return static_cast<uint8_t>(entry >> 8);
}

}  // namespace zud::rar15
