// ACE's LZ77 decoder: Huffman-coded literals, matches and repeated distances over a dictionary of up to
// 4 MiB, which a solid archive keeps from one entry to the next.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/unace/AceBitReader.h"
#include "platform/unace/AceHuffman.h"
#include "platform/unace/AceLz77Output.h"

namespace zud::unace {

inline constexpr unsigned kMaxDictionaryBits = 22;

class Lz77Decoder {
 public:
  // Forgets the dictionary: every entry of a non-solid archive starts afresh.
  void reset();
  // Decodes `size` bytes of one entry from `in` into `out`: ACE_OK, ACE_CRC_ERROR for damaged data,
  // or what `out` failed with.
  int decode(BitReader& in, uint64_t size, unsigned dictionaryBits, Lz77Output& out);

 private:
  void reserveWindow(unsigned dictionaryBits);
  int readTables(BitReader& in);
  int copyMatch(uint32_t distance, uint32_t length, uint64_t end);
  int flush(BitReader& in, Lz77Output& out);

  std::unique_ptr<uint8_t[]> window_;  // the dictionary, a ring of windowMask_ + 1 bytes
  std::size_t windowMask_ = 0;
  uint64_t pos_ = 0;             // bytes produced since the last reset
  uint64_t flushed_ = 0;
  uint32_t dictionarySize_ = 0;
  std::array<uint32_t, 4> distances_{};
  HuffmanTable mainCode_;
  HuffmanTable lengthCode_;
  unsigned symbolsLeft_ = 0;
};

}  // namespace zud::unace
