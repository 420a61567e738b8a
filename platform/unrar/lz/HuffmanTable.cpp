/*
 * Turns code lengths into a two-level decoder. `build` numbers the codes by length and lists their
 * symbols in `sorted_`, then spreads the short codes over `fast_`; `decodeLong` finds the longer
 * ones by comparing against `limit_`.
 */
#include "platform/unrar/lz/HuffmanTable.h"

#include <algorithm>

namespace zud::lz {

bool HuffmanTable::build(std::span<const uint8_t> lengths) {
  if (lengths.size() > kMaxSymbols) return false;
  std::array<uint16_t, kMaxLength + 1> count{};
  for (const uint8_t length : lengths) {
    if (length > kMaxLength) return false;
    ++count[length];
  }
  count[0] = 0;

  uint32_t code = 0;
  uint16_t index = 0;
  for (unsigned length = 1; length <= kMaxLength; ++length) {
    first_[length] = code;
    offset_[length] = index;
    code += count[length];
    index += count[length];
    if (code > (1u << length)) return false;
    // Lengths {1, 2, 2} give limits 1 << 14 = 16384 and 4 << 13 = 32768; a length without codes
    // repeats the limit before it.
    limit_[length] = code << (kMaxLength - length);
    code <<= 1;
  }

  std::array<uint16_t, kMaxLength + 1> next = offset_;
  for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol)
    if (lengths[symbol] != 0) sorted_[next[lengths[symbol]]++] = static_cast<uint16_t>(symbol);

  fast_.fill(0);
  for (unsigned length = 1; length <= kFastBits; ++length) {
    for (unsigned i = 0; i < count[length]; ++i) {
      const uint32_t value = first_[length] + i;
      const uint16_t entry = static_cast<uint16_t>((sorted_[offset_[length] + i] << kSymbolShift) | length);
      const unsigned spread = kFastBits - length;
      // Every index that starts with the code gets its entry: 3-bit code 5 fills 640 to 767.
      std::fill_n(&fast_[value << spread], std::size_t{1} << spread, entry);
    }
  }
  return true;
}

int HuffmanTable::decodeLong(BitReader& reader) const {
  const uint32_t bits = reader.peek(kMaxLength);
  // Shorter codes were already answered by `fast_`, so the bits are at or above limit_[kFastBits].
  for (unsigned length = kFastBits + 1; length <= kMaxLength; ++length) {
    if (bits < limit_[length]) {
      // Codes of one length follow those of the next shorter one without a gap, so `value` is at
      // least first_[length] here.
      const uint32_t value = bits >> (kMaxLength - length);
      reader.drop(length);
      return sorted_[offset_[length] + (value - first_[length])];
    }
  }
  // Nothing is dropped for an unassigned code.
  return -1;
}

}  // namespace zud::lz
