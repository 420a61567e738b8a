// Inflate: decodes deflated entries (RFC 1951) into the output window.
//
// Bits are kept in a 64-bit buffer, the first bit of the stream lowest. Huffman look-ups may see zero bits
// past the end of the entry's data; the end of the data is an error only when bits past it are consumed,
// which is checked after every code outside the fast loop. The fast loop runs while the input buffer holds
// a whole word and the span has room for a run of literals, so it needs no such checks; a match that would
// pass the declared size goes to the slow path.
//
// Inflate decodes into a span of four windows, written window by window when the span is full and at the
// end of the entry; what the fast loop wrote into the slack then moves to the span's start. The span's
// last 32 KiB stay in front of it as the history of back-references, so a copy never wraps; a distance
// beyond what the entry has produced is an error, and so is output beyond the entry's declared size.
#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/Dadizidozu.h"
#include "engine/Dadizidozu_InflateTables.h"
#include "platform/rtl/CpuFeatures.h"

namespace zud {

using namespace inflate_tables;

namespace {

constexpr unsigned kMaxMatch = 258;
// Room for the literals the fast loop writes between two checks of the output: a run goes on while the
// bit buffer holds a root-level code, so 63 bits of one-bit codes give at most 54.
constexpr unsigned kLiteralRunRoom = 64;
constexpr uint64_t kLiteralMask = (uint64_t{1} << kLiteralRootBits) - 1;
constexpr uint64_t kDistanceMask = (uint64_t{1} << kDistanceRootBits) - 1;

inline uint64_t lowBits(uint64_t value, unsigned count) { return value & ((uint64_t{1} << count) - 1); }

inline uint64_t loadWord(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

}  // namespace

class Inflater {
 public:
  explicit Inflater(EntryDecoder& decoder)
      : d_(decoder),
        in_(decoder.inBuf_.get()),
        inEnd_(in_),
        windowStart_(decoder.window_),
        windowEnd_(decoder.window_ + EntryDecoder::kInflateSpan),
        out_(windowStart_),
        historyStart_(windowStart_) {
    updateOutputLimits();
  }

  void run() {
    bool lastBlock = false;
    while (!lastBlock && !d_.channel_.cancelled()) {
      lastBlock = takeBits(1) != 0;
      switch (takeBits(2)) {
        case 0:
          storedBlock();
          break;
        case 1:
          fixedBlock();
          break;
        case 2:
          dynamicBlock();
          break;
        default:
          failBlock(Err_msgs::BadBlock);
      }
    }
  }

 private:
  // --- Input ---

  bool refill() {
    if (!d_.refillInput(true)) return false;
    in_ = d_.inBuf_.get();
    inEnd_ = in_ + d_.inBufCount_;
    return true;
  }

  // Makes at least n bits (n <= 32) visible; past the end of the data they are zero bits.
  void need(unsigned n) {
    if (bitCount_ >= n) return;
    bitBuffer_ = lowBits(bitBuffer_, bitCount_);
    while (bitCount_ < n) {
      if (in_ == inEnd_ && !refill()) {
        ++pastEndBytes_;
      } else {
        bitBuffer_ |= uint64_t{*in_++} << bitCount_;
      }
      bitCount_ += 8;
    }
  }

  void drop(unsigned n) {
    bitBuffer_ >>= n;
    bitCount_ -= n;
    if (bitCount_ < 8 * pastEndBytes_) endOfData();
  }

  // Ends the decoding inside a block. What the block decoded up to the last window's end it reached is
  // kept, as if each window had been written when it filled; the rest of the block is not.
  [[noreturn]] void failBlock(int32_t messageId) { failBlock(messageId, out_); }
  [[noreturn]] void failBlock(int32_t messageId, const uint8_t* out) {
    const auto reached = static_cast<int32_t>(out - windowStart_) / EntryDecoder::kBufferSize;
    d_.windowPos_ = std::max(d_.windowPos_, reached * EntryDecoder::kBufferSize);
    d_.fail(messageId);
  }

  // Data that end too early are damaged data; after a cancel, decode() reports the stop instead.
  [[noreturn]] void endOfData() { failBlock(Err_msgs::BadBlock); }

