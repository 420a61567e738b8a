// Where an entry's unpacked bytes go: the running CRC-32 register, the caller's data callback and,
// when extracting, the output file.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "platform/rtl/ByteStreams.h"
#include "platform/rtl/Crc32.h"
#include "platform/rtl/OutputFile.h"
#include "platform/unace/unace.h"

namespace zud::unace {

class EntrySink final : public rtl::ByteSink {
 public:
  EntrySink(AceProcessDataProc callback, rtl::OutputFile* file) : callback_(callback), file_(file) {}

  // Stops with ACE_STOPPED when the callback answers 0, with ACE_DISK_FULL or ACE_WRITE_ERROR when the
  // file takes the bytes not.
  bool write(uint8_t* data, std::size_t size) override {
    if (size == 0) return true;
    crc_ = rtl::crc32Update(crc_, data, size);
    if (callback_) {
      for (std::size_t done = 0; done < size;) {
        const int piece = static_cast<int>(std::min<std::size_t>(size - done, 1u << 30));
        if (callback_(data + done, piece) == 0) {
          failure_ = ACE_STOPPED;
          return false;
        }
        done += static_cast<std::size_t>(piece);
      }
    }
    if (file_) {
      if (const int error = file_->write(data, size)) {
        failure_ = error == ENOSPC ? ACE_DISK_FULL : ACE_WRITE_ERROR;
        return false;
      }
    }
    delivered_ += size;
    return true;
  }
  uint32_t crc() const { return crc_; }
  uint64_t delivered() const { return delivered_; }
  // Why the sink stopped the decoding; ACE_OK while it has not.
  int failure() const { return failure_; }

 private:
  AceProcessDataProc callback_;
  rtl::OutputFile* file_;
  uint32_t crc_ = 0xFFFFFFFFu;
  uint64_t delivered_ = 0;
  int failure_ = ACE_OK;
};

}  // namespace zud::unace
