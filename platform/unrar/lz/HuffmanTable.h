// Canonical Huffman decoding table built from code lengths (0 = symbol unused, 1..15 bits). Codes are
// assigned in order of length, then of symbol, the shorter codes taking the smaller values.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/unrar/lz/BitReader.h"

namespace zud::lz {

class HuffmanTable {
 public:
  static constexpr unsigned kMaxLength = 15;
  static constexpr unsigned kMaxSymbols = 512;

  // False when the lengths describe more codes than the code space holds (damaged data). A table with
  // unused code values is accepted; reading one of them fails in `decode`.
  bool build(std::span<const uint8_t> lengths);

  // The next symbol, or -1 for a code that the table does not assign. Needs 15 bits available.
  // The symbol that the next bits (left-aligned in `bits`) start with when its code is short enough
  // for the fast table, and the code's length; -1 otherwise. Needs kFastBits bits available.
  int peekShort(uint64_t bits, unsigned& length) const {
    const uint16_t entry = fast_[bits >> (64 - kFastBits)];
    length = entry & kLengthMask;
    return length != 0 ? entry >> kSymbolShift : -1;
  }

  int decode(BitReader& reader) const {
    const uint16_t entry = fast_[reader.peek(kFastBits)];
    if (entry & kLengthMask) {
      reader.drop(entry & kLengthMask);
      return entry >> kSymbolShift;
    }
    return decodeLong(reader);
  }

 private:
  // A fast-table entry holds the symbol above the code length; length 0 sends the lookup to
  // `decodeLong` (a code longer than kFastBits, or an unassigned value).
  static constexpr unsigned kFastBits = 10;
  static constexpr unsigned kSymbolShift = 4;
  static constexpr uint16_t kLengthMask = 0xF;

  int decodeLong(BitReader& reader) const;

  std::array<uint16_t, 1u << kFastBits> fast_{};
  // Per length: one past the last code, left-aligned to kMaxLength bits; the first code; the index
  // of its symbol in `sorted_`.
  std::array<uint32_t, kMaxLength + 1> limit_{};
  std::array<uint32_t, kMaxLength + 1> first_{};
  std::array<uint16_t, kMaxLength + 1> offset_{};
  std::array<uint16_t, kMaxSymbols> sorted_{};
};

}  // namespace zud::lz
