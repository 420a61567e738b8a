#include "platform/unrar/Rar20EntryDecoder.h"

#include "platform/unrar/unrar.h"

namespace zud::unrar {

bool Rar20EntryDecoder::takes(const FileHeader& entry) {
  return (entry.unpVer == 20 || entry.unpVer == 26) && entry.method > kMethodStore && entry.method <= 0x35;
}

int Rar20EntryDecoder::decode(const EntryInfo& entry, rtl::ByteSource& in, rtl::ByteSink& out) {
  const bool solid = (entry.header.flags & kFileSolid) != 0;
  return decoder_.decode(in, entry.header.unpSize, solid, out) == rar20::Status::Ok ? RAR_SUCCESS : RAR_BAD_DATA;
}

}  // namespace zud::unrar
