#include "platform/unrar/rar15/Rar15Decoder.h"

#include <algorithm>

#include "platform/unrar/rar15/Rar15Codes.h"

namespace zud::rar15 {
namespace {

constexpr unsigned kNoSymbol = 256;  // the 257th symbol of the byte codes

// Picks the byte code by a running average and its thresholds.
const lz::HuffmanTable& byteCode(unsigned average, std::initializer_list<unsigned> thresholds) {
  unsigned code = 0;
  for (const unsigned threshold : thresholds) {
    if (average < threshold) break;
    ++code;
  }
  return fixedCodes().bytes[code];
}

}  // namespace

Decoder::Decoder() { reset(); }

void Decoder::reset() {
  window_.reset();
  std::array<uint8_t, 256> values{};
  for (unsigned i = 0; i < 256; ++i) values[i] = static_cast<uint8_t>(0u - i);
  flagValues_.fill(values);
  for (unsigned i = 0; i < 256; ++i) values[i] = static_cast<uint8_t>(i);
  literalValues_.fill(values);
  distanceValues_.fill(values);
  distanceValues_.spreadCounts();
  shortDistances_ = values;

  averageSelector_ = 0;
  averageLiteral_ = 0x3500;
  averageLength_ = 0;
  averageDistance_ = 0;
  averageBelowLimit_ = 0;
  longDistanceLimit_ = 0x2001;
  literalWeight_ = matchWeight_ = 0x80;
  literalRun_ = 0;
  alternativeCoding_ = false;
  history_ = {};
}

Status Decoder::decode(rtl::ByteSource& source, uint64_t unpackedSize, bool solid, rtl::ByteSink& sink) {
  if (!chain_.open(solid, [this] { reset(); })) return Status::BadData;
  flags_ = 0;
  flagBits_ = 0;
  literalMode_ = false;
  lastMatchRepeats_ = 0;
  reader_.begin(source);
  const Status status = decodeSymbols(unpackedSize, sink);
  if (status != Status::Ok) return status;
  if (!window_.flush(sink)) return Status::Stopped;
  chain_.close();
  return Status::Ok;
}

uint32_t Decoder::bits(unsigned count) {
  reader_.need32();
  return reader_.take(count);
}

int Decoder::symbol(const lz::HuffmanTable& table) {
  reader_.need32();
  return table.decode(reader_);
}

// Each item is a literal, a long match or a short match. Two flag bits tell which: the first names
// whichever of literal and long match has been the more frequent, the second the other one, and two
// zero bits a short match. In literal mode every item is a literal until a literal code says
// otherwise.
Status Decoder::decodeSymbols(uint64_t size, rtl::ByteSink& sink) {
  left_ = size;
  while (left_ > 0) {
    if (reader_.exhausted()) return Status::BadData;
    if (!window_.flushFull(sink)) return Status::Stopped;
    bool ok = false;
    if (literalMode_) {
      ok = literal();
    } else {
      const bool matchFirst = matchWeight_ > literalWeight_;
      const int first = flagBit();
      const int second = first == 0 ? flagBit() : 0;
      if (first == 1) {
        ok = matchFirst ? longMatch() : literal();
      } else if (second == 1) {
        ok = matchFirst ? literal() : longMatch();
      } else if (first == 0 && second == 0) {
        ok = shortMatch();
      }
    }
    if (!ok) return Status::BadData;
  }
  return reader_.exhausted() ? Status::BadData : Status::Ok;
}

// Flags come eight at a time, as the rank of a byte in their own table; -1 for damaged data.
int Decoder::flagBit() {
  if (flagBits_ == 0) {
    const int rank = symbol(fixedCodes().bytes[2]);
    if (rank < 0 || rank == static_cast<int>(kNoSymbol)) return -1;
    flags_ = flagValues_.take(static_cast<unsigned>(rank), 0xFF);
    flagBits_ = 8;
  }
  --flagBits_;
  return static_cast<int>((flags_ >> flagBits_) & 1);
}

bool Decoder::literal() {
  const int code = symbol(byteCode(averageLiteral_, {0x0E00, 0x3600, 0x5E00, 0x7600}));
  if (code < 0) return false;
  unsigned rank = static_cast<unsigned>(code);
  if (literalMode_) {
    if (rank == 0) {
      // Code 0 leaves literal mode, or is a match of 3 or 4 bytes at a distance of up to 13 bits.
      if (bits(1)) {
        literalMode_ = false;
        literalRun_ = 0;
        return true;
      }
      const uint32_t length = bits(1) ? 4 : 3;
      const int high = symbol(fixedCodes().bytes[2]);
      if (high < 0) return false;
      return match(static_cast<uint32_t>(high) << 5 | bits(5), length);
    }
    --rank;
  } else {
    rank &= 0xFF;
    if (literalRun_++ >= 16 && flagBits_ == 0) literalMode_ = true;
  }
  averageLiteral_ += rank;
  averageLiteral_ -= averageLiteral_ >> 8;
  literalWeight_ += 16;
  if (literalWeight_ > 0xFF) {
    literalWeight_ = 0x90;
    matchWeight_ >>= 1;
  }
  window_.put(literalValues_.take(rank, 0xA1));
  --left_;
  return true;
}

bool Decoder::longMatch() {
  literalRun_ = 0;
  matchWeight_ += 16;
  if (matchWeight_ > 0xFF) {
    matchWeight_ = 0x90;
    literalWeight_ >>= 1;
  }

  int lengthCode = 0;
  if (averageLength_ >= 122) {
    lengthCode = symbol(fixedCodes().lengths[1]);
  } else if (averageLength_ >= 64) {
    lengthCode = symbol(fixedCodes().lengths[0]);
  } else {
    // Short lengths in unary, up to 8; then the length in 8 bits.
    while (lengthCode < 8 && bits(1) == 0) ++lengthCode;
    if (lengthCode == 8) lengthCode = static_cast<int>(bits(8));
  }
  const int rank = symbol(byteCode(averageDistance_, {0x0700, 0x2900}));
  if (lengthCode < 0 || rank < 0 || rank == static_cast<int>(kNoSymbol)) return false;
  const auto rawLength = static_cast<uint32_t>(lengthCode);

  const uint32_t distance = static_cast<uint32_t>(distanceValues_.take(static_cast<unsigned>(rank), 0xFF)) << 7 | bits(7);
  uint32_t length = rawLength + 3;
  if (distance >= longDistanceLimit_) ++length;
  if (distance <= 256) length += 8;

  const uint32_t limit = longDistanceLimit_;
  longDistanceLimit_ = averageBelowLimit_ > 0xB0 || (averageLiteral_ >= 0x2A00 && averageLength_ < 0x40) ? 0x7F00 : 0x2001;
  averageLength_ += rawLength;
  averageLength_ -= averageLength_ >> 5;
  averageDistance_ += static_cast<unsigned>(rank);
  averageDistance_ -= averageDistance_ >> 8;
  if (rawLength == 0 && distance <= limit) {
    ++averageBelowLimit_;
    averageBelowLimit_ -= averageBelowLimit_ >> 8;
  } else if (rawLength != 1 && rawLength != 4 && averageBelowLimit_ > 0) {
    --averageBelowLimit_;
  }
  return remember(distance, length);
}

bool Decoder::shortMatch() {
  literalRun_ = 0;
  if (lastMatchRepeats_ == 2) {
    // After two repeats of the last match, one bit says whether a third follows.
    if (bits(1)) return match(history_.lastDistance, history_.lastLength);
    lastMatchRepeats_ = 0;
  }

  reader_.need32();
  const unsigned selector = shortMatchCode(averageSelector_ >= 37, alternativeCoding_).decode(reader_);
  if (selector < 9) {
    lastMatchRepeats_ = 0;
    averageSelector_ += selector;
    averageSelector_ -= averageSelector_ >> 4;
    const int code = symbol(fixedCodes().bytes[2]);
    if (code < 0) return false;
    const unsigned index = static_cast<unsigned>(code) & 0xFF;
    const uint32_t distance = shortDistances_[index] + 1u;
    if (index != 0) std::swap(shortDistances_[index], shortDistances_[index - 1]);
    return remember(distance, selector + 2);
  }
  if (selector == 9) {
    ++lastMatchRepeats_;
    return match(history_.lastDistance, history_.lastLength);
  }
  lastMatchRepeats_ = 0;
  if (selector < 14) {
    const uint32_t distance = history_.recent(selector - 10);
    const int code = symbol(fixedCodes().lengths[0]);
    if (code < 0) return false;
    uint32_t length = static_cast<uint32_t>(code) + 2;
    // The longest length at the last distance but one switches the alternative coding instead.
    if (length == 0x101 && selector == 10) {
      alternativeCoding_ = !alternativeCoding_;
      return true;
    }
    if (distance > 256) ++length;
    if (distance >= longDistanceLimit_) ++length;
    return remember(distance, length);
  }
  const int code = symbol(fixedCodes().lengths[1]);
  if (code < 0) return false;
  const uint32_t length = static_cast<uint32_t>(code) + 5;
  history_.lastDistance = bits(15) + 0x8000;
  history_.lastLength = length;
  return match(history_.lastDistance, length);
}

// A match that joins the history of recent distances.
bool Decoder::remember(uint32_t distance, uint32_t length) {
  history_.remember(distance, length);
  return match(distance, length);
}

// Copies a match, cut at the end of the entry. A distance before the start of the data (or of the
// entries before it in a solid archive) is damage, never a read of older bytes.
bool Decoder::match(uint32_t distance, uint32_t length) {
  if (length == 0) return true;
  if (!window_.reaches(distance)) return false;
  const auto count = static_cast<uint32_t>(std::min<uint64_t>(length, left_));
  window_.copy(distance, count);
  left_ -= count;
  return true;
}

}  // namespace zud::rar15
