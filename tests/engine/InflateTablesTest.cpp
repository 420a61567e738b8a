// Inflate's decode tables: every code of a set leads to its own symbol; the room of the tables, counted
// again from the way the tables are built and filled to the last entry by the code that needs the most.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/Dadizidozu_InflateTables.h"

namespace zud::test {
namespace {

using namespace inflate_tables;

// A random set of code lengths for `count` symbols: a complete code of at most `maxBits` bits and at
// least three codes (an incomplete one when `drop` leaves out its last code), on randomly chosen symbols.
std::vector<uint8_t> randomLengths(std::mt19937& random, unsigned count, unsigned maxBits, bool drop) {
  std::vector<uint8_t> leaves{1, 2, 2};
  const unsigned goal = 3 + random() % (count - 2);
  for (unsigned tries = 0; leaves.size() < goal && tries < 10000; ++tries) {
    uint8_t& leaf = leaves[random() % leaves.size()];
    if (leaf == maxBits) continue;
    ++leaf;
    leaves.push_back(leaf);
  }
  if (drop) leaves.pop_back();
  std::vector<uint8_t> lengths(count, 0);
  std::vector<unsigned> symbols(count);
  for (unsigned s = 0; s < count; ++s) symbols[s] = s;
  std::shuffle(symbols.begin(), symbols.end(), random);
  for (std::size_t i = 0; i < leaves.size(); ++i) lengths[symbols[i]] = leaves[i];
  return lengths;
}

// The codes the format gives the lengths: by length, then by symbol, counting up.
std::vector<unsigned> canonicalCodes(const std::vector<uint8_t>& lengths) {
  unsigned lengthCount[16] = {}, nextCode[16] = {};
  for (uint8_t len : lengths) ++lengthCount[len];
  lengthCount[0] = 0;
  for (unsigned len = 1, code = 0; len < 16; ++len) nextCode[len] = code = (code + lengthCount[len - 1]) << 1;
  std::vector<unsigned> codes(lengths.size());
  for (std::size_t s = 0; s < lengths.size(); ++s)
    if (lengths[s] != 0) codes[s] = nextCode[lengths[s]]++;
  return codes;
}

TEST(InflateTables, EveryCodeLeadsToItsSymbol) {
  struct Case {
    unsigned symbols, maxBits, rootBits;
    const Alphabet& alphabet;
    unsigned capacity;
    bool incomplete;
  };
  const Case cases[] = {{288, 15, kLiteralRootBits, kLiteralLengths, kLiteralTableSize, false},
                        {257, 15, kLiteralRootBits, kLiteralLengths, kLiteralTableSize, false},
                        {30, 15, kDistanceRootBits, kDistances, kDistanceTableSize, false},
                        {30, 15, 5, kDistances, kDistanceTableSize, true},
                        {19, 7, kCodeLengthRootBits, kCodeLengths, kCodeLengthTableSize, false}};
  std::mt19937 random(7);
  for (const Case& c : cases)
    for (int round = 0; round < 300; ++round) {
      const std::vector<uint8_t> lengths = randomLengths(random, c.symbols, c.maxBits, c.incomplete);
      std::vector<uint32_t> table(c.capacity);
      unsigned root = c.rootBits;
      ASSERT_EQ(buildTable(lengths.data(), c.symbols, c.alphabet, table.data(), c.capacity, root, true),
                c.incomplete ? CodeSet::kIncomplete : CodeSet::kBuilt);
      const std::vector<unsigned> codes = canonicalCodes(lengths);
      for (unsigned s = 0; s < c.symbols; ++s) {
        if (lengths[s] == 0) continue;
        // The code's bits in stream order, first bit lowest, followed by random bits.
        uint64_t bits = random() << lengths[s];
        for (unsigned i = 0; i < lengths[s]; ++i) bits |= uint64_t{(codes[s] >> (lengths[s] - 1 - i)) & 1} << i;
        uint32_t entry = table[bits & ((1u << root) - 1)];
        unsigned codeBits = lengths[s];
        if (entry & kSubtable) {
          codeBits -= entryBits(entry);
          bits >>= entryBits(entry);
          entry = table[entryValue(entry) + (bits & ((1u << entrySubtableBits(entry)) - 1))];
        }
        SCOPED_TRACE("symbol " + std::to_string(s) + " of " + std::to_string(c.symbols));
        if (s < c.alphabet.simpleCount) {
          EXPECT_EQ(entry & (kLiteral | kEndOfBlock | kInvalid | kSubtable), s == 256 ? kEndOfBlock : kLiteral);
          EXPECT_EQ(entryBits(entry), codeBits);
          EXPECT_EQ(entryCodeBits(entry), codeBits);
          EXPECT_EQ(entryValue(entry), s == 256 ? 0 : s);
          continue;
        }
        const unsigned index = s - c.alphabet.simpleCount;
        if (c.alphabet.extras[index] == kNoSymbol) {
          EXPECT_TRUE(entry & kInvalid);
          continue;
        }
        EXPECT_EQ(entryCodeBits(entry), codeBits);
        EXPECT_EQ(entryValue(entry), c.alphabet.bases[index]);
        EXPECT_EQ(entryBits(entry), codeBits + c.alphabet.extras[index]);
      }
    }
}

// The largest table a complete code of at most `symbols` lengths of at most `maxBits` bits needs under
// a root of `rootBits`. In canonical order the short codes fill the first root entries and the long
// codes fill the others one after another, each entry exactly; an entry whose longest code has M bits
// gets a subtable of 2^(M - root). Filling an entry costs the fewest codes when every code but the
// longest is as short as the order allows, so the count walks the entries, choosing each one's longest
// code, under the symbol limit. lengths() gives a code that needs that much.
class TableRoom {
 public:
  TableRoom(unsigned symbols, unsigned rootBits, unsigned maxBits)
      : symbols_(symbols), root_(rootBits), max_(maxBits) {
    const unsigned slots = 1u << root_;
    memo_.assign(std::size_t{slots + 1} * (max_ + 2) * (symbols_ + 1), kUnknown);
    choice_.assign(memo_.size(), 0);
    best_ = slots;
    for (unsigned open = 1; open <= slots; ++open) {
      const auto shortCodes = static_cast<unsigned>(std::popcount(slots - open));
      if (shortCodes > symbols_) continue;
      const int64_t sub = fill(open, root_ + 1, symbols_ - shortCodes);
      if (sub >= 0 && slots + sub > best_) {
        best_ = slots + sub;
        bestOpen_ = open;
      }
    }
  }

