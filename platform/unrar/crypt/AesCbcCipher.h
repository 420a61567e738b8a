// AES-128 in CBC mode, decrypting: entries and headers of the RAR 2.9 scheme.
#pragma once

#include <nettle/aes.h>

#include <array>

#include "platform/unrar/crypt/BlockCipher.h"
#include "platform/unrar/crypt/Rar29Key.h"

namespace zud::rarcrypt {

class AesCbcCipher final : public BlockCipher {
 public:
  explicit AesCbcCipher(const Rar29Key& key);
  ~AesCbcCipher() override;
  AesCbcCipher(const AesCbcCipher&) = delete;
  AesCbcCipher& operator=(const AesCbcCipher&) = delete;

  std::size_t blockSize() const override { return AES_BLOCK_SIZE; }
  void decrypt(uint8_t* data, std::size_t size) override;

 private:
  aes128_ctx ctx_;
  std::array<uint8_t, AES_BLOCK_SIZE> chain_;  // the previous ciphertext block (the IV at first)
};

}  // namespace zud::rarcrypt
