// The key and IV of the RAR 2.9 (and 3.x) AES-128 scheme, derived from the password and an 8-byte
// salt by 2^18 rounds of SHA-1.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zud::rarcrypt {

using Salt = std::array<uint8_t, 8>;

struct Rar29Key {
  std::array<uint8_t, 16> key{};
  std::array<uint8_t, 16> iv{};

  Rar29Key() = default;
  Rar29Key(const Rar29Key&) = default;
  Rar29Key& operator=(const Rar29Key&) = default;
  ~Rar29Key();
};

// Passwords longer than this many UTF-16 units are cut to it, as the archivers do.
inline constexpr std::size_t kMaxPasswordUnits = 127;

// `password` is UTF-8 and is hashed as UTF-16LE; a byte that is not UTF-8 stands for the code point
// of its value. The salt is the entry's 8 bytes, or none for an entry without a salt.
Rar29Key deriveRar29Key(std::string_view password, std::span<const uint8_t> salt);

}  // namespace zud::rarcrypt
