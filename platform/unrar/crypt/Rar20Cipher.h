// The RAR 2.0 cipher (entries with UNP_VER 20 and 26): a 32-round block cipher on 16-byte blocks with a
// byte substitution table and four key words set up from the password; the key words then follow the
// ciphertext.
#pragma once

#include <array>
#include <string_view>

#include "platform/unrar/crypt/BlockCipher.h"

namespace zud::rarcrypt {

class Rar20Cipher final : public BlockCipher {
 public:
  explicit Rar20Cipher(std::string_view password);
  ~Rar20Cipher() override;
  Rar20Cipher(const Rar20Cipher&) = delete;
  Rar20Cipher& operator=(const Rar20Cipher&) = delete;

  static constexpr std::size_t kBlockSize = 16;
  std::size_t blockSize() const override { return kBlockSize; }
  void decrypt(uint8_t* data, std::size_t size) override;
  // The other way, as the key set-up runs it over the password (and as archives are written).
  void encrypt(uint8_t* data, std::size_t size);

 private:
  uint32_t substitute(uint32_t word) const;
  void round(uint32_t (&abcd)[4], unsigned i) const;
  void transform(uint8_t* block, bool backwards) const;
  void advanceKey(const uint8_t* ciphertext);

  std::array<uint32_t, 4> key_;
  std::array<uint8_t, 256> table_;
};

}  // namespace zud::rarcrypt
