// Inflate's decode tables: canonical Huffman codes of RFC 1951 turned into a root table indexed by the next
// bits of the stream (first bit lowest) and subtables for the codes longer than the root.
#pragma once

#include <cstdint>

namespace zud::inflate_tables {

// A table entry is one 32-bit word: bits 0-7 the bits the entry consumes at its level, a length or distance
// code's extra bits included; bits 8-11 the bits of the code itself, which its extra bits follow (for
// entries without extra bits the same count as bits 0-7), or the width of a linked subtable; bits 12-15 the
// kind; bits 16-31 the literal byte, the base value or the index of the subtable.
constexpr uint32_t kInvalid = 0x1000;
constexpr uint32_t kSubtable = 0x2000;
constexpr uint32_t kEndOfBlock = 0x4000;
constexpr uint32_t kLiteral = 0x8000;

inline unsigned entryBits(uint32_t entry) { return entry & 0xFF; }
inline unsigned entryCodeBits(uint32_t entry) { return (entry >> 8) & 0xF; }
inline unsigned entrySubtableBits(uint32_t entry) { return (entry >> 8) & 0xF; }
inline unsigned entryValue(uint32_t entry) { return entry >> 16; }

// The literal, base or symbol of an entry plus its extra bits, from the bits that start with its code.
inline unsigned symbolValue(uint32_t entry, uint64_t bits) {
  const uint64_t consumed = bits & ((uint64_t{1} << entryBits(entry)) - 1);
  return entryValue(entry) + static_cast<unsigned>(consumed >> entryCodeBits(entry));
}

// The root widths of the three kinds of table, and the room each needs. A table is its root of
// 2^root entries plus one subtable for every root entry whose codes are longer than the root, as wide
// as the longest of those codes beyond the root. Only complete codes are built (and the fixed
// distance code, 32 entries). The room is the largest total over every complete set of code lengths
// of at most 15 bits for the alphabet's symbol count, found by a count over the code-length
// sequences in canonical order (the same count gives 852 entries for 286 symbols and 592 for 30
// symbols with roots of 9 and 6 bits, the bounds zlib's inflate states for its own tables). The roots are
// wider than those, so that nearly every code of a block is found in one look-up:
//   literal/length codes: 288 symbols, root 10 bits: 1334 entries;
//   distance codes: 32 symbols, root 8 bits: 402 entries;
//   code-length codes: 19 symbols of at most 7 bits, root 7 bits: 128 entries, no subtables.
// The root keeps its width when every code is shorter (short codes repeat in it), so the decoder masks
// by a constant. It widens only for a code set whose shortest code is longer than the root, which only an
// incomplete set can have: a complete code of 288 or 32 symbols has a code of at most 8 or 5 bits.
constexpr unsigned kLiteralRootBits = 10;
constexpr unsigned kDistanceRootBits = 8;
constexpr unsigned kCodeLengthRootBits = 7;
constexpr unsigned kLiteralTableSize = 1334;
constexpr unsigned kDistanceTableSize = 402;
constexpr unsigned kCodeLengthTableSize = 128;
static_assert(kLiteralRootBits == 10 && kLiteralTableSize == 1334, "count the literal table's room again");
static_assert(kDistanceRootBits == 8 && kDistanceTableSize == 402, "count the distance table's room again");
static_assert(kCodeLengthTableSize == 1u << kCodeLengthRootBits, "7-bit codes under a 7-bit root need no subtables");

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
