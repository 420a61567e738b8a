#include "platform/unace/AceBlockedOutput.h"

#include "platform/rtl/LittleEndian.h"
#include "platform/unace/AceResult.h"

namespace zud::unace {
namespace {

constexpr uint8_t kCall = 0xE8;
constexpr uint8_t kJump = 0xE9;

}  // namespace

int BlockedOutput::emit(uint8_t* data, std::size_t size) {
  ACE_CHECK(sink_.write(data, size), ACE_STOPPED);
  position_ += size;
  return ACE_OK;
}

int BlockedOutput::put(uint8_t* data, std::size_t size) {
  if (mode_ == Mode::Exe) return putExe(data, size);
  if (mode_ == Mode::Delta) return putDelta(data, size);
  return emit(data, size);
}

int BlockedOutput::changeMode(const ModeChange& change) {
  ACE_TRY(endRegion());
  switch (change.mode) {
    case kModeLz77:
      mode_ = Mode::Lz77;
      return ACE_OK;
    case kModeExe:
      mode_ = Mode::Exe;
      scan_ = position_;
      return ACE_OK;
    case kModeDelta:
      ACE_CHECK(change.deltaStreams != 0, ACE_CRC_ERROR);
      deltaStreams_ = change.deltaStreams;
      deltaLength_ = change.deltaLength;
      mode_ = Mode::Delta;
      return ACE_OK;
    default:
      // The sound and picture decoders' bytes go out as they are.
      ACE_CHECK(hasOwnDecoder(change.mode), ACE_UNSUPPORTED_METHOD);
      mode_ = Mode::Lz77;
      return ACE_OK;
  }
}

int BlockedOutput::finish() { return endRegion(); }

// The encoder replaced the operand of every E8 (32 bits) and E9 (its low 16 bits) by the operand plus
// the opcode's position in the entry, wherever the operand lay inside the region; the bytes it covered
// are not scanned again.
int BlockedOutput::putExe(const uint8_t* data, std::size_t size) {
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
  ACE_TRY(emit(pending_.data(), done));
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(done));
  return ACE_OK;
}

int BlockedOutput::putDelta(uint8_t* data, std::size_t size) {
  const std::size_t taken = std::min(size, deltaLength_ - pending_.size());
  pending_.insert(pending_.end(), data, data + taken);
  if (pending_.size() < deltaLength_) return ACE_OK;
  ACE_TRY(endRegion());
  mode_ = Mode::Lz77;
  return taken < size ? emit(data + taken, size - taken) : ACE_OK;
}

int BlockedOutput::endRegion() {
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
  ACE_TRY(emit(pending_.data(), pending_.size()));
  pending_.clear();
  return ACE_OK;
}

}  // namespace zud::unace
