#include "platform/unrar/DecoderDispatch.h"

#include "platform/unrar/unrar.h"

namespace zud::unrar {

DecoderChoice DecoderSet::choose(const FileHeader& entry) {
  if (!(entry.flags & kFileSolid)) chainBroken_ = false;
  else if (chainBroken_) return {nullptr, RAR_BAD_DATA};
  if (entry.method == kMethodStore) return {&stored_, 0};
  if (Rar20EntryDecoder::takes(entry)) return {&rar20_, 0};
  if (Rar29EntryDecoder::takes(entry)) return {&rar29_, 0};
  // RAR 1.5 data (UNP_VER 15), and anything newer or unknown.
  return {nullptr, RAR_UNKNOWN_FORMAT};
}

bool DecoderSet::decodesWhenSkipped(const FileHeader& entry) const {
  return !entry.isDirectory() && (Rar20EntryDecoder::takes(entry) || Rar29EntryDecoder::takes(entry));
}

void DecoderSet::keepStateBefore(const FileHeader& entry) {
  savedRar20_.reset();
  if (Rar20EntryDecoder::takes(entry)) savedRar20_.emplace(rar20_);
  if (Rar29EntryDecoder::takes(entry)) {
    rar29_.keepState();
  } else {
    rar29_.forgetState();
  }
}

void DecoderSet::restoreState() {
  if (savedRar20_) rar20_ = *savedRar20_;
  rar29_.restoreState();
}

}  // namespace zud::unrar
