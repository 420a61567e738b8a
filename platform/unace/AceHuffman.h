// ACE's prefix codes: a table decoder built from code widths, and the transmission of the widths
// themselves (a small code for width deltas with runs of zeros).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/unace/AceBitReader.h"

namespace zud::unace {

class HuffmanTable {
 public:
  static constexpr unsigned kMaxWidth = 11;
  static constexpr std::size_t kMaxSymbols = 512;

  // What decode() returns for a code the table does not assign; callers check their symbols' range.
  static constexpr uint16_t kUnassigned = kMaxSymbols;

  HuffmanTable() { table_[0] = Entry{kUnassigned, 0}; }

  // ACE_CRC_ERROR when the widths exceed `maxWidth` or over-subscribe the code space.
  int build(std::span<const uint8_t> widths, unsigned maxWidth);

  [[gnu::always_inline]] unsigned decode(BitReader& in) const {
    const Entry entry = table_[in.peek(tableBits_)];
    in.skip(entry.width);
    return entry.symbol;
  }

 private:
  int assignCodes(std::span<const uint8_t> widths, unsigned maxWidth);

  struct Entry {
    uint16_t symbol;
    uint8_t width;
  };
  // Filled by build() up to 1 << tableBits_; left uninitialised beyond, as clearing it costs more than
  // decoding a small entry.
  std::array<Entry, std::size_t{1} << kMaxWidth> table_;
  unsigned tableBits_ = 0;
  // The widths the table was last built from: blocks often repeat their codes.
  std::array<uint8_t, kMaxSymbols> builtWidths_;
  std::size_t builtCount_ = kNotBuilt;
  unsigned builtMaxWidth_ = 0;
  static constexpr std::size_t kNotBuilt = SIZE_MAX;
};

// Reads the widths of at most `numCodes` codes (at most `maxWidth` bits each) and builds `table`;
// ACE_CRC_ERROR for widths that make no code.
int readCodeWidths(BitReader& in, unsigned maxWidth, unsigned numCodes, HuffmanTable& table);

}  // namespace zud::unace
