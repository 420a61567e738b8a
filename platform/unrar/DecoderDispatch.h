// Which decoder takes an entry's data, decided from its header alone, so that an entry no decoder
// here can handle is refused before any of its data is read.
#pragma once

#include <optional>

#include "platform/unrar/EntryDecoder.h"
#include "platform/unrar/Rar15EntryDecoder.h"
#include "platform/unrar/Rar20EntryDecoder.h"
#include "platform/unrar/Rar29EntryDecoder.h"
#include "platform/unrar/StoredDecoder.h"

namespace zud::unrar {

struct DecoderChoice {
  EntryDecoder* decoder = nullptr;  // null when refused
  int refusal = 0;                  // the entry's result when refused
};

// The decoders of one open archive; a decoder that keeps state across the entries of a solid archive
// lives here as long as the archive.
class DecoderSet {
 public:
  DecoderChoice choose(const FileHeader& entry);
  // True when skipping the entry in a solid archive must still decode it: the window has to see
  // every entry for the ones after it to come out right.
  bool decodesWhenSkipped(const FileHeader& entry) const;

  // Keeps the state that a solid entry starts from, so that after a wrong password the entry can be
  // decoded again from there; the next call replaces it. False when the decoder that takes the entry
  // cannot keep its state.
  bool keepStateBefore(const FileHeader& entry);
  // Goes back to the state kept last.
  void restoreState();
  // The caller has moved on from an entry that failed: the solid entries after it, whose data build on
  // it, give RAR_BAD_DATA until a non-solid entry starts afresh.
  void breakChain() { chainBroken_ = true; }

 private:
  StoredDecoder stored_;
  Rar15EntryDecoder rar15_;
  std::optional<Rar15EntryDecoder> savedRar15_;
  Rar20EntryDecoder rar20_;
  std::optional<Rar20EntryDecoder> savedRar20_;
  Rar29EntryDecoder rar29_;
  bool chainBroken_ = false;
};

}  // namespace zud::unrar
