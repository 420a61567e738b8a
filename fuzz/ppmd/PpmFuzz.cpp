// Arbitrary bytes as the PPMd blocks of RAR 2.9 data: a block header, then the range coder's input.
// After the first byte of the stream it decodes up to 1 MiB, starting a new block whenever the
// decoded bytes hold the escape character followed by 0 (as the LZ decoder would hand back a PPMd
// block); it must end without a fault once the input is used up.
#include <cstdint>
#include <cstdlib>

#include "platform/unrar/rar29/PpmDecoder.h"

namespace {

class FuzzInput : public zud::rar29::PpmByteInput {
 public:
  FuzzInput(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  uint8_t readByte() override {
    if (pos_ < size_) return data_[pos_++];
    ++overrun_;
    return 0;
  }
  bool usedUp() const { return overrun_ > 8; }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::size_t overrun_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  zud::rar29::PpmDecoder decoder;
  if (!decoder.beginBlock(input)) return 0;
  bool escaped = false;
  for (int produced = 0; produced < (1 << 20) && !input.usedUp(); ++produced) {
    const int symbol = decoder.decodeByte();
    if (symbol < 0 || symbol > 255) {
      if (symbol != -1) std::abort();
      return 0;
    }
    if (escaped && symbol == 0 && !decoder.beginBlock(input)) return 0;
    escaped = !escaped && symbol == decoder.escapeChar();
  }
  return 0;
}
