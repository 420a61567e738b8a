// ACE's prefix codes: a table decoder built from code widths, and the transmission of the widths
// themselves (a small code for width deltas with runs of zeros).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/unace/AceBitReader.h"

namespace zud::unace {

class HuffmanTable {
 public:
  // Throws ACE_CRC_ERROR when the widths exceed `maxWidth` or over-subscribe the code space.
  void build(std::span<const uint8_t> widths, unsigned maxWidth);

  unsigned decode(BitReader& in) const {
    const Entry entry = table_[in.peek(maxWidth_)];
    if (!entry.assigned) fail(ACE_CRC_ERROR);  // a code the table does not assign
    in.skip(entry.width);
    return entry.symbol;
  }

 private:
  struct Entry {
    uint16_t symbol;
    uint8_t width;
    bool assigned;
  };
  std::vector<Entry> table_;
  unsigned maxWidth_ = 0;
};

// Reads the widths of `numCodes` codes (at most `maxWidth` bits each) and builds `table` from them.
void readCodeWidths(BitReader& in, unsigned maxWidth, unsigned numCodes, HuffmanTable& table);

}  // namespace zud::unace
