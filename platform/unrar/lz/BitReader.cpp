#include "platform/unrar/lz/BitReader.h"

#include <cstring>

namespace zud::lz {

void BitReader::begin(rtl::ByteSource& source) {
  source_ = &source;
  sourceEnded_ = false;
  bits_ = 0;
  count_ = 0;
  padBits_ = 0;
  pos_ = 0;
  end_ = 0;
}

// Keeps the unread tail and tops the buffer up from the source.
void BitReader::fetch() {
  const std::size_t kept = end_ - pos_;
  std::memmove(buffer_.data(), buffer_.data() + pos_, kept);
  pos_ = 0;
  end_ = kept;
  while (!sourceEnded_ && end_ < buffer_.size()) {
    const std::size_t want = buffer_.size() - end_;
    const std::size_t got = source_->read(buffer_.data() + end_, want);
    if (got == 0 || got > want) {
      sourceEnded_ = true;
      return;
    }
    end_ += got;
  }
}

bool BitReader::moreThan(uint64_t bits) {
  const auto buffered = [this] {
    const uint64_t inRegister = padBits_ >= count_ ? 0 : count_ - padBits_;
    return inRegister + 8 * uint64_t{end_ - pos_};
  };
  if (buffered() <= bits && !sourceEnded_) fetch();
  return buffered() > bits;
}

// The end of the buffer: tops it up from the source, else goes on byte by byte and past the end of
// the packed data with zero bits.
void BitReader::refill() {
  if (!sourceEnded_) {
    fetch();
    if (end_ - pos_ >= 8) return need32();
  }
  while (count_ <= 56) {
    uint64_t byte = 0;
    if (pos_ < end_) {
      byte = buffer_[pos_++];
    } else {
      padBits_ += 8;
    }
    bits_ |= byte << (56 - count_);
    count_ += 8;
  }
}

}  // namespace zud::lz
