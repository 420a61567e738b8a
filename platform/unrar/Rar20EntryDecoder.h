// RAR 2.0 data (UNP_VER 20 and 26) through the decoder of rar20/. It lives as long as the archive, so
// that the entries of a solid archive follow on from each other in one window.
#pragma once

#include "platform/unrar/EntryDecoder.h"
#include "platform/unrar/rar20/Rar20Decoder.h"

namespace zud::unrar {

class Rar20EntryDecoder final : public EntryDecoder {
 public:
  // Whether an entry's data are RAR 2.0 compressed data.
  static bool takes(const FileHeader& entry);

  int decode(const EntryInfo& entry, rtl::ByteSource& in, rtl::ByteSink& out) override;

 private:
  rar20::Decoder decoder_;
};

}  // namespace zud::unrar
