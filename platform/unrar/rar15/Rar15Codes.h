// The fixed codes of RAR 1.5 data. The format has no code tables in the stream: the decoder picks
// one of a few fixed Huffman codes by the running averages of what it decoded so far.
#pragma once

#include <array>
#include <cstdint>

#include "platform/unrar/lz/BitReader.h"
#include "platform/unrar/lz/HuffmanTable.h"

namespace zud::rar15 {

// A short prefix code (up to 8 bits) whose code values are fixed by the format rather than
// canonical: the selectors of the short matches.
class ShortCode {
 public:
  struct Code {
    uint8_t bits;
    uint8_t length;
  };
  // Codes[i] is the code of symbol i.
  template <std::size_t N>
  explicit constexpr ShortCode(const std::array<Code, N>& codes) {
    for (std::size_t symbol = 0; symbol < N; ++symbol) {
      const unsigned shift = 8 - codes[symbol].length;
      const unsigned first = static_cast<unsigned>(codes[symbol].bits) << shift;
      for (unsigned low = 0; low < (1u << shift); ++low)
        table_[first | low] = static_cast<uint8_t>(symbol << 4 | codes[symbol].length);
    }
  }
  // The next symbol; needs 8 bits available. Every 8-bit value starts one of the codes.
  unsigned decode(lz::BitReader& reader) const {
    const uint8_t entry = table_[reader.peek(8)];
    reader.drop(entry & 0xF);
    return entry >> 4;
  }

 private:
  std::array<uint8_t, 256> table_{};
};

struct FixedCodes {
  // Literals, distances and flags: five codes of 257 symbols from flat to steep.
  std::array<lz::HuffmanTable, 5> bytes;
  // Match lengths: two codes of 256 symbols.
  std::array<lz::HuffmanTable, 2> lengths;
};

// Built once, shared by every decoder.
const FixedCodes& fixedCodes();

// The selectors of the short matches: by the running average of the selectors (below 37 or not)
// and by the state of the format's alternative coding, which a stream can switch on and off.
const ShortCode& shortMatchCode(bool highAverage, bool alternative);

}  // namespace zud::rar15
