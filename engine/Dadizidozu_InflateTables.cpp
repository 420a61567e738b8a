// Building inflate's decode tables.
#include "engine/Dadizidozu_InflateTables.h"

#include <algorithm>
#include <array>
#include <cstring>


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
    if (symbol == 256) return kEndOfBlock | (bits << 8) | bits;
    return (uint32_t{symbol} << 16) | kLiteral | (bits << 8) | bits;
  }
  const unsigned index = symbol - alphabet.simpleCount;
  if (alphabet.extras[index] == kNoSymbol) return kInvalid | bits;
  return (uint32_t{alphabet.bases[index]} << 16) | (bits << 8) | (bits + alphabet.extras[index]);
}

// Bytes with their bits in reverse order: a code is looked up by its bits in stream order, first bit lowest.
constexpr auto kReversedBytes = [] {
  std::array<uint8_t, 256> reversed{};
  for (unsigned byte = 0; byte < 256; ++byte)
    for (unsigned bit = 0; bit < 8; ++bit)
      if (byte & (1u << bit)) reversed[byte] |= static_cast<uint8_t>(0x80u >> bit);
  return reversed;
}();

unsigned reverseBits(unsigned code, unsigned length) {
  const unsigned reversed16 = (unsigned{kReversedBytes[code & 0xFF]} << 8) | kReversedBytes[(code >> 8) & 0xFF];
  return reversed16 >> (16 - length);
}

}  // namespace

const Alphabet kLiteralLengths{257, kLengthBases, kLengthExtras};
const Alphabet kDistances{0, kDistanceBases, kDistanceExtras};
const Alphabet kCodeLengths{19, nullptr, nullptr};

CodeSet buildTable(const uint8_t* lengths, unsigned count, const Alphabet& alphabet, uint32_t* table,
                   unsigned capacity, unsigned& rootBits, bool buildIncomplete) {
  // The symbols are counted and sorted in four runs side by side, each over a quarter of them: neighbouring
  // symbols mostly share a length, and with one run each step would wait for the counter the last one wrote.
  constexpr unsigned kParts = 4;
  const unsigned partSize = (count + kParts - 1) / kParts;
  auto forEachSymbol = [&](auto&& step) {
    for (unsigned i = 0; i < partSize; ++i)
      for (unsigned part = 0; part < kParts; ++part)
        if (const unsigned s = part * partSize + i; s < count) step(part, s);
  };
  unsigned partCount[kParts][kMaxCodeLength + 1] = {};
  forEachSymbol([&](unsigned part, unsigned s) { ++partCount[part][lengths[s]]; });
  unsigned lengthCount[kMaxCodeLength + 1] = {};
  for (unsigned len = 1; len <= kMaxCodeLength; ++len)
    for (unsigned part = 0; part < kParts; ++part) lengthCount[len] += partCount[part][len];
  unsigned minLength = 0, maxLength = 0;
  for (unsigned len = 1; len <= kMaxCodeLength; ++len) {
    if (lengthCount[len] == 0) continue;
    if (minLength == 0) minLength = len;
    maxLength = len;
  }
  if (maxLength == 0) {
    if ((1u << rootBits) > capacity) return CodeSet::kTooLarge;
    std::fill(table, table + (1u << rootBits), kInvalid);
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
  // Unused symbols go after the others, where nothing reads them.
  uint16_t sorted[288];
  unsigned partOffset[kParts][kMaxCodeLength + 1];
  unsigned next = 0;
  for (unsigned len = 1; len <= kMaxCodeLength; ++len)
    for (unsigned part = 0; part < kParts; ++part) {
      partOffset[part][len] = next;
      next += partCount[part][len];
    }
  const unsigned symbols = next;
  for (unsigned part = 0; part < kParts; ++part) {
    partOffset[part][0] = next;
    next += partCount[part][0];
  }
  forEachSymbol([&](unsigned part, unsigned s) { sorted[partOffset[part][lengths[s]]++] = static_cast<uint16_t>(s); });

  const unsigned root = std::max(rootBits, minLength);
  const unsigned rootSize = 1u << root;
  if (rootSize > capacity) return CodeSet::kTooLarge;
  // The root grows with the codes, shortest first: while it is as wide as the codes placed so far, each
  // of them has one entry; widening it by a bit copies it into its upper half, which repeats every code
  // for the new bit. Entries no code reaches keep the mark of the first width.
  unsigned width = minLength;
  std::fill(table, table + (1u << width), kInvalid);
  unsigned i = 0;  // the next symbol in `sorted`
  unsigned code = 0;
  for (unsigned len = minLength; len <= root; ++len, code <<= 1) {
    for (; width < len; ++width) std::memcpy(table + (1u << width), table, sizeof *table << width);
    for (const unsigned end = i + lengthCount[len]; i < end; ++i)
      table[reverseBits(code++, len)] = symbolEntry(alphabet, sorted[i], len);
  }

  // The longer codes, in subtables behind the root.
  unsigned used = rootSize;
  unsigned codeLength = root + 1;
  unsigned subPrefix = ~0u, subStart = 0, subWidth = 0;
  for (; i < symbols; ++i) {
    const unsigned symbol = sorted[i];
    const unsigned len = lengths[symbol];
    code <<= len - codeLength;
    codeLength = len;
    const unsigned reversed = reverseBits(code++, len);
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
      if (result == CodeSet::kIncomplete) std::fill(table + subStart, table + used, kInvalid);
      table[prefix] = (subStart << 16) | kSubtable | (subWidth << 8) | root;
      subPrefix = prefix;
    }
    const uint32_t entry = symbolEntry(alphabet, symbol, len - root);
    for (unsigned slot = reversed >> root; slot < (1u << subWidth); slot += 1u << (len - root))
      table[subStart + slot] = entry;
    --lengthCount[len];
  }
  rootBits = root;
  return result;
}

}  // namespace zud::inflate_tables
