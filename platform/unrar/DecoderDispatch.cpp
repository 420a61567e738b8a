#include "platform/unrar/DecoderDispatch.h"

#include "platform/unrar/unrar.h"

namespace zud::unrar {

DecoderChoice DecoderSet::choose(const FileHeader& entry) {
  if (!(entry.flags & kFileSolid)) chainBroken_ = false;
  else if (chainBroken_) return {nullptr, RAR_BAD_DATA};
  if (entry.method == kMethodStore) return {&stored_, 0};
  if (Rar15EntryDecoder::takes(entry)) return {&rar15_, 0};
  if (Rar20EntryDecoder::takes(entry)) return {&rar20_, 0};
  if (Rar29EntryDecoder::takes(entry)) return {&rar29_, 0};
  // Anything newer or unknown.
  return {nullptr, RAR_UNKNOWN_FORMAT};
}

bool DecoderSet::decodesWhenSkipped(const FileHeader& entry) const {
  return !entry.isDirectory() && (Rar15EntryDecoder::takes(entry) || Rar20EntryDecoder::takes(entry) ||
                                  Rar29EntryDecoder::takes(entry));
}

bool DecoderSet::keepStateBefore(const FileHeader& entry) {
  savedRar15_.reset();
  savedRar20_.reset();
  rar29_.forgetState();
  if (Rar15EntryDecoder::takes(entry)) savedRar15_.emplace(rar15_);
  if (Rar20EntryDecoder::takes(entry)) savedRar20_.emplace(rar20_);
  if (Rar29EntryDecoder::takes(entry)) return rar29_.keepState();
  return savedRar15_.has_value() || savedRar20_.has_value();
}

void DecoderSet::restoreState() {
  if (savedRar15_) rar15_ = *savedRar15_;
  if (savedRar20_) rar20_ = *savedRar20_;
  rar29_.restoreState();
}

}  // namespace zud::unrar
