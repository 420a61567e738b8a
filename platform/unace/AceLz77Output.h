// Where the LZ77 decoder's bytes go: straight into the entry (the ACE 1.0 method), or through the modes
// of the ACE 2.0 blocked method, which the stream switches with its type code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/unace/AceBitReader.h"
#include "platform/unace/AceEntrySink.h"

namespace zud::unace {

class Lz77Output {
 public:
  virtual ~Lz77Output() = default;
  virtual void put(uint8_t* data, std::size_t size) = 0;
  // The type code was decoded: everything before it has been put; the mode and its parameters follow in
  // `in`. A stream without modes has no type code, so meeting one is damage.
  virtual void changeMode(BitReader&) { fail(ACE_CRC_ERROR); }
  // The entry's last byte has been put.
  virtual void finish() {}
};

class PlainOutput final : public Lz77Output {
 public:
  explicit PlainOutput(EntrySink& sink) : sink_(sink) {}
  void put(uint8_t* data, std::size_t size) override { sink_.put(data, size); }

 private:
  EntrySink& sink_;
};

}  // namespace zud::unace
