#include "platform/unrar/crypt/Rar15Cipher.h"

#include <bit>

#include "platform/rtl/Crc32.h"
#include "platform/unrar/crypt/Secret.h"

namespace zud::rarcrypt {

Rar15Cipher::Rar15Cipher(std::string_view password) {
  const uint32_t crc = rtl::crc32Update(0xFFFFFFFFu, password.data(), password.size());
  key_[0] = uint16_t(crc);
  key_[1] = uint16_t(crc >> 16);
  key_[2] = 0;
  key_[3] = 0;
  for (const char ch : password) {
    const uint8_t c = uint8_t(ch);
    key_[2] ^= uint16_t(c ^ rtl::kCrc32Table[c]);
    key_[3] += uint16_t(c + (rtl::kCrc32Table[c] >> 16));
  }
}

Rar15Cipher::~Rar15Cipher() { wipe(key_, sizeof(key_)); }

void Rar15Cipher::decrypt(uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    key_[0] += 0x1234;
    const uint32_t t = rtl::kCrc32Table[(key_[0] >> 1) & 0xFF];
    key_[1] ^= uint16_t(t);
    key_[2] -= uint16_t(t >> 16);
    key_[0] ^= key_[2];
    key_[3] = std::rotr(uint16_t(std::rotr(key_[3], 1) ^ key_[1]), 1);
    key_[0] ^= key_[3];
    data[i] ^= uint8_t(key_[0] >> 8);
  }
}

}  // namespace zud::rarcrypt
