// The SOUND modes of the ACE 2.0 blocked method: the bytes of 8-, 16- or 32-bit samples, each byte
// predicted by an adaptive linear predictor of its channel (the byte lanes of the samples map onto up
// to three channels), the prediction error coded with three prefix codes per channel, one of which
// codes runs of zero errors.
#pragma once

#include <array>
#include <cstdint>

#include "platform/unace/AceBitReader.h"
#include "platform/unace/AceHuffman.h"

namespace zud::unace {

class SoundDecoder {
 public:
  // Starts afresh in one of the sound modes: new channels, codes read before the next byte.
  void reset(unsigned mode);
  // Starts a region of the current mode: its first byte belongs to the first lane.
  void startRegion() { lane_ = 0; }
  // The next byte, or `modeChange` set where the stream switches mode (the mode record follows in `in`).
  // ACE_CRC_ERROR for damaged data.
  int next(BitReader& in, uint8_t& byte, bool& modeChange);

 private:
  static constexpr unsigned kChannels = 3;
  static constexpr unsigned kModelsPerChannel = 3;

  struct Channel {
    // The error decoder: 0 reads a symbol from the first or second model, 1 reads a literal error
    // from the third, 2 is inside a run of zero errors.
    unsigned state = 0;
    unsigned code = 0;
    unsigned adaptCount = 0;
    unsigned adaptModel = 0;
    // The predictor.
    uint32_t bytes = 0;
    int lastByte = 0;
    std::array<int, 4> history{};  // the last delta and its successive differences
    std::array<int, 4> weights{};
    std::array<uint32_t, 9> errors{};          // of each candidate weight change, over 32 bytes
    std::array<uint32_t, 2> predictorCosts{};  // of the linear predictor and of the last byte
    std::array<uint32_t, 2> costsAtLastCheck{};
  };

  int readCodes(BitReader& in);
  int nextError(BitReader& in, unsigned channelIndex, unsigned& error, bool& modeChange);
  static int linearPrediction(const Channel& channel);
  static void adapt(Channel& channel, int byte, int predicted);

  unsigned mode_ = 0;
  unsigned lane_ = 0;
  std::array<Channel, kChannels> channels_;
  std::array<HuffmanTable, kChannels * kModelsPerChannel> models_;
  unsigned symbolsLeft_ = 0;
};

}  // namespace zud::unace
