#include "platform/unace/AceLz77.h"

#include <algorithm>
#include <cstring>

#include "platform/unace/AceResult.h"

namespace zud::unace {
namespace {

// The last main symbol (a mode change) and the last length symbol are part of the code spaces even where
// a stream never uses them: the transmitted widths may cover them.
constexpr unsigned kMainCodes = 260 + kMaxDictionaryBits + 2;
constexpr unsigned kLengthCodes = 256;
constexpr unsigned kMaxCodeWidth = 11;
constexpr unsigned kFirstDistanceHistory = 256;
constexpr unsigned kFirstDistanceBits = 260;
constexpr unsigned kTypeCode = kMainCodes - 1;
constexpr std::size_t kFlushThreshold = 1 << 16;
// The window holds the dictionary and what has not been flushed yet: a flush follows at most one match
// after kFlushThreshold bytes. It is twice the dictionary, so that a match may be copied in whole words
// that run a few bytes past its end without touching any byte a later match can reach.
constexpr unsigned kMinWindowBits = 17;
constexpr std::size_t kCopyWord = 8;

}  // namespace

void Lz77Decoder::reset() {
  pos_ = 0;
  flushed_ = 0;
}

int Lz77Decoder::readTables(BitReader& in) {
  ACE_TRY(readCodeWidths(in, kMaxCodeWidth, kMainCodes, mainCode_));
  ACE_TRY(readCodeWidths(in, kMaxCodeWidth, kLengthCodes, lengthCode_));
  symbolsLeft_ = in.read(15);
  ACE_CHECK(!in.overran(), ACE_CRC_ERROR);
  return ACE_OK;
}

void Lz77Decoder::reserveWindow(unsigned dictionaryBits) {
  const std::size_t size = std::size_t{1} << std::max(dictionaryBits + 1, kMinWindowBits);
  if (size <= windowMask_ + 1 && window_) return;
  // A larger dictionary than before: the bytes kept move to their places in the larger ring.
  auto larger = std::make_unique_for_overwrite<uint8_t[]>(size);
  const uint64_t kept = window_ ? std::min<uint64_t>(pos_, windowMask_ + 1) : 0;
  for (uint64_t p = pos_ - kept; p < pos_; ++p) larger[p & (size - 1)] = window_[p & windowMask_];
  window_ = std::move(larger);
  windowMask_ = size - 1;
}

int Lz77Decoder::copyMatch(uint32_t distance, uint32_t length, uint64_t end) {
  // `distance` counts from the byte before the current one.
  ACE_CHECK(distance < dictionarySize_ && distance < pos_, ACE_CRC_ERROR);
  length = static_cast<uint32_t>(std::min<uint64_t>(length, end - pos_));
  const std::size_t to = pos_ & windowMask_;
  const std::size_t from = (pos_ - distance - 1) & windowMask_;
  uint8_t* window = window_.get();
  const std::size_t size = windowMask_ + 1;
  if (to + length + kCopyWord <= size && from + length + kCopyWord <= size) {
    if (distance + 1 >= kCopyWord) {
      // Each word's source lies wholly before its destination, so overlapping matches come out right.
      for (uint32_t i = 0; i < length; i += kCopyWord) std::memcpy(window + to + i, window + from + i, kCopyWord);
    } else {
      // A run of a short period: a word of the pattern is stored at every multiple of the period that
      // fits in a word, so the loop reads nothing it has just written.
      const std::size_t period = distance + 1;
      uint8_t pattern[kCopyWord];
      for (std::size_t i = 0; i < kCopyWord; ++i) pattern[i] = i < period ? window[from + i] : pattern[i - period];
      // The largest multiple of the period (1 to 7) that fits in a word.
      constexpr uint8_t kStride[kCopyWord] = {0, 8, 8, 6, 8, 5, 6, 7};
      const std::size_t stride = kStride[period];
      for (std::size_t i = 0; i < length; i += stride) std::memcpy(window + to + i, pattern, kCopyWord);
    }
  } else {
    for (uint32_t i = 0; i < length; ++i) window[(to + i) & windowMask_] = window[(from + i) & windowMask_];
  }
  pos_ += length;
  return ACE_OK;
}

// The safe point of the decoding loop: a stream that ran far past its end is refused before its bytes
// go out.
// The safe point of the decoding loops: a stream that ran far past its end is refused before its bytes
// go out.
int Lz77Decoder::flush(BitReader& in, Lz77Output& out) {
  ACE_CHECK(!in.overran(), ACE_CRC_ERROR);
  while (flushed_ < pos_) {
    const std::size_t start = flushed_ & windowMask_;
    const std::size_t count = static_cast<std::size_t>(std::min<uint64_t>(pos_ - flushed_, windowMask_ + 1 - start));
    ACE_TRY(out.put(window_.get() + start, count));
    flushed_ += count;
  }
  return ACE_OK;
}

[[gnu::always_inline]] inline int Lz77Decoder::flushWhenDue(BitReader& in, Lz77Output& out) {
  return pos_ - flushed_ >= kFlushThreshold ? flush(in, out) : ACE_OK;
}

[[gnu::always_inline]] inline int Lz77Decoder::readSymbol(BitReader& in, Symbol& symbol) {
  symbol.main = mainCode_.decode(in);
  if (symbol.main < kFirstDistanceHistory) return ACE_OK;
  if (symbol.main < kFirstDistanceBits) {
    symbol.length = lengthCode_.decode(in);
    ACE_CHECK(symbol.length < kLengthCodes, ACE_CRC_ERROR);
    return ACE_OK;
  }
  if (symbol.main < kTypeCode) {
    const unsigned bits = symbol.main - kFirstDistanceBits;
    symbol.distance = bits < 2 ? bits : (in.read(bits - 1) | (uint32_t{1} << (bits - 1)));
    symbol.length = lengthCode_.decode(in);
    ACE_CHECK(symbol.length < kLengthCodes, ACE_CRC_ERROR);
    return ACE_OK;
  }
  ACE_CHECK(symbol.main == kTypeCode, ACE_CRC_ERROR);  // a code the table does not assign
  symbol.mode = readModeChange(in);
  return ACE_OK;
}

// The next symbol: one from the stream while its block lasts, else a deferred one (they exist only once
// the block they come from has been read to its end), else one of the next block.
[[gnu::always_inline]] inline int Lz77Decoder::nextSymbol(BitReader& in, Symbol& symbol) {
  if (symbolsLeft_ == 0) [[unlikely]] {
    if (deferredNext_ < deferred_.size()) {
      symbol = deferred_[deferredNext_++];
      return ACE_OK;
    }
    // A block may hold no symbols; the next block's tables follow.
    do ACE_TRY(readTables(in));
    while (symbolsLeft_ == 0);
  }
  --symbolsLeft_;
  return readSymbol(in, symbol);
}

int Lz77Decoder::decodeSymbols(BitReader& in, uint64_t end, Lz77Output& out) {
  while (pos_ < end) {
    Symbol symbol;
    ACE_TRY(nextSymbol(in, symbol));
    if (symbol.main < kFirstDistanceHistory) {
      window_[pos_++ & windowMask_] = static_cast<uint8_t>(symbol.main);
    } else if (symbol.main < kFirstDistanceBits) {
      const unsigned index = symbol.main - kFirstDistanceHistory;
      const uint32_t distance = distances_[index];
      std::copy_backward(distances_.begin(), distances_.begin() + index, distances_.begin() + index + 1);
      distances_[0] = distance;
      ACE_TRY(copyMatch(distance, symbol.length + (index > 1 ? 3 : 2), end));
    } else if (symbol.main < kTypeCode) {
      std::copy_backward(distances_.begin(), distances_.end() - 1, distances_.end());
      distances_[0] = symbol.distance;
      uint32_t length = symbol.length + 2;
      if (symbol.distance > 255) ++length;
      if (symbol.distance > 8191) ++length;
      ACE_TRY(copyMatch(symbol.distance, length, end));
    } else {
      ACE_TRY(changeMode(in, symbol.mode, out));
      if (hasOwnDecoder(mode_)) return ACE_OK;
    }
    ACE_TRY(flushWhenDue(in, out));
  }
  return ACE_OK;
}

int Lz77Decoder::decodeSound(BitReader& in, uint64_t end, Lz77Output& out) {
  while (pos_ < end) {
    uint8_t byte = 0;
    bool modeChange = false;
    ACE_TRY(sound_.next(in, byte, modeChange));
    if (modeChange) return changeMode(in, readModeChange(in), out);
    window_[pos_++ & windowMask_] = byte;
    ACE_TRY(flushWhenDue(in, out));
  }
  return ACE_OK;
}

int Lz77Decoder::decodePicture(BitReader& in, uint64_t end, Lz77Output& out) {
  while (pos_ < end) {
    bool modeChange = false;
    ACE_TRY(picture_.nextLine(in, modeChange));
    if (modeChange) return changeMode(in, readModeChange(in), out);
    // The entry may end inside a line.
    for (const uint8_t byte : picture_.line().first(std::min<uint64_t>(picture_.line().size(), end - pos_))) {
      window_[pos_++ & windowMask_] = byte;
      ACE_TRY(flushWhenDue(in, out));
    }
  }
  return ACE_OK;
}

int Lz77Decoder::changeMode(BitReader& in, const ModeChange& change, Lz77Output& out) {
  ACE_TRY(flush(in, out));
  ACE_TRY(out.changeMode(change));
  if (hasOwnDecoder(change.mode)) {
    // The rest of the LZ77 block lies before the region's data in the stream.
    deferred_.erase(deferred_.begin(), deferred_.begin() + static_cast<std::ptrdiff_t>(deferredNext_));
    deferredNext_ = 0;
    for (; symbolsLeft_ > 0; --symbolsLeft_) ACE_TRY(readSymbol(in, deferred_.emplace_back()));
    // A switch to the mode already running goes on with its state.
    if (change.mode != mode_) {
      if (change.mode == kModePicture) ACE_TRY(picture_.reset(in));
      else sound_.reset(change.mode);
    }
    sound_.startRegion();
  }
  mode_ = change.mode;
  return ACE_OK;
}

int Lz77Decoder::decode(BitReader& in, uint64_t size, unsigned dictionaryBits, Lz77Output& out) {
  dictionaryBits = std::min(dictionaryBits, kMaxDictionaryBits);
  reserveWindow(dictionaryBits);
  dictionarySize_ = uint32_t{1} << dictionaryBits;
  const uint64_t end = pos_ + size;
  // Every entry starts with its own tables, distance history and mode; only the dictionary carries over.
  symbolsLeft_ = 0;
  distances_ = {};
  mode_ = kModeLz77;
  deferred_.clear();
  deferredNext_ = 0;
  while (pos_ < end) {
    if (mode_ == kModePicture) ACE_TRY(decodePicture(in, end, out));
    else if (hasOwnDecoder(mode_)) ACE_TRY(decodeSound(in, end, out));
    else ACE_TRY(decodeSymbols(in, end, out));
  }
  ACE_TRY(flush(in, out));
  return out.finish();
}

}  // namespace zud::unace
