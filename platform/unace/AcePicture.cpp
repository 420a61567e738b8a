#include "platform/unace/AcePicture.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "platform/unace/AceResult.h"

namespace zud::unace {
namespace {

// Bounds beyond which the parameters are damage rather than an image.
constexpr uint32_t kMaxWidth = 1u << 20;
constexpr uint32_t kMaxCode = 1u << 20;
constexpr unsigned kMaxRiceBits = 24;
// A context's statistics are halved after this many bytes, so that they follow the image.
constexpr unsigned kContextPeriod = 128;
enum : unsigned { kFromAbove = 0, kFromLeft = 1, kFromMean = 2, kFromGradient = 3 };

int readGolombRice(BitReader& in, unsigned remainderBits, uint32_t& value) {
  value = remainderBits ? in.read(remainderBits) : 0;
  while (in.read(1)) {
    value += uint32_t{1} << remainderBits;
    ACE_CHECK(value <= kMaxCode, ACE_CRC_ERROR);
  }
  return ACE_OK;
}

// One of nine steps of a difference of neighbours, -4 to 4.
int step(int difference) {
  const int size = std::abs(difference);
  const int magnitude = size == 0 ? 0 : size < 3 ? 1 : size < 7 ? 2 : size < 21 ? 3 : 4;
  return difference < 0 ? -magnitude : magnitude;
}

// The bits of a prediction error taken as a signed byte, zig-zag style.
unsigned errorBits(int difference) {
  const unsigned byte = static_cast<unsigned>(difference) & 0xFF;
  return static_cast<unsigned>(std::bit_width(byte < 128 ? 2 * byte : 2 * (256 - byte) - 1));
}

// A later plane is coded relative to the plane before at the same pixel (its predictor 1 or 2).
int reference(unsigned planePredictor, int before) { return planePredictor == 1 ? before : before * 11 >> 4; }

}  // namespace

int PictureDecoder::reset(BitReader& in) {
  uint32_t width = 0;
  uint32_t planes = 0;
  ACE_TRY(readGolombRice(in, 12, width));
  ACE_TRY(readGolombRice(in, 2, planes));
  ACE_CHECK(width >= 1 && width <= kMaxWidth && planes >= 1 && planes <= width, ACE_CRC_ERROR);
  width_ = width;
  planes_ = planes;
  line_.assign(width_ + planes_, 0);
  previous_.assign(width_ + planes_, 0);
  for (auto& model : models_) model.assign(kContexts, Context{});
  return ACE_OK;
}

int PictureDecoder::decodeByte(BitReader& in, Context& context, const Neighbours& n, int& byte) {
  ++context.used;
  const auto riceBits = static_cast<unsigned>(std::bit_width(context.errorSum / context.used));
  ACE_CHECK(riceBits <= kMaxRiceBits, ACE_CRC_ERROR);
  uint32_t code = 0;
  ACE_TRY(readGolombRice(in, riceBits, code));
  const int error = code & 1 ? -static_cast<int>(code >> 1) - 1 : static_cast<int>(code >> 1);
  const auto predict = [&n](unsigned predictor) {
    switch (predictor) {
      case kFromAbove: return n.above;
      case kFromLeft: return n.left;
      case kFromMean: return (n.above + n.left) >> 1;
      default: return (n.above + n.left - n.aboveLeft) & 0xFF;
    }
  };
  byte = (predict(context.predictor) + error) & 0xFF;
  // The predictor that would have done best so far, the first among equals, serves next time.
  unsigned best = 0;
  for (unsigned p = 0; p < context.predictorErrors.size(); ++p) {
    context.predictorErrors[p] += errorBits(byte - predict(p));
    if (context.predictorErrors[p] < context.predictorErrors[best]) best = p;
  }
  if (std::any_of(context.predictorErrors.begin(), context.predictorErrors.end(), [](unsigned e) { return e & 0x80; }))
    for (unsigned& e : context.predictorErrors) e >>= 1;
  context.predictor = best;
  context.errorSum += static_cast<unsigned>(std::abs(error));
  if (context.used == kContextPeriod) {
    context.used >>= 1;
    context.errorSum >>= 1;
  }
  return ACE_OK;
}

int PictureDecoder::nextLine(BitReader& in, bool& modeChange) {
  modeChange = in.read(1) == 0;
  if (modeChange) return ACE_OK;
  std::swap(line_, previous_);
  std::fill(line_.begin(), line_.end(), 0);
  for (std::size_t plane = 0; plane < planes_; ++plane) {
    const unsigned planePredictor = plane == 0 ? 0 : in.read(2);
    ACE_CHECK(planePredictor < 3, ACE_CRC_ERROR);
    std::vector<Context>& model = models_[plane == 0 ? 0 : 1];
    // The plane's bytes relative to the plane before, centred on 128.
    const auto own = [planePredictor](int value, int before) {
      return planePredictor == 0 ? value : (value - reference(planePredictor, before) + 128) & 0xFF;
    };
    const int start = planePredictor == 0 ? 0 : 128;
    Neighbours n{start, start, start, own(previous_[plane], plane == 0 ? 0 : previous_[plane - 1])};
    int decoded = start;
    for (std::size_t col = plane; col < width_; col += planes_) {
      n.aboveLeft = n.above;
      n.above = n.aboveRight;
      n.left = decoded;
      n.aboveRight = own(previous_[planes_ + col], previous_[planes_ + col - 1]);
      const int context = std::abs(81 * step(n.aboveRight - n.above) + 9 * step(n.above - n.aboveLeft) +
                                   step(n.aboveLeft - n.left));
      ACE_TRY(decodeByte(in, model[static_cast<std::size_t>(context)], n, decoded));
      line_[col] = static_cast<uint8_t>(
          planePredictor == 0 ? decoded : (decoded + reference(planePredictor, line_[col - 1]) - 128) & 0xFF);
    }
  }
  return ACE_OK;
}

}  // namespace zud::unace