  // The next n bits (n <= 32), all of them from the entry's data.
  uint32_t takeBits(unsigned n) {
    need(n);
    const auto value = static_cast<uint32_t>(lowBits(bitBuffer_, n));
    drop(n);
    return value;
  }

  // One code through a table, outside the fast loop, with the extra bits of a length or distance code:
  // returns its entry and sets `value` to the entry's symbolValue.
  uint32_t decodeSymbol(const uint32_t* table, unsigned rootBits, unsigned& value) {
    need(rootBits);
    uint32_t entry = table[lowBits(bitBuffer_, rootBits)];
    if (entry & kSubtable) {
      drop(rootBits);
      const unsigned width = entrySubtableBits(entry);
      need(width);
      entry = table[entryValue(entry) + lowBits(bitBuffer_, width)];
    }
    value = 0;
    if (entry & kInvalid) return entry;
    need(entryBits(entry));
    value = symbolValue(entry, bitBuffer_);
    drop(entryBits(entry));
    return entry;
  }

  // --- Output ---

  void updateOutputLimits() {
    const uint64_t allowed = d_.entry_.uncompressedSize - d_.bytesWritten_;
    boundEnd_ = windowStart_ + std::min<uint64_t>(allowed, EntryDecoder::kInflateSpan);
    // A match of the fast loop ends within the declared size and the slack behind the span; a code starts
    // there before the span's end while a run of literals still fits before the declared size.
    const uint64_t room = std::min<uint64_t>(allowed, EntryDecoder::kInflateSpan + kMaxMatch);
    fastMatchEnd_ = windowStart_ + room;
    fastOutEnd_ = room >= kLiteralRunRoom ? std::min(windowEnd_, windowStart_ + (room - kLiteralRunRoom)) : nullptr;
  }

  // The span is full: write it, and move what the fast loop wrote past it to its start. What the block
  // had decoded is now out, so the end of the last completed block lies before the span.
  void windowFull() {
    const auto pastWindow = static_cast<size_t>(out_ - windowEnd_);
    d_.inBufPos_ = static_cast<int32_t>(in_ - d_.inBuf_.get());
    d_.windowPos_ = 0;
    d_.writeWindow(EntryDecoder::kInflateSpan);
    in_ = d_.inBuf_.get() + d_.inBufPos_;
    inEnd_ = d_.inBuf_.get() + d_.inBufCount_;
    std::memcpy(windowStart_, windowEnd_, pastWindow);
    out_ = windowStart_ + pastWindow;
    historyStart_ = windowStart_ - EntryDecoder::kBufferSize;
    updateOutputLimits();
  }

  void put(uint8_t byte) {
    if (out_ == boundEnd_) failBlock(Err_msgs::BadBlock);
    *out_++ = byte;
    if (out_ == windowEnd_) windowFull();
  }

  void copyMatch(unsigned length, unsigned distance, int dataError) {
    if (distance > static_cast<size_t>(out_ - historyStart_)) failBlock(dataError);
    while (length-- > 0) put(out_[-static_cast<ptrdiff_t>(distance)]);
  }

  void blockEnded() { d_.windowPos_ = static_cast<int32_t>(out_ - windowStart_); }

  // --- Blocks ---

  void storedBlock() {
    drop(bitCount_ % 8);
    const uint32_t length = takeBits(16);
    need(16);
    if (bitCount_ < 8 * pastEndBytes_ + 16) endOfData();
    if (lowBits(bitBuffer_, 16) != (~length & 0xFFFF)) {
      d_.windowPos_ = 0;  // the window's pending output is dropped; the windows already full stay
      failBlock(Err_msgs::BadBlock);
    }
    drop(16);
    uint32_t left = length;
    // Bytes already in the bit buffer come first.
    for (; left > 0 && bitCount_ > 0; --left) put(static_cast<uint8_t>(takeBits(8)));
    while (left > 0) {
      if (in_ == inEnd_ && !refill()) endOfData();
      if (out_ == boundEnd_) failBlock(Err_msgs::BadBlock);
      const auto n = static_cast<uint32_t>(
          std::min<ptrdiff_t>({static_cast<ptrdiff_t>(left), inEnd_ - in_, boundEnd_ - out_}));
      std::memcpy(out_, in_, n);
      in_ += n;
      out_ += n;
      left -= n;
      if (out_ == windowEnd_) windowFull();
    }
    blockEnded();
  }

