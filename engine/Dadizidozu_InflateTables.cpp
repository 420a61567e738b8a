// Building inflate's decode tables.
#include "engine/Dadizidozu_InflateTables.h"

#include <algorithm>


namespace zud::inflate_tables {

namespace {

// Length codes 257..287 and distance codes 0..31 (RFC 1951); the last two of each stand for nothing.
constexpr uint16_t kLengthBases[31] = {3,  4,  5,  6,  7,  8,  9,  10,  11,  13,  15,  17,  19,  23, 27, 31,
                                       35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258, 0,  0};
constexpr uint8_t kLengthExtras[31] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,         2,        2,
                                       3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0, kNoSymbol, kNoSymbol};
constexpr uint16_t kDistanceBases[32] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,   33,
                                         49,   65,   97,   129,  193,  257,   385,   513,   769, 1025, 1537,
                                         2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 0,   0};
constexpr uint8_t kDistanceExtras[32] = {0,  0,  0,  0,  1,  1,  2,  2,  3,         3,        4,
                                         4,  5,  5,  6,  6,  7,  7,  8,  8,         9,        9,
                                         10, 10, 11, 11, 12, 12, 13, 13, kNoSymbol, kNoSymbol};

constexpr unsigned kMaxCodeLength = 15;

uint32_t symbolEntry(const Alphabet& alphabet, unsigned symbol, unsigned bits) {
  if (symbol < alphabet.simpleCount) {
    if (symbol == 256) return kEndOfBlock | bits;
    return (uint32_t{symbol} << 16) | kLiteral | bits;
  }
  const unsigned index = symbol - alphabet.simpleCount;
  if (alphabet.extras[index] == kNoSymbol) return kInvalid | bits;
  return (uint32_t{alphabet.bases[index]} << 16) | (uint32_t{alphabet.extras[index]} << 8) | bits;
}

unsigned reverseBits(unsigned code, unsigned length) {
  unsigned reversed = 0;
  for (unsigned i = 0; i < length; ++i, code >>= 1) reversed = (reversed << 1) | (code & 1);
  return reversed;
}

}  // namespace

const Alphabet kLiteralLengths{257, kLengthBases, kLengthExtras};
const Alphabet kDistances{0, kDistanceBases, kDistanceExtras};
const Alphabet kCodeLengths{19, nullptr, nullptr};

CodeSet buildTable(const uint8_t* lengths, unsigned count, const Alphabet& alphabet, uint32_t* table,
                   unsigned capacity, unsigned& rootBits, bool buildIncomplete) {
  unsigned lengthCount[kMaxCodeLength + 1] = {};
  for (unsigned s = 0; s < count; ++s) ++lengthCount[lengths[s]];
  lengthCount[0] = 0;
  unsigned minLength = 0, maxLength = 0;
  for (unsigned len = 1; len <= kMaxCodeLength; ++len) {
    if (lengthCount[len] == 0) continue;
    if (minLength == 0) minLength = len;
    maxLength = len;
  }
  if (maxLength == 0) {
    rootBits = 1;
    table[0] = table[1] = kInvalid;
    return CodeSet::kEmpty;
  }

  int left = 1;  // code patterns not yet taken at the current length
  for (unsigned len = 1; len <= kMaxCodeLength; ++len) {
    left = 2 * left - static_cast<int>(lengthCount[len]);
    if (left < 0) return CodeSet::kOversubscribed;
  }
  const CodeSet result = (left > 0 && maxLength > 1) ? CodeSet::kIncomplete : CodeSet::kBuilt;
  if (result == CodeSet::kIncomplete && !buildIncomplete) return result;

  // The symbols in canonical order: by code length, equal lengths by value.
  uint16_t sorted[288];
  unsigned offset[kMaxCodeLength + 2] = {};
  for (unsigned len = 1; len <= kMaxCodeLength; ++len) offset[len + 1] = offset[len] + lengthCount[len];
  for (unsigned s = 0; s < count; ++s)
    if (lengths[s] != 0) sorted[offset[lengths[s]]++] = static_cast<uint16_t>(s);
  const unsigned symbols = offset[kMaxCodeLength];

  const unsigned root = std::clamp(rootBits, minLength, maxLength);
  const unsigned rootSize = 1u << root;
  if (rootSize > capacity) return CodeSet::kTooLarge;
  std::fill(table, table + rootSize, kInvalid);
  unsigned used = rootSize;

  unsigned code = 0, codeLength = minLength;
  unsigned subPrefix = ~0u, subStart = 0, subWidth = 0;
  for (unsigned i = 0; i < symbols; ++i) {
    const unsigned symbol = sorted[i];
    const unsigned len = lengths[symbol];
    code <<= len - codeLength;
    codeLength = len;
    const unsigned reversed = reverseBits(code++, len);
    if (len <= root) {
      const uint32_t entry = symbolEntry(alphabet, symbol, len);
      for (unsigned slot = reversed; slot < rootSize; slot += 1u << len) table[slot] = entry;
    } else {
      const unsigned prefix = reversed & (rootSize - 1);
      if (prefix != subPrefix) {
        // The narrowest subtable that the codes of this prefix fill, up to the longest code.
        subWidth = len - root;
        int room = 1 << subWidth;
        while (subWidth + root < maxLength) {
          room -= static_cast<int>(lengthCount[subWidth + root]);
          if (room <= 0) break;
          ++subWidth;
          room <<= 1;
        }
        if (used + (1u << subWidth) > capacity) return CodeSet::kTooLarge;
        subStart = used;
        used += 1u << subWidth;
        std::fill(table + subStart, table + used, kInvalid);
        table[prefix] = (subStart << 16) | kSubtable | (subWidth << 8) | root;
        subPrefix = prefix;
      }
      const uint32_t entry = symbolEntry(alphabet, symbol, len - root);
      for (unsigned slot = reversed >> root; slot < (1u << subWidth); slot += 1u << (len - root))
        table[subStart + slot] = entry;
    }
    --lengthCount[len];
  }
  rootBits = root;
  return result;
}

}  // namespace zud::inflate_tables
