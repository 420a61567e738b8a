#include "platform/unrar/RarFormat.h"

#include <algorithm>

#include "platform/rtl/Crc32.h"

namespace zud::unrar {

BlockHead parseBlockHead(const unsigned char* bytes) {
  return BlockHead{GetLE16(bytes), bytes[2], GetLE16(bytes + 3), GetLE16(bytes + 5)};
}

bool headerCrcMatches(std::span<const unsigned char> header) {
  if (header.size() < kBlockHeadSize) return false;
  uint32_t crc = rtl::crc32(header.data() + 2, header.size() - 2);
  return uint16_t(crc) == GetLE16(header.data());
}

bool FileHeader::isDirectory() const {
  return (flags & kFileWindowMask) == kFileDirectory || (reportedAttr() & 0x10) != 0;
}

uint32_t FileHeader::reportedAttr() const {
  if (hostOs != kHostUnix) return attr;
  return (attr & kUnixDirectoryBit) ? 0x10 : 0x20;
}

std::optional<FileHeader> parseFileHeader(std::span<const unsigned char> header) {
  if (header.size() < kFileHeadFixedSize) return std::nullopt;
  const unsigned char* p = header.data();
  FileHeader h;
  h.flags = GetLE16(p + 3);
  h.packSize = GetLE32(p + 7);
  h.unpSize = GetLE32(p + 11);
  h.hostOs = p[15];
  h.fileCrc = GetLE32(p + 16);
  h.fileTime = GetLE32(p + 20);
  h.unpVer = p[24];
  h.method = p[25];
  std::size_t nameSize = GetLE16(p + 26);
  h.attr = GetLE32(p + 28);
  std::size_t offset = kFileHeadFixedSize;
  if (h.flags & kFileLarge) {
    if (header.size() < offset + 8) return std::nullopt;
    h.packSize |= uint64_t(GetLE32(p + 32)) << 32;
    h.unpSize |= uint64_t(GetLE32(p + 36)) << 32;
    offset += 8;
  }
  if (header.size() - offset < nameSize) return std::nullopt;
  h.nameOffset = offset;
  h.name.assign(reinterpret_cast<const char*>(p + offset), nameSize);
  offset += nameSize;
  // Like the main header, an old file header with a comment inside covers only the fields up to the
  // name by its checksum.
  h.crcOk = headerCrcMatches(header) || ((h.flags & kFileComment) && headerCrcMatches(header.first(offset)));
  // A salt that does not fit is left out: the key made without it then fails as a wrong password.
  if ((h.flags & kFileSalt) && header.size() - offset >= 8) {
    h.salt.emplace();
    std::copy_n(p + offset, 8, h.salt->begin());
  }
  return h;
}

uint64_t blockDataSize(const BlockHead& head, std::span<const unsigned char> header) {
  if (head.type == kFileHead || head.type == kNewSubHead) {
    if (auto file = parseFileHeader(header)) return file->packSize;
  }
  if ((head.flags & kLongBlock) && header.size() >= kBlockHeadSize + 4) return GetLE32(header.data() + 7);
  return 0;
}

}  // namespace zud::unrar
