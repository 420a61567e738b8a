#include "platform/unace/AceLz77.h"

#include <algorithm>

namespace zud::unace {
namespace {

// The last main symbol (a mode change) and the last length symbol are part of the code spaces even where
// a stream never uses them: the transmitted widths may cover them.
constexpr unsigned kMainCodes = 260 + kMaxDictionaryBits + 2;
constexpr unsigned kLengthCodes = 256;
constexpr unsigned kMaxCodeWidth = 11;
constexpr unsigned kFirstDistanceHistory = 256;
constexpr unsigned kFirstDistanceBits = 260;
constexpr std::size_t kWindowSize = std::size_t{1} << kMaxDictionaryBits;
constexpr std::size_t kWindowMask = kWindowSize - 1;
constexpr std::size_t kFlushThreshold = 1 << 16;

}  // namespace

void Lz77Decoder::reset() {
  pos_ = 0;
  flushed_ = 0;
}

void Lz77Decoder::readTables(BitReader& in) {
  readCodeWidths(in, kMaxCodeWidth, kMainCodes, mainCode_);
  readCodeWidths(in, kMaxCodeWidth, kLengthCodes, lengthCode_);
  symbolsLeft_ = in.read(15);
}

void Lz77Decoder::copyMatch(uint32_t distance, uint32_t length, uint64_t end) {
  // `distance` counts from the byte before the current one.
  if (distance >= dictionarySize_ || distance >= pos_) fail(ACE_CRC_ERROR);
  const uint64_t stop = std::min<uint64_t>(pos_ + length, end);
  for (; pos_ < stop; ++pos_) window_[pos_ & kWindowMask] = window_[(pos_ - distance - 1) & kWindowMask];
}

void Lz77Decoder::flush(EntrySink& sink) {
  while (flushed_ < pos_) {
    const std::size_t start = flushed_ & kWindowMask;
    const std::size_t count = static_cast<std::size_t>(std::min<uint64_t>(pos_ - flushed_, kWindowSize - start));
    sink.put(window_.data() + start, count);
    flushed_ += count;
  }
}

void Lz77Decoder::decode(BitReader& in, uint64_t size, unsigned dictionaryBits, EntrySink& sink) {
  if (window_.empty()) window_.assign(kWindowSize, 0);
  dictionarySize_ = uint32_t{1} << std::min(dictionaryBits, kMaxDictionaryBits);
  const uint64_t end = pos_ + size;
  // Every entry starts with its own tables and distance history; only the dictionary carries over.
  symbolsLeft_ = 0;
  distances_ = {};
  while (pos_ < end) {
    if (symbolsLeft_ == 0) readTables(in);
    --symbolsLeft_;
    const unsigned symbol = mainCode_.decode(in);
    if (symbol < kFirstDistanceHistory) {
      window_[pos_++ & kWindowMask] = static_cast<uint8_t>(symbol);
    } else if (symbol < kFirstDistanceBits) {
      const unsigned index = symbol - kFirstDistanceHistory;
      const uint32_t distance = distances_[index];
      std::copy_backward(distances_.begin(), distances_.begin() + index, distances_.begin() + index + 1);
      distances_[0] = distance;
      const uint32_t length = lengthCode_.decode(in) + (index > 1 ? 3 : 2);
      copyMatch(distance, length, end);
    } else {
      const unsigned bits = symbol - kFirstDistanceBits;
      const uint32_t distance = bits < 2 ? bits : (in.read(bits - 1) | (uint32_t{1} << (bits - 1)));
      std::copy_backward(distances_.begin(), distances_.end() - 1, distances_.end());
      distances_[0] = distance;
      uint32_t length = lengthCode_.decode(in) + 2;
      if (distance > 255) ++length;
      if (distance > 8191) ++length;
      copyMatch(distance, length, end);
    }
    if (pos_ - flushed_ >= kFlushThreshold) flush(sink);
  }
  flush(sink);
}

}  // namespace zud::unace
