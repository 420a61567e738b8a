#include "platform/unace/AceHuffman.h"

#include <numeric>
#include <utility>
#include <cstdio>
#include <cstdlib>

namespace zud::unace {
namespace {

constexpr unsigned kWidthCodeMaxWidth = 7;
constexpr unsigned kZeroRunMinimum = 4;

// Codes are handed out shortest first in the order a descending quicksort leaves the widths in, so
// equal widths follow this sort's tie order, not the canonical one: the pivot is the range's last
// width, the partition stops once the two scans meet, and a range of two is ordered by one compare.
void sortDescending(std::vector<uint8_t>& width, std::vector<uint16_t>& symbol, int left, int right) {
  const auto swap = [&](int a, int b) {
    std::swap(width[a], width[b]);
    std::swap(symbol[a], symbol[b]);
  };
  const uint8_t pivot = width[right];
  int low = left;
  int high = right;
  do {
    while (width[low] > pivot) ++low;
    while (width[high] < pivot) --high;
    if (low <= high) swap(low++, high--);
  } while (low < high);
  if (left + 1 < high) sortDescending(width, symbol, left, high);
  else if (left < high && width[left] < width[high]) swap(left, high);
  if (low + 1 < right) sortDescending(width, symbol, low, right);
  else if (low < right && width[low] < width[right]) swap(low, right);
}

}  // namespace

void HuffmanTable::build(std::span<const uint8_t> widths, unsigned maxWidth) {
  std::vector<uint8_t> sortedWidth(widths.begin(), widths.end());
  std::vector<uint16_t> symbol(widths.size());
  std::iota(symbol.begin(), symbol.end(), uint16_t{0});
  if (!widths.empty()) sortDescending(sortedWidth, symbol, 0, static_cast<int>(widths.size()) - 1);

  maxWidth_ = maxWidth;
  table_.assign(std::size_t{1} << maxWidth, Entry{0, 0, false});
  std::size_t used = 0;
  while (used < sortedWidth.size() && sortedWidth[used] != 0) ++used;
  if (used > 0 && sortedWidth[0] > maxWidth) fail(ACE_CRC_ERROR);
  if (used == 1) {
    // A code of one symbol takes no bits at all.
    table_.assign(table_.size(), Entry{symbol[0], 0, true});
    return;
  }
  static int tableNo = 0;
  if (widths.size() > 100) { if (getenv("PERMTABLE") && atoi(getenv("PERMTABLE")) == tableNo) {
    // PERM: symbols in assignment order
    std::vector<int> perm; const char* q = getenv("PERM");
    while (*q) { perm.push_back(strtol(q, (char**)&q, 10)); if (*q == ',') ++q; }
    for (std::size_t k = 0; k < perm.size(); ++k) { symbol[used - 1 - k] = perm[k]; sortedWidth[used - 1 - k] = widths[perm[k]]; }
  } ++tableNo; }
  std::size_t next = 0;
  for (std::size_t i = used; i-- > 0;) {
    const std::size_t span = std::size_t{1} << (maxWidth - sortedWidth[i]);
    if (table_.size() - next < span) fail(ACE_CRC_ERROR);
    for (std::size_t k = 0; k < span; ++k) table_[next + k] = Entry{symbol[i], sortedWidth[i], true};
    next += span;
  }
}

void readCodeWidths(BitReader& in, unsigned maxWidth, unsigned numCodes, HuffmanTable& table) {
  unsigned count = in.read(9) + 1;
  if (count > numCodes) count = numCodes;
  const unsigned lowerWidth = in.read(4);
  const unsigned upperWidth = in.read(4);

  std::vector<uint8_t> widthCodeWidths(upperWidth + 1);
  for (auto& w : widthCodeWidths) w = static_cast<uint8_t>(in.read(3));
  HuffmanTable widthCode;
  widthCode.build(widthCodeWidths, kWidthCodeMaxWidth);

  // Each symbol is the step from the previous width, modulo upperWidth; upperWidth itself starts a
  // run of zero steps.
  std::vector<uint8_t> widths(numCodes, 0);
  unsigned previous = 0;
  for (unsigned i = 0; i < count;) {
    const unsigned step = widthCode.decode(in);
    if (step < upperWidth) {
      previous = (previous + step) % upperWidth;
      widths[i++] = static_cast<uint8_t>(previous);
    } else {
      for (unsigned run = in.read(4) + kZeroRunMinimum; run > 0 && i < count; --run)
        widths[i++] = static_cast<uint8_t>(previous);
    }
  }
  for (auto& w : widths)
    if (w != 0) w = static_cast<uint8_t>(w + lowerWidth);
  // Only the transmitted widths take part in the sort: the order of ties depends on its range.
  if (getenv("ACE_DUMP")) { fprintf(stderr, "W %u %u %u %u", count, numCodes, lowerWidth, upperWidth); for (auto w : widthCodeWidths) fprintf(stderr, " %u", w); fprintf(stderr, " :"); for (unsigned i = 0; i < count; ++i) fprintf(stderr, " %u", widths[i]); fprintf(stderr, "\n"); }
  table.build(std::span(widths).first(count), maxWidth);
}

}  // namespace zud::unace
