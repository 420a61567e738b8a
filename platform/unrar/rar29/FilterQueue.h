// The filters an RAR 2.9 stream has announced and not yet run: each record names a program (new, or
// one announced before), the block of the output it covers and its parameters. The queue lives as
// long as the decoder's window, so that filters announced in one entry of a solid archive run over
// the next one.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "platform/unrar/rar29/StandardFilters.h"

namespace zud::rar29 {

struct PendingFilter {
  FilterParams params;
  uint64_t start = 0;  // window position of the block
};

class FilterQueue {
 public:
  enum class Result { Ok, BadData, UnknownProgram };

  explicit FilterQueue(FilterRecogniser recognise) : recognise_(recognise) {}

  // Forgets the programs and the pending filters (a non-solid entry, or the stream asks for it).
  void reset();

  // Takes one filter record: its flags byte and the bytes after it, read when the window stood at
  // `pos`.
  Result add(uint8_t flags, std::span<const uint8_t> record, uint64_t pos);

  bool empty() const { return pending_.empty(); }
  const PendingFilter& front() const { return pending_.front(); }
  void pop() { pending_.pop_front(); }

 private:
  struct Program {
    FilterType type;
    uint32_t lastLength = 0;  // of the block of its last use, the default for the next one
  };
  // Bounds that no packer comes near; a stream that goes past them is damaged.
  static constexpr std::size_t kMaxPrograms = 1024;
  static constexpr std::size_t kMaxPending = 8192;

  FilterRecogniser recognise_;
  std::vector<Program> programs_;
  std::deque<PendingFilter> pending_;
  std::size_t lastProgram_ = 0;
};

}  // namespace zud::rar29
