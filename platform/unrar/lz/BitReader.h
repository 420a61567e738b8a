// Most-significant-bit-first reader over the packed bytes of one entry. Bits past the end of the packed
// data read as zeros and are counted, so the decoding loop needs no test per bit: it asks `exhausted()`
// once per symbol and never reads outside its buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/rtl/ByteStreams.h"

namespace zud::lz {

class BitReader {
 public:
  // Starts on the packed data of an entry, pulled from `source` as needed up to its end.
  void begin(rtl::ByteSource& source);

  // Makes at least 32 bits available to `peek` and `drop`.
  void need32() {
    if (count_ >= 32) return;
    if (canRefillFast()) return refillFast();
    refill();
  }
  // The reader's state as local values, for the hottest loops: a byte stored into the window may
  // alias any member, so a loop on the members would reload them after every byte.
  struct Cursor {
    uint64_t bits;
    unsigned count;
    std::size_t pos;
  };
  Cursor cursor() const { return {bits_, count_, pos_}; }
  void resume(const Cursor& cursor) {
    bits_ = cursor.bits;
    count_ = cursor.count;
    pos_ = cursor.pos;
  }
  // While `cursor.pos + 8 <= bufferEnd()`, `refillFast` may top a cursor up to 32 bits or more.
  std::size_t bufferEnd() const { return end_; }
  void refillFast(Cursor& cursor) const {
    uint64_t word;
    std::memcpy(&word, &buffer_[cursor.pos], sizeof word);
    cursor.bits |= __builtin_bswap64(word) >> cursor.count;
    cursor.pos += (63 - cursor.count) >> 3;
    cursor.count |= 56;
  }
  // The next `n` bits (1 <= n <= 32) as a number, without consuming them.
  uint32_t peek(unsigned n) const { return static_cast<uint32_t>(bits_ >> (64 - n)); }
  void drop(unsigned n) {
    bits_ <<= n;
    count_ -= n;
  }
  // Reads `n` bits (0 <= n <= 16); needs `need32` first when used with other reads. No branch on n:
  // the extra bits of a code are often none.
  uint32_t take(unsigned n) {
    const uint32_t value = static_cast<uint32_t>((bits_ >> 1) >> (63 - n));
    drop(n);
    return value;
  }

  // Drops the bits up to the next byte boundary of the packed data.
  void alignToByte() { drop(count_ & 7); }

  // True once a bit beyond the packed data has been consumed.
  bool exhausted() const { return padBits_ > count_; }
  // True when more than `bits` packed bits are left unconsumed; reads ahead to know.
  bool moreThan(uint64_t bits);

 private:
  bool canRefillFast() const { return end_ - pos_ >= 8; }
  // Eight bytes at once; the bits below the new count belong to the next byte and are written
  // again, with the same values, by the following refill.
  void refillFast() {
    Cursor cursor = this->cursor();
    refillFast(cursor);
    resume(cursor);
  }
  void refill();
  void fetch();

  rtl::ByteSource* source_ = nullptr;
  bool sourceEnded_ = false;  // the source has given its last byte
  uint64_t bits_ = 0;         // the next bits, left-aligned
  unsigned count_ = 0;        // valid bits in bits_
  uint64_t padBits_ = 0;      // zero bits fed in past the end of the packed data
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::array<uint8_t, 1 << 15> buffer_{};
};

}  // namespace zud::lz
