// Where an entry's unpacked data go: the caller's data callback, the output file when extracting, and
// the running CRC-32 and byte count that decide whether the entry came out whole.
#pragma once

#include <cstdint>

#include "platform/rtl/OutputFile.h"
#include "platform/unrar/EntryDecoder.h"
#include "platform/unrar/unrar.h"

namespace zud::unrar {

class EntryOutput final : public rtl::ByteSink {
 public:
  // `file` may be null (testing).
  EntryOutput(RARProcessDataProc callback, rtl::OutputFile* file) : callback_(callback), file_(file) {}

  bool write(uint8_t* data, std::size_t size) override;
  // RAR_SUCCESS, or why write() stopped the entry (a write error, the callback's stop).
  int failure() const { return failure_; }

  uint32_t crc() const { return ~crcRegister_; }
  uint64_t count() const { return count_; }

 private:
  RARProcessDataProc callback_;
  rtl::OutputFile* file_;
  uint32_t crcRegister_ = 0xFFFFFFFFu;
  uint64_t count_ = 0;
  int failure_ = 0;
};

}  // namespace zud::unrar
