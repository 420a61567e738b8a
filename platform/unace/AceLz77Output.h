// Where the LZ77 decoder's bytes go: straight into the entry (the ACE 1.0 method), or through the modes
// of the ACE 2.0 blocked method, which the stream switches with its type code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/rtl/ByteStreams.h"
#include "platform/unace/AceModes.h"
#include "platform/unace/unace.h"

namespace zud::unace {

// Each operation returns ACE_OK, ACE_STOPPED when the sink stopped, or ACE_CRC_ERROR for damage.
class Lz77Output {
 public:
  virtual ~Lz77Output() = default;
  virtual int put(uint8_t* data, std::size_t size) = 0;
  // The type code and its mode record were decoded; everything before them has been put. A stream
  // without modes has no type code, so meeting one is damage.
  virtual int changeMode(const ModeChange&) { return ACE_CRC_ERROR; }
  // The entry's last byte has been put.
  virtual int finish() { return ACE_OK; }
};

class PlainOutput final : public Lz77Output {
 public:
  explicit PlainOutput(rtl::ByteSink& sink) : sink_(sink) {}
  int put(uint8_t* data, std::size_t size) override { return sink_.write(data, size) ? ACE_OK : ACE_STOPPED; }

 private:
  rtl::ByteSink& sink_;
};

}  // namespace zud::unace
