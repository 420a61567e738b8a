// The Blowfish key of an encrypted entry, derived from the password.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zud::unace {

using AceKey = std::array<uint8_t, 20>;

// The password is hashed like SHA-1 except that the message expansion leaves out the rotation, the
// message words are read least significant byte first, and the 64-bit bit count closing the padding is
// stored as two words (high, then low) rather than as bytes. The five words of the hash, each most
// significant byte first, are the key.
AceKey aceKey(std::string_view password);

}  // namespace zud::unace
