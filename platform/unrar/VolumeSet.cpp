#include "platform/unrar/VolumeSet.h"

#include <cstring>

#include "platform/unrar/BlockReader.h"
#include "platform/unrar/VolumeNames.h"

namespace zud::unrar {

int VolumeSet::readMainHeader(const VolumeFile& volume, uint64_t& firstBlock, uint16_t& flags) {
  auto marker = volume.findMarker();
  if (!marker) return RAR_BAD_ARCHIVE;
  if (marker->rar5) return RAR_UNKNOWN_FORMAT;
  Block main;
  int r = zud::unrar::readBlock(volume, marker->offset + sizeof(kMarker), main);
  if (r != RAR_SUCCESS) return RAR_BAD_ARCHIVE;
  if (main.head.type != kMainHead || main.head.headSize < kMainHeadSize) return RAR_BAD_ARCHIVE;
  // Old archives with a comment inside the main header cover only its fixed fields by the checksum.
  bool crcOk = headerCrcMatches(main.header) ||
               headerCrcMatches(std::span<const unsigned char>(main.header).first(kMainHeadSize));
  if (!crcOk) return RAR_BAD_ARCHIVE;
  firstBlock = main.next();
  flags = main.head.flags;
  return RAR_SUCCESS;
}

int VolumeSet::openFirst(const std::string& path) {
  auto volume = VolumeFile::open(path);
  if (!volume) return RAR_OPEN_ERROR;
  if (int r = readMainHeader(*volume, firstBlock_, mainFlags_)) return r;
  current_ = std::move(volume);
  return RAR_SUCCESS;
}

int VolumeSet::reopen(const std::string& path) {
  auto volume = VolumeFile::open(path);
  uint64_t firstBlock = 0;
  uint16_t flags = 0;
  if (!volume || readMainHeader(*volume, firstBlock, flags) != RAR_SUCCESS) return RAR_BROKEN_CHAIN;
  current_ = std::move(volume);
  firstBlock_ = firstBlock;
  return RAR_SUCCESS;
}

int VolumeSet::readBlock(uint64_t pos, Block& block) const {
  if (mainFlags_ & kMainEncryptedHeaders) {
    if (!headerKeys_) return RAR_BAD_PASSWORD;
    return readEncryptedBlock(*current_, pos, *headerKeys_, block);
  }
  return zud::unrar::readBlock(*current_, pos, block);
}

bool VolumeSet::nextIsPresent() const {
  auto next = nextVolumeName(current_->path(), mainFlags_ & kMainNewNumbering);
  return next && VolumeFile::open(*next).has_value();
}

int VolumeSet::openNext() {
  auto next = nextVolumeName(current_->path(), mainFlags_ & kMainNewNumbering);
  if (!next || next->size() >= RAR_VOLUME_NAME_SIZE) return RAR_BROKEN_CHAIN;
  char name[RAR_VOLUME_NAME_SIZE] = {};
  std::memcpy(name, next->data(), next->size());

  std::optional<VolumeFile> volume;
  while (!(volume = VolumeFile::open(name))) {
    if (!callback_ || callback_(name, RAR_VOL_ASK) == 0) return RAR_BROKEN_CHAIN;
    name[sizeof(name) - 1] = '\0';
  }
  uint64_t firstBlock = 0;
  uint16_t flags = 0;
  if (readMainHeader(*volume, firstBlock, flags) != RAR_SUCCESS) return RAR_BROKEN_CHAIN;
  if (callback_ && callback_(name, RAR_VOL_NOTIFY) == 0) return RAR_BROKEN_CHAIN;
  current_ = std::move(volume);
  firstBlock_ = firstBlock;
  return RAR_SUCCESS;
}

}  // namespace zud::unrar
