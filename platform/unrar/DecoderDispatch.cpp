#include "platform/unrar/DecoderDispatch.h"

#include "platform/unrar/unrar.h"

namespace zud::unrar {

DecoderChoice DecoderSet::choose(const FileHeader& entry) {
  if (!(entry.flags & kFileSolid)) chainBroken_ = false;
  else if (chainBroken_) return {nullptr, RAR_BAD_DATA};
  if (entry.method == kMethodStore) return {&stored_, 0};
  if (entry.unpVer == 29 && entry.method > kMethodStore && entry.method <= 0x35) {
    // libarchive decodes one entry at a time, without the window a solid entry builds on.
    if (entry.flags & kFileSolid) return {nullptr, RAR_UNKNOWN_FORMAT};
    return {&rar29_, 0};
  }
  if (Rar20EntryDecoder::takes(entry)) return {&rar20_, 0};
  // RAR 1.5 data (UNP_VER 15), and anything newer or unknown.
  return {nullptr, RAR_UNKNOWN_FORMAT};
}

bool DecoderSet::decodesWhenSkipped(const FileHeader& entry) const {
  return !entry.isDirectory() && Rar20EntryDecoder::takes(entry);
}

bool DecoderSet::keepStateBefore(const FileHeader& entry) {
  savedRar20_.reset();
  if (!Rar20EntryDecoder::takes(entry)) return false;
  savedRar20_.emplace(rar20_);
  return true;
}

void DecoderSet::restoreState() {
  if (savedRar20_) rar20_ = *savedRar20_;
}

}  // namespace zud::unrar
