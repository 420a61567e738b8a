#include "platform/unrar/rar29/Rar29Decoder.h"

#include <algorithm>
#include <cstring>

#include "platform/unrar/lz/CodeTables.h"

namespace zud::rar29 {
namespace {

// Symbols of the main table above the 256 bytes.
constexpr unsigned kEndOfBlock = 256;  // then a bit: new tables follow, or the end of the file
constexpr unsigned kFilterRecord = 257;
constexpr unsigned kRepeatLast = 258;   // the last match again
constexpr unsigned kFirstOld = 259;     // 259..262: one of the four last distances, a length code
constexpr unsigned kFirstShort = 263;   // 263..270: length 2 at a short distance
constexpr unsigned kFirstLength = 271;  // 271..298: a length, then a distance code
constexpr unsigned kLowDistanceRepeat = 16;  // in the low-distance table: the last low part, 16 times

using lz::basesOf;
using lz::kLengthBase;
using lz::kLengthBits;
using lz::kShortBase;
using lz::kShortBits;

// Extra bits of each distance code; the bases follow from them.
constexpr std::array<uint8_t, 60> kDistanceBits = {
    0,  0,  0,  0,  1,  1,  2,  2,  3,  3,  4,  4,  5,  5,  6,  6,  7,  7,  8,  8,
    9,  9,  10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 16, 16, 16, 16,
    16, 16, 16, 16, 16, 16, 16, 16, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18};
// Distance codes from this one on send their lowest four bits through the low-distance table.
constexpr unsigned kFirstLowDistanceCode = 10;
constexpr auto kDistanceBase = basesOf(kDistanceBits);
static_assert(kDistanceBase[59] + (1u << kDistanceBits[59]) == Decoder::kMaxDictionary);
static_assert(kDistanceBits[kFirstLowDistanceCode] == 4);

// The code-length table: 20 symbols of 4 bits each, 15 followed by a zero count (0: length 15).
constexpr unsigned kCodeLengthCodes = 20;
constexpr unsigned kRepeatShort = 16;  // the previous length 3..10 times
constexpr unsigned kRepeatLong = 17;   // the previous length 11..138 times
constexpr unsigned kZerosShort = 18;   // 3..10 zero lengths
                                       // 19: 11..138 zero lengths

// The smallest window: the filters' largest block must fit in a quarter of it (see flushPending).
constexpr std::size_t kMinWindow = std::size_t{1} << 20;
static_assert(kMinWindow / 4 > kMaxFilterBlock);

// A PPMd escape sequence: the escape byte, then one of these.
constexpr int kPpmEndOfBlock = 0;
constexpr int kPpmEndOfFile = 2;
constexpr int kPpmFilter = 3;
constexpr int kPpmMatch = 4;       // three bytes of distance, one of length
constexpr int kPpmRepeatByte = 5;  // one byte of length at distance 1

}  // namespace

CarriedState::CarriedState(FilterRecogniser recognise) : window_(kMinWindow), filters_(recognise) {}

Decoder::Decoder(FilterRecogniser recognise) : CarriedState(recognise) { reset(); }

void Decoder::reset() {
  window_.reset();
  tableLengths_.fill(0);
  oldDistances_.fill(0);
  lastDistance_ = 0;
  lastLength_ = 0;
  lastLowDistance_ = 0;
  lowDistanceRepeats_ = 0;
  ppm_.dropModel();
  filters_.reset();
  ppmBlock_ = false;
  ppmUsed_ = false;
  needBlockHeader_ = true;
}

std::unique_ptr<CarriedState> Decoder::snapshot() const {
  if (ppmUsed_) return nullptr;
  return std::make_unique<CarriedState>(static_cast<const CarriedState&>(*this));
}

void Decoder::restore(const CarriedState& saved) {
  static_cast<CarriedState&>(*this) = saved;
  ppmUsed_ = false;
}

// The window holds twice what a distance may reach: the dictionary, or for a non-solid entry no
// more than the entry itself.
void Decoder::prepareWindow(uint64_t unpackedSize, uint32_t dictionary, bool solid) {
  uint64_t reach = std::min(dictionary, kMaxDictionary);
  if (!solid) reach = std::min(reach, unpackedSize);
  std::size_t size = kMinWindow;
  while (size < 2 * reach) size *= 2;
  if (!solid && size != window_.size()) window_.allocate(size);
  if (solid && size > window_.size()) window_.grow(size);
}

Status Decoder::decode(rtl::ByteSource& source, uint64_t unpackedSize, uint32_t dictionary, bool solid,
                       rtl::ByteSink& sink) {
  if (!chain_.open(solid, [this] { reset(); })) return Status::BadData;
  prepareWindow(unpackedSize, dictionary, solid);
  entryStart_ = window_.written();
  if (unpackedSize == 0) {
    chain_.close();
    return Status::Ok;
  }
  reader_.begin(source);
  failure_ = Status::BadData;
  const uint64_t end = entryStart_ + unpackedSize;
  while (window_.written() < end) {
    if (needBlockHeader_ && !readBlockHeader()) return Status::BadData;
    switch (ppmBlock_ ? decodePpm(end, sink) : decodeLz(end, sink)) {
      case Break::None:
        break;
      case Break::NewBlock:
        needBlockHeader_ = true;
        break;
      case Break::EndOfFile:
        if (window_.written() < end) return Status::BadData;
        break;
      case Break::Fail:
        return failure_;
    }
  }
  if (reader_.exhausted()) return Status::BadData;
  if (!flushPending(sink)) return failure_;
  // A filter whose block runs past the end of the entry would leave its bytes unwritten.
  if (window_.flushed() != end) return Status::BadData;
  chain_.close();
  readEndOfEntry();
  return Status::Ok;
}

// A block starts at a byte boundary with a bit that tells PPMd (the rest of the byte is the PPMd
// block's flags) from LZ (its tables follow).
bool Decoder::readBlockHeader() {
  reader_.alignToByte();
  reader_.need32();
  if (reader_.exhausted()) return false;
  ppmBlock_ = reader_.peek(1) != 0;
  ppmUsed_ = ppmUsed_ || ppmBlock_;
  if (ppmBlock_ ? !ppm_.beginBlock(ppmInput_) : !readTables()) return false;
  needBlockHeader_ = false;
  return !reader_.exhausted();
}

// LZ tables: a bit that keeps the previous lengths (new lengths are then added to them modulo 16),
// the code-length table, then the lengths of the four tables in one run.
bool Decoder::readTables() {
  reader_.drop(1);
  if (reader_.take(1) == 0) tableLengths_.fill(0);

  std::array<uint8_t, kCodeLengthCodes> codeLengths{};
  for (unsigned i = 0; i < kCodeLengthCodes;) {
    reader_.need32();
    const auto length = static_cast<uint8_t>(reader_.take(4));
    if (length == 15) {
      const unsigned zeros = reader_.take(4);
      if (zeros != 0) {
        for (unsigned j = 0; j < zeros + 2 && i < kCodeLengthCodes; ++j) codeLengths[i++] = 0;
        continue;
      }
    }
    codeLengths[i++] = length;
  }
  lz::HuffmanTable lengthCode;
  if (!lengthCode.build(codeLengths)) return false;

  for (unsigned i = 0; i < kTableLengths;) {
    reader_.need32();
    if (reader_.exhausted()) return false;
    const int symbol = lengthCode.decode(reader_);
    if (symbol < 0) return false;
    if (symbol < static_cast<int>(kRepeatShort)) {
      tableLengths_[i] = static_cast<uint8_t>((tableLengths_[i] + symbol) & 0xF);
      ++i;
      continue;
    }
    const bool shortRun = symbol == static_cast<int>(kRepeatShort) || symbol == static_cast<int>(kZerosShort);
    const unsigned run = shortRun ? reader_.take(3) + 3 : reader_.take(7) + 11;
    uint8_t value = 0;
    if (symbol <= static_cast<int>(kRepeatLong)) {
      if (i == 0) return false;
      value = tableLengths_[i - 1];
    }
    const unsigned end = std::min(kTableLengths, i + run);
    std::fill(tableLengths_.begin() + i, tableLengths_.begin() + end, value);
    i = end;
  }
  if (reader_.exhausted()) return false;

  const uint8_t* lengths = tableLengths_.data();
  if (!main_.build({lengths, kMainCodes}) || !distances_.build({lengths + kMainCodes, kDistanceCodes}) ||
      !lowDistances_.build({lengths + kMainCodes + kDistanceCodes, kLowDistanceCodes}) ||
      !lengths_.build({lengths + kMainCodes + kDistanceCodes + kLowDistanceCodes, kLengthCodes}))
    return false;
  // The run of repeated low distance parts does not go on into new tables.
  lowDistanceRepeats_ = 0;
  return true;
}

// Matches of every kind end here; a distance no window byte answers is damaged data.
bool Decoder::addMatch(uint32_t distance, uint32_t length, uint64_t end) {
  if (!window_.reaches(distance)) return false;
  window_.copy(distance, static_cast<std::size_t>(std::min<uint64_t>(length, end - window_.written())));
  return true;
}

Decoder::Break Decoder::decodeLz(uint64_t end, rtl::ByteSink& sink) {
  while (window_.written() < end) {
    decodeLiterals(end);
    if (window_.written() == end) break;
    reader_.need32();
    if (reader_.exhausted()) return Break::Fail;
    if (window_.blockFull() && !flushPending(sink)) return Break::Fail;
    const int symbol = main_.decode(reader_);
    if (symbol < 0) return Break::Fail;
    if (symbol < 256) {
      window_.put(static_cast<uint8_t>(symbol));
      continue;
    }
    uint32_t length = 0;
    uint32_t distance = 0;
    if (symbol >= static_cast<int>(kFirstLength)) {
      const unsigned code = symbol - kFirstLength;
      length = kLengthBase[code] + 3 + reader_.take(kLengthBits[code]);
      reader_.need32();
      const int distanceCode = distances_.decode(reader_);
      if (distanceCode < 0) return Break::Fail;
      const unsigned bits = kDistanceBits[distanceCode];
      distance = kDistanceBase[distanceCode] + 1;
      if (static_cast<unsigned>(distanceCode) < kFirstLowDistanceCode) {
        distance += reader_.take(bits);
      } else {
        distance += reader_.take(bits - 4) << 4;
        if (lowDistanceRepeats_ > 0) {
          --lowDistanceRepeats_;
          distance += lastLowDistance_;
        } else {
          reader_.need32();
          const int low = lowDistances_.decode(reader_);
          if (low < 0) return Break::Fail;
          if (low == static_cast<int>(kLowDistanceRepeat)) {
            lowDistanceRepeats_ = 15;
            distance += lastLowDistance_;
          } else {
            distance += static_cast<uint32_t>(low);
            lastLowDistance_ = static_cast<uint32_t>(low);
          }
        }
      }
      length += lz::distanceBonus(distance);
      std::copy_backward(oldDistances_.begin(), oldDistances_.end() - 1, oldDistances_.end());
      oldDistances_[0] = distance;
    } else if (symbol >= static_cast<int>(kFirstShort)) {
      const unsigned code = symbol - kFirstShort;
      distance = kShortBase[code] + 1 + reader_.take(kShortBits[code]);
      length = 2;
      std::copy_backward(oldDistances_.begin(), oldDistances_.end() - 1, oldDistances_.end());
      oldDistances_[0] = distance;
    } else if (symbol >= static_cast<int>(kFirstOld)) {
      const unsigned index = symbol - kFirstOld;
      distance = oldDistances_[index];
      reader_.need32();
      const int code = lengths_.decode(reader_);
      if (code < 0) return Break::Fail;
      length = kLengthBase[code] + 2 + reader_.take(kLengthBits[code]);
      std::copy_backward(oldDistances_.begin(), oldDistances_.begin() + index, oldDistances_.begin() + index + 1);
      oldDistances_[0] = distance;
    } else if (symbol == static_cast<int>(kRepeatLast)) {
      if (lastLength_ == 0) continue;
      distance = lastDistance_;
      length = lastLength_;
    } else if (symbol == static_cast<int>(kFilterRecord)) {
      const Break result = readFilter(static_cast<uint8_t>(reader_.take(8)), [this] {
        reader_.need32();
        return static_cast<int>(reader_.take(8));
      });
      if (result != Break::None) return result;
      continue;
    } else {
      reader_.need32();
      if (reader_.take(1) != 0) return Break::NewBlock;
      needBlockHeader_ = reader_.take(1) != 0;
      return Break::EndOfFile;
    }
    lastDistance_ = distance;
    lastLength_ = length;
    if (!addMatch(distance, length, end)) return Break::Fail;
  }
  return Break::None;
}

// Runs of literals, the bulk of data that compress badly, on local copies of the reader's and the
// window's state; stops at the first other symbol, a long code, the end of the buffered bytes or a
// full block.
void Decoder::decodeLiterals(uint64_t end) {
  lz::BitReader::Cursor in = reader_.cursor();
  lz::Window::Cursor out = window_.cursor();
  const uint64_t stop = std::min(end, window_.blockEnd());
  const std::size_t bufferEnd = reader_.bufferEnd();
  while (in.pos + 8 <= bufferEnd && out.written < stop) {
    // A refill leaves at least 56 bits: four codes of the fast table.
    reader_.refillFast(in);
    const unsigned codes = static_cast<unsigned>(std::min<uint64_t>(stop - out.written, 4));
    for (unsigned i = 0; i < codes; ++i) {
      unsigned length = 0;
      const int symbol = main_.peekShort(in.bits, length);
      if (symbol < 0 || symbol >= 256) goto done;
      in.bits <<= length;
      in.count -= length;
      out.bytes[out.written++ & out.mask] = static_cast<char8_t>(symbol);
    }
  }
done:
  reader_.resume(in);
  window_.resume(out);
}

Decoder::Break Decoder::decodePpm(uint64_t end, rtl::ByteSink& sink) {
  const auto next = [this] { return ppm_.decodeByte(); };
  while (window_.written() < end) {
    if (reader_.exhausted()) return Break::Fail;
    if (window_.blockFull() && !flushPending(sink)) return Break::Fail;
    const int byte = next();
    if (byte < 0) return Break::Fail;
    if (byte != ppm_.escapeChar()) {
      window_.put(static_cast<uint8_t>(byte));
      continue;
    }
    const int code = next();
    switch (code) {
      case -1:
        return Break::Fail;
      case kPpmEndOfBlock:
        return Break::NewBlock;
      case kPpmEndOfFile:
        needBlockHeader_ = true;
        return Break::EndOfFile;
      case kPpmFilter: {
        const int flags = next();
        if (flags < 0) return Break::Fail;
        const Break result = readFilter(static_cast<uint8_t>(flags), next);
        if (result != Break::None) return result;
        break;
      }
      case kPpmMatch: {
        uint32_t distance = 0;
        for (int i = 0; i < 3; ++i) {
          const int part = next();
          if (part < 0) return Break::Fail;
          distance = (distance << 8) | static_cast<uint32_t>(part);
        }
        const int length = next();
        if (length < 0 || !addMatch(distance + 2, static_cast<uint32_t>(length) + 32, end)) return Break::Fail;
        break;
      }
      case kPpmRepeatByte: {
        const int length = next();
        if (length < 0 || !addMatch(1, static_cast<uint32_t>(length) + 4, end)) return Break::Fail;
        break;
      }
      default:
        // Any other code stands for the escape byte itself.
        window_.put(ppm_.escapeChar());
        break;
    }
  }
  return Break::None;
}

// A filter record: its flags byte, a length in the flags' low bits (or in one or two bytes after
// them), then that many bytes. `nextByte` gives each further byte of the stream, -1 when damaged.
Decoder::Break Decoder::readFilter(uint8_t flags, auto&& nextByte) {
  unsigned length = (flags & 7u) + 1;
  if (length == 7) {
    const int extra = nextByte();
    if (extra < 0) return Break::Fail;
    length = static_cast<unsigned>(extra) + 7;
  } else if (length == 8) {
    const int high = nextByte();
    const int low = nextByte();
    if (high < 0 || low < 0) return Break::Fail;
    length = static_cast<unsigned>(high << 8 | low);
  }
  std::vector<uint8_t> record(length);
  for (uint8_t& byte : record) {
    const int value = nextByte();
    if (value < 0) return Break::Fail;
    byte = static_cast<uint8_t>(value);
  }
  if (reader_.exhausted()) return Break::Fail;
  switch (filters_.add(flags, record, window_.written())) {
    case FilterQueue::Result::Ok:
      return Break::None;
    case FilterQueue::Result::UnknownProgram:
      failure_ = Status::UnknownFilter;
      return Break::Fail;
    case FilterQueue::Result::BadData:
      break;
  }
  return Break::Fail;
}

// Hands on what the window holds up to the first filter's block, and each filter's output once its
// block is complete. The window has room for this: a filter block is smaller than a quarter of it.
bool Decoder::flushPending(rtl::ByteSink& sink) {
  for (;;) {
    const uint64_t written = window_.written();
    const uint64_t upTo = filters_.empty() ? written : std::min(filters_.front().start, written);
    if (!window_.flushUpTo(upTo, sink)) {
      failure_ = Status::Stopped;
      return false;
    }
    if (filters_.empty() || filters_.front().start + filters_.front().params.length > written) return true;
    if (!runFilters(sink)) return false;
  }
}

// Runs the first filter over its block, then each following filter of the same block that takes
// the previous one's output, and hands the result on in place of the block.
bool Decoder::runFilters(rtl::ByteSink& sink) {
  if (filterMemory_.empty()) filterMemory_.resize(kFilterMemory);
  const uint64_t start = filters_.front().start;
  const uint32_t length = filters_.front().params.length;
  window_.take(start, length, filterMemory_.data());
  std::optional<FilterOutput> out = FilterOutput{0, length};
  while (!filters_.empty() && filters_.front().start == start && filters_.front().params.length == out->length) {
    FilterParams params = filters_.front().params;
    filters_.pop();
    if (out->offset != 0) std::memmove(filterMemory_.data(), filterMemory_.data() + out->offset, out->length);
    params.filePos = static_cast<uint32_t>(start - entryStart_);
    out = runFilter(params, filterMemory_);
    if (!out) {
      failure_ = Status::BadData;
      return false;
    }
  }
  // Filters announce blocks in order and without overlap.
  if (!filters_.empty() && filters_.front().start < start + length) {
    failure_ = Status::BadData;
    return false;
  }
  if (!sink.write(filterMemory_.data() + out->offset, out->length)) {
    failure_ = Status::Stopped;
    return false;
  }
  return true;
}

// The packer ends an entry's LZ data with the end-of-file symbol, whose second bit says whether the
// next entry of a solid archive starts with new tables; data that end without it leave the tables as
// they are. PPMd data end with an escape sequence, which the model must see to stay in step with
// the packer's; the next entry then starts with a block header.
void Decoder::readEndOfEntry() {
  if (ppmBlock_) {
    needBlockHeader_ = true;
    if (ppm_.decodeByte() == ppm_.escapeChar()) ppm_.decodeByte();
    return;
  }
  if (!reader_.moreThan(0)) return;
  reader_.need32();
  if (main_.decode(reader_) != static_cast<int>(kEndOfBlock)) return;
  if (reader_.take(1) != 0) {
    if (!readBlockHeader()) chain_.breakOff();
    return;
  }
  const bool newTables = reader_.take(1) != 0;
  if (!reader_.exhausted()) needBlockHeader_ = newTables;
}

}  // namespace zud::rar29
