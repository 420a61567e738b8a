// Explode: imploded entries (method 6). Shannon-Fano trees sent as compressed lists of code lengths
// decode literals, lengths and the high bits of distances into a sliding dictionary of 4 or 8 KB (flag
// bit 1); flag bit 2 adds the literal tree and raises the minimum match from 2 to 3.
#include <algorithm>
#include <array>
#include <vector>

#include "engine/Dadizidozu.h"

namespace zud {

namespace {

constexpr int32_t kEmptyLink = -1;
constexpr uint16_t kLargeDictionaryFlag = 0x02;
constexpr uint16_t kLiteralTreeFlag = 0x04;
constexpr unsigned kLookupBits = 10;
constexpr uint32_t kLookupSize = 1u << kLookupBits;

// A tree of n symbols: nodes n..2n-1 are internal, the root is 2n-1; a link below n is a leaf.
class ShannonFanoTree {
 public:
  explicit ShannonFanoTree(int32_t symbols)
      : symbols_(symbols), zero_(2 * symbols, kEmptyLink), one_(2 * symbols, kEmptyLink) {}

  int32_t symbols() const { return symbols_; }

  // Reads the tree's compressed list of code lengths and inserts the codes; false when the data ends.
  bool read(EntryDecoder& d) {
    struct Length {
      uint8_t bits;
      uint8_t value;
    };
    std::vector<Length> list;
    const int32_t groups = d.readBits(8);
    if (groups < 0) return false;
    for (int32_t g = 0; g <= groups; ++g) {
      const int32_t b = d.readBits(8);
      if (b < 0) return false;
      const int32_t count = (b >> 4) + 1;
      if (static_cast<int32_t>(list.size()) + count > symbols_)
        d.fail(Err_msgs::AmbiguousShannonFanoTree);
      for (int32_t i = 0; i < count; ++i)
        list.push_back({static_cast<uint8_t>((b & 0xF) + 1), static_cast<uint8_t>(list.size())});
    }
    std::sort(list.begin(), list.end(), [](const Length& a, const Length& b) {
      return a.bits != b.bits ? a.bits < b.bits : a.value < b.value;
    });
    // The longest codes get the lowest numbers; of equal lengths the greater value the lower number.
    uint16_t code = 0, increment = 0;
    unsigned lastBits = 0;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      code = static_cast<uint16_t>(code + increment);
      if (it->bits != lastBits) {
        lastBits = it->bits;
        increment = static_cast<uint16_t>(1u << (16 - lastBits));
      }
      insert(d, code >> (16 - it->bits), it->bits, it->value);
    }
    buildLookup();
    return true;
  }

  // The next symbol, its code read from the most significant bit; -1 when the data ends. The first
  // kLookupBits bits go through the look-up table, the rest of a longer code (and the last few bits of the
  // data) one bit at a time through the tree.
  int32_t decode(EntryDecoder& d) const {
    int32_t node = root();
    uint32_t next;
    if (d.peekBits(kLookupBits, next)) {
      const Step step = lookup_[next];
      if (step.link == kEmptyLink) d.fail(Err_msgs::AmbiguousShannonFanoTree);
      d.readBits(step.bits);
      if (step.link < symbols_) return step.link;
      node = step.link;
    }
    for (;;) {
      const int32_t bit = d.readBits(1);
      if (bit < 0) return -1;
      const int32_t link = bit ? one_[node] : zero_[node];
      if (link == kEmptyLink) d.fail(Err_msgs::AmbiguousShannonFanoTree);
      if (link < symbols_) return link;
      node = link;
    }
  }

 private:
  int32_t root() const { return 2 * symbols_ - 1; }

  // Where the next kLookupBits bits of the data lead from the root (the first bit lowest in the index):
  // a symbol and the bits of its code, the node reached after all of them, or a missing code.
  struct Step {
    int32_t link;
    unsigned bits;
  };

  void buildLookup() {
    for (uint32_t index = 0; index < kLookupSize; ++index) {
      Step step{root(), 0};
      while (step.bits < kLookupBits && step.link >= symbols_) {
        const bool bit = (index >> step.bits) & 1;
        step.link = bit ? one_[step.link] : zero_[step.link];
        ++step.bits;
        if (step.link == kEmptyLink) break;
      }
      lookup_[index] = step;
    }
  }

  void insert(EntryDecoder& d, unsigned code, unsigned bits, int32_t value) {
    int32_t node = root();
    for (unsigned i = bits; i-- > 0;) {
      if (node < symbols_)
        d.fail(Err_msgs::AmbiguousShannonFanoTree);  // a shorter code is a prefix of this one
      int32_t& link = ((code >> i) & 1) ? one_[node] : zero_[node];
      if (i == 0) {
        if (link != kEmptyLink) d.fail(Err_msgs::AmbiguousShannonFanoTree);
        link = value;
      } else {
        if (link == kEmptyLink) {
          if (nextNode_ < symbols_)
            d.fail(Err_msgs::AmbiguousShannonFanoTree);  // more internal nodes than room
          link = nextNode_--;
        }
        node = link;
      }
    }
  }

  int32_t symbols_;
  std::vector<int32_t> zero_;
  std::vector<int32_t> one_;
  int32_t nextNode_ = 2 * symbols_ - 2;
  std::array<Step, kLookupSize> lookup_{};
};

class Exploder {
 public:
  explicit Exploder(EntryDecoder& decoder)
      : d_(decoder),
        largeDictionary_(decoder.entry().flags & kLargeDictionaryFlag),
        literalTree_(decoder.entry().flags & kLiteralTreeFlag),
        literals_(256),
        lengths_(64),
        distances_(64) {}

  void run() {
    if ((literalTree_ && !literals_.read(d_)) || !lengths_.read(d_) || !distances_.read(d_)) return;
    d_.resetHistory(largeDictionary_ ? 8192 : 4096);
    const unsigned lowDistanceBits = largeDictionary_ ? 7 : 6;
    const unsigned minimumMatch = literalTree_ ? 3 : 2;
    const uint64_t size = d_.entry().uncompressedSize;
    // An item that the end of the data cuts short is dropped.
    while (d_.outputCount() < size) {
      const int32_t flag = d_.readBits(1);
      if (flag < 0) return;
      if (flag == 1) {
        const int32_t literal = literalTree_ ? literals_.decode(d_) : d_.readBits(8);
        if (literal < 0) return;
        d_.outputHistoryByte(static_cast<uint8_t>(literal));
        continue;
      }
      const int32_t low = d_.readBits(lowDistanceBits);
      if (low < 0) return;
      const int32_t high = distances_.decode(d_);
      if (high < 0) return;
      int32_t length = lengths_.decode(d_);
      if (length < 0) return;
      if (length == 63) {
        const int32_t more = d_.readBits(8);
        if (more < 0) return;
        length += more;
      }
      length += static_cast<int32_t>(minimumMatch);
      const uint32_t distance = (static_cast<uint32_t>(high) << lowDistanceBits) + static_cast<uint32_t>(low);
      d_.copyHistory(distance + 1, static_cast<uint32_t>(length));
    }
  }

 private:
  EntryDecoder& d_;
  const bool largeDictionary_;
  const bool literalTree_;
  ShannonFanoTree literals_;
  ShannonFanoTree lengths_;
  ShannonFanoTree distances_;
};

}  // namespace

void EntryDecoder::explode() { Exploder(*this).run(); }

}  // namespace zud
