#include "platform/unrar/crypt/PasswordKeys.h"

#include <algorithm>

#include "platform/unrar/crypt/AesCbcCipher.h"
#include "platform/unrar/crypt/Rar15Cipher.h"
#include "platform/unrar/crypt/Rar20Cipher.h"

namespace zud::rarcrypt {

void PasswordKeys::setPassword(std::string_view password) {
  password_.assign(password);
  keys_.clear();  // each key wipes itself
}

bool PasswordKeys::knowsCipherOf(uint8_t unpVer) {
  return unpVer == 15 || unpVer == 20 || unpVer == 26 || unpVer >= 29;
}

std::unique_ptr<BlockCipher> PasswordKeys::entryCipher(uint8_t unpVer, const std::optional<Salt>& salt) {
  if (!hasPassword() || !knowsCipherOf(unpVer)) return nullptr;
  if (unpVer == 15) return std::make_unique<Rar15Cipher>(password_.view());
  if (unpVer < 29) return std::make_unique<Rar20Cipher>(password_.view());
  return std::make_unique<AesCbcCipher>(rar29Key(salt));
}

std::unique_ptr<BlockCipher> PasswordKeys::headerCipher(const Salt& salt) {
  if (!hasPassword()) return nullptr;
  return std::make_unique<AesCbcCipher>(rar29Key(salt));
}

const Rar29Key& PasswordKeys::rar29Key(const std::optional<Salt>& salt) {
  auto known = std::find_if(keys_.begin(), keys_.end(), [&](const auto& k) { return k.first == salt; });
  if (known != keys_.end()) return known->second;
  ++derivations_;
  keys_.emplace_back(salt, deriveRar29Key(password_.view(), salt ? std::span<const uint8_t>(*salt)
                                                                 : std::span<const uint8_t>()));
  return keys_.back().second;
}

}  // namespace zud::rarcrypt
