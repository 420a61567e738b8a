// The PPMd variant H model: contexts of up to the maximum order over the text seen so far, each with
// the symbols that followed it and their frequencies, secondary escape estimation (SEE) for contexts
// with masked symbols, and binary contexts with adaptive probabilities. It decodes one symbol at a
// time through the range decoder and updates itself as the encoder did.
//
// The stream only chooses among the symbols the model offers; every reference the model follows is
// one its own allocator handed out. The decoder still refuses what no encoder can produce (a part
// outside the total, an escape from the root context) and checks the invariants a lookup relies on
// (a symbol present in the suffix context, a context depth within the maximum order), so damaged
// data end in -1 and never in a read outside the model's memory or an endless walk.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/unrar/rar29/PpmRangeDecoder.h"
#include "platform/unrar/rar29/PpmSubAllocator.h"

namespace zud::rar29 {

class PpmModel {
 public:
  static constexpr unsigned kMaxOrder = 64;

  PpmModel();

  // Reserves `size` bytes for the model's memory; false when they cannot be had.
  bool reserve(uint32_t size) { return memory_.reserve(size); }
  // Starts an empty model of order `maxOrder` (2 to kMaxOrder) in the reserved memory.
  void start(unsigned maxOrder);

  // The next symbol (0..255), or -1 when the data are damaged; after -1 the model is unusable.
  int decodeSymbol(PpmRangeDecoder& coder);

 private:
  struct __attribute__((may_alias)) State {
    uint8_t symbol;
    uint8_t freq;
    uint8_t successor[4];  // unaligned: states are 6 bytes
  };
  // A context with one symbol keeps its state in place of `summFreq` and `stats`.
  struct __attribute__((may_alias)) Context {
    uint16_t numStats;
    uint16_t summFreq;
    uint32_t stats;
    uint32_t suffix;
  };
  struct See {
    uint16_t summ;
    uint8_t shift;
    uint8_t count;
  };

  static uint32_t successorOf(const State* state) {
    uint32_t successor;
    std::memcpy(&successor, state->successor, sizeof successor);
    return successor;
  }
  static void setSuccessor(State* state, uint32_t successor) {
    std::memcpy(state->successor, &successor, sizeof successor);
  }
  static State* oneState(Context* context) { return reinterpret_cast<State*>(&context->summFreq); }
  Context* context(uint32_t ref) const { return reinterpret_cast<Context*>(memory_.at(ref)); }
  State* states(const Context* context) const {
    return reinterpret_cast<State*>(memory_.at(context->stats));
  }
  uint32_t ref(const void* pointer) const { return memory_.ref(pointer); }

  void restartModel();
  int decodeBinary(PpmRangeDecoder& coder);
  int decodeFirst(PpmRangeDecoder& coder);
  int decodeMasked(PpmRangeDecoder& coder);
  See* escapeEstimate(unsigned numMasked, uint32_t& escapeFreq);
  void startMask();
  void mask(uint8_t symbol) { charMask_[symbol] = maskStamp_; }
  bool masked(uint8_t symbol) const { return charMask_[symbol] == maskStamp_; }

  void updateFirst();
  void updateFound();
  void updateBinary();
  void updateMasked();
  void nextContext();
  void updateModel();
  Context* createSuccessors(bool skip);
  void rescale();
  State* findSymbol(Context* context, uint8_t symbol);

  PpmSubAllocator memory_;
  unsigned maxOrder_ = 0;
  Context* minContext_ = nullptr;
  Context* maxContext_ = nullptr;
  State* foundState_ = nullptr;
  unsigned orderFall_ = 0;
  unsigned initEsc_ = 0;
  unsigned prevSuccess_ = 0;
  unsigned hiBitsFlag_ = 0;
  int32_t runLength_ = 0;
  int32_t initRunLength_ = 0;
  bool broken_ = false;

  uint8_t maskStamp_ = 0;
  std::array<uint8_t, 256> charMask_{};
  std::array<State*, 256> candidates_{};

  See dummySee_{};
  See see_[25][16]{};
  uint16_t binSumm_[128][64]{};
  std::array<uint8_t, 256> ns2Index_{};
  std::array<uint8_t, 256> ns2BinIndex_{};
  std::array<uint8_t, 256> hb2Flag_{};
};

}  // namespace zud::rar29
