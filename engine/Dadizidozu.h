// Dadizidozu: turns the compressed data of one ZIP entry into the entry's bytes. The core owns what the
// methods share: the input buffer fed by the entry's read channel, the 32768-byte output window with its
// write-out, and the bit reader, byte output and history ring of the older methods.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Err_msgs.h"
#include "platform/rtl/ByteStreams.h"

namespace zud {

// How the decoding of one entry ended. As a format reader tells a failed entry from a failed run:
// kEntryFailed ends this entry only (messageId says why; 0 when the input failed, which the CRC
// verdict reports), kRunStopped ends the run (it was cancelled, a failed disk change among it; no
// message follows).
struct DecodeOutcome {
  enum Status : uint8_t { kDone, kEntryFailed, kRunStopped };
  Status status = kDone;
  int32_t messageId = 0;
};

// The component's read and write channel as the decoders see it (ReadMethod and ExtractWriteMethod):
// the byte source of the entry's compressed data (already decrypted) and the byte sink of the window;
// the extractor's sink checksums what it writes, as for stored entries. The sink answers false when the
// output refused the bytes or the run was cancelled meanwhile; cancelled() tells the two apart, and the
// decoders also ask it between blocks. The source and the sink are the shared shape; a spanned set's
// next disk is an addition, because only inflate may continue a disk's data there.
class EntryChannel : public rtl::ByteSource, public rtl::ByteSink {
 public:
  // Inflate only: the disk's data ended although the entry's compressed data goes on. A spanned archive
  // changes to the next disk and reads from its start; 0 means no continuation (the channel sets the
  // run's cancel flag when a disk change fails).
  virtual std::size_t readFromNextDisk(uint8_t* /*buffer*/, std::size_t /*size*/) { return 0; }
  // The run's cancel flag.
  virtual bool cancelled() const { return false; }
};

// What the decoders need of the entry's record.
struct EntryRecord {
  uint16_t method = 0;
  uint16_t flags = 0;
  uint64_t compressedSize = 0;    // without the 12-byte encryption header of an encrypted entry
  uint64_t uncompressedSize = 0;  // no method writes more than this
};

// Decodes one entry. Every failure goes through fail(), which ends the decoding; decode() is the single
// exit and answers how it ended.
class EntryDecoder {
 public:
  static constexpr int32_t kBufferSize = 32768;
  // Room behind the window: inflate's fast loop may finish a longest match (258 bytes) there before the
  // window is written, and its block copies run up to 29 bytes past the end of a match.
  static constexpr int32_t kWindowSlack = 258 + 32;
  // Inflate decodes four windows ahead before it writes them (one by one), so that its fast loop stops
  // and its history moves once per 128 KiB rather than once per window.
  static constexpr int32_t kInflateSpan = 4 * kBufferSize;

  EntryDecoder(EntryChannel& channel, const EntryRecord& entry);
  ~EntryDecoder();
  EntryDecoder(const EntryDecoder&) = delete;
  EntryDecoder& operator=(const EntryDecoder&) = delete;

  // Methods 1 (shrunk), 2-5 (reduced), 6 (imploded) and 8 (deflated); 7 and above 8 fail with 25326.
  // Stored entries (method 0) are copied by the run's own block copy, not here. Whatever happened, what
  // the window holds is written at the end (for inflate: up to the end of the last completed block).
  DecodeOutcome decode();
  uint64_t bytesWritten() const { return bytesWritten_; }

  // Ends the decoding of the entry with the message id; decode() returns it.
  [[noreturn]] void fail(int32_t messageId);

  // The older methods' access to input and output.
  const EntryRecord& entry() const { return entry_; }
  // The next `count` (1..31) bits, the first bit taken lowest, or -1 once the data has ended.
  int32_t readBits(unsigned count) {
    if (count <= bitCount_) {
      const auto value = static_cast<int32_t>(bitBuffer_ & ((uint64_t{1} << count) - 1));
      bitBuffer_ >>= count;
      bitCount_ -= count;
      return value;
    }
    return readBitsSlow(count);
  }
  // The next `count` (1..31) bits without taking them; false, with nothing taken, when fewer remain.
  bool peekBits(unsigned count, uint32_t& value) {
    if (bitCount_ < count && !fillBits(count)) return false;
    value = static_cast<uint32_t>(bitBuffer_ & ((uint64_t{1} << count) - 1));
    return true;
  }
  // Writes what the window holds.
  void flushWindow();
  // Appends a byte to the window; a full window is written at once.
  void outputByte(uint8_t byte) {
    window_[windowPos_++] = byte;
    ++outputCount_;
    if (windowPos_ == kBufferSize) flushWindow();
  }
  // Appends a byte to the window and to the history ring.
  void outputHistoryByte(uint8_t byte) {
    outputByte(byte);
    history_[historyPos_] = byte;
    historyPos_ = (historyPos_ + 1) & (historySize_ - 1);
  }
  uint8_t historyByte(uint32_t position) const { return history_[position & (historySize_ - 1)]; }
  // Appends `length` bytes copied from `back` (1..ring size) bytes behind the end of the history ring,
  // as many as the entry's declared size leaves room for.
  void copyHistory(uint32_t back, uint32_t length);
  uint32_t historyPos() const { return historyPos_; }
  uint32_t historySize() const { return historySize_; }
  // Sizes the ring (4096 or 8192), zeroes it and starts it at position 0.
  void resetHistory(uint32_t size);
  uint64_t outputCount() const { return outputCount_; }

 private:
  friend class Inflater;

  void unshrink();
  void unreduce();
  void explode();
  void inflate();

  // Refills the input buffer once it is used up; false when the entry's data has ended.
  bool refillInput(bool acrossDisks);
  int32_t readBitsSlow(unsigned count);
  // Reads input into the bit buffer until it holds `count` bits; false when the data ends first.
  bool fillBits(unsigned count);
  // Writes the window's first n bytes (n > 0; above one window only for inflate's span) and keeps the
  // last window's worth as inflate's history; a refusing sink ends the decoding.
  void writeWindow(int32_t n);
  void decodeMethod();

  EntryChannel& channel_;
  EntryRecord entry_;
  uint64_t bytesToRead_;
  std::unique_ptr<uint8_t[]> inBuf_;
  int32_t inBufPos_ = 0;
  int32_t inBufCount_ = 0;
  bool inputEnded_ = false;
  // The previous window's bytes, then the window (inflate's span), then a little room for inflate's
  // word copies.
  std::unique_ptr<uint8_t[]> windowArea_;
  uint8_t* window_;
  int32_t windowPos_ = 0;
  uint64_t outputCount_ = 0;
  uint64_t bytesWritten_ = 0;
  bool sinkStopped_ = false;
  uint64_t bitBuffer_ = 0;
  unsigned bitCount_ = 0;
  bool bitsEnded_ = false;
  std::unique_ptr<uint8_t[]> history_;
  uint32_t historySize_ = 0;
  uint32_t historyPos_ = 0;
};

}  // namespace zud
