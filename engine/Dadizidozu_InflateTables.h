// Inflate's decode tables: canonical Huffman codes of RFC 1951 turned into a root table indexed by the next
// bits of the stream (first bit lowest) and subtables for the codes longer than the root.
#pragma once

#include <cstdint>

namespace zud::inflate_tables {

// A table entry is one 32-bit word: bits 0-7 the bits the entry consumes at its level, bits 8-11 the extra
// bits of a length or distance base (or the width of a linked subtable), bits 12-15 the kind, bits 16-31
// the literal byte, the base value or the index of the subtable.
constexpr uint32_t kInvalid = 0x1000;
constexpr uint32_t kSubtable = 0x2000;
constexpr uint32_t kEndOfBlock = 0x4000;
constexpr uint32_t kLiteral = 0x8000;

inline unsigned entryBits(uint32_t entry) { return entry & 0xFF; }
inline unsigned entryExtra(uint32_t entry) { return (entry >> 8) & 0xF; }
inline unsigned entryValue(uint32_t entry) { return entry >> 16; }

// Room for every table that a complete code can need (at most 288 or 32 symbols of up to 15 bits).
constexpr unsigned kLiteralTableSize = 2048;
constexpr unsigned kDistanceTableSize = 1024;
constexpr unsigned kCodeLengthTableSize = 128;

enum class CodeSet {
  kBuilt,           // complete, or a single code of one bit
  kIncomplete,      // fewer codes than the lengths allow (longest code above one bit); built only on request
  kOversubscribed,  // more codes than the lengths allow; nothing built
  kEmpty,           // every length 0; the table decodes nothing but invalid codes
  kTooLarge,        // the tables need more room than `capacity`; the table is unusable
};

// The symbols of one alphabet: those below `simpleCount` are literals (256 of a literal/length alphabet
// is the end of block), the others take base values and extra-bit counts from the two lists, where an
// extra count of kNoSymbol marks a code that stands for nothing.
struct Alphabet {
  unsigned simpleCount;
  const uint16_t* bases;
  const uint8_t* extras;
};
constexpr uint8_t kNoSymbol = 99;

extern const Alphabet kLiteralLengths;
extern const Alphabet kDistances;
extern const Alphabet kCodeLengths;

// Builds the table for `count` code lengths. `rootBits` goes in as the wanted root width and comes out as
// the width built.
CodeSet buildTable(const uint8_t* lengths, unsigned count, const Alphabet& alphabet, uint32_t* table,
                   unsigned capacity, unsigned& rootBits, bool buildIncomplete = false);

}  // namespace zud::inflate_tables