  int64_t entries() const { return best_; }

  std::vector<uint8_t> lengths() {
    std::vector<uint8_t> out;
    const unsigned slots = 1u << root_;
    for (unsigned bit = root_; bit-- > 0;)
      if ((slots - bestOpen_) & (1u << bit)) out.push_back(static_cast<uint8_t>(root_ - bit));
    unsigned open = bestOpen_, shortest = root_ + 1;
    auto left = static_cast<unsigned>(symbols_ - out.size());
    while (open > 0) {
      const unsigned longest = choice_[index(open, shortest, left)];
      const unsigned firstBit = shortest - root_;
      for (unsigned i = 1; i <= longest - root_; ++i)
        out.insert(out.end(), i < firstBit ? 1u << (firstBit - i) : 1u,
                   static_cast<uint8_t>(std::max(shortest, root_ + i)));
      out.push_back(static_cast<uint8_t>(longest));
      left -= cost(shortest, longest);
      shortest = longest;
      --open;
    }
    return out;
  }

 private:
  // Codes that fill one entry with lengths from `shortest` to `longest` bits, `longest` among them.
  unsigned cost(unsigned shortest, unsigned longest) const {
    const unsigned firstBit = shortest - root_;
    unsigned codes = 1;
    for (unsigned i = 1; i <= longest - root_; ++i) codes += i < firstBit ? 1u << (firstBit - i) : 1u;
    return codes;
  }

  // The largest sum of subtables for `open` entries filled by codes of at least `shortest` bits; -1
  // when `left` codes cannot fill them.
  int64_t fill(unsigned open, unsigned shortest, unsigned left) {
    if (open == 0) return 0;
    const std::size_t key = index(open, shortest, left);
    if (memo_[key] != kUnknown) return memo_[key];
    int64_t best = -1;
    for (unsigned longest = shortest; longest <= max_; ++longest) {
      const unsigned codes = cost(shortest, longest);
      if (codes > left) break;
      const int64_t rest = fill(open - 1, longest, left - codes);
      if (rest >= 0 && rest + (int64_t{1} << (longest - root_)) > best) {
        best = rest + (int64_t{1} << (longest - root_));
        choice_[key] = static_cast<uint8_t>(longest);
      }
    }
    return memo_[key] = best;
  }

  std::size_t index(unsigned open, unsigned shortest, unsigned left) const {
    return (std::size_t{open} * (max_ + 2) + shortest) * (symbols_ + 1) + left;
  }

  static constexpr int64_t kUnknown = -2;
  unsigned symbols_, root_, max_;
  int64_t best_ = 0;
  unsigned bestOpen_ = 0;
  std::vector<int64_t> memo_;
  std::vector<uint8_t> choice_;
};

TEST(InflateTables, TheRoomIsTheLargestAnyCompleteCodeNeeds) {
  struct Case {
    unsigned symbols, rootBits, maxBits;
    int64_t entries;
  };
  const Case cases[] = {
      {288, kLiteralRootBits, 15, kLiteralTableSize},
      {32, kDistanceRootBits, 15, kDistanceTableSize},
      {19, kCodeLengthRootBits, 7, kCodeLengthTableSize},
      {286, 9, 15, 852},  // the published bounds of zlib's inflate: the count agrees with them
      {30, 6, 15, 592},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TableRoom(c.symbols, c.rootBits, c.maxBits).entries(), c.entries) << c.symbols << " " << c.rootBits;
}

TEST(InflateTables, TheLargestCodeFillsTheRoomToTheLastEntry) {
  struct Case {
    unsigned symbols, rootBits;
    const Alphabet& alphabet;
    unsigned capacity;
  };
  const Case cases[] = {{288, kLiteralRootBits, kLiteralLengths, kLiteralTableSize},
                        {32, kDistanceRootBits, kDistances, kDistanceTableSize}};
  for (const Case& c : cases) {
    TableRoom room(c.symbols, c.rootBits, 15);
    std::vector<uint8_t> lengths = room.lengths();
    ASSERT_LE(lengths.size(), c.symbols);
    lengths.resize(c.symbols, 0);
    std::vector<uint32_t> table(c.capacity);
    unsigned root = c.rootBits;
    EXPECT_EQ(buildTable(lengths.data(), c.symbols, c.alphabet, table.data(), c.capacity, root), CodeSet::kBuilt);
    EXPECT_EQ(root, c.rootBits);
    root = c.rootBits;
    EXPECT_EQ(buildTable(lengths.data(), c.symbols, c.alphabet, table.data(), c.capacity - 1, root),
              CodeSet::kTooLarge)
        << "one entry less is too little";
  }
}

}  // namespace
}  // namespace zud::test
