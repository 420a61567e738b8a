// An entry channel that reads the compressed data from memory and drops what the decoder writes after
// checksumming it, as the extractor's channel does: the decoders' own speed, without the cost of keeping
// their output.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/Dadizidozu.h"
#include "platform/rtl/Crc32.h"

namespace zud::test {

class DiscardingChannel : public EntryChannel {
 public:
  explicit DiscardingChannel(const std::vector<uint8_t>& input) : input_(input) {}
  std::size_t read(uint8_t* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, input_.size() - position_);
    std::memcpy(buffer, input_.data() + position_, n);
    position_ += n;
    return n;
  }
  bool write(uint8_t* buffer, std::size_t size) override {
    crcRegister_ = rtl::crc32Update(crcRegister_, buffer, size);
    return true;
  }
  uint32_t crc32() const { return ~crcRegister_; }

 private:
  const std::vector<uint8_t>& input_;
  std::size_t position_ = 0;
  uint32_t crcRegister_ = 0xFFFFFFFFu;
};

}  // namespace zud::test
