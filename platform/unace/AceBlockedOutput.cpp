#include "platform/unace/AceBlockedOutput.h"

#include "platform/rtl/LittleEndian.h"

namespace zud::unace {
namespace {

enum : unsigned { kModeLz77 = 0, kModeDelta = 1, kModeExe = 2 };
constexpr uint8_t kCall = 0xE8;
constexpr uint8_t kJump = 0xE9;

}  // namespace

void BlockedOutput::emit(uint8_t* data, std::size_t size) {
  sink_.put(data, size);
  position_ += size;
}

void BlockedOutput::put(uint8_t* data, std::size_t size) {
  switch (mode_) {
    case Mode::Lz77:
      return emit(data, size);
    case Mode::Exe:
      return putExe(data, size);
    case Mode::Delta:
      return putDelta(data, size);
  }
}

void BlockedOutput::changeMode(BitReader& in) {
  endRegion();
  switch (in.read(8)) {
    case kModeLz77:
      mode_ = Mode::Lz77;
      return;
    case kModeExe:
      in.read(8);  // a parameter the translation does not depend on
      mode_ = Mode::Exe;
      scan_ = position_;
      return;
    case kModeDelta:
      deltaStreams_ = in.read(8);
      deltaLength_ = in.read(17);
      if (deltaStreams_ == 0) fail(ACE_CRC_ERROR);
      mode_ = Mode::Delta;
      return;
    default:
      fail(ACE_UNSUPPORTED_METHOD);
  }
}

void BlockedOutput::finish() { endRegion(); }

// The encoder replaced the operand of every E8 (32 bits) and E9 (its low 16 bits) by the operand plus
// the opcode's position in the entry, wherever the operand lay inside the region; the bytes it covered
// are not scanned again.
void BlockedOutput::putExe(const uint8_t* data, std::size_t size) {
  pending_.insert(pending_.end(), data, data + size);
  const uint64_t end = position_ + pending_.size();
  while (scan_ + 4 < end) {
    uint8_t* at = pending_.data() + (scan_ - position_);
    if (at[0] == kCall) {
      rtl::PutLE32(at + 1, rtl::GetLE32(at + 1) - static_cast<uint32_t>(scan_));
      scan_ += 5;
    } else if (at[0] == kJump) {
      rtl::PutLE16(at + 1, static_cast<uint16_t>(rtl::GetLE16(at + 1) - scan_));
      scan_ += 3;
    } else {
      ++scan_;
    }
  }
  const auto done = static_cast<std::size_t>(std::min(scan_, end) - position_);
  emit(pending_.data(), done);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(done));
}

void BlockedOutput::putDelta(uint8_t* data, std::size_t size) {
  const std::size_t taken = std::min(size, deltaLength_ - pending_.size());
  pending_.insert(pending_.end(), data, data + taken);
  if (pending_.size() < deltaLength_) return;
  endRegion();
  mode_ = Mode::Lz77;
  if (taken < size) emit(data + taken, size - taken);
}

void BlockedOutput::endRegion() {
  if (mode_ == Mode::Delta && !pending_.empty()) {
    // Stream s holds the differences of bytes s, s + streams, s + 2 * streams, ... of the region.
    std::vector<uint8_t> region(pending_.size());
    std::size_t from = 0;
    for (std::size_t stream = 0; stream < deltaStreams_; ++stream) {
      uint8_t sum = 0;
      for (std::size_t i = stream; i < region.size(); i += deltaStreams_) region[i] = sum += pending_[from++];
    }
    pending_.swap(region);
  }
  emit(pending_.data(), pending_.size());
  pending_.clear();
}

}  // namespace zud::unace
