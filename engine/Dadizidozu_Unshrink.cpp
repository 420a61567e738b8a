// Unshrink: the dynamic LZW of shrunk entries (method 1), codes of 9 to 13 bits, control code 256 followed
// by 1 (wider codes) or 2 (partial clearing). Strings are rebuilt by walking parent links onto a stack.
#include <vector>

#include "engine/Dadizidozu.h"

namespace zud {

namespace {

constexpr int32_t kTableSize = 8192;
constexpr int32_t kFirstFreeCode = 257;
constexpr int32_t kControlCode = 256;
constexpr int32_t kUndefined = -1;
constexpr unsigned kMaxWidth = 31;  // the widest request the bit reader serves

class Unshrinker {
 public:
  explicit Unshrinker(EntryDecoder& decoder)
      : d_(decoder),
        parent_(kTableSize, kUndefined),
        suffix_(kTableSize, 0),
        childCount_(kTableSize, 0),
        freeList_(kTableSize, 0),
        stack_(kTableSize, 0) {
    for (int32_t code = 0; code < 256; ++code) suffix_[code] = static_cast<uint8_t>(code);
    for (int32_t code = kFirstFreeCode; code < kTableSize; ++code)
      freeList_[code] = static_cast<uint16_t>(code);
  }

  void run() {
    unsigned width = 9;
    int32_t old = d_.readBits(width);
    if (old < 0) d_.fail(Err_msgs::BadBlock);
    auto first = static_cast<uint8_t>(old);
    output(first);
    for (int32_t code = d_.readBits(width); code >= 0; code = d_.readBits(width)) {
      if (code == kControlCode) {
        const int32_t command = d_.readBits(width);
        if (command == 1 && width < kMaxWidth) {
          ++width;
        } else if (command == 2) {
          partialClear();
        } else {
          d_.fail(Err_msgs::BadBlock);
        }
        continue;
      }
      if (code >= kTableSize) d_.fail(Err_msgs::BadBlock);
      const int32_t incoming = code;
      if (code >= kFirstFreeCode && parent_[code] == kUndefined) {
        // The code this step defines: the previous string followed by its own first byte.
        push(first);
        code = old;
      }
      while (code >= kFirstFreeCode) {
        push(suffix_[code]);
        code = parent_[code];
        // Only damaged data builds a string on an undefined code.
        if (code == kUndefined) d_.fail(Err_msgs::BadBlock);
      }
      first = suffix_[code];
      output(first);
      while (stackCount_ > 0) output(stack_[--stackCount_]);
      addCode(old, first);
      old = incoming;
    }
  }

 private:
  void output(uint8_t byte) {
    if (d_.outputCount() >= d_.entry().uncompressedSize) d_.fail(Err_msgs::BadBlock);
    d_.outputByte(byte);
  }

  void push(uint8_t byte) {
    if (stackCount_ == kTableSize) {
      // A chain longer than the table: what was decoded so far reaches the output first.
      d_.flushWindow();
      d_.fail(Err_msgs::StackOverflow);
    }
    stack_[stackCount_++] = byte;
  }

  void addCode(int32_t parent, uint8_t suffix) {
    if (freePointer_ >= kTableSize) return;  // the table is full: the string gets no code
    const uint16_t code = freeList_[freePointer_++];
    parent_[code] = parent;
    suffix_[code] = suffix;
    ++childCount_[parent];
  }

  void partialClear() {
    // The decode stack is empty between codes and serves as the list of the leaves.
    int32_t leaves = 0;
    for (int32_t code = kFirstFreeCode; code < kTableSize; ++code)
      if (childCount_[code] == 0) stack_[leaves++] = static_cast<uint16_t>(code);
    freePointer_ = kTableSize;
    while (leaves > 0) {
      const uint16_t code = stack_[--leaves];
      if (parent_[code] != kUndefined) --childCount_[parent_[code]];
      parent_[code] = kUndefined;
      suffix_[code] = 0;
      childCount_[code] = 0;
      freeList_[--freePointer_] = code;
    }
  }

  EntryDecoder& d_;
  std::vector<int32_t> parent_;
  std::vector<uint8_t> suffix_;
  std::vector<uint16_t> childCount_;
  std::vector<uint16_t> freeList_;  // positions 257..8191; the codes from freePointer_ on are free
  int32_t freePointer_ = kFirstFreeCode;
  std::vector<uint16_t> stack_;
  int32_t stackCount_ = 0;
};

}  // namespace

void EntryDecoder::unshrink() { Unshrinker(*this).run(); }

}  // namespace zud
