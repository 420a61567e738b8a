// The bit stream of ACE's packed data: little-endian 32-bit words, each read from its most significant
// bit down. Past the end of the source the reader yields zero words and counts them, so no read ever
// leaves the buffer; a decoder checks overran() at its safe points, since a stream that reaches far
// beyond its end is damaged.
#pragma once

#include <array>
#include <cstdint>

#include "platform/rtl/ByteStreams.h"

namespace zud::unace {

class BitReader {
 public:
  explicit BitReader(rtl::ByteSource& source) : source_(source) {}

  // Up to 32 bits, left in the low bits of the result.
  uint32_t peek(unsigned count) {
    if (count_ < count) refill();
    return static_cast<uint32_t>(bits_ >> (63 - count) >> 1);  // a shift by 64 would be undefined
  }
  void skip(unsigned count) {
    bits_ <<= count;
    count_ -= count;
  }
  uint32_t read(unsigned count) {
    const uint32_t value = peek(count);
    skip(count);
    return value;
  }
  bool overran() const { return overrun_ > kMaxOverrunWords; }

 private:
  void refill() {
    bits_ |= uint64_t{nextWord()} << (32 - count_);
    count_ += 32;
  }
  uint32_t nextWord() {
    if (end_ - pos_ < 4) fillBuffer();
    const uint8_t* p = buffer_.data() + pos_;
    pos_ += 4;
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  }
  [[gnu::noinline]] void fillBuffer() {
    std::size_t kept = end_ - pos_;
    for (std::size_t i = 0; i < kept; ++i) buffer_[i] = buffer_[pos_ + i];
    pos_ = 0;
    end_ = kept;
    while (end_ < buffer_.size()) {
      const std::size_t got = source_.read(buffer_.data() + end_, buffer_.size() - end_);
      if (got == 0) break;
      end_ += got;
    }
    if (end_ < 4) {
      // The words past the end read as zeros; a few are normal at the end of a stream.
      if (overrun_ <= kMaxOverrunWords) ++overrun_;
      for (std::size_t i = end_; i < 4; ++i) buffer_[i] = 0;
      end_ = 4;
    }
  }

  static constexpr int kMaxOverrunWords = 64;
  rtl::ByteSource& source_;
  std::array<uint8_t, 1 << 16> buffer_;  // only [pos_, end_) is ever read
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  uint64_t bits_ = 0;
  unsigned count_ = 0;
  int overrun_ = 0;
};

}  // namespace zud::unace
