// ACE's LZ77 decoder: Huffman-coded literals, matches and repeated distances over a dictionary of up to
// 4 MiB, which a solid archive keeps from one entry to the next. In the ACE 2.0 blocked method the
// stream may hand over to the sound and picture decoders, whose bytes join the dictionary too.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/unace/AceBitReader.h"
#include "platform/unace/AceHuffman.h"
#include "platform/unace/AceLz77Output.h"
#include "platform/unace/AceModes.h"
#include "platform/unace/AcePicture.h"
#include "platform/unace/AceSound.h"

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
  // One main symbol with what follows it in the stream: the length symbol of a match, the distance of
  // a match with a new distance, the mode record of a type code.
  struct Symbol {
    unsigned main;
    unsigned length;
    uint32_t distance;
    ModeChange mode;
  };

  void reserveWindow(unsigned dictionaryBits);
  int readTables(BitReader& in);
  int readSymbol(BitReader& in, Symbol& symbol);
  int nextSymbol(BitReader& in, Symbol& symbol);
  int decodeSymbols(BitReader& in, uint64_t end, Lz77Output& out);
  int decodeSound(BitReader& in, uint64_t end, Lz77Output& out);
  int decodePicture(BitReader& in, uint64_t end, Lz77Output& out);
  int changeMode(BitReader& in, const ModeChange& change, Lz77Output& out);
  int copyMatch(uint32_t distance, uint32_t length, uint64_t end);
  int flushWhenDue(BitReader& in, Lz77Output& out);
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
  unsigned mode_ = kModeLz77;
  // The symbols of an LZ77 block that a sound or picture region interrupted: the stream holds them
  // before the region's data, their effect comes after it.
  std::vector<Symbol> deferred_;
  std::size_t deferredNext_ = 0;
  SoundDecoder sound_;
  PictureDecoder picture_;
};

}  // namespace zud::unace
