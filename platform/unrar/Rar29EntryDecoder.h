// RAR 2.9 data (UNP_VER 29) through the decoder of rar29/. It lives as long as the archive, so that
// the entries of a solid archive follow on from each other in one window and one PPMd model.
#pragma once

#include "platform/unrar/EntryDecoder.h"
#include "platform/unrar/rar29/Rar29Decoder.h"

namespace zud::unrar {

class Rar29EntryDecoder final : public EntryDecoder {
 public:
  // Whether an entry's data are RAR 2.9 compressed data.
  static bool takes(const FileHeader& entry);

  int decode(const EntryInfo& entry, rtl::ByteSource& in, rtl::ByteSink& out) override;

 private:
  rar29::Decoder decoder_;
};

}  // namespace zud::unrar
