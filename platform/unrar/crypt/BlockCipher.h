// What the decrypting source needs of a cipher: the size of the blocks it works on and the decryption
// of whole blocks in place. Each cipher object serves one entry (or one header) from its first byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zud::rarcrypt {

class BlockCipher {
 public:
  virtual ~BlockCipher() = default;
  virtual std::size_t blockSize() const = 0;
  // Decrypts `size` bytes, a multiple of blockSize(), continuing from the bytes decrypted before.
  virtual void decrypt(uint8_t* data, std::size_t size) = 0;
};

}  // namespace zud::rarcrypt