  void fixedBlock() {
    if (!fixedTablesLoaded_) {
      uint8_t lengths[288];
      std::fill(lengths, lengths + 144, 8);
      std::fill(lengths + 144, lengths + 256, 9);
      std::fill(lengths + 256, lengths + 280, 7);
      std::fill(lengths + 280, lengths + 288, 8);
      build(lengths, 288, kLiteralLengths, literalTable_, kLiteralTableSize, kLiteralRootBits);
      std::fill(lengths, lengths + 30, 5);
      build(lengths, 30, kDistances, distanceTable_, kDistanceTableSize, kDistanceRootBits, true);
      fixedTablesLoaded_ = true;
    }
    decodeCodes(Err_msgs::BadBlock);
  }

  void dynamicBlock() {
    fixedTablesLoaded_ = false;
    const unsigned literalCount = 257 + takeBits(5);
    const unsigned distanceCount = 1 + takeBits(5);
    const unsigned codeLengthCount = 4 + takeBits(4);

    static constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                     11, 4,  12, 3, 13, 2, 14, 1, 15};
    uint8_t lengths[288 + 32] = {};
    for (unsigned i = 0; i < codeLengthCount; ++i)
      lengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(takeBits(3));
    uint32_t codeLengthTable[kCodeLengthTableSize];
    if (build(lengths, 19, kCodeLengths, codeLengthTable, kCodeLengthTableSize, kCodeLengthRootBits) !=
        CodeSet::kBuilt)
      failBlock(Err_msgs::IncompleteCodeSet);

    const unsigned total = literalCount + distanceCount;
    std::fill(lengths, lengths + 19, 0);
    uint8_t previous = 0;
    for (unsigned i = 0; i < total;) {
      unsigned symbol;
      if (decodeSymbol(codeLengthTable, kCodeLengthRootBits, symbol) & kInvalid) failBlock(Err_msgs::IncompleteCodeSet);
      if (symbol < 16) {
        lengths[i++] = previous = static_cast<uint8_t>(symbol);
        continue;
      }
      unsigned repeat;
      uint8_t value = 0;
      if (symbol == 16) {
        repeat = 3 + takeBits(2);
        value = previous;
      } else if (symbol == 17) {
        repeat = 3 + takeBits(3);
      } else {
        repeat = 11 + takeBits(7);
      }
      if (i + repeat > total) failBlock(Err_msgs::IncompleteCodeSet);
      std::fill(lengths + i, lengths + i + repeat, value);
      i += repeat;
      previous = value;
    }

    if (build(lengths, literalCount, kLiteralLengths, literalTable_, kLiteralTableSize, kLiteralRootBits) !=
        CodeSet::kBuilt)
      failBlock(Err_msgs::IncompleteCodeSet);
    const CodeSet distances = build(lengths + literalCount, distanceCount, kDistances, distanceTable_,
                                    kDistanceTableSize, kDistanceRootBits);
    // A block of literals needs no distance codes; its empty table fails only when a match uses it.
    if (distances != CodeSet::kBuilt && distances != CodeSet::kEmpty)
      failBlock(Err_msgs::IncompleteCodeSet);
    decodeCodes(Err_msgs::IncompleteCodeSet);
  }

  // buildTable with the root width the decoders mask by; a table that needs more room than it has fails
  // with 25253. Every set built here has its shortest code within the root, so the root keeps its width.
  CodeSet build(const uint8_t* lengths, unsigned count, const Alphabet& alphabet, uint32_t* table, unsigned capacity,
                unsigned rootBits, bool buildIncomplete = false) {
    unsigned root = rootBits;
    const CodeSet set = buildTable(lengths, count, alphabet, table, capacity, root, buildIncomplete);
    if (set == CodeSet::kTooLarge) failBlock(Err_msgs::OutOfMemory);
    return set;
  }

