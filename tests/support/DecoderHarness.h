// Runs one entry through the ZIP decoders with its compressed data in memory, recording every window
// write the way the extractor's write channel would see it.
#pragma once

#include <cstdint>
#include <algorithm>
#include <functional>
#include <vector>

#include "engine/Dadizidozu.h"
#include "platform/rtl/Crc32.h"

namespace zud::test {

class MemoryChannel : public EntryChannel {
 public:
  explicit MemoryChannel(std::vector<uint8_t> input) : input_(std::move(input)) {}

  std::size_t read(uint8_t* buffer, std::size_t size) override {
    ++reads;
    const std::size_t n = std::min(size, input_.size() - position_);
    std::copy_n(input_.begin() + static_cast<std::ptrdiff_t>(position_), n, buffer);
    position_ += n;
    bytesRead += n;
    return n;
  }
  bool write(uint8_t* buffer, std::size_t size) override {
    writes.push_back(static_cast<int32_t>(size));
    output.insert(output.end(), buffer, buffer + size);
    if (onWrite) onWrite(*this);
    return !cancel;
  }
  bool cancelled() const override { return cancel; }

  std::vector<uint8_t> output;
  std::vector<int32_t> writes;
  int reads = 0;
  uint64_t bytesRead = 0;
  bool cancel = false;
  std::function<void(MemoryChannel&)> onWrite;

 private:
  std::vector<uint8_t> input_;
  std::size_t position_ = 0;
};

struct DecodeResult {
  std::vector<uint8_t> output;
  std::vector<int32_t> writes;
  DecodeOutcome::Status status = DecodeOutcome::kDone;
  int error = 0;  // the message id, 0 when decoding ended without one
  uint32_t crc = 0;
};

inline DecodeResult decodeWith(MemoryChannel& channel, const EntryRecord& entry) {
  DecodeResult result;
  EntryDecoder decoder(channel, entry);
  const DecodeOutcome outcome = decoder.decode();
  result.status = outcome.status;
  result.error = outcome.messageId;
  result.output = channel.output;
  result.writes = channel.writes;
  result.crc = rtl::crc32(channel.output.data(), channel.output.size());
  return result;
}

inline DecodeResult decodeEntry(uint16_t method, const std::vector<uint8_t>& data, uint64_t uncompressedSize,
                                uint16_t flags = 0) {
  MemoryChannel channel(data);
  EntryRecord entry;
  entry.method = method;
  entry.flags = flags;
  entry.compressedSize = data.size();
  entry.uncompressedSize = uncompressedSize;
  return decodeWith(channel, entry);
}

}  // namespace zud::test
