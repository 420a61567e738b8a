// Entries stored without compression (METHOD 0x30): the packed bytes are the data.
#pragma once

#include "platform/unrar/EntryDecoder.h"

namespace zud::unrar {

class StoredDecoder final : public EntryDecoder {
 public:
  int decode(const EntryInfo& entry, rtl::ByteSource& in, rtl::ByteSink& out) override;
};

}  // namespace zud::unrar
