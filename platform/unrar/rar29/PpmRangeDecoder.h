// The range decoder of RAR's PPMd blocks: the carry-less coder of PPMd variant H, which keeps the low
// end of the interval and narrows the range instead of propagating carries. Its input is the caller's
// byte input; bytes past the end read as zeros and are the input's to count.
#pragma once

#include <cstdint>

#include "platform/unrar/rar29/PpmByteInput.h"

namespace zud::rar29 {

class PpmRangeDecoder {
 public:
  // Starts on the four bytes that open every PPMd block.
  void begin(PpmByteInput& input);

  // Narrows the range to `total` parts and returns which part the code lies in. A result of `total`
  // or more means damaged data: the caller must not decode it.
  uint32_t threshold(uint32_t total) {
    range_ /= total;
    if (range_ == 0) return total;
    return (code_ - low_) / range_;
  }
  // The same for a total of 2^bits (binary contexts); the range never falls below 2^15.
  uint32_t thresholdBits(unsigned bits) {
    range_ >>= bits;
    return (code_ - low_) / range_;
  }

  // Takes the part [start, start + size) of the narrowed range; size is never 0 and start + size
  // never exceeds the total, so the range stays above zero.
  void decode(uint32_t start, uint32_t size) {
    low_ += start * range_;
    range_ *= size;
    normalize();
  }

 private:
  static constexpr uint32_t kTop = 1u << 24;
  static constexpr uint32_t kBottom = 1u << 15;

  // A byte is shifted in while the top byte of the interval is settled, or while the range is too
  // small; in the second case the range is cut back to the next multiple of kBottom so that the top
  // byte settles without a carry.
  void normalize() {
    for (;;) {
      if ((low_ ^ (low_ + range_)) >= kTop) {
        if (range_ >= kBottom) return;
        range_ = (0u - low_) & (kBottom - 1);
      }
      code_ = (code_ << 8) | input_->readByte();
      range_ <<= 8;
      low_ <<= 8;
    }
  }

  PpmByteInput* input_ = nullptr;
  uint32_t low_ = 0;
  uint32_t code_ = 0;
  uint32_t range_ = 0;
};

}  // namespace zud::rar29
