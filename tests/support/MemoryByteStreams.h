// A byte source and sink in memory, for driving the libraries' decoders in tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/rtl/ByteStreams.h"

namespace zud::test {

// Serves a buffer in pieces of at most `piece` bytes.
class MemorySource : public rtl::ByteSource {
 public:
  explicit MemorySource(std::vector<uint8_t> data, std::size_t piece = SIZE_MAX)
      : data_(std::move(data)), piece_(piece) {}

  std::size_t read(uint8_t* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, piece_, data_.size() - pos_});
    std::copy_n(data_.begin() + pos_, n, buffer);
    pos_ += n;
    return n;
  }

 private:
  std::vector<uint8_t> data_;
  std::size_t pos_ = 0;
  std::size_t piece_;
};

// Collects everything; stops (answers false) once `stopAfter` bytes have arrived.
class CollectingSink : public rtl::ByteSink {
 public:
  explicit CollectingSink(std::size_t stopAfter = SIZE_MAX) : stopAfter_(stopAfter) {}

  bool write(uint8_t* data, std::size_t size) override {
    bytes.insert(bytes.end(), data, data + size);
    ++blocks;
    return bytes.size() < stopAfter_;
  }

  std::vector<uint8_t> bytes;
  std::size_t blocks = 0;

 private:
  std::size_t stopAfter_;
};

}  // namespace zud::test
