#include "platform/unrar/EntryDataReader.h"

#include <algorithm>

#include "platform/unrar/BlockReader.h"
#include "platform/unrar/unrar.h"

namespace zud::unrar {

EntryDataReader::EntryDataReader(VolumeSet& volumes, const FileHeader& first, uint64_t dataPos)
    : volumes_(volumes),
      name_(first.name),
      pos_(dataPos),
      left_(first.packSize),
      partEnd_(offsetAfter(dataPos, first.packSize)),
      partFlags_(first.flags),
      partCrc_(first.fileCrc) {}

std::size_t EntryDataReader::read(uint8_t* buffer, std::size_t size) {
  if (failure_ != RAR_SUCCESS) return 0;
  while (left_ == 0) {
    if (!(partFlags_ & kFileSplitAfter)) return 0;
    if ((failure_ = nextPart()) != RAR_SUCCESS) return 0;
  }
  std::size_t want = std::size_t(std::min<uint64_t>(left_, size));
  auto got = volumes_.current().readAt(pos_, buffer, want);
  if (!got || *got == 0) {
    failure_ = RAR_READ_ERROR;
    return 0;
  }
  pos_ += *got;
  left_ -= *got;
  return *got;
}

int EntryDataReader::finish() {
  for (;;) {
    if (partEnd_ > volumes_.current().size()) return RAR_READ_ERROR;
    pos_ = partEnd_;
    left_ = 0;
    if (!(partFlags_ & kFileSplitAfter)) return RAR_SUCCESS;
    if (int r = nextPart()) return r;
  }
}

int EntryDataReader::nextPart() {
  if (!volumes_.isVolumeSet()) return RAR_BROKEN_CHAIN;
  if (int r = volumes_.openNext()) return r;
  // The part is the first file header of the new volume; other blocks may come before it.
  uint64_t pos = volumes_.firstBlock();
  Block block;
  for (;;) {
    if (volumes_.readBlock(pos, block) != RAR_SUCCESS) return RAR_BROKEN_CHAIN;
    if (block.head.type == kFileHead) break;
    if (block.head.type == kEndArcHead) return RAR_BROKEN_CHAIN;
    pos = block.next();
  }
  auto part = parseFileHeader(block.header);
  if (!part || !(part->flags & kFileSplitBefore) || part->name != name_) return RAR_BROKEN_CHAIN;
  pos_ = block.dataPos();
  left_ = part->packSize;
  partEnd_ = block.next();
  partFlags_ = part->flags;
  partCrc_ = part->fileCrc;
  return RAR_SUCCESS;
}

}  // namespace zud::unrar
