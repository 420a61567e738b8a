#include "platform/unace/AceHeaders.h"

#include <cstring>

#include "platform/rtl/Crc32.h"
#include "platform/unace/AceResult.h"

namespace zud::unace {
namespace {

// Little-endian fields of a header body. A read past the end yields zeros and marks the reader, which
// the parser checks once after its last field.
class FieldReader {
 public:
  explicit FieldReader(std::span<const uint8_t> body) : body_(body) {}
  uint64_t read(std::size_t bytes) {
    if (body_.size() - pos_ < bytes) return overrun();
    uint64_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) value |= uint64_t{body_[pos_ + i]} << (8 * i);
    pos_ += bytes;
    return value;
  }
  std::span<const uint8_t> bytes(std::size_t count) {
    if (body_.size() - pos_ < count) {
      overrun();
      return {};
    }
    auto out = body_.subspan(pos_, count);
    pos_ += count;
    return out;
  }
  bool complete() const { return !overrun_; }

 private:
  uint64_t overrun() {
    overrun_ = true;
    pos_ = body_.size();
    return 0;
  }
  std::span<const uint8_t> body_;
  std::size_t pos_ = 0;
  bool overrun_ = false;
};

}  // namespace

bool headerChecksumMatches(uint16_t headCrc, std::span<const uint8_t> body) {
  return (rtl::crc32Update(0xFFFFFFFFu, body.data(), body.size()) & 0xFFFFu) == headCrc;
}

int parseMainHeader(std::span<const uint8_t> body, MainHeader& main) {
  FieldReader in(body);
  ACE_CHECK(in.read(1) == kMainHeader, ACE_READ_ERROR);
  main.flags = static_cast<uint16_t>(in.read(2));
  const auto signature = in.bytes(7);
  ACE_CHECK(signature.size() == 7 && std::memcmp(signature.data(), kSignature, 7) == 0, ACE_READ_ERROR);
  main.versionExtract = static_cast<uint8_t>(in.read(1));
  main.versionCreated = static_cast<uint8_t>(in.read(1));
  in.read(1);  // host
  main.volumeNumber = static_cast<uint8_t>(in.read(1));
  ACE_CHECK(in.complete(), ACE_READ_ERROR);
  return ACE_OK;
}

int parseFileHeader(std::span<const uint8_t> body, FileHeader& file) {
  FieldReader in(body);
  const auto type = in.read(1);
  ACE_CHECK(type == kFileHeader32 || type == kFileHeader64, ACE_READ_ERROR);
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
  ACE_CHECK(in.complete(), ACE_READ_ERROR);
  return ACE_OK;
}

int dataAreaSize(std::span<const uint8_t> body, uint64_t& size) {
  FieldReader in(body);
  const auto type = in.read(1);
  const auto flags = in.read(2);
  if (type == kFileHeader32) size = in.read(4);
  else if (type == kFileHeader64) size = in.read(8);
  else if (!(flags & kFlagAddSize)) size = 0;
  else size = in.read(type == kRecovery64A || type == kRecovery64B ? 8 : 4);
  ACE_CHECK(in.complete(), ACE_READ_ERROR);
  return ACE_OK;
}

}  // namespace zud::unace
