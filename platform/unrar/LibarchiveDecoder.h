// RAR 2.9 compressed entries (UNP_VER 29), decoded by libarchive. libarchive is fed a stream of just
// this entry: a marker, a main header, the entry's header and its packed data (gathered across
// volumes by the source), so that its own archive walk never comes into play.
#pragma once

#include "platform/unrar/EntryDecoder.h"

namespace zud::unrar {

class LibarchiveDecoder final : public EntryDecoder {
 public:
  int decode(const EntryInfo& entry, rtl::ByteSource& in, rtl::ByteSink& out) override;
};

// The single-entry archive head that precedes the packed data: marker, main header and a file header
// without volume flags whose PACK_SIZE covers the data of every part.
std::vector<unsigned char> singleEntryHead(const EntryInfo& entry);

}  // namespace zud::unrar
