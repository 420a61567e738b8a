#include "tests/support/AceStreamWriter.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <map>
#include <stdexcept>

namespace zud::test {
namespace {

constexpr unsigned kUpperWidth = 12;  // widths are sent as steps modulo this
constexpr unsigned kWidthCodeMaxWidth = 7;
constexpr unsigned kMaxCodeWidth = 11;
constexpr std::size_t kContexts = 365;

// The codes of widths that all differ: each code follows the previous one, widened to its own width.
std::map<unsigned, std::pair<uint32_t, unsigned>> codesOf(const std::vector<uint8_t>& widths) {
  std::map<unsigned, unsigned> byWidth;
  for (unsigned symbol = 0; symbol < widths.size(); ++symbol) {
    if (widths[symbol] == 0) continue;
    if (!byWidth.emplace(widths[symbol], symbol).second) throw std::logic_error("two symbols of one width");
  }
  std::map<unsigned, std::pair<uint32_t, unsigned>> codes;
  uint32_t code = 0;
  unsigned last = 0;
  for (const auto& [width, symbol] : byWidth) {
    if (last != 0) code = (code + 1) << (width - last);
    codes[symbol] = {code, width};
    last = width;
  }
  return codes;
}

// Widths 1, 2, 3, ... for the distinct values in the order they first appear.
template <typename T>
std::vector<uint8_t> distinctWidths(const std::vector<T>& values, std::size_t size, unsigned maxWidth) {
  std::vector<uint8_t> widths(size, 0);
  unsigned next = 1;
  for (const T value : values) {
    if (widths[value] != 0) continue;
    if (next > maxWidth) throw std::logic_error("too many distinct symbols for distinct widths");
    widths[value] = static_cast<uint8_t>(next++);
  }
  return widths;
}

int step(int difference) {
  const int size = std::abs(difference);
  const int magnitude = size == 0 ? 0 : size < 3 ? 1 : size < 7 ? 2 : size < 21 ? 3 : 4;
  return difference < 0 ? -magnitude : magnitude;
}

unsigned errorBits(int difference) {
  const unsigned byte = static_cast<unsigned>(difference) & 0xFF;
  return static_cast<unsigned>(std::bit_width(byte < 128 ? 2 * byte : 2 * (256 - byte) - 1));
}

int predict(unsigned predictor, const std::array<int, 3>& n) {
  const auto [above, left, aboveLeft] = n;
  switch (predictor) {
    case 0: return above;
    case 1: return left;
    case 2: return (above + left) >> 1;
    default: return (above + left - aboveLeft) & 0xFF;
  }
}

}  // namespace

void AceStreamWriter::codeWidths(const std::vector<uint8_t>& widths) {
  std::vector<unsigned> steps;
  unsigned previous = 0;
  for (const uint8_t width : widths) {
    steps.push_back((width + kUpperWidth - previous) % kUpperWidth);
    previous = width;
  }
  const auto stepWidths = distinctWidths(steps, kUpperWidth + 1, kWidthCodeMaxWidth);
  const auto stepCodes = codesOf(stepWidths);
  bits_.put(static_cast<uint32_t>(widths.size() - 1), 9).put(0, 4).put(kUpperWidth, 4);
  for (const uint8_t width : stepWidths) bits_.put(width, 3);
  for (const unsigned s : steps) bits_.put(stepCodes.at(s).first, stepCodes.at(s).second);
}

AceStreamWriter& AceStreamWriter::lz77Block(const std::vector<Symbol>& symbols) {
  std::vector<unsigned> mains;
  for (const Symbol& s : symbols) mains.push_back(s.main);
  const auto widths = distinctWidths(mains, *std::max_element(mains.begin(), mains.end()) + 1, kMaxCodeWidth);
  const auto codes = codesOf(widths);
  codeWidths(widths);
  codeWidths({0});  // no lengths
  bits_.put(static_cast<uint32_t>(symbols.size()), 15);
  for (const Symbol& s : symbols) {
    bits_.put(codes.at(s.main).first, codes.at(s.main).second);
    if (s.main == kTypeCode) bits_.put(s.mode, 8);
  }
  return *this;
}

void AceStreamWriter::golombRice(uint32_t value, unsigned remainderBits) {
  if (remainderBits) bits_.put(value & ((1u << remainderBits) - 1), remainderBits);
  for (uint32_t q = value >> remainderBits; q > 0; --q) bits_.put(1, 1);
  bits_.put(0, 1);
}

AceStreamWriter& AceStreamWriter::pictureStart(uint32_t width, uint32_t planes) {
  golombRice(width, 12);
  golombRice(planes, 2);
  width_ = width;
  planes_ = planes;
  previous_.assign(width_ + planes_, 0);
  for (auto& model : models_) model.assign(kContexts, Context{});
  return *this;
}

void AceStreamWriter::pictureByte(Context& context, const std::array<int, 3>& n, int value) {
  ++context.used;
  const auto riceBits = static_cast<unsigned>(std::bit_width(context.errorSum / context.used));
  int error = (value - predict(context.predictor, n)) & 0xFF;
  if (error >= 128) error -= 256;
  golombRice(static_cast<uint32_t>(error >= 0 ? 2 * error : -2 * error - 1), riceBits);
  unsigned best = 0;
  for (unsigned p = 0; p < 4; ++p) {
    context.predictorErrors[p] += errorBits(value - predict(p, n));
    if (context.predictorErrors[p] < context.predictorErrors[best]) best = p;
  }
  if (std::any_of(context.predictorErrors.begin(), context.predictorErrors.end(), [](unsigned e) { return e & 0x80; }))
    for (unsigned& e : context.predictorErrors) e >>= 1;
  context.predictor = best;
  context.errorSum += static_cast<unsigned>(std::abs(error));
  if (context.used == 128) {
    context.used >>= 1;
    context.errorSum >>= 1;
  }
}

AceStreamWriter& AceStreamWriter::pictureLine(const std::vector<uint8_t>& line,
                                              const std::vector<unsigned>& planePredictors) {
  bits_.put(1, 1);
  std::vector<uint8_t> current(width_ + planes_, 0);
  std::copy(line.begin(), line.end(), current.begin());
  for (std::size_t plane = 0; plane < planes_; ++plane) {
    const unsigned u = plane == 0 ? 0 : planePredictors.at(plane - 1);
    if (plane > 0) bits_.put(u, 2);
    const auto own = [u](int value, int before) {
      const int reference = u == 1 ? before : before * 11 >> 4;
      return u == 0 ? value : (value - reference + 128) & 0xFF;
    };
    const int start = u == 0 ? 0 : 128;
    int above = start;
    int aboveRight = own(previous_[plane], plane == 0 ? 0 : previous_[plane - 1]);
    int left = start;
    for (std::size_t col = plane; col < width_; col += planes_) {
      const int aboveLeft = above;
      above = aboveRight;
      aboveRight = own(previous_[planes_ + col], previous_[planes_ + col - 1]);
      const int context = std::abs(81 * step(aboveRight - above) + 9 * step(above - aboveLeft) + step(aboveLeft - left));
      const int value = own(current[col], col == 0 ? 0 : current[col - 1]);
      pictureByte(models_[plane == 0 ? 0 : 1][static_cast<std::size_t>(context)], {above, left, aboveLeft}, value);
      left = value;
    }
  }
  previous_ = current;
  return *this;
}

AceStreamWriter& AceStreamWriter::pictureEnd(unsigned mode) {
  bits_.put(0, 1).put(mode, 8);
  return *this;
}

std::string AceStreamWriter::bytes() const {
  std::vector<uint8_t> msbFirst = bits_.bytes();
  msbFirst.resize((msbFirst.size() + 3) / 4 * 4, 0);
  std::string words;
  for (std::size_t i = 0; i < msbFirst.size(); i += 4)
    for (std::size_t b = 4; b-- > 0;) words += static_cast<char>(msbFirst[i + b]);
  return words;
}

}  // namespace zud::test
