// The sliding window of the RAR 2.0 decoder. It outlives an entry, so that the entries of a solid
// archive refer back into the data of the previous ones, and hands its bytes to the sink in blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/rtl/ByteStreams.h"

namespace zud::rar20 {

class Window {
 public:
  // Twice the largest distance of the format (1 MiB): a block of a quarter of the window waits for
  // its flush while every distance still finds its byte, and a copy may run a few bytes past its
  // end into bytes no distance reaches any more.
  static constexpr std::size_t kSize = std::size_t{1} << 21;
  static constexpr uint32_t kMaxDistance = 1u << 20;

  // Left uninitialised: nothing is read from the window before it has been written.
  Window() : bytes_(std::make_unique_for_overwrite<char8_t[]>(kSize)) {}
  // A copy holds the same history: the state a solid entry starts from, kept for a second attempt.
  Window(const Window& other) : Window() { *this = other; }
  Window& operator=(const Window& other) {
    if (this != &other) {
      std::memcpy(bytes_.get(), other.bytes_.get(), kSize);
      written_ = other.written_;
      flushed_ = other.flushed_;
    }
    return *this;
  }
  Window(Window&&) = default;
  Window& operator=(Window&&) = default;

  // Forgets all history (a non-solid entry).
  void reset() {
    written_ = 0;
    flushed_ = 0;
  }

  void put(uint8_t byte) { bytes_[written_++ & kMask] = static_cast<char8_t>(byte); }

  // True when `distance` reaches back into data the window holds.
  bool reaches(uint32_t distance) const { return distance != 0 && distance <= written_; }

  // Repeats `length` bytes (at most kMaxCopy) from `distance` back; the source may overlap the
  // bytes being written.
  void copy(uint32_t distance, std::size_t length) {
    const std::size_t pos = written_ & kMask;
    const std::size_t from = (written_ - distance) & kMask;
    char8_t* const bytes = bytes_.get();
    if (from + length + kChunk <= kSize && pos + length + kChunk <= kSize) {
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
      for (std::size_t i = 0; i < length; ++i) bytes[(pos + i) & kMask] = bytes[(from + i) & kMask];
    }
    written_ += length;
  }

  // Flushes once a block is complete; false when the sink stops.
  bool flushFull(rtl::ByteSink& sink) { return written_ - flushed_ < kBlock || flush(sink); }
  // Hands every pending byte to the sink; false when the sink stops.
  bool flush(rtl::ByteSink& sink);

 private:
  static constexpr std::size_t kMask = kSize - 1;
  static constexpr std::size_t kBlock = kSize / 4;
  static constexpr std::size_t kChunk = 8;

  // char8_t rather than uint8_t: stores into the window then cannot alias the decoder's other
  // members, which the compiler keeps in registers across the decoding loop.
  std::unique_ptr<char8_t[]> bytes_;
  uint64_t written_ = 0;  // bytes written since the last reset; the next goes to written_ % kSize
  uint64_t flushed_ = 0;  // bytes of those handed to the sink
};

}  // namespace zud::rar20
