// Unreduce: reduced entries (methods 2 to 5, factor = method - 1). Bytes are coded through the follower
// set of the byte before them and then drive the expander, in which the byte 144 (DLE) introduces a
// length and a distance back into a 4096-byte history ring.
#include <array>

#include "engine/Dadizidozu.h"

namespace zud {

namespace {

constexpr uint8_t kDle = 144;
constexpr unsigned kMaxFollowers = 32;
constexpr uint32_t kRingSize = 4096;

struct FollowerSet {
  unsigned count = 0;
  std::array<uint8_t, kMaxFollowers> followers{};  // slots beyond the count stay 0
};

unsigned followerIndexBits(unsigned count) {
  unsigned bits = 1;
  while ((1u << bits) < count) ++bits;
  return bits;
}

class Unreducer {
 public:
  explicit Unreducer(EntryDecoder& decoder)
      : d_(decoder), factor_(decoder.entry().method - 1u), lengthMask_(0xFFu >> factor_) {}

  void run() {
    if (!readFollowerSets()) return;
    d_.resetHistory(kRingSize);
    uint8_t last = 0;
    while (d_.outputCount() < d_.entry().uncompressedSize) {
      const FollowerSet& set = sets_[last];
      int32_t c;
      if (set.count == 0 || d_.readBits(1) == 1) {
        c = d_.readBits(8);
      } else {
        const int32_t index = d_.readBits(followerIndexBits(set.count));
        c = index < 0 ? -1 : set.followers[static_cast<unsigned>(index)];
      }
      if (c < 0) return;  // the data ended, maybe inside a byte: that byte is dropped
      expand(static_cast<uint8_t>(c));
      last = static_cast<uint8_t>(c);
    }
  }

 private:
  // The sets come for the byte values 255 down to 0; false when the data ends among them.
  bool readFollowerSets() {
    for (int value = 255; value >= 0; --value) {
      FollowerSet& set = sets_[static_cast<unsigned>(value)];
      const int32_t count = d_.readBits(6);
      if (count < 0) return false;
      if (count > static_cast<int32_t>(kMaxFollowers)) d_.fail(Err_msgs::BadBlock);
      set.count = static_cast<unsigned>(count);
      for (unsigned i = 0; i < set.count; ++i) {
        const int32_t follower = d_.readBits(8);
        if (follower < 0) return false;
        set.followers[i] = static_cast<uint8_t>(follower);
      }
    }
    return true;
  }

  void emit(uint8_t byte) {
    if (d_.outputCount() < d_.entry().uncompressedSize) d_.outputHistoryByte(byte);
  }

  void expand(uint8_t c) {
    switch (state_) {
      case 0:
        if (c == kDle) {
          state_ = 1;
        } else {
          emit(c);
        }
        break;
      case 1:
        if (c == 0) {
          emit(kDle);
          state_ = 0;
        } else {
          v_ = c;
          length_ = v_ & lengthMask_;
          state_ = length_ == lengthMask_ ? 2 : 3;
        }
        break;
      case 2:
        length_ += c;
        state_ = 3;
        break;
      default: {
        const uint32_t distance = (uint32_t{v_} >> (8 - factor_)) * 256 + c + 1;
        d_.copyHistory(distance, length_ + 3);
        state_ = 0;
        break;
      }
    }
  }

  EntryDecoder& d_;
  const unsigned factor_;
  const unsigned lengthMask_;
  std::array<FollowerSet, 256> sets_{};
  unsigned state_ = 0;
  uint8_t v_ = 0;
  unsigned length_ = 0;
};

}  // namespace

void EntryDecoder::unreduce() { Unreducer(*this).run(); }

}  // namespace zud
