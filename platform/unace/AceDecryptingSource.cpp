#include "platform/unace/AceDecryptingSource.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/LittleEndian.h"
#include "platform/unace/AceKey.h"

namespace zud::unace {

DecryptingSource::DecryptingSource(rtl::ByteSource& packed, std::string_view password)
    : packed_(packed), cipher_(aceKey(password), BlowfishSBoxVariant::kAce) {}

std::size_t DecryptingSource::read(uint8_t* buffer, std::size_t size) {
  if (pos_ == plainEnd_ && failure_ == ACE_OK) refill();
  const std::size_t count = std::min(size, plainEnd_ - pos_);
  std::memcpy(buffer, buffer_.data() + pos_, count);
  pos_ += count;
  return count;
}

void DecryptingSource::refill() {
  const std::size_t partial = rawEnd_ - plainEnd_;
  std::memmove(buffer_.data(), buffer_.data() + plainEnd_, partial);
  pos_ = plainEnd_ = 0;
  rawEnd_ = partial;
  while (rawEnd_ < buffer_.size()) {
    const std::size_t got = packed_.read(buffer_.data() + rawEnd_, buffer_.size() - rawEnd_);
    if (got == 0) break;
    rawEnd_ += got;
  }
  for (; rawEnd_ - plainEnd_ >= kBlockSize; plainEnd_ += kBlockSize) {
    uint8_t* block = buffer_.data() + plainEnd_;
    const uint32_t cipherLeft = rtl::GetLE32(block);
    const uint32_t cipherRight = rtl::GetLE32(block + 4);
    uint32_t left = cipherLeft;
    uint32_t right = cipherRight;
    cipher_.decrypt(left, right);
    rtl::PutLE32(block, left ^ chainLeft_);
    rtl::PutLE32(block + 4, right ^ chainRight_);
    chainLeft_ = cipherLeft;
    chainRight_ = cipherRight;
  }
  if (plainEnd_ == 0 && rawEnd_ > 0) failure_ = ACE_READ_ERROR;
}

}  // namespace zud::unace
