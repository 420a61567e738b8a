// The walk over an ACE archive's blocks and volumes: the main header of every volume, the file headers
// (comments and recovery records stepped over), and the packed data of the current entry, which may go
// on in the following volumes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/unace/AceByteSource.h"
#include "platform/unace/AceError.h"
#include "platform/unace/AceHeaders.h"
#include "platform/unace/AceVolumeFile.h"
#include "platform/unace/unace.h"

namespace zud::unace {

class AceArchive : public ByteSource {
 public:
  // Opens the first volume and reads its main header; throws AceError (ACE_OPEN_ERROR when the file
  // cannot be opened, ACE_READ_ERROR when it holds no valid main header).
  AceArchive(const std::string& name, AceChangeVolProc changeVolume);

  bool solid() const { return (main_.flags & kFlagSolid) != 0; }
  uint8_t versionCreated() const { return main_.versionCreated; }
  // The next entry, nothing at the clean end of the archive. The previous entry's packed data are
  // stepped over where they were not read.
  std::optional<FileHeader> nextEntry();
  // The current entry's packed data, continued through the volumes.
  std::size_t read(uint8_t* buffer, std::size_t size) override;

 private:
  // Once the walk has failed (damage, a refused volume) its position means nothing: every later call
  // fails too, so that no wrong header is reported and no volume asked for twice.
  template <typename Step>
  auto guarded(Step step) {
    if (failed_) fail(ACE_READ_ERROR);
    try {
      return step();
    } catch (...) {
      failed_ = true;
      throw;
    }
  }
  std::optional<FileHeader> walkToNextEntry();
  std::size_t readPacked(uint8_t* buffer, std::size_t size);
  struct Block {
    std::vector<uint8_t> body;  // from HEAD_TYPE on
    uint64_t end = 0;           // position after the header
  };
  MainHeader readMainHeader(bool searchSelfExtractor);
  std::optional<Block> readBlock(uint64_t pos);
  bool openVolume(const char* name);
  void moveToNextVolume();
  void continueEntry();

  std::string firstName_;
  AceChangeVolProc changeVolume_;
  std::unique_ptr<VolumeFile> file_;
  unsigned volumeIndex_ = 0;
  MainHeader main_;
  uint64_t pos_ = 0;       // next block header, or the unread packed data of the current entry
  uint64_t dataLeft_ = 0;  // packed bytes of the current entry left in this volume
  FileHeader current_;
  bool haveEntry_ = false;
  bool failed_ = false;
  std::array<char, ACE_VOLUME_NAME_SIZE> nameBuffer_{};
};

}  // namespace zud::unace