  // Decodes literals and matches until the end of the block; `dataError` is the block type's message for
  // an invalid code or a distance beyond the output.
  void decodeCodes(int dataError) {
    for (;;) {
      if (fastLoop(dataError)) return;
      unsigned value;
      const uint32_t entry = decodeSymbol(literalTable_, kLiteralRootBits, value);
      if (entry & kLiteral) {
        put(static_cast<uint8_t>(value));
        continue;
      }
      if (entry & kEndOfBlock) {
        blockEnded();
        return;
      }
      if (entry & kInvalid) failBlock(dataError);
      const unsigned length = value;
      unsigned distance;
      if (decodeSymbol(distanceTable_, kDistanceRootBits, distance) & kInvalid) failBlock(dataError);
      copyMatch(length, distance, dataError);
    }
  }

  // Copies a match of `length` bytes from `distance` back, in whole blocks: the last may run past the match
  // into bytes not yet decoded (the window has room). Returns the end of the match.
  static uint8_t* copyBlocks(uint8_t* out, size_t distance, unsigned length) {
    const uint8_t* from = out - distance;
    uint8_t* const end = out + length;
    if (distance >= 16) {
      // Most matches are short: two blocks without a test, then the loop for the rest.
      std::memcpy(out, from, 16);
      std::memcpy(out + 16, from + 16, 16);
      for (out += 32, from += 32; out < end; out += 16, from += 16) std::memcpy(out, from, 16);
    } else if (distance >= 8) {
      do {
        std::memcpy(out, from, 8);
        out += 8;
        from += 8;
      } while (out < end);
    } else if (distance == 1) {
      std::memset(out, *from, length);
    } else {
      // Overlapping: each word store gets its first `distance` bytes right, so advance by that much.
      do {
        uint64_t word;
        std::memcpy(&word, from, sizeof word);
        std::memcpy(out, &word, sizeof word);
        out += distance;
        from += distance;
      } while (out < end);
    }
    return end;
  }

  // The hot loop is built twice on x86-64, the second time for processors of the x86-64-v3 level (BMI2:
  // shifts and masks by a register in one instruction); the first call asks which one this processor runs.
  bool fastLoop(int dataError) {
#if defined(__x86_64__)
    static const bool level3 = rtl::CpuHasX86_64V3();
    if (level3) return fastLoopLevel3(dataError);
#endif
    return fastLoopBody(dataError);
  }

#if defined(__x86_64__)
  __attribute__((target("arch=x86-64-v3"))) bool fastLoopLevel3(int dataError) { return fastLoopBody(dataError); }
#endif

