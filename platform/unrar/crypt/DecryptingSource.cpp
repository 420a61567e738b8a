#include "platform/unrar/crypt/DecryptingSource.h"

#include <algorithm>
#include <cstring>

namespace zud::rarcrypt {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

DecryptingSource::DecryptingSource(rtl::ByteSource& encrypted, std::unique_ptr<BlockCipher> cipher,
                                   uint64_t limit)
    : in_(encrypted), cipher_(std::move(cipher)), left_(limit), buffer_(kBufferSize) {}

std::size_t DecryptingSource::read(uint8_t* buffer, std::size_t size) {
  if (left_ == 0 || size == 0) return 0;
  if (begin_ == decrypted_) refill();
  const std::size_t n = std::size_t(std::min<uint64_t>({size, decrypted_ - begin_, left_}));
  std::memcpy(buffer, buffer_.data() + begin_, n);
  begin_ += n;
  left_ -= n;
  return n;
}

void DecryptingSource::refill() {
  const std::size_t waiting = filled_ - decrypted_;
  std::memmove(buffer_.data(), buffer_.data() + decrypted_, waiting);
  begin_ = decrypted_ = 0;
  filled_ = waiting;
  const std::size_t block = cipher_->blockSize();
  while (!ended_ && filled_ < block) {
    const std::size_t got = in_.read(buffer_.data() + filled_, buffer_.size() - filled_);
    if (got == 0) ended_ = true;
    filled_ += got;
  }
  decrypted_ = filled_ - filled_ % block;
  cipher_->decrypt(buffer_.data(), decrypted_);
}

}  // namespace zud::rarcrypt
