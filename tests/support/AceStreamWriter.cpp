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

namespace {

// The predictor of one sound channel, as the decoder keeps it.
struct SoundChannel {
  uint32_t bytes = 0;
  int lastByte = 0;
  std::array<int, 4> history{};
  std::array<int, 4> weights{};
  std::array<uint32_t, 9> errors{};
  std::array<uint32_t, 2> costs{};
  std::array<uint32_t, 2> costsBefore{};

  static unsigned magnitudeBits(int difference) {
    const unsigned byte = static_cast<unsigned>(difference) & 0xFF;
    return static_cast<unsigned>(std::bit_width(byte <= 128 ? byte : 256 - byte));
  }
  int linear() const {
    int sum = 8 * lastByte;
    for (std::size_t i = 0; i < 4; ++i) sum += weights[i] * history[i];
    return (sum >> 3) & 0xFF;
  }
  // The error the decoder adds to its prediction to get `byte`; the predictor then learns `byte`.
  unsigned code(int byte) {
    const int predicted = linear();
    const int prediction = costs[0] > costs[1] ? lastByte : predicted;
    const int scaled = static_cast<int8_t>(predicted - byte) * 8;
    for (std::size_t i = 0; i < 4; ++i) {
      errors[2 * i] += static_cast<uint32_t>(std::abs(scaled - history[i]));
      errors[2 * i + 1] += static_cast<uint32_t>(std::abs(scaled + history[i]));
    }
    errors[8] += static_cast<uint32_t>(std::abs(scaled));
    costs[0] += magnitudeBits(predicted - byte);
    costs[1] += magnitudeBits(lastByte - byte);
    const int delta = static_cast<int8_t>(byte - lastByte);
    lastByte = byte;
    if ((++bytes & 0x1F) == 0) {
      std::size_t best = 8;
      for (std::size_t i = 9; i-- > 0;)
        if (errors[i] <= errors[best]) best = i;
      errors = {};
      if (best != 8) {
        int& weight = weights[best / 2];
        if (best % 2 == 0 && weight >= -16) --weight;
        if (best % 2 == 1 && weight <= 16) ++weight;
      }
      if ((bytes & 0xFF) == 0)
        for (std::size_t i = 0; i < 2; ++i) costsBefore[i] = costs[i] -= costsBefore[i];
    }
    history = {delta, delta - history[0], history[1], history[2]};
    return static_cast<unsigned>(byte - prediction) & 0xFF;
  }
};

}  // namespace

AceStreamWriter& AceStreamWriter::sound(unsigned mode, const std::vector<uint8_t>& bytes) {
  static constexpr uint8_t kLaneChannel[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 0, 2}, {1, 0, 2, 0}};
  static constexpr unsigned kChannels[4] = {1, 2, 3, 3};
  const unsigned layout = mode - kModeSound8;
  // Each byte's error, and the errors of each channel in order.
  std::array<SoundChannel, 3> predictors;
  std::array<std::vector<unsigned>, 3> errors;
  std::vector<unsigned> channelOf;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned channel = kLaneChannel[layout][i % 4];
    channelOf.push_back(channel);
    errors[channel].push_back(predictors[channel].code(bytes[i]));
  }
  // The symbols in stream order: an error (its zig-zag value above the 32 run codes) from the first
  // or second model, after enough large errors; a run of zero errors; the literal after a run, from
  // the third.
  struct Coder {
    std::size_t next = 0;
    unsigned runLeft = 0;
    bool literal = false;
    unsigned average = 0;
  };
  std::array<Coder, 3> coders;
  std::vector<std::pair<unsigned, unsigned>> symbols;  // model, symbol
  for (const unsigned channel : channelOf) {
    Coder& c = coders[channel];
    const std::vector<unsigned>& e = errors[channel];
    const unsigned error = e[c.next];
    const unsigned value = error < 128 ? 2 * error : 2 * (255 - error) + 1;
    if (c.runLeft > 0) {
      --c.runLeft;
    } else if (c.literal) {
      symbols.emplace_back(channel * 3 + 2, value);
      c.literal = false;
    } else if (error == 0) {
      std::size_t run = 1;
      while (run < 32 && c.next + run < e.size() && e[c.next + run] == 0) ++run;
      symbols.emplace_back(channel * 3 + (c.average > 40 ? 1 : 0), static_cast<unsigned>(run - 1));
      c.runLeft = static_cast<unsigned>(run - 1);
      c.literal = true;
    } else {
      symbols.emplace_back(channel * 3 + (c.average > 40 ? 1 : 0), value + 32);
      c.average = (c.average * 7 >> 3) + value;
    }
    ++c.next;
  }
  lz77Block({{kTypeCode, mode}});
  std::vector<std::map<unsigned, std::pair<uint32_t, unsigned>>> codes;
  for (unsigned model = 0; model < kChannels[layout] * 3; ++model) {
    std::vector<unsigned> used;
    for (const auto& [m, symbol] : symbols)
      if (m == model) used.push_back(symbol);
    const auto widths = used.empty() ? std::vector<uint8_t>{0} : distinctWidths(used, *std::max_element(used.begin(), used.end()) + 1, 10);
    codeWidths(widths);
    codes.push_back(codesOf(widths));
  }
  bits_.put(static_cast<uint32_t>(symbols.size()), 15);
  for (const auto& [model, symbol] : symbols) bits_.put(codes[model].at(symbol).first, codes[model].at(symbol).second);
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