  // The hot loop; returns true at the end of the block, false when the slow path must take over. Everything
  // it touches per code lives in locals: the stores through `out` would otherwise make the compiler reload
  // the members after each byte. The next code's table entry is looked up as early as its bits are in the
  // buffer, so that the look-up overlaps the copy of a match.
  [[gnu::always_inline]] bool fastLoopBody(int dataError) {
    if (fastOutEnd_ == nullptr) return false;
    const uint32_t* const literals = literalTable_;
    const uint32_t* const distances = distanceTable_;
    const uint8_t* const inLast = inEnd_ - sizeof(uint64_t);  // the last place a whole word can be read
    uint8_t* const outLast = fastOutEnd_;
    const uint8_t* const matchEnd = fastMatchEnd_;
    const uint8_t* const history = historyStart_;
    uint64_t bits = lowBits(bitBuffer_, bitCount_);
    uint32_t count = bitCount_;
    const uint8_t* in = in_;
    uint8_t* out = out_;
    bool ended = false;
    unsigned lastLength = 0;  // a match left to the slow path
    size_t lastDistance = 0;

    // An entry leaves the buffer by its own word: its low byte is its bit count (at most 28), the shift
    // masks the rest away (x86 masks by itself), and only the low byte of `count` counts, so taking the
    // whole entry from it needs no extraction. That byte never exceeds 63, so it never borrows from above.
    auto consume = [&](uint32_t entry) {
      bits >>= (entry & 63);
      count -= entry;
    };
    auto bitsLeft = [&] { return count & 0xFF; };
    // At least 56 bits: enough for a length code, its extra bits, a distance code and its extra bits.
    auto refill = [&] {
      bits |= loadWord(in) << (count & 63);
      in += 7 - ((count >> 3) & 7);
      count |= 56;
    };
    if (inEnd_ - in_ < static_cast<ptrdiff_t>(sizeof(uint64_t)) || out > outLast) return false;
    refill();
    uint32_t entry = literals[bits & kLiteralMask];
    for (;;) {
      if (entry & kLiteral) {
        // Literals come in runs: take more while the buffer surely holds a root-level code (the longest
        // run, 56 bits of codes of at least one bit, stays far below the room of a match).
        do {
          consume(entry);
          *out++ = static_cast<uint8_t>(entryValue(entry));
          entry = literals[bits & kLiteralMask];
        } while (bitsLeft() >= kLiteralRootBits && (entry & kLiteral));
        if (in > inLast || out > outLast) break;
        // A run that stopped at a code other than a literal has looked that code up in full already.
        const bool looked = bitsLeft() >= kLiteralRootBits;
        refill();
        if (!looked) entry = literals[bits & kLiteralMask];
        continue;
      }
      // Anything but a length behind one test: the subtable, the end of the block or an invalid code.
      if (entry & (kSubtable | kEndOfBlock | kInvalid)) [[unlikely]] {
        if (entry & kSubtable) {
          consume(entry);
          entry = literals[entryValue(entry) + lowBits(bits, entrySubtableBits(entry))];
          if (entry & kLiteral) {
            consume(entry);
            *out++ = static_cast<uint8_t>(entryValue(entry));
            if (in > inLast || out > outLast) break;
            refill();
            entry = literals[bits & kLiteralMask];
            continue;
          }
        }
        if (entry & (kEndOfBlock | kInvalid)) {
          if (entry & kInvalid) failBlock(dataError, out);
          consume(entry);
          ended = true;
          break;
        }
      }
      // The code and its extra bits leave the buffer in one shift.
      const unsigned length = symbolValue(entry, bits);
      consume(entry);
      entry = distances[bits & kDistanceMask];
      if (entry & (kSubtable | kInvalid)) [[unlikely]] {
        if (entry & kSubtable) {
          consume(entry);
          entry = distances[entryValue(entry) + lowBits(bits, entrySubtableBits(entry))];
        }
        if (entry & kInvalid) failBlock(dataError, out);
      }
      const size_t distance = symbolValue(entry, bits);
      consume(entry);
      if (distance > static_cast<size_t>(out - history)) [[unlikely]]
        failBlock(dataError, out);
      if (length > static_cast<size_t>(matchEnd - out)) [[unlikely]] {
        // It runs past the declared size: the slow path copies what fits and fails there.
        lastLength = length;
        lastDistance = distance;
        break;
      }
      if (in > inLast) {
        out = copyBlocks(out, distance, length);
        break;
      }
      refill();
      entry = literals[bits & kLiteralMask];
      out = copyBlocks(out, distance, length);
      if (out > outLast) break;
    }
    bitBuffer_ = bits;
    bitCount_ = bitsLeft();
    in_ = in;
    out_ = out;
    if (out_ >= windowEnd_) windowFull();
    if (lastLength != 0) copyMatch(lastLength, static_cast<unsigned>(lastDistance), dataError);
    if (ended) blockEnded();
    return ended;
  }

  EntryDecoder& d_;
  uint64_t bitBuffer_ = 0;
  unsigned bitCount_ = 0;
  unsigned pastEndBytes_ = 0;  // zero bytes added to the bit buffer after the end of the data
  const uint8_t* in_;
  const uint8_t* inEnd_;
  uint8_t* const windowStart_;  // the span inflate decodes into
  uint8_t* const windowEnd_;
  uint8_t* out_;
  const uint8_t* historyStart_;  // the oldest byte a back-reference may reach
  uint8_t* boundEnd_ = nullptr;  // where the output reaches the declared size
  uint8_t* fastOutEnd_ = nullptr;          // where the fast loop stops starting codes
  const uint8_t* fastMatchEnd_ = nullptr;  // where its matches must end
  bool fixedTablesLoaded_ = false;
  uint32_t literalTable_[kLiteralTableSize];
  uint32_t distanceTable_[kDistanceTableSize];
};

void EntryDecoder::inflate() {
  auto inflater = std::make_unique<Inflater>(*this);
  inflater->run();
}

}  // namespace zud
