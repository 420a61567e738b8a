// The modes of the ACE 2.0 blocked method, undone on the way out of the LZ77 decoder (its dictionary
// keeps the bytes as they were packed): plain LZ77; EXE, where the encoder made the operands of x86
// calls and jumps absolute; DELTA, where a region holds the byte differences of several interleaved
// streams one stream after the other. The bytes of the sound and picture modes pass unchanged.
#pragma once

#include <vector>

#include "platform/unace/AceLz77Output.h"

namespace zud::unace {

class BlockedOutput final : public Lz77Output {
 public:
  explicit BlockedOutput(rtl::ByteSink& sink) : sink_(sink) {}

  int put(uint8_t* data, std::size_t size) override;
  int changeMode(const ModeChange& change) override;
  int finish() override;

 private:
  enum class Mode { Lz77, Exe, Delta };

  int putExe(const uint8_t* data, std::size_t size);
  int putDelta(uint8_t* data, std::size_t size);
  int endRegion();
  int emit(uint8_t* data, std::size_t size);

  rtl::ByteSink& sink_;
  Mode mode_ = Mode::Lz77;
  uint64_t position_ = 0;  // of the next byte to emit, from the entry's first byte
  // EXE: bytes whose operands may still be incomplete; `pending_[0]` sits at `position_`, and the
  // scan for the next opcode resumes at `scan_`.
  std::vector<uint8_t> pending_;
  uint64_t scan_ = 0;
  // DELTA: the region collected until it is whole.
  unsigned deltaStreams_ = 0;
  std::size_t deltaLength_ = 0;
};

}  // namespace zud::unace
