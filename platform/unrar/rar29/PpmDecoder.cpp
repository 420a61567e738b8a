/*
 * Reads the header of a PPMd block, restarts the model or lets the previous one go on, and passes
 * its decoded symbols through. The modelReady_ flag ties the calls together: it is cleared before
 * a restart is attempted and when damage is met, and set again only once the new model has
 * started.
 */
#include "platform/unrar/rar29/PpmDecoder.h"

#include "platform/unrar/rar29/PpmModel.h"

namespace zud::rar29 {

namespace {

constexpr uint8_t kOrderMask = 0x1F;
constexpr uint8_t kRestart = 0x20;
constexpr uint8_t kNewEscape = 0x40;

}  // namespace

PpmDecoder::PpmDecoder() = default;
PpmDecoder::~PpmDecoder() = default;

bool PpmDecoder::beginBlock(PpmByteInput& input) {
  const uint8_t flags = input.readByte();
  uint32_t memoryMiB = 0;
  if (flags & kRestart) memoryMiB = input.readByte() + 1u;
  if (flags & kNewEscape) escapeChar_ = input.readByte();

  if (!(flags & kRestart)) {
    if (!modelReady_) return false;
    coder_.begin(input);
    return true;
  }

  modelReady_ = false;
  // Orders above 16 are coded in steps of 3, up to 64.
  unsigned maxOrder = (flags & kOrderMask) + 1u;
  // Low bits 0x1F give 32, which becomes 16 + 16 * 3 = 64, the model's kMaxOrder.
  if (maxOrder > 16) maxOrder = 16 + (maxOrder - 16) * 3;
  if (maxOrder < 2) return false;
  if (!model_) model_ = std::make_unique<PpmModel>();
  if (!model_->reserve(memoryMiB << 20)) {
    model_.reset();
    return false;
  }
  coder_.begin(input);
  model_->start(maxOrder);
  modelReady_ = true;
  return true;
}

int PpmDecoder::decodeByte() {
  if (!modelReady_) return -1;
  const int symbol = model_->decodeSymbol(coder_);
  if (symbol < 0) modelReady_ = false;
  return symbol;
}

void PpmDecoder::dropModel() {
  model_.reset();
  modelReady_ = false;
  escapeChar_ = 2;
}

}  // namespace zud::rar29
