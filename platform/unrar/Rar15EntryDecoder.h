// RAR 1.5 data (UNP_VER 15) through the decoder of rar15/. It lives as long as the archive, so that
// the entries of a solid archive follow on from each other.
#pragma once

#include "platform/unrar/EntryDecoder.h"
#include "platform/unrar/rar15/Rar15Decoder.h"

namespace zud::unrar {

class Rar15EntryDecoder final : public EntryDecoder {
 public:
  // Whether an entry's data are RAR 1.5 compressed data.
  static bool takes(const FileHeader& entry);

  int decode(const EntryInfo& entry, rtl::ByteSource& in, rtl::ByteSink& out) override;

 private:
  rar15::Decoder decoder_;
};

}  // namespace zud::unrar
