#include "platform/unrar/rar20/Rar20Decoder.h"

#include <algorithm>

#include "platform/unrar/lz/CodeTables.h"

namespace zud::rar20 {
namespace {

// Symbols of the literal table above the 256 bytes.
constexpr unsigned kRepeatLast = 256;   // the last match again
constexpr unsigned kFirstRecent = 257;  // 257..260: one of the four last distances
constexpr unsigned kFirstShort = 261;   // 261..268: length 2 at a short distance
constexpr unsigned kNewTables = 269;
constexpr unsigned kFirstLength = 270;     // 270..297: a length, then a distance code
constexpr unsigned kAudioNewTables = 256;  // in an audio table

using lz::basesOf;
using lz::distanceBonus;
using lz::kLengthBase;
using lz::kLengthBits;
using lz::kShortBase;
using lz::kShortBits;

// Extra bits of each distance code; the bases follow from them.
constexpr std::array<uint8_t, 48> kDistanceBits = {
    0,  0,  0,  0,  1,  1,  2,  2,  3,  3,  4,  4,  5,  5,  6,  6,  7,  7,  8,  8,  9,  9,  10, 10,
    11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
constexpr auto kDistanceBase = basesOf(kDistanceBits);
static_assert(kDistanceBase[47] + (1u << kDistanceBits[47]) == 1u << 20);

// The code-length table: 19 symbols, sent with 4 bits each.
constexpr unsigned kLengthCodes = 19;
constexpr unsigned kRepeatPrevious = 16;  // the previous length 3..6 times
constexpr unsigned kShortZeros = 17;      // 3..10 zero lengths
                                          // 18: 11..138 zero lengths

}  // namespace

Decoder::Decoder() { reset(); }

void Decoder::reset() {
  window_.reset();
  audio_.reset();
  lengths_.fill(0);
  history_ = {};
  audioMode_ = false;
  channels_ = 1;
  channel_ = 0;
  tablesRead_ = false;
}

Status Decoder::decode(rtl::ByteSource& source, uint64_t unpackedSize, bool solid, rtl::ByteSink& sink) {
  if (!chain_.open(solid, [this] { reset(); })) return Status::BadData;
  if (unpackedSize == 0) {
    chain_.close();
    return Status::Ok;
  }
  reader_.begin(source);
  if (!tablesRead_ && !readTables()) return Status::BadData;
  const Status status = decodeSymbols(unpackedSize, sink);
  if (status != Status::Ok) return status;
  if (!window_.flush(sink)) return Status::Stopped;
  readTablesAfterEnd();
  return Status::Ok;
}

// Tables: an audio bit, a bit that keeps the previous lengths (new lengths are then added to them
// modulo 16), the channel count in audio mode, the code-length table, then the lengths themselves.
bool Decoder::readTables() {
  tablesRead_ = false;
  reader_.need32();
  audioMode_ = reader_.take(1) != 0;
  if (reader_.take(1) == 0) lengths_.fill(0);
  unsigned count = kLiteralCodes + kDistanceCodes + kRepeatCodes;
  if (audioMode_) {
    channels_ = reader_.take(2) + 1;
    if (channel_ >= channels_) channel_ = 0;
    count = kAudioCodes * channels_;
  }

  std::array<uint8_t, kLengthCodes> codeLengths{};
  for (uint8_t& length : codeLengths) {
    reader_.need32();
    length = static_cast<uint8_t>(reader_.take(4));
  }
  lz::HuffmanTable lengthTable;
  if (!lengthTable.build(codeLengths)) return false;

  std::array<uint8_t, kMaxTableLengths> lengths{};
  unsigned i = 0;
  while (i < count) {
    reader_.need32();
    if (reader_.exhausted()) return false;
    const int symbol = lengthTable.decode(reader_);
    if (symbol < 0) return false;
    if (symbol < static_cast<int>(kRepeatPrevious)) {
      lengths[i] = static_cast<uint8_t>((symbol + lengths_[i]) & 0xF);
      ++i;
      continue;
    }
    unsigned run = 0;
    uint8_t value = 0;
    if (symbol == static_cast<int>(kRepeatPrevious)) {
      if (i == 0) return false;
      run = reader_.take(2) + 3;
      value = lengths[i - 1];
    } else if (symbol == static_cast<int>(kShortZeros)) {
      run = reader_.take(3) + 3;
    } else {
      run = reader_.take(7) + 11;
    }
    const unsigned end = std::min(count, i + run);
    std::fill(lengths.begin() + i, lengths.begin() + end, value);
    i = end;
  }
  if (reader_.exhausted()) return false;

  const uint8_t* table = lengths.data();
  if (audioMode_) {
    for (unsigned c = 0; c < channels_; ++c)
      if (!audioTables_[c].build({table + c * kAudioCodes, kAudioCodes})) return false;
  } else if (!literals_.build({table, kLiteralCodes}) ||
             !distances_.build({table + kLiteralCodes, kDistanceCodes}) ||
             !repeatLengths_.build({table + kLiteralCodes + kDistanceCodes, kRepeatCodes})) {
    return false;
  }
  std::copy(lengths.begin(), lengths.begin() + count, lengths_.begin());
  tablesRead_ = true;
  return true;
}

// The packer may end an entry's data with the tables that the next entry of a solid archive starts
// with; they are read when at least five bytes are left.
void Decoder::readTablesAfterEnd() {
  chain_.close();
  if (!reader_.moreThan(32)) return;
  reader_.need32();
  const int symbol = audioMode_ ? audioTables_[channel_].decode(reader_) : literals_.decode(reader_);
  const int switchSymbol = static_cast<int>(audioMode_ ? kAudioNewTables : kNewTables);
  if (symbol == switchSymbol && !readTables()) chain_.breakOff();
}

// A match of any kind, which then joins the distance history. A distance code that the table does
// not assign gives distance 0, which no window reaches. Inlined into the decoding loop, so that the
// bit reader's state stays in registers.
[[gnu::always_inline]] inline Decoder::Match Decoder::readMatch(unsigned symbol) {
  uint32_t length = 0;
  uint32_t distance = 0;
  if (symbol >= kFirstLength) {
    const unsigned code = symbol - kFirstLength;
    length = kLengthBase[code] + 3 + reader_.take(kLengthBits[code]);
    reader_.need32();
    const int distanceCode = distances_.decode(reader_);
    if (distanceCode < 0) return {1, 0};
    distance = kDistanceBase[distanceCode] + 1 + reader_.take(kDistanceBits[distanceCode]);
    length += distanceBonus(distance);
  } else if (symbol == kRepeatLast) {
    length = history_.lastLength;
    distance = history_.lastDistance;
  } else if (symbol < kFirstShort) {
    distance = history_.recent(symbol - kFirstRecent);
    reader_.need32();
    const int code = repeatLengths_.decode(reader_);
    if (code < 0) return {1, 0};
    length = kLengthBase[code] + 2 + reader_.take(kLengthBits[code]);
    length += (distance >= 0x101 ? 1 : 0) + distanceBonus(distance);
  } else {
    const unsigned code = symbol - kFirstShort;
    distance = kShortBase[code] + 1 + reader_.take(kShortBits[code]);
    length = 2;
  }
  history_.remember(distance, length);
  return {length, distance};
}

Status Decoder::decodeSymbols(uint64_t size, rtl::ByteSink& sink) {
  uint64_t left = size;
  while (left > 0) {
    reader_.need32();
    if (reader_.exhausted()) return Status::BadData;
    if (!window_.flushFull(sink)) return Status::Stopped;
    if (audioMode_) {
      const int symbol = audioTables_[channel_].decode(reader_);
      if (symbol < 0) return Status::BadData;
      if (symbol == static_cast<int>(kAudioNewTables)) {
        if (!readTables()) return Status::BadData;
        continue;
      }
      window_.put(audio_.decode(channel_, static_cast<unsigned>(symbol)));
      --left;
      if (++channel_ == channels_) channel_ = 0;
      continue;
    }
    const int symbol = literals_.decode(reader_);
    if (symbol < 0) return Status::BadData;
    if (symbol < 256) {
      window_.put(static_cast<uint8_t>(symbol));
      --left;
      continue;
    }
    if (symbol == static_cast<int>(kNewTables)) {
      if (!readTables()) return Status::BadData;
      continue;
    }
    const Match match = readMatch(static_cast<unsigned>(symbol));
    if (match.length == 0) continue;
    if (!window_.reaches(match.distance)) return Status::BadData;
    const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(match.length, left));
    window_.copy(match.distance, count);
    left -= count;
  }
  return reader_.exhausted() ? Status::BadData : Status::Ok;
}

}  // namespace zud::rar20
