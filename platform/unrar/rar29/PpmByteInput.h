// Where the PPMd decoder takes its packed bytes from: the LZ decoder's bit reader, byte-aligned
// while a PPMd block lasts.
#pragma once

#include <cstdint>

namespace zud::rar29 {

class PpmByteInput {
 public:
  virtual ~PpmByteInput() = default;
  // The next packed byte; 0 past the end of the data (the owner counts the overrun and judges it).
  virtual uint8_t readByte() = 0;
};

}  // namespace zud::rar29
