// The interface between the archive walk and the decoders of entry data: the packed bytes are pulled
// from a source that crosses volumes, the unpacked bytes are pushed into a sink. A decoder's failure is
// one of the library's result codes (unrar.h); a failure of the source or the sink is theirs to tell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/rtl/ByteStreams.h"
#include "platform/unrar/RarFormat.h"

namespace zud::unrar {

// The size of the blocks that decoders pull and push: small enough to come from the heap instead of
// fresh pages, and to stay in cache between decoding and the caller's callback.
inline constexpr std::size_t kBlockSize = 64 * 1024;

// One entry as its (first) file header describes it.
struct EntryInfo {
  FileHeader header;
  std::vector<unsigned char> rawHeader;  // the header's bytes as stored, HEAD_CRC included
};

class EntryDecoder {
 public:
  virtual ~EntryDecoder() = default;
  // Decodes the entry's packed data into `out`. RAR_SUCCESS once all UNP_SIZE bytes are out; the CRC is
  // checked by the caller. When the source ended early or the sink stopped, the result is whatever the
  // decoder made of it: the caller asks the source and the sink first.
  virtual int decode(const EntryInfo& entry, rtl::ByteSource& in, rtl::ByteSink& out) = 0;
};

}  // namespace zud::unrar
