// The caller's password for one open archive and what is derived from it: the cipher of an encrypted
// entry, chosen by the entry's UNP_VER, and of an encrypted header. The AES keys are derived once per
// salt and kept while the password stays, since every derivation takes 2^18 rounds of SHA-1.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/unrar/crypt/BlockCipher.h"
#include "platform/unrar/crypt/Rar29Key.h"
#include "platform/unrar/crypt/Secret.h"

namespace zud::rarcrypt {

class PasswordKeys {
 public:
  // Replaces the password (an empty one is none); the old one and its keys are wiped.
  void setPassword(std::string_view password);
  bool hasPassword() const { return !password_.empty(); }

  // Whether entries of this UNP_VER have a cipher here: 15 (RAR 1.5), 20 and 26 (RAR 2.0), 29 and
  // later (AES).
  static bool knowsCipherOf(uint8_t unpVer);
  // The cipher for an entry from its first byte; null when there is no password or no cipher for
  // the version.
  std::unique_ptr<BlockCipher> entryCipher(uint8_t unpVer, const std::optional<Salt>& salt);
  // The cipher of a header of an archive with encrypted headers; null without a password.
  std::unique_ptr<BlockCipher> headerCipher(const Salt& salt);

  // How many AES keys have been derived since the archive was opened.
  uint64_t derivations() const { return derivations_; }

 private:
  const Rar29Key& rar29Key(const std::optional<Salt>& salt);

  SecretText password_;
  std::vector<std::pair<std::optional<Salt>, Rar29Key>> keys_;
  uint64_t derivations_ = 0;
};

}  // namespace zud::rarcrypt
