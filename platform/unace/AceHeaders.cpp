#include "platform/unace/AceHeaders.h"

#include <cstring>

#include "platform/rtl/Crc32.h"
#include "platform/unace/AceError.h"
#include "platform/unace/unace.h"

namespace zud::unace {
namespace {

// Little-endian fields of a header body, every read checked against its end.
class FieldReader {
 public:
  explicit FieldReader(std::span<const uint8_t> body) : body_(body) {}
  uint64_t read(std::size_t bytes) {
    if (body_.size() - pos_ < bytes) fail(ACE_READ_ERROR);
    uint64_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) value |= uint64_t{body_[pos_ + i]} << (8 * i);
    pos_ += bytes;
    return value;
  }
  std::span<const uint8_t> bytes(std::size_t count) {
    if (body_.size() - pos_ < count) fail(ACE_READ_ERROR);
    auto out = body_.subspan(pos_, count);
    pos_ += count;
    return out;
  }

 private:
  std::span<const uint8_t> body_;
  std::size_t pos_ = 0;
};

}  // namespace

bool headerChecksumMatches(uint16_t headCrc, std::span<const uint8_t> body) {
  return (rtl::crc32Update(0xFFFFFFFFu, body.data(), body.size()) & 0xFFFFu) == headCrc;
}

MainHeader parseMainHeader(std::span<const uint8_t> body) {
  FieldReader in(body);
  MainHeader main;
  if (in.read(1) != kMainHeader) fail(ACE_READ_ERROR);
  main.flags = static_cast<uint16_t>(in.read(2));
  if (std::memcmp(in.bytes(7).data(), kSignature, 7) != 0) fail(ACE_READ_ERROR);
  main.versionExtract = static_cast<uint8_t>(in.read(1));
  main.versionCreated = static_cast<uint8_t>(in.read(1));
  in.read(1);  // host
  main.volumeNumber = static_cast<uint8_t>(in.read(1));
  return main;
}

FileHeader parseFileHeader(std::span<const uint8_t> body) {
  FieldReader in(body);
  FileHeader file;
  const auto type = in.read(1);
  if (type != kFileHeader32 && type != kFileHeader64) fail(ACE_READ_ERROR);
  const std::size_t sizeBytes = type == kFileHeader64 ? 8 : 4;
  file.flags = static_cast<uint16_t>(in.read(2));
  file.packSize = in.read(sizeBytes);
  file.origSize = in.read(sizeBytes);
  file.fileTime = static_cast<uint32_t>(in.read(4));
  file.attributes = static_cast<uint32_t>(in.read(4));
  file.crc = static_cast<uint32_t>(in.read(4));
  file.method = static_cast<uint8_t>(in.read(1));
  file.quality = static_cast<uint8_t>(in.read(1));
  file.parameters = static_cast<uint16_t>(in.read(2));
  in.read(2);  // reserved
  const auto nameSize = static_cast<std::size_t>(in.read(2));
  const auto name = in.bytes(nameSize);
  file.name.assign(name.begin(), name.end());
  return file;
}

uint64_t dataAreaSize(std::span<const uint8_t> body) {
  FieldReader in(body);
  const auto type = in.read(1);
  const auto flags = in.read(2);
  if (type == kFileHeader32) return in.read(4);
  if (type == kFileHeader64) return in.read(8);
  if (!(flags & kFlagAddSize)) return 0;
  return in.read(type == kRecovery64A || type == kRecovery64B ? 8 : 4);
}

}  // namespace zud::unace
