// The block layout of RAR 1.5 to 4.x archives: block and file-header fields, flags, and the parsing of
// one header from its bytes. Every multi-byte number is little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/rtl/LittleEndian.h"

namespace zud::unrar {

inline constexpr unsigned char kMarker[7] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
inline constexpr unsigned char kMarkerV5[8] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x01, 0x00};

enum BlockType : uint8_t {
  kMainHead = 0x73,
  kFileHead = 0x74,
  kNewSubHead = 0x7A,
  kEndArcHead = 0x7B,
};

// Common to every block.
inline constexpr uint16_t kLongBlock = 0x8000;  // a 4-byte ADD_SIZE follows: the data after the header

inline constexpr std::size_t kBlockHeadSize = 7;  // HEAD_CRC, HEAD_TYPE, HEAD_FLAGS, HEAD_SIZE
inline constexpr std::size_t kMainHeadSize = 13;
inline constexpr std::size_t kFileHeadFixedSize = 32;

// Main header flags.
inline constexpr uint16_t kMainVolume = 0x0001;
inline constexpr uint16_t kMainSolid = 0x0008;
inline constexpr uint16_t kMainNewNumbering = 0x0010;
inline constexpr uint16_t kMainEncryptedHeaders = 0x0080;

// File header flags.
inline constexpr uint16_t kFileSplitBefore = 0x0001;
inline constexpr uint16_t kFileSplitAfter = 0x0002;
inline constexpr uint16_t kFileEncrypted = 0x0004;
inline constexpr uint16_t kFileComment = 0x0008;  // a comment of old archives follows the name
inline constexpr uint16_t kFileSolid = 0x0010;
inline constexpr uint16_t kFileWindowMask = 0x00E0;
inline constexpr uint16_t kFileDirectory = 0x00E0;  // all window bits set
inline constexpr uint16_t kFileLarge = 0x0100;      // high 32 bits of both sizes follow ATTR
inline constexpr uint16_t kFileSalt = 0x0400;       // an 8-byte salt for the key follows the name

// End block flags.
inline constexpr uint16_t kEndNextVolume = 0x0001;

inline constexpr uint8_t kHostUnix = 3;
inline constexpr uint8_t kMethodStore = 0x30;
inline constexpr uint32_t kUnixDirectoryBit = 0x4000;

using rtl::GetLE16;
using rtl::GetLE32;

// `pos` + `size` for sizes taken from headers: a sum past 2^64 stays at the largest offset instead of
// wrapping round to an earlier block, so a walk always moves forward.
inline uint64_t offsetAfter(uint64_t pos, uint64_t size) {
  return size > UINT64_MAX - pos ? UINT64_MAX : pos + size;
}

// The seven bytes every block starts with.
struct BlockHead {
  uint16_t crc = 0;
  uint8_t type = 0;
  uint16_t flags = 0;
  uint16_t headSize = 0;
};

BlockHead parseBlockHead(const unsigned char* bytes);

// The header checksum: the low 16 bits of the CRC-32 of the header after HEAD_CRC.
bool headerCrcMatches(std::span<const unsigned char> header);

// A file header (or a new-style sub-block, which has the same layout), parsed from HEAD_SIZE bytes.
struct FileHeader {
  uint16_t flags = 0;
  uint64_t packSize = 0;
  uint64_t unpSize = 0;
  uint8_t hostOs = 0;
  uint32_t fileCrc = 0;
  uint32_t fileTime = 0;
  uint8_t unpVer = 0;
  uint8_t method = 0;
  uint32_t attr = 0;
  std::string name;            // NAME_SIZE bytes as stored
  std::size_t nameOffset = 0;  // where the name starts inside the header
  std::optional<std::array<uint8_t, 8>> salt;
  bool crcOk = false;

  bool isDirectory() const;
  // Where the fields after the name and the salt start inside the header.
  std::size_t fieldsAfterSalt() const { return nameOffset + name.size() + (salt ? salt->size() : 0); }
  // The attribute word as the engine reads it: 0x10 or 0x20 for Unix hosts, else ATTR.
  uint32_t reportedAttr() const;
};

// Nothing when the header is too short for its own fields.
std::optional<FileHeader> parseFileHeader(std::span<const unsigned char> header);

// Bytes of data that follow a block's header: PACK_SIZE for file-like blocks, ADD_SIZE when the block
// has kLongBlock, else none.
uint64_t blockDataSize(const BlockHead& head, std::span<const unsigned char> header);

}  // namespace zud::unrar
