/*
 * Expands compact descriptions of the format's constant codes into lookup tables. The canonical
 * ones go through `tableOf` into a single `FixedCodes` that `fixedCodes` builds on first use,
 * while the selector codes are computed at compile time. The decoder asks for a table again at
 * each symbol, because its averages move as it decodes.
 */
#include "platform/unrar/rar15/Rar15Codes.h"

#include <span>
#include <vector>

namespace zud::rar15 {
namespace {

// Each code is given by the number of codes of each length from 1 to 12 bits; symbols take the
// lengths in order, the shortest first.
using LengthCounts = std::array<uint16_t, 12>;

// Each row adds up to 257 symbols and fills the code space exactly. In the first, symbols 0 to 7
// get 4 bits and 8 to 15 get 5.
constexpr std::array<LengthCounts, 5> kByteCodes = {{
    {0, 0, 0, 8, 8, 8, 9, 0, 0, 0, 0, 224},
    {0, 0, 0, 0, 4, 40, 16, 16, 4, 0, 47, 130},
    {0, 0, 0, 0, 2, 5, 46, 64, 116, 24, 0, 0},
    {0, 0, 0, 0, 0, 2, 14, 202, 33, 6, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 255, 2, 0, 0, 0},
}};
constexpr std::array<LengthCounts, 2> kLengthCodes = {{
    {0, 2, 1, 2, 2, 4, 5, 4, 4, 8, 0, 224},
    {0, 0, 5, 2, 2, 4, 5, 4, 4, 8, 2, 220},
}};

lz::HuffmanTable tableOf(const LengthCounts& counts) {
  std::vector<uint8_t> lengths;
  for (unsigned length = 1; length <= counts.size(); ++length) lengths.insert(lengths.end(), counts[length - 1], static_cast<uint8_t>(length));
  lz::HuffmanTable table;
  // The result can be ignored because no constant row oversubscribes the code space or exceeds 12
  // bits.
  table.build(lengths);
  return table;
}

FixedCodes buildCodes() {
  FixedCodes codes;
  for (std::size_t i = 0; i < kByteCodes.size(); ++i) codes.bytes[i] = tableOf(kByteCodes[i]);
  for (std::size_t i = 0; i < kLengthCodes.size(); ++i) codes.lengths[i] = tableOf(kLengthCodes[i]);
  return codes;
}

using Code = ShortCode::Code;
// Selectors 0..8 are lengths 2..10 at a recent short distance, 9 the last match again, 10..13 one
// of the four last distances, 14 a long distance, which only the alternative coding has.
constexpr ShortCode kLowAverage(std::array<Code, 14>{{{0x00, 1}, {0x05, 3}, {0x0d, 4}, {0x0e, 4}, {0x1e, 5}, {0x3e, 6}, {0x7e, 7},
                                  {0xfe, 8}, {0xff, 8}, {0x0c, 4}, {0x08, 4}, {0x12, 5}, {0x26, 6}, {0x27, 6}}});
// Selector 14 needs room, so selector 1 gives up the 3-bit code 101 for 1010 and leaves 1011 to
// selector 14.
constexpr ShortCode kLowAverageAlternative(std::array<Code, 15>{{{0x00, 1}, {0x0a, 4}, {0x0d, 4}, {0x0e, 4},
                                                                  {0x1e, 5}, {0x3e, 6}, {0x7e, 7}, {0xfe, 8},
                                                                  {0xff, 8}, {0x0c, 4}, {0x08, 4}, {0x12, 5},
                                                                  {0x26, 6}, {0x27, 6}, {0x0b, 4}}});
// Selector 0 grows to 2 bits here so that selectors 2 to 8 become shorter; 9 to 13 keep their
// codes.
constexpr ShortCode kHighAverage(std::array<Code, 14>{{{0x00, 2}, {0x02, 3}, {0x03, 3}, {0x05, 3}, {0x0d, 4}, {0x0e, 4}, {0x1e, 5},
                                   {0x3e, 6}, {0x3f, 6}, {0x0c, 4}, {0x08, 4}, {0x12, 5}, {0x26, 6}, {0x27, 6}}});
// Here selector 3 is the one that splits 101 with selector 14.
constexpr ShortCode kHighAverageAlternative(std::array<Code, 15>{{{0x00, 2}, {0x02, 3}, {0x03, 3}, {0x0a, 4},
                                                                   {0x0d, 4}, {0x0e, 4}, {0x1e, 5}, {0x3e, 6},
                                                                   {0x3f, 6}, {0x0c, 4}, {0x08, 4}, {0x12, 5},
                                                                   {0x26, 6}, {0x27, 6}, {0x0b, 4}}});

}  // namespace

const FixedCodes& fixedCodes() {
  // Initialisation of a local static runs once even when several threads arrive together, and
  // later calls return the same object.
  static const FixedCodes codes = buildCodes();
  return codes;
}

const ShortCode& shortMatchCode(bool highAverage, bool alternative) {
  if (highAverage) return alternative ? kHighAverageAlternative : kHighAverage;
  return alternative ? kLowAverageAlternative : kLowAverage;
}

}  // namespace zud::rar15
