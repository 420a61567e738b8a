// Hand-built deflate streams that pin the inflater's behaviour on the edges of the format and on damaged
// data: what it writes, which message it raises, and what of the output survives an error.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/engine/DeflateWriter.h"
#include "tests/support/Bytes.h"
#include "tests/support/DecoderHarness.h"

namespace zud::test {
namespace {

using namespace deflate;

std::vector<uint8_t> fromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::vector<uint8_t> pattern(std::size_t size) {
  std::vector<uint8_t> data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = uint8_t(i * 7 + i / 251);
  return data;
}

// Literal/length lengths with 'a' one bit; end of block takes one bit, or two when a further symbol of
// two bits follows.
std::vector<uint8_t> literalLengths(unsigned count, std::vector<unsigned> twoBitSymbols) {
  std::vector<uint8_t> lengths(count, 0);
  lengths['a'] = 1;
  lengths[256] = twoBitSymbols.empty() ? 1 : 2;
  for (unsigned s : twoBitSymbols) lengths[s] = 2;
  return lengths;
}

// One dynamic block: 'a' (1 bit), end of block and `lengthSymbol` (2 bits each), distance lengths as
// given (`lengthSymbol` 256 adds none); `body` writes the codes.
std::vector<uint8_t> dynamicBlock(
    unsigned literalCount, unsigned lengthSymbol, std::vector<uint8_t> distances,
    const std::function<void(BitWriter&, const DynamicCode&, const DynamicCode&)>& body) {
  BitWriter w;
  std::vector<uint8_t> lit = literalLengths(
      literalCount, lengthSymbol == 256 ? std::vector<unsigned>{} : std::vector<unsigned>{lengthSymbol});
  std::vector<uint8_t> all = lit;
  all.insert(all.end(), distances.begin(), distances.end());
  dynamicHeader(w, true, literalCount, static_cast<unsigned>(distances.size()), plainLengths(all));
  body(w, DynamicCode(lit), DynamicCode(distances));
  return w.bytes();
}

struct Case {
  const char* name;
  std::function<std::vector<uint8_t>()> stream;
  std::size_t declaredSize;  // the entry's uncompressed size
  int error;
  std::vector<uint8_t> output;
  std::vector<int32_t> writes;
};

std::vector<Case> cases() {
  std::vector<Case> table;
  table.push_back({"final fixed block holding only the end of block",
                   [] {
                     return std::vector<uint8_t>{0x03, 0x00};
                   },
                   0,
                   0,
                   {},
                   {}});
  table.push_back({"stored block of length 0 then a fixed block",
                   [] {
                     BitWriter w;
                     storedBlock(w, false, {});
                     blockHeader(w, true, 1);
                     fixedSymbol(w, 'x');
                     fixedSymbol(w, 256);
                     return w.bytes();
                   },
                   1,
                   0,
                   toBytes("x"),
                   {1}});
  table.push_back({"stored NLEN not the complement drops the pending window",
                   [] {
                     BitWriter w;
                     storedBlock(w, false, toBytes("abc"));
                     blockHeader(w, true, 0);
                     w.alignToByte().bits(1, 16).bits(0, 16).byte('z');
                     return w.bytes();
                   },
                   4,
                   Err_msgs::BadBlock,
                   {},
                   {}});
  table.push_back({"block type 3",
                   [] {
                     return std::vector<uint8_t>{0x07, 0x00};
                   },
                   10,
                   Err_msgs::BadBlock,
                   {},
                   {}});
  table.push_back({"short stored blocks read from bytes already in the bit buffer",
                   [] {
                     BitWriter w;
                     blockHeader(w, false, 1);
                     fixedSymbol(w, 256);
                     storedBlock(w, false, toBytes("q"));
                     storedBlock(w, true, toBytes("rs"));
                     return w.bytes();
                   },
                   1000,
                   0,
                   toBytes("qrs"),
                   {3}});
  table.push_back({"two fixed blocks, and a fixed block after a dynamic one",
                   [] {
                     BitWriter w;
                     for (char c : {'a', 'b'}) {
                       blockHeader(w, false, 1);
                       fixedSymbol(w, uint8_t(c));
                       fixedSymbol(w, 256);
                     }
                     std::vector<uint8_t> lit = literalLengths(257, {});
                     std::vector<uint8_t> all = lit;
                     all.push_back(0);
                     dynamicHeader(w, false, 257, 1, plainLengths(all));
                     DynamicCode(lit).put(w, 'a');
                     DynamicCode(lit).put(w, 256);
                     blockHeader(w, true, 1);
                     fixedSymbol(w, 'c');
                     fixedMatch(w, 3, 1);
                     fixedSymbol(w, 256);
                     return w.bytes();
                   },
                   7,
                   0,
                   toBytes("abaccc"
                           "c"),
                   {7}});
  table.push_back({"code-length code with three codes of one bit",
                   [] {
                     BitWriter w;
                     blockHeader(w, true, 2);
                     w.bits(0, 5).bits(0, 5).bits(0, 4).bits(1, 3).bits(1, 3).bits(1, 3).bits(0, 3);
                     return w.bytes();
                   },
                   10,
                   Err_msgs::IncompleteCodeSet,
                   {},
                   {}});
  table.push_back({"incomplete literal/length code",
                   [] {
                     std::vector<uint8_t> lit = literalLengths(257, {});
                     lit[256] = 3;
                     BitWriter w;
                     std::vector<uint8_t> all = lit;
                     all.push_back(1);
                     dynamicHeader(w, true, 257, 1, plainLengths(all));
                     return w.bytes();
                   },
                   10,
                   Err_msgs::IncompleteCodeSet,
                   {},
                   {}});
  table.push_back({"every literal/length length 0",
                   [] {
                     BitWriter w;
                     dynamicHeader(w, true, 257, 1, {{18, 127}, {18, 127}, {17, 1}});
                     return w.bytes();
                   },
                   10,
                   Err_msgs::IncompleteCodeSet,
                   {},
                   {}});
  table.push_back({"first code-length symbol 16 repeats the length 0",
                   [] {
                     BitWriter w;
                     std::vector<uint8_t> lit = literalLengths(257, {});
                     std::vector<CodeLengthSymbol> symbols{{16, 0}};  // lengths 0, 1 and 2 are 0
                     for (unsigned s = 3; s < 257; ++s) symbols.emplace_back(lit[s], 0);
                     symbols.emplace_back(0, 0);
                     dynamicHeader(w, true, 257, 1, symbols);
                     DynamicCode(lit).put(w, 'a');
                     DynamicCode(lit).put(w, 256);
                     return w.bytes();
                   },
                   1,
                   0,
                   toBytes("a"),
                   {1}});
  table.push_back({"repeat code running past the total",
                   [] {
                     BitWriter w;
                     std::vector<CodeLengthSymbol> symbols = plainLengths(literalLengths(257, {}));
                     symbols.emplace_back(17, 0);
                     dynamicHeader(w, true, 257, 1, symbols);
                     return w.bytes();
                   },
                   10,
                   Err_msgs::IncompleteCodeSet,
                   {},
                   {}});
  table.push_back({"288 literal/length and 32 distance codes declared, all used codes valid",
                   [] {
                     return dynamicBlock(288, 257, std::vector<uint8_t>(32, 5),
                                         [](BitWriter& w, const DynamicCode& lit, const DynamicCode& dist) {
                                           lit.put(w, 'a');
                                           lit.put(w, 257);  // length 3
                                           dist.put(w, 0);   // distance 1
                                           lit.put(w, 256);
                                         });
                   },
                   4,
                   0,
                   toBytes("aaaa"),
                   {4}});
  table.push_back({"length code 286",
                   [] {
                     return dynamicBlock(288, 286, {1},
                                         [](BitWriter& w, const DynamicCode& lit, const DynamicCode&) {
                                           lit.put(w, 'a');
                                           lit.put(w, 286);
                                         });
                   },
                   10,
                   Err_msgs::IncompleteCodeSet,
                   {},
                   {}});
  table.push_back({"distance code 30",
                   [] {
                     std::vector<uint8_t> distances(32, 5);
                     return dynamicBlock(257 + 1, 257, distances,
                                         [](BitWriter& w, const DynamicCode& lit, const DynamicCode& dist) {
                                           lit.put(w, 'a');
                                           lit.put(w, 257);
                                           dist.put(w, 30);
                                         });
                   },
                   10,
                   Err_msgs::IncompleteCodeSet,
                   {},
                   {}});
  table.push_back({"single distance code of one bit",
                   [] {
                     return dynamicBlock(258, 257, {1},
                                         [](BitWriter& w, const DynamicCode& lit, const DynamicCode& dist) {
                                           lit.put(w, 'a');
                                           lit.put(w, 257);
                                           dist.put(w, 0);
                                           lit.put(w, 256);
                                         });
                   },
                   4,
                   0,
                   toBytes("aaaa"),
                   {4}});
  table.push_back({"no distance codes in a block of literals",
                   [] {
                     return dynamicBlock(257, 256, {0},
                                         [](BitWriter& w, const DynamicCode& lit, const DynamicCode&) {
                                           lit.put(w, 'a');
                                           lit.put(w, 256);
                                         });
                   },
                   1,
                   0,
                   toBytes("a"),
                   {1}});
  table.push_back({"a match in a block without distance codes",
                   [] {
                     return dynamicBlock(258, 257, {0},
                                         [](BitWriter& w, const DynamicCode& lit, const DynamicCode&) {
                                           lit.put(w, 'a');
                                           lit.put(w, 257);
                                           w.bits(0, 8);
                                         });
                   },
                   10,
                   Err_msgs::IncompleteCodeSet,
                   {},
                   {}});
  table.push_back({"distance beyond the output in a dynamic block",
                   [] {
                     return dynamicBlock(258, 257, {0, 1},
                                         [](BitWriter& w, const DynamicCode& lit, const DynamicCode& dist) {
                                           lit.put(w, 'a');
                                           lit.put(w, 257);
                                           dist.put(w, 1);  // distance 2
                                           lit.put(w, 256);
                                         });
                   },
                   10,
                   Err_msgs::IncompleteCodeSet,
                   {},
                   {}});
  table.push_back({"distance beyond the output in a fixed block",
                   [] {
                     BitWriter w;
                     blockHeader(w, true, 1);
                     fixedSymbol(w, 'a');
                     fixedMatch(w, 3, 2);
                     fixedSymbol(w, 256);
                     return w.bytes();
                   },
                   10,
                   Err_msgs::BadBlock,
                   {},
                   {}});
  table.push_back({"invalid length code 286 in a fixed block",
                   [] {
                     BitWriter w;
                     blockHeader(w, true, 1);
                     fixedSymbol(w, 286);
                     return w.bytes();
                   },
                   10,
                   Err_msgs::BadBlock,
                   {},
                   {}});
  table.push_back({"length 258 at distance 1",
                   [] {
                     BitWriter w;
                     blockHeader(w, true, 1);
                     fixedSymbol(w, 'a');
                     fixedMatch(w, 258, 1);
                     fixedSymbol(w, 256);
                     return w.bytes();
                   },
                   259,
                   0,
                   std::vector<uint8_t>(259, 'a'),
                   {259}});
  {
    std::vector<uint8_t> expected = pattern(32760);
    for (int i = 0; i < 20; ++i) expected.push_back(expected[expected.size() - 10]);
    table.push_back({"a copy across the end of the window",
                     [] {
                       BitWriter w;
                       storedBlock(w, false, pattern(32760));
                       blockHeader(w, true, 1);
                       fixedMatch(w, 20, 10);
                       fixedSymbol(w, 256);
                       return w.bytes();
                     },
                     32780,
                     0,
                     expected,
                     {32768, 12}});
  }
  table.push_back({"stream cut short keeps the output of the completed blocks",
                   [] {
                     BitWriter w;
                     storedBlock(w, false, toBytes("hello"));
                     blockHeader(w, true, 1);
                     fixedSymbol(w, 'x');
                     return w.bytes();
                   },
                   6,
                   Err_msgs::BadBlock,
                   toBytes("hello"),
                   {5}});
  table.push_back(
      {"no compressed data at all", [] { return std::vector<uint8_t>{}; }, 5, Err_msgs::BadBlock, {}, {}});
  table.push_back({"output beyond the declared size",
                   [] {
                     BitWriter w;
                     storedBlock(w, false, toBytes("ab"));
                     blockHeader(w, true, 1);
                     fixedSymbol(w, 'c');
                     fixedMatch(w, 258, 1);
                     fixedSymbol(w, 256);
                     return w.bytes();
                   },
                   100,
                   Err_msgs::BadBlock,
                   toBytes("ab"),
                   {2}});
  table.push_back({"stored block beyond the declared size",
                   [] {
                     BitWriter w;
                     storedBlock(w, true, toBytes("abcdef"));
                     return w.bytes();
                   },
                   5,
                   Err_msgs::BadBlock,
                   {},
                   {}});
  {
    // The block that fails has already written one full window; nothing of the window's older
    // content may follow it.
    std::vector<uint8_t> expected = pattern(30000);
    expected.resize(32768, expected.back());
    table.push_back({"failure after a window write inside the failing block",
                     [] {
                       BitWriter w;
                       storedBlock(w, false, pattern(30000));
                       blockHeader(w, true, 1);
                       for (int i = 0; i < 11; ++i) fixedMatch(w, 258, 1);
                       fixedSymbol(w, 286);
                       return w.bytes();
                     },
                     40000,
                     Err_msgs::BadBlock,
                     expected,
                     {32768}});
  }
  {
    // The same two windows on: both had filled, so both are out.
    std::vector<uint8_t> expected = pattern(30000);
    expected.resize(65536, expected.back());
    table.push_back({"failure after two window writes inside the failing block",
                     [] {
                       BitWriter w;
                       storedBlock(w, false, pattern(30000));
                       blockHeader(w, true, 1);
                       for (int i = 0; i < 140; ++i) fixedMatch(w, 258, 1);
                       fixedSymbol(w, 286);
                       return w.bytes();
                     },
                     80000,
                     Err_msgs::BadBlock,
                     expected,
                     {32768, 32768}});
  }
  {
    // A completed block that filled one window: only what followed that window is dropped.
    std::vector<uint8_t> expected = pattern(40000);
    expected.resize(32768);
    table.push_back({"stored NLEN not the complement after a full window",
                     [] {
                       BitWriter w;
                       storedBlock(w, false, pattern(40000));
                       blockHeader(w, true, 0);
                       w.alignToByte().bits(1, 16).bits(0, 16).byte('z');
                       return w.bytes();
                     },
                     50000,
                     Err_msgs::BadBlock,
                     expected,
                     {32768}});
  }
  {
    // The declared size ends just behind the first window: a match may not run past it.
    std::vector<uint8_t> expected = pattern(30000);
    expected.resize(32768, expected.back());
    table.push_back({"match past a declared size just behind the window",
                     [] {
                       BitWriter w;
                       storedBlock(w, false, pattern(30000));
                       blockHeader(w, true, 1);
                       for (int i = 0; i < 30; ++i) fixedMatch(w, 258, 1);
                       fixedSymbol(w, 256);
                       return w.bytes();
                     },
                     32800,
                     Err_msgs::BadBlock,
                     expected,
                     {32768}});
  }
  {
    // The declared size ends just behind the fourth window, where a match that crosses the window's end
    // may run on before the windows are written: it may not run past the declared size either.
    std::vector<uint8_t> expected;
    for (int i = 0; i < 3; ++i) {
      const std::vector<uint8_t> block = pattern(43000);
      expected.insert(expected.end(), block.begin(), block.end());
    }
    expected.resize(4 * 32768, expected.back());
    table.push_back({"match past a declared size just behind the fourth window",
                     [] {
                       BitWriter w;
                       for (int i = 0; i < 3; ++i) storedBlock(w, false, pattern(43000));
                       blockHeader(w, true, 1);
                       for (int i = 0; i < 30; ++i) fixedMatch(w, 258, 1);
                       fixedSymbol(w, 256);
                       return w.bytes();
                     },
                     4 * 32768 + 32,
                     Err_msgs::BadBlock,
                     expected,
                     {32768, 32768, 32768, 32768}});
  }
  table.push_back({"valid 18-byte stream whose last distance code is short",
                   [] { return fromHex("15e6810dc0300cc330dccaff9f904d39dd4c"); },
                   4,
                   0,
                   toBytes("aaaa"),
                   {4}});
  table.push_back({"valid 19-byte stream whose last distance code is short",
                   [] { return fromHex("15e6810dc0300cc330dccaff9f904d39dd0026"); },
                   11,
                   0,
                   std::vector<uint8_t>(11, 'a'),
                   {11}});
  table.push_back({"bits past the end consumed by a code",
                   [] {
                     std::vector<uint8_t> stream = fromHex("15e6810dc0300cc330dccaff9f904d39dd4c");
                     stream.pop_back();
                     return stream;
                   },
                   4,
                   Err_msgs::BadBlock,
                   {},
                   {}});
  return table;
}

TEST(InflateStreams, CraftedStreamTable) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const DecodeResult result = decodeEntry(8, c.stream(), c.declaredSize);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.writes, c.writes);
  }
}

}  // namespace
}  // namespace zud::test
