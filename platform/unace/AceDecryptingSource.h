// The packed data of an encrypted entry, decrypted as they are read: ACE's Blowfish in CBC mode, little-
// endian halves, from a zero initial vector at the start of every entry.
#pragma once

#include <array>
#include <string_view>

#include "platform/rtl/ByteStreams.h"
#include "platform/unace/AceBlowfish.h"
#include "platform/unace/unace.h"

namespace zud::unace {

class DecryptingSource final : public rtl::ByteSource {
 public:
  DecryptingSource(rtl::ByteSource& packed, std::string_view password);

  // Ends early when the packed data end inside a block; failure() is then ACE_READ_ERROR.
  std::size_t read(uint8_t* buffer, std::size_t size) override;
  int failure() const { return failure_; }

 private:
  void refill();

  static constexpr std::size_t kBlockSize = 8;
  rtl::ByteSource& packed_;
  Blowfish cipher_;
  uint32_t chainLeft_ = 0;
  uint32_t chainRight_ = 0;
  // buffer_[pos_, plainEnd_) is decrypted and not yet delivered; [plainEnd_, rawEnd_) the start of a block.
  std::array<uint8_t, 1 << 14> buffer_;
  std::size_t pos_ = 0;
  std::size_t plainEnd_ = 0;
  std::size_t rawEnd_ = 0;
  int failure_ = ACE_OK;
};

}  // namespace zud::unace
