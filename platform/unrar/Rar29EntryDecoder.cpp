#include "platform/unrar/Rar29EntryDecoder.h"

#include "platform/unrar/unrar.h"

namespace zud::unrar {

bool Rar29EntryDecoder::takes(const FileHeader& entry) {
  return entry.unpVer == 29 && entry.method > kMethodStore && entry.method <= 0x35;
}

int Rar29EntryDecoder::decode(const EntryInfo& entry, rtl::ByteSource& in, rtl::ByteSink& out) {
  const FileHeader& header = entry.header;
  // The window bits of the flags: 64 KiB shifted by their value (7 marks a directory).
  const uint32_t dictionary = uint32_t{64 * 1024} << ((header.flags & kFileWindowMask) >> 5);
  const bool solid = (header.flags & kFileSolid) != 0;
  switch (decoder_.decode(in, header.unpSize, dictionary, solid, out)) {
    case rar29::Status::Ok:
      return RAR_SUCCESS;
    case rar29::Status::UnknownFilter:
      return RAR_UNKNOWN_FORMAT;
    case rar29::Status::BadData:
    case rar29::Status::Stopped:
      break;
  }
  return RAR_BAD_DATA;
}

}  // namespace zud::unrar
