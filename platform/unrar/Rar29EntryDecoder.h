// RAR 2.9 data (UNP_VER 29) through the decoder of rar29/. It lives as long as the archive, so that
// the entries of a solid archive follow on from each other in one window and one PPMd model.
#pragma once

#include <memory>

#include "platform/unrar/EntryDecoder.h"
#include "platform/unrar/rar29/Rar29Decoder.h"

namespace zud::unrar {

class Rar29EntryDecoder final : public EntryDecoder {
 public:
  // Whether an entry's data are RAR 2.9 compressed data.
  static bool takes(const FileHeader& entry);

  int decode(const EntryInfo& entry, rtl::ByteSource& in, rtl::ByteSink& out) override;

  // The state before a solid entry, for a second attempt at it (see rar29::Decoder::snapshot); false
  // when it cannot be kept.
  bool keepState() {
    saved_ = decoder_.snapshot();
    return saved_ != nullptr;
  }
  void forgetState() { saved_.reset(); }
  void restoreState() {
    if (saved_) decoder_.restore(*saved_);
  }

 private:
  rar29::Decoder decoder_;
  std::unique_ptr<rar29::CarriedState> saved_;
};

}  // namespace zud::unrar
