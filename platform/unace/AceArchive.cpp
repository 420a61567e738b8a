#include "platform/unace/AceArchive.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/LittleEndian.h"
#include "platform/unace/AceResult.h"
#include "platform/unace/AceVolumeName.h"

namespace zud::unace {
namespace {

constexpr uint64_t kSelfExtractorSearch = 1u << 20;
constexpr std::size_t kSignatureOffset = 7;  // of "**ACE**" from the start of the main header

bool isFileHeader(uint8_t type) { return type == kFileHeader32 || type == kFileHeader64; }

}  // namespace

AceArchive::AceArchive(std::string name, AceChangeVolProc changeVolume)
    : firstName_(std::move(name)), changeVolume_(changeVolume) {}

int AceArchive::open() {
  file_ = VolumeFile::open(firstName_);
  ACE_CHECK(file_, ACE_OPEN_ERROR);
  return readMainHeader(true, main_);
}

int AceArchive::readBlock(uint64_t pos, std::optional<Block>& block) {
  block.reset();
  if (pos == file_->size()) return ACE_OK;
  uint8_t prefix[kBlockPrefix];
  if (file_->size() - pos < kBlockPrefix) {
    // A few zero bytes of padding after the last block end the volume; anything else is damage.
    const auto tail = static_cast<std::size_t>(file_->size() - pos);
    ACE_CHECK(file_->readExact(pos, prefix, tail), ACE_READ_ERROR);
    ACE_CHECK(std::all_of(prefix, prefix + tail, [](uint8_t b) { return b == 0; }), ACE_READ_ERROR);
    return ACE_OK;
  }
  ACE_CHECK(file_->readExact(pos, prefix, sizeof prefix), ACE_READ_ERROR);
  Block& read = block.emplace();
  read.body.resize(rtl::GetLE16(prefix + 2));
  ACE_CHECK(read.body.size() >= 3, ACE_READ_ERROR);
  ACE_CHECK(file_->readExact(pos + kBlockPrefix, read.body.data(), read.body.size()), ACE_READ_ERROR);
  ACE_CHECK(headerChecksumMatches(rtl::GetLE16(prefix), read.body), ACE_READ_ERROR);
  read.end = pos + kBlockPrefix + read.body.size();
  return ACE_OK;
}

int AceArchive::readMainHeader(bool searchSelfExtractor, MainHeader& main) {
  const uint64_t limit = searchSelfExtractor ? std::min(file_->size(), kSelfExtractorSearch) : 0;
  std::vector<uint8_t> head(static_cast<std::size_t>(std::min(file_->size(), limit + kSignatureOffset + 7)));
  ACE_CHECK(file_->readExact(0, head.data(), head.size()), ACE_READ_ERROR);
  for (uint64_t start = 0; start <= limit; ++start) {
    if (start + kSignatureOffset + 7 > head.size()) break;
    if (std::memcmp(head.data() + start + kSignatureOffset, kSignature, 7) != 0) continue;
    // A signature whose block does not hold up is a stray one inside a self-extractor's code.
    std::optional<Block> block;
    if (readBlock(start, block) != ACE_OK || !block || parseMainHeader(block->body, main) != ACE_OK) continue;
    pos_ = block->end;
    return ACE_OK;
  }
  return ACE_READ_ERROR;
}

bool AceArchive::openVolume(const char* name) {
  auto file = VolumeFile::open(name);
  if (!file) return false;
  file_ = std::move(file);
  return true;
}

int AceArchive::moveToNextVolume() {
  const auto name = volumeName(firstName_, volumeIndex_ + 1);
  ACE_CHECK(name && name->size() < nameBuffer_.size(), ACE_READ_ERROR);
  std::memcpy(nameBuffer_.data(), name->c_str(), name->size() + 1);
  while (!openVolume(nameBuffer_.data())) {
    ACE_CHECK(changeVolume_ && changeVolume_(nameBuffer_.data(), ACE_VOL_ASK) != 0, ACE_STOPPED);
    nameBuffer_.back() = '\0';
  }
  ++volumeIndex_;
  ACE_CHECK(!changeVolume_ || changeVolume_(nameBuffer_.data(), ACE_VOL_NOTIFY) != 0, ACE_STOPPED);
  MainHeader main;
  ACE_TRY(readMainHeader(false, main));
  ACE_CHECK(main.volumeNumber == (volumeIndex_ & 0xFFu) && (main.flags & kMainFlagMultiVolume), ACE_READ_ERROR);
  return ACE_OK;
}

int AceArchive::nextEntry(FileHeader& entry) {
  ACE_CHECK(failure_ == ACE_OK, ACE_READ_ERROR);
  const int result = walkToNextEntry(entry);
  if (result != ACE_OK && result != ACE_END_OF_ARCHIVE) failure_ = result;
  return result;
}

std::size_t AceArchive::read(uint8_t* buffer, std::size_t size) {
  std::size_t count = 0;
  if (failure_ == ACE_OK) failure_ = readPacked(buffer, size, count);
  return count;
}

int AceArchive::finishEntry() {
  if (failure_ == ACE_OK) failure_ = stepOverEntry();
  return failure_;
}

// Steps over what was not read, through the volumes the entry spans.
int AceArchive::stepOverEntry() {
  if (!haveEntry_) return ACE_OK;
  while (true) {
    pos_ += dataLeft_;
    dataLeft_ = 0;
    if (!(current_.flags & kFlagContinuedAfter)) return ACE_OK;
    ACE_TRY(continueEntry());
  }
}

int AceArchive::walkToNextEntry(FileHeader& entry) {
  ACE_TRY(stepOverEntry());
  haveEntry_ = false;
  while (true) {
    std::optional<Block> block;
    ACE_TRY(readBlock(pos_, block));
    if (!block) {
      if (!(main_.flags & kMainFlagMultiVolume)) return ACE_END_OF_ARCHIVE;
      // A volume may end at an entry boundary; the archive ends where no further volume exists.
      const auto next = volumeName(firstName_, volumeIndex_ + 1);
      if (!next || !VolumeFile::open(*next)) return ACE_END_OF_ARCHIVE;
      ACE_TRY(moveToNextVolume());
      continue;
    }
    const uint8_t type = block->body[0];
    if (isFileHeader(type)) {
      ACE_TRY(parseFileHeader(block->body, current_));
      ACE_CHECK(current_.packSize <= file_->size() - block->end, ACE_READ_ERROR);
      pos_ = block->end;
      dataLeft_ = current_.packSize;
      haveEntry_ = true;
      entry = current_;
      return ACE_OK;
    }
    ACE_CHECK(type == kRecovery32 || type == kRecovery64A || type == kRecovery64B, ACE_UNSUPPORTED);
    uint64_t area = 0;
    ACE_TRY(dataAreaSize(block->body, area));
    ACE_CHECK(area <= file_->size() - block->end, ACE_READ_ERROR);
    pos_ = block->end + area;
  }
}

int AceArchive::continueEntry() {
  ACE_TRY(moveToNextVolume());
  std::optional<Block> block;
  ACE_TRY(readBlock(pos_, block));
  ACE_CHECK(block && isFileHeader(block->body[0]), ACE_READ_ERROR);
  FileHeader part;
  ACE_TRY(parseFileHeader(block->body, part));
  ACE_CHECK((part.flags & kFlagContinuedBefore) && part.name == current_.name, ACE_READ_ERROR);
  ACE_CHECK(part.packSize <= file_->size() - block->end, ACE_READ_ERROR);
  current_.flags = part.flags;
  current_.crc = part.crc;
  pos_ = block->end;
  dataLeft_ = part.packSize;
  return ACE_OK;
}

int AceArchive::readPacked(uint8_t* buffer, std::size_t size, std::size_t& count) {
  count = 0;
  if (!haveEntry_) return ACE_OK;
  while (dataLeft_ == 0) {
    if (!(current_.flags & kFlagContinuedAfter)) return ACE_OK;
    ACE_TRY(continueEntry());
  }
  const auto wanted = static_cast<std::size_t>(std::min<uint64_t>(size, dataLeft_));
  ACE_CHECK(file_->readExact(pos_, buffer, wanted), ACE_READ_ERROR);
  pos_ += wanted;
  dataLeft_ -= wanted;
  count = wanted;
  return ACE_OK;
}

}  // namespace zud::unace
