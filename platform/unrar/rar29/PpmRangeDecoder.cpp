/*
 * Loads the first code bytes, high byte first, with the range at full width.
 */
#include "platform/unrar/rar29/PpmRangeDecoder.h"

namespace zud::rar29 {

void PpmRangeDecoder::begin(PpmByteInput& input) {
  input_ = &input;
  low_ = 0;
  code_ = 0;
  range_ = 0xFFFFFFFFu;
  for (int i = 0; i < 4; ++i) code_ = (code_ << 8) | input.readByte();
}

}  // namespace zud::rar29
