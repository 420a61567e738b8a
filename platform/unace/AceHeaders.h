// The block headers of an ACE archive: the main header and the file header (32- and 64-bit sizes),
// decoded from the bytes of one block and checked against their checksum.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zud::unace {

enum HeaderType : uint8_t {
  kMainHeader = 0,
  kFileHeader32 = 1,
  kRecovery32 = 2,
  kFileHeader64 = 3,
  kRecovery64A = 4,
  kRecovery64B = 5,
};

enum HeaderFlag : uint16_t {
  kFlagAddSize = 0x0001,
  kFlagComment = 0x0002,
  kFlagContinuedBefore = 0x1000,  // file header: the entry began in the previous volume
  kFlagContinuedAfter = 0x2000,   // file header: the entry goes on in the next volume
  kFlagPassword = 0x4000,
  kFlagSolid = 0x8000,
  kMainFlagMultiVolume = 0x0800,
  kMainFlagAdvert = 0x1000,
};

enum Method : uint8_t { kMethodStored = 0, kMethodLz77 = 1, kMethodBlocked = 2 };

inline constexpr char kSignature[] = "**ACE**";
inline constexpr std::size_t kBlockPrefix = 4;  // HEAD_CRC and HEAD_SIZE

struct MainHeader {
  uint16_t flags = 0;
  uint8_t versionExtract = 0;
  uint8_t versionCreated = 0;  // tens and units: 20 for 2.0
  uint8_t volumeNumber = 0;
};

struct FileHeader {
  uint16_t flags = 0;
  uint64_t packSize = 0;
  uint64_t origSize = 0;
  uint32_t fileTime = 0;
  uint32_t attributes = 0;
  uint32_t crc = 0;
  uint8_t method = 0;
  uint8_t quality = 0;
  uint16_t parameters = 0;
  std::string name;
  unsigned dictionaryBits() const { return (parameters & 15u) + 10u; }
};

// `body` is the HEAD_SIZE bytes after HEAD_SIZE (from HEAD_TYPE on); `headCrc` the stored HEAD_CRC.
bool headerChecksumMatches(uint16_t headCrc, std::span<const uint8_t> body);
// ACE_READ_ERROR on a body too short for its fields or of another type.
int parseMainHeader(std::span<const uint8_t> body, MainHeader& main);
int parseFileHeader(std::span<const uint8_t> body, FileHeader& file);
// The size of the data area that follows a block (ADDSIZE, or the file header's packed size).
int dataAreaSize(std::span<const uint8_t> body, uint64_t& size);

}  // namespace zud::unace
