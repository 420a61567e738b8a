/*
 * Moves history between ring buffers and hands pending bytes out in order, advancing `flushed_`.
 */
#include "platform/unrar/lz/Window.h"

#include <algorithm>

namespace zud::lz {

void Window::grow(std::size_t size) {
  auto bytes = std::make_unique_for_overwrite<char8_t[]>(size);
  const uint64_t kept = std::min<uint64_t>(written_, this->size());
  // Bytes keep their absolute positions, so `written_` and `flushed_` stay valid under the new
  // mask.
  for (uint64_t pos = written_ - kept; pos < written_; ++pos) bytes[pos & (size - 1)] = bytes_[pos & mask_];
  bytes_ = std::move(bytes);
  mask_ = size - 1;
  block_ = size / 4;
}

bool Window::flushUpTo(uint64_t end, rtl::ByteSink& sink) {
  while (flushed_ < end) {
    const std::size_t start = flushed_ & mask_;
    // A run stops at the buffer's end; the rest follows from index 0.
    const std::size_t run = std::min<uint64_t>(end - flushed_, size() - start);
    if (!sink.write(reinterpret_cast<uint8_t*>(&bytes_[start]), run)) {
      // Pending bytes count as flushed once the sink stops.
      flushed_ = written_;
      return false;
    }
    flushed_ += run;
  }
  return true;
}

void Window::take(uint64_t pos, std::size_t length, uint8_t* out) {
  for (std::size_t i = 0; i < length; ++i) out[i] = static_cast<uint8_t>(bytes_[(pos + i) & mask_]);
  flushed_ = pos + length;
}

}  // namespace zud::lz
