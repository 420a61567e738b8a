#include "platform/unrar/rar20/Rar20Window.h"

#include <algorithm>

namespace zud::rar20 {

bool Window::flush(rtl::ByteSink& sink) {
  while (flushed_ < written_) {
    const std::size_t start = flushed_ & kMask;
    const std::size_t run = std::min<uint64_t>(written_ - flushed_, kSize - start);
    if (!sink.write(reinterpret_cast<uint8_t*>(&bytes_[start]), run)) {
      flushed_ = written_;
      return false;
    }
    flushed_ += run;
  }
  return true;
}

}  // namespace zud::rar20
