#include "platform/unrar/Rar15EntryDecoder.h"

#include "platform/unrar/unrar.h"

namespace zud::unrar {

bool Rar15EntryDecoder::takes(const FileHeader& entry) {
  return entry.unpVer == 15 && entry.method > kMethodStore && entry.method <= 0x35;
}

int Rar15EntryDecoder::decode(const EntryInfo& entry, rtl::ByteSource& in, rtl::ByteSink& out) {
  const bool solid = (entry.header.flags & kFileSolid) != 0;
  return decoder_.decode(in, entry.header.unpSize, solid, out) == rar15::Status::Ok ? RAR_SUCCESS : RAR_BAD_DATA;
}

}  // namespace zud::unrar
