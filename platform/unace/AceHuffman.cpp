#include "platform/unace/AceHuffman.h"

#include <algorithm>
#include <vector>

#include "platform/unace/AceResult.h"

namespace zud::unace {
namespace {

constexpr unsigned kWidthCodeMaxWidth = 7;
constexpr unsigned kZeroRunMinimum = 4;

// One sort item: the width in the high half, the symbol in the low half, so a swap moves both.
using Item = uint32_t;
constexpr unsigned widthOf(Item item) { return item >> 16; }

// What the sort below does to a range of equal widths, without comparing them: each partition reverses
// the range and stops in its middle (shared by both halves when the length is odd).
template <typename T>
void arrangeEqual(T* item, int left, int right) {
  while (left + 1 < right) {
    int low = left;
    int high = right;
    do std::swap(item[low++], item[high--]);
    while (low < high);
    arrangeEqual(item, left, high);
    left = low;
  }
}

// That arrangement depends on the length alone: it is worked out once per length and then applied as a
// permutation (the long runs of unused symbols make this the sort's most common case).
void applyEqualArrangement(Item* item, int left, int right) {
  thread_local std::vector<std::vector<uint16_t>> byLength;
  const auto length = static_cast<std::size_t>(right - left + 1);
  if (byLength.size() <= length) byLength.resize(length + 1);
  std::vector<uint16_t>& order = byLength[length];
  if (order.empty()) {
    order.resize(length);
    for (std::size_t i = 0; i < length; ++i) order[i] = static_cast<uint16_t>(i);
    arrangeEqual(order.data(), 0, static_cast<int>(length) - 1);
  }
  std::array<Item, HuffmanTable::kMaxSymbols> before;
  std::copy_n(item + left, length, before.begin());
  for (std::size_t i = 0; i < length; ++i) item[left + i] = before[order[i]];
}

// Codes are handed out shortest first in the order a descending quicksort leaves the widths in, so
// equal widths follow this sort's tie order, not the canonical one: the pivot is the range's last
// width, the partition stops once the two scans meet, and a range of two is ordered by one compare.
void sortDescending(Item* item, int left, int right) {
  while (true) {
    // Items of the pivot's width lie in [equal, above): the compares need no shifts.
    const Item equal = item[right] & ~Item{0xFFFF};
    const Item above = equal + 0x10000;
    int differing = left;
    while (differing < right && item[differing] - equal < 0x10000) ++differing;
    if (differing == right) {
      // Unused symbols get no code, so the order among them does not matter.
      if (equal != 0) applyEqualArrangement(item, left, right);
      return;
    }
    int low = left;
    int high = right;
    do {
      while (item[low] >= above) ++low;
      // Mostly unused symbols lie below the pivot: they are stepped over four at a time. An item the
      // scan stops at lies at `left` or above (the pivot, or one swapped there), so the single steps
      // after the quick ones stay inside the range.
      while (high - 3 >= left &&
             std::max(std::max(item[high], item[high - 1]), std::max(item[high - 2], item[high - 3])) < equal)
        high -= 4;
      while (item[high] < equal) --high;
      if (low <= high) std::swap(item[low++], item[high--]);
    } while (low < high);
    // The two ranges may share one item, so the left one goes first.
    if (left + 1 < high) sortDescending(item, left, high);
    else if (left < high && widthOf(item[left]) < widthOf(item[high])) std::swap(item[left], item[high]);
    if (low + 1 >= right) {
      if (low < right && widthOf(item[low]) < widthOf(item[right])) std::swap(item[low], item[right]);
      return;
    }
    left = low;
  }
}

}  // namespace

int HuffmanTable::build(std::span<const uint8_t> widths, unsigned maxWidth) {
  ACE_CHECK(widths.size() <= kMaxSymbols && maxWidth <= kMaxWidth, ACE_CRC_ERROR);
  if (widths.size() == builtCount_ && maxWidth == builtMaxWidth_ &&
      std::equal(widths.begin(), widths.end(), builtWidths_.begin()))
    return ACE_OK;
  builtCount_ = kNotBuilt;
  ACE_TRY(assignCodes(widths, maxWidth));
  std::copy(widths.begin(), widths.end(), builtWidths_.begin());
  builtCount_ = widths.size();
  builtMaxWidth_ = maxWidth;
  return ACE_OK;
}

int HuffmanTable::assignCodes(std::span<const uint8_t> widths, unsigned maxWidth) {
  std::array<Item, kMaxSymbols> item;
  const int count = static_cast<int>(widths.size());
  for (int i = 0; i < count; ++i) item[i] = Item{widths[i]} << 16 | static_cast<Item>(i);
  if (count > 0) sortDescending(item.data(), 0, count - 1);

  int used = 0;
  while (used < count && widthOf(item[used]) != 0) ++used;
  ACE_CHECK(used == 0 || widthOf(item[0]) <= maxWidth, ACE_CRC_ERROR);
  if (used < 2) {
    // A code of one symbol, or of none (then the first in the sort's order), still takes one bit.
    if (used == 0 && count > 0) applyEqualArrangement(item.data(), 0, count - 1);
    tableBits_ = 1;
    const auto symbol = static_cast<uint16_t>(count > 0 ? item[0] & 0xFFFF : 0);
    table_[0] = table_[1] = Entry{symbol, 1};
    return ACE_OK;
  }
  // The table is indexed by as many bits as the longest code has.
  tableBits_ = used > 0 ? widthOf(item[0]) : 0;
  const std::size_t size = std::size_t{1} << tableBits_;
  std::size_t next = 0;
  for (int i = used; i-- > 0;) {
    const auto width = static_cast<uint8_t>(widthOf(item[i]));
    const std::size_t span = std::size_t{1} << (tableBits_ - width);
    ACE_CHECK(size - next >= span, ACE_CRC_ERROR);
    std::fill_n(table_.begin() + next, span, Entry{static_cast<uint16_t>(item[i] & 0xFFFF), width});
    next += span;
  }
  std::fill(table_.begin() + next, table_.begin() + size, Entry{kUnassigned, 0});
  return ACE_OK;
}

int readCodeWidths(BitReader& in, unsigned maxWidth, unsigned numCodes, HuffmanTable& table) {
  const unsigned count = std::min(in.read(9) + 1, numCodes);
  const unsigned lowerWidth = in.read(4);
  const unsigned upperWidth = in.read(4);

  std::array<uint8_t, 16> widthCodeWidths;
  for (unsigned i = 0; i <= upperWidth; ++i) widthCodeWidths[i] = static_cast<uint8_t>(in.read(3));
  HuffmanTable widthCode;
  ACE_TRY(widthCode.build(std::span(widthCodeWidths).first(upperWidth + 1), kWidthCodeMaxWidth));

  // Each symbol is the step from the previous width, modulo upperWidth; upperWidth itself starts a
  // run of the previous width. A width other than 0 is sent less lowerWidth.
  std::array<uint8_t, HuffmanTable::kMaxSymbols> widths;
  unsigned previous = 0;
  uint8_t width = 0;
  for (unsigned i = 0; i < count;) {
    const unsigned step = widthCode.decode(in);
    ACE_CHECK(step <= upperWidth, ACE_CRC_ERROR);
    if (step < upperWidth) {
      previous += step;
      if (previous >= upperWidth) previous -= upperWidth;
      width = static_cast<uint8_t>(previous == 0 ? 0 : previous + lowerWidth);
      widths[i++] = width;
    } else {
      const unsigned run = std::min(in.read(4) + kZeroRunMinimum, count - i);
      std::fill_n(widths.begin() + i, run, width);
      i += run;
    }
  }
  // Only the transmitted widths take part in the sort: the order of ties depends on its range.
  return table.build(std::span(widths).first(count), maxWidth);
}

}  // namespace zud::unace
