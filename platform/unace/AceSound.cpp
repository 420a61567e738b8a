#include "platform/unace/AceSound.h"

#include <bit>
#include <cstdlib>

#include "platform/unace/AceModes.h"
#include "platform/unace/AceResult.h"

namespace zud::unace {
namespace {

// Symbols below kRunCodes start a run of that many zero errors plus one; the others, up to the type
// code, are errors; widths may be sent for one symbol past the type code.
constexpr unsigned kRunCodes = 32;
constexpr unsigned kTypeCode = 256 + kRunCodes;
constexpr unsigned kCodes = kTypeCode + 2;
constexpr unsigned kMaxCodeWidth = 10;
// A channel codes its errors with the second model once their running average grows large.
constexpr unsigned kAdaptThreshold = 40;
constexpr int kWeightLimit = 16;
enum : unsigned { kStateSymbol = 0, kStateLiteral = 1, kStateRun = 2 };

// The channel of each byte lane (byte position modulo 4), and the channels used, per sound mode.
constexpr uint8_t kLaneChannel[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 0, 2}, {1, 0, 2, 0}};
constexpr unsigned kChannelsUsed[4] = {1, 2, 3, 3};

// The bits of the magnitude of a difference taken as a signed byte.
unsigned magnitudeBits(int difference) {
  const unsigned byte = static_cast<unsigned>(difference) & 0xFF;
  return static_cast<unsigned>(std::bit_width(byte <= 128 ? byte : 256 - byte));
}

}  // namespace

void SoundDecoder::reset(unsigned mode) {
  mode_ = mode - kModeSound8;
  lane_ = 0;
  channels_ = {};
  symbolsLeft_ = 0;
}

int SoundDecoder::readCodes(BitReader& in) {
  for (unsigned i = 0; i < kChannelsUsed[mode_] * kModelsPerChannel; ++i)
    ACE_TRY(readCodeWidths(in, kMaxCodeWidth, kCodes, models_[i]));
  symbolsLeft_ = in.read(15);
  ACE_CHECK(!in.overran(), ACE_CRC_ERROR);
  return ACE_OK;
}

int SoundDecoder::nextError(BitReader& in, unsigned channelIndex, unsigned& error, bool& modeChange) {
  Channel& channel = channels_[channelIndex];
  if (channel.state != kStateRun) {
    if (symbolsLeft_ == 0) ACE_TRY(readCodes(in));
    --symbolsLeft_;
    const unsigned model = channel.state == kStateSymbol ? channel.adaptModel : 2;
    channel.code = models_[channelIndex * kModelsPerChannel + model].decode(in);
    ACE_CHECK(channel.code < kCodes, ACE_CRC_ERROR);
    if (channel.code == kTypeCode) {
      modeChange = true;
      return ACE_OK;
    }
  }
  unsigned value = 0;
  if (channel.state == kStateSymbol) {
    if (channel.code >= kRunCodes) {
      value = channel.code - kRunCodes;
      channel.adaptCount = (channel.adaptCount * 7 >> 3) + value;
      channel.adaptModel = channel.adaptCount > kAdaptThreshold ? 1 : 0;
    } else {
      channel.state = kStateRun;
    }
  } else if (channel.state == kStateLiteral) {
    value = channel.code;
    channel.state = kStateSymbol;
  }
  if (channel.state == kStateRun) {
    // The run's last zero is followed by a literal error.
    if (channel.code == 0) channel.state = kStateLiteral;
    else --channel.code;
    value = 0;
  }
  // Errors alternate in sign: 0, -1, 1, -2, 2, ... as bytes.
  error = value & 1 ? 255 - (value >> 1) : value >> 1;
  return ACE_OK;
}

int SoundDecoder::linearPrediction(const Channel& channel) {
  int sum = 8 * channel.lastByte;
  for (std::size_t i = 0; i < channel.history.size(); ++i) sum += channel.weights[i] * channel.history[i];
  return (sum >> 3) & 0xFF;
}

// Every 32 bytes the weight whose change by one step would have predicted them best takes that step;
// every 256 bytes the two predictors' costs restart from what the last period added.
void SoundDecoder::adapt(Channel& channel, int byte, int predicted) {
  ++channel.bytes;
  const int error = static_cast<int8_t>(predicted - byte) * 8;
  for (std::size_t i = 0; i < channel.history.size(); ++i) {
    channel.errors[2 * i] += static_cast<uint32_t>(std::abs(error - channel.history[i]));
    channel.errors[2 * i + 1] += static_cast<uint32_t>(std::abs(error + channel.history[i]));
  }
  channel.errors[8] += static_cast<uint32_t>(std::abs(error));
  channel.predictorCosts[0] += magnitudeBits(predicted - byte);
  channel.predictorCosts[1] += magnitudeBits(channel.lastByte - byte);
  const int delta = static_cast<int8_t>(byte - channel.lastByte);
  channel.lastByte = byte;
  if ((channel.bytes & 0x1F) == 0) {
    // The smallest error, the first among equals; the last candidate (no change) never exceeds the
    // start value, as 32 errors of at most 8 * 255 stay below it.
    uint32_t smallest = 0xFFFF;
    std::size_t best = channel.errors.size() - 1;
    for (std::size_t i = channel.errors.size(); i-- > 0;) {
      if (channel.errors[i] <= smallest) {
        smallest = channel.errors[i];
        best = i;
      }
    }
    channel.errors = {};
    if (best != channel.errors.size() - 1) {
      int& weight = channel.weights[best / 2];
      if (best % 2 == 0 && weight >= -kWeightLimit) --weight;
      else if (best % 2 == 1 && weight <= kWeightLimit) ++weight;
    }
    if ((channel.bytes & 0xFF) == 0) {
      for (std::size_t i = 0; i < channel.predictorCosts.size(); ++i) {
        channel.predictorCosts[i] -= channel.costsAtLastCheck[i];
        channel.costsAtLastCheck[i] = channel.predictorCosts[i];
      }
    }
  }
  channel.history[3] = channel.history[2];
  channel.history[2] = channel.history[1];
  channel.history[1] = delta - channel.history[0];
  channel.history[0] = delta;
}

int SoundDecoder::next(BitReader& in, uint8_t& byte, bool& modeChange) {
  modeChange = false;
  const unsigned channelIndex = kLaneChannel[mode_][lane_];
  unsigned error = 0;
  ACE_TRY(nextError(in, channelIndex, error, modeChange));
  if (modeChange) return ACE_OK;
  lane_ = (lane_ + 1) & 3;
  Channel& channel = channels_[channelIndex];
  const int predicted = linearPrediction(channel);
  // The last byte itself where it has lately been the better guess.
  const int prediction = channel.predictorCosts[0] > channel.predictorCosts[1] ? channel.lastByte : predicted;
  const int value = static_cast<int>((error + static_cast<unsigned>(prediction)) & 0xFF);
  adapt(channel, value, predicted);
  byte = static_cast<uint8_t>(value);
  return ACE_OK;
}

}  // namespace zud::unace
