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

#include "platform/rtl/ByteStreams.h"
#include "platform/unace/AceHeaders.h"
#include "platform/unace/AceVolumeFile.h"
#include "platform/unace/unace.h"

namespace zud::unace {

class AceArchive : public rtl::ByteSource {
 public:
  AceArchive(std::string name, AceChangeVolProc changeVolume);

  // Opens the first volume and reads its main header: ACE_OPEN_ERROR when the file cannot be opened,
  // ACE_READ_ERROR when it holds no valid main header.
  int open();
  bool solid() const { return (main_.flags & kFlagSolid) != 0; }
  uint8_t versionCreated() const { return main_.versionCreated; }
  // The next entry: ACE_OK, ACE_END_OF_ARCHIVE at the clean end of the archive, or an error. The
  // previous entry's packed data are stepped over where they were not read.
  int nextEntry(FileHeader& entry);
  // The current entry's packed data, continued through the volumes. Ends early when the walk fails;
  // failure() then says why.
  std::size_t read(uint8_t* buffer, std::size_t size) override;
  int failure() const { return failure_; }
  // Steps over what is left of the current entry's packed data, through its last part, whose header
  // holds the CRC of the whole entry: a first part's covers only a prefix of the data.
  int finishEntry();
  uint32_t entryCrc() const { return current_.crc; }

 private:
  struct Block {
    std::vector<uint8_t> body;  // from HEAD_TYPE on
    uint64_t end = 0;           // position after the header
  };
  int walkToNextEntry(FileHeader& entry);
  int stepOverEntry();
  int readPacked(uint8_t* buffer, std::size_t size, std::size_t& count);
  // `block` stays empty where the volume ends.
  int readBlock(uint64_t pos, std::optional<Block>& block);
  int readMainHeader(bool searchSelfExtractor, MainHeader& main);
  bool openVolume(const char* name);
  int moveToNextVolume();
  int continueEntry();

  std::string firstName_;
  AceChangeVolProc changeVolume_;
  std::unique_ptr<VolumeFile> file_;
  unsigned volumeIndex_ = 0;
  MainHeader main_;
  uint64_t pos_ = 0;       // next block header, or the unread packed data of the current entry
  uint64_t dataLeft_ = 0;  // packed bytes of the current entry left in this volume
  FileHeader current_;
  bool haveEntry_ = false;
  // Once the walk has failed its position means nothing: every later step fails too, so that no wrong
  // header is reported and no volume asked for twice.
  int failure_ = ACE_OK;
  std::array<char, ACE_VOLUME_NAME_SIZE> nameBuffer_{};
};

}  // namespace zud::unace
