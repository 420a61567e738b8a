// The channel of the decoder fuzz targets: input from the fuzzer's bytes, output kept for checks.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/Dadizidozu.h"

namespace zud::fuzz {

class FuzzChannel : public EntryChannel {
 public:
  FuzzChannel(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t read(uint8_t* buffer, std::size_t size) override {
    // Short reads now and then, as from a file that ends or a slow device.
    const std::size_t wanted = std::min<std::size_t>(size, 1 + (reads_++ * 7919) % 40000);
    const std::size_t n = std::min(wanted, size_ - position_);
    std::copy_n(data_ + position_, n, buffer);
    position_ += n;
    return n;
  }
  bool write(uint8_t* buffer, std::size_t size) override {
    output.insert(output.end(), buffer, buffer + size);
    return true;
  }
  std::vector<uint8_t> output;

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
  unsigned reads_ = 0;
};

// Decodes one entry as the extractor does; aborts when more than the declared size was written.
inline std::vector<uint8_t> decodeChecked(uint16_t method, uint16_t flags, const uint8_t* data,
                                          std::size_t size, uint64_t declaredSize, int* error) {
  FuzzChannel channel(data, size);
  EntryDecoder decoder(channel, EntryRecord{method, flags, size, declaredSize});
  *error = decoder.decode().messageId;
  if (channel.output.size() > declaredSize || decoder.bytesWritten() != channel.output.size()) std::abort();
  return channel.output;
}

}  // namespace zud::fuzz
