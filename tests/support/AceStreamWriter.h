// Builds packed data of ACE's blocked method for tests: LZ77 blocks whose codes give every symbol used
// a width of its own (codes are handed out shortest first, so no two of one width need an order), mode
// records, and picture and sound regions coded the way those modes read them. The result is the stream of
// little-endian 32-bit words that the decoder reads from their most significant bit down.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/MsbBitWriter.h"

namespace zud::test {

class AceStreamWriter {
 public:
  static constexpr unsigned kTypeCode = 283;
  enum : unsigned { kModeLz77 = 0, kModeSound8 = 3, kModeSound16 = 4, kModeSound32A = 5, kModeSound32B = 6, kModePicture = 7 };

  // One main symbol of an LZ77 block: a literal byte, or kTypeCode with the mode it switches to.
  struct Symbol {
    unsigned main;
    unsigned mode = kModeLz77;
  };
  AceStreamWriter& lz77Block(const std::vector<Symbol>& symbols);

  // The picture mode's data after a switch to it: the line width in bytes and the number of planes.
  AceStreamWriter& pictureStart(uint32_t width, uint32_t planes);
  // One line; `planePredictors` holds the predictor (0 to 2, 3 is not one) of each plane after the first.
  AceStreamWriter& pictureLine(const std::vector<uint8_t>& line, const std::vector<unsigned>& planePredictors);
  // Ends the picture region with a switch to `mode`.
  AceStreamWriter& pictureEnd(unsigned mode);

  // A sound region of `mode` (kModeSound8 to kModeSound32B) that holds `bytes` up to the entry's end.
  // Each model may use at most ten symbols: the bytes of each channel should be nearly constant.
  AceStreamWriter& sound(unsigned mode, const std::vector<uint8_t>& bytes);

  std::string bytes() const;

 private:
  struct Context {
    unsigned used = 0;
    unsigned predictor = 0;
    unsigned errorSum = 4;
    std::array<unsigned, 4> predictorErrors{};
  };
  void codeWidths(const std::vector<uint8_t>& widths);
  void golombRice(uint32_t value, unsigned remainderBits);
  // `n` holds the neighbours above, left and above-left.
  void pictureByte(Context& context, const std::array<int, 3>& n, int value);

  MsbBitWriter bits_;
  std::size_t width_ = 0;
  std::size_t planes_ = 0;
  std::vector<uint8_t> previous_;
  std::array<std::vector<Context>, 2> models_;
};

}  // namespace zud::test
