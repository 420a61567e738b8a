// The sliding window of the LZ decoders. It outlives an entry, so that the entries of a solid archive
// refer back into the data of the previous ones, and hands its bytes to the sink in blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/rtl/ByteStreams.h"

namespace zud::lz {

class Window {
 public:
  // `size` is a power of two, at least twice the largest distance the decoder accepts: a block of a
  // quarter of the window waits for its flush while every distance still finds its byte, and a copy
  // may run a few bytes past its end into bytes no distance reaches any more. Left uninitialised:
  // nothing is read from the window before it has been written.
  explicit Window(std::size_t size) { allocate(size); }
  // A copy holds the same history: the state a solid entry starts from, kept for a second attempt.
  Window(const Window& other) : Window(other.size()) { *this = other; }
  Window& operator=(const Window& other) {
    if (this != &other) {
      if (size() != other.size()) allocate(other.size());
      std::memcpy(bytes_.get(), other.bytes_.get(), other.size());
      written_ = other.written_;
      flushed_ = other.flushed_;
    }
    return *this;
  }
  Window(Window&&) = default;
  Window& operator=(Window&&) = default;

  // A window of `size` bytes without history.
  void allocate(std::size_t size) {
    bytes_ = std::make_unique_for_overwrite<char8_t[]>(size);
    mask_ = size - 1;
    block_ = size / 4;
    reset();
  }
  // A window of `size` bytes (larger than now) that keeps the history of the current one.
  void grow(std::size_t size);
  std::size_t size() const { return mask_ + 1; }

  // Forgets all history (a non-solid entry).
  void reset() {
    written_ = 0;
    flushed_ = 0;
  }

  void put(uint8_t byte) { bytes_[written_++ & mask_] = static_cast<char8_t>(byte); }

  // True when `distance` reaches back into data the window holds.
  bool reaches(uint64_t distance) const { return distance != 0 && distance <= written_ && distance <= block_ * 2; }

  // Repeats `length` bytes (at most kMaxCopy) from `distance` back; the source may overlap the
  // bytes being written.
  void copy(uint32_t distance, std::size_t length) {
    const std::size_t pos = written_ & mask_;
    const std::size_t from = (written_ - distance) & mask_;
    char8_t* const bytes = bytes_.get();
    if (from + length + kChunk <= size() && pos + length + kChunk <= size()) {
      char8_t* to = bytes + pos;
      const char8_t* source = bytes + from;
      if (distance >= kChunk) {
        // Whole chunks, the last one running past the end of the match.
        for (std::size_t done = 0; done < length; done += kChunk)
          std::memcpy(to + done, source + done, kChunk);
      } else {
        for (std::size_t i = 0; i < length; ++i) to[i] = source[i];
      }
    } else {
      for (std::size_t i = 0; i < length; ++i) bytes[(pos + i) & mask_] = bytes[(from + i) & mask_];
    }
    written_ += length;
  }

  // The window's state as local values, for the hottest loops (see BitReader::Cursor).
  struct Cursor {
    char8_t* bytes;
    std::size_t mask;
    uint64_t written;
  };
  Cursor cursor() { return {bytes_.get(), mask_, written_}; }
  void resume(const Cursor& cursor) { written_ = cursor.written; }
  // Where the block that waits for a flush is full.
  uint64_t blockEnd() const { return flushed_ + block_; }

  // Bytes written since the last reset, and how many of them went to the sink (or were taken).
  uint64_t written() const { return written_; }
  uint64_t flushed() const { return flushed_; }
  // True once a block is complete and waits for a flush.
  bool blockFull() const { return written_ - flushed_ >= block_; }

  // Flushes once a block is complete; false when the sink stops.
  bool flushFull(rtl::ByteSink& sink) { return !blockFull() || flush(sink); }
  // Hands every pending byte to the sink; false when the sink stops.
  bool flush(rtl::ByteSink& sink) { return flushUpTo(written_, sink); }
  // Hands the pending bytes before position `end` (at most written()) to the sink.
  bool flushUpTo(uint64_t end, rtl::ByteSink& sink);
  // Copies the `length` bytes from position `pos` (still held, not yet flushed) to `out` and counts
  // them as flushed: the caller hands on a transformed form of them.
  void take(uint64_t pos, std::size_t length, uint8_t* out);

 private:
  static constexpr std::size_t kChunk = 8;

  // char8_t rather than uint8_t: stores into the window then cannot alias the decoder's other
  // members, which the compiler keeps in registers across the decoding loop.
  std::unique_ptr<char8_t[]> bytes_;
  std::size_t mask_ = 0;
  std::size_t block_ = 0;
  uint64_t written_ = 0;  // bytes written since the last reset; the next goes to written_ & mask_
  uint64_t flushed_ = 0;  // bytes of those handed to the sink
};

}  // namespace zud::lz
