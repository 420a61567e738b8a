// The RAR 1.5 cipher (entries with UNP_VER 15): a byte-wise stream cipher whose four 16-bit key words
// start from the CRC-32 of the password and advance with every byte.
#pragma once

#include <string_view>

#include "platform/unrar/crypt/BlockCipher.h"

namespace zud::rarcrypt {

class Rar15Cipher final : public BlockCipher {
 public:
  explicit Rar15Cipher(std::string_view password);
  ~Rar15Cipher() override;
  Rar15Cipher(const Rar15Cipher&) = delete;
  Rar15Cipher& operator=(const Rar15Cipher&) = delete;

  std::size_t blockSize() const override { return 1; }
  void decrypt(uint8_t* data, std::size_t size) override;

 private:
  uint16_t key_[4];
};

}  // namespace zud::rarcrypt
