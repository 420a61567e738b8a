// The PIC mode of the ACE 2.0 blocked method: an image, line by line, its colour planes interleaved
// byte by byte. Every byte is predicted from its neighbours on the line above and to its left (the
// predictor chosen per context from four), the second and later planes also from the plane before at
// the same pixel; the prediction errors are Golomb-Rice codes whose parameter follows the context's
// average error.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/unace/AceBitReader.h"

namespace zud::unace {

class PictureDecoder {
 public:
  // Starts afresh: reads the line's width in bytes and the number of planes from `in`.
  int reset(BitReader& in);
  // Decodes the next line, or sets `modeChange` where the stream switches mode (the mode record follows
  // in `in`). ACE_CRC_ERROR for damaged data.
  int nextLine(BitReader& in, bool& modeChange);
  std::span<const uint8_t> line() const { return std::span(line_).first(width_); }

 private:
  static constexpr std::size_t kContexts = 365;

  struct Context {
    unsigned used = 0;
    unsigned predictor = 0;
    unsigned errorSum = 4;
    std::array<unsigned, 4> predictorErrors{};
  };
  // The neighbours of the byte being decoded, in the plane's own terms: above, left, above-left,
  // above-right; `left` is the byte last decoded.
  struct Neighbours {
    int above = 0;
    int left = 0;
    int aboveLeft = 0;
    int aboveRight = 0;
  };

  int decodeByte(BitReader& in, Context& context, const Neighbours& n, int& byte);

  std::size_t width_ = 0;
  std::size_t planes_ = 0;
  // The line being decoded and the one before, each `planes_` bytes longer than the line: the bytes past
  // its end are the zero neighbours of its last pixel.
  std::vector<uint8_t> line_;
  std::vector<uint8_t> previous_;
  std::array<std::vector<Context>, 2> models_;  // the first plane's, the other planes'
};

}  // namespace zud::unace
