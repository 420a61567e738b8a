// The packed bytes of an encrypted entry (or an encrypted header), decrypted on the way from the
// source below to the decoder above. Bytes after the last whole block of the cipher are not data; a
// limit cuts the output where the plain data end (a stored entry is padded to whole blocks).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/ByteStreams.h"
#include "platform/unrar/crypt/BlockCipher.h"

namespace zud::rarcrypt {

class DecryptingSource final : public rtl::ByteSource {
 public:
  DecryptingSource(rtl::ByteSource& encrypted, std::unique_ptr<BlockCipher> cipher,
                   uint64_t limit = UINT64_MAX);

  std::size_t read(uint8_t* buffer, std::size_t size) override;

 private:
  // Reads at least one whole block, or up to the end of the encrypted data, and decrypts the whole
  // blocks read.
  void refill();

  rtl::ByteSource& in_;
  std::unique_ptr<BlockCipher> cipher_;
  uint64_t left_;
  std::vector<uint8_t> buffer_;
  std::size_t begin_ = 0;      // the next decrypted byte to hand out
  std::size_t decrypted_ = 0;  // the end of the decrypted bytes
  std::size_t filled_ = 0;     // the end of the bytes read; those after decrypted_ wait for their block
  bool ended_ = false;
};

}  // namespace zud::rarcrypt
