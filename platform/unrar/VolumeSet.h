// The volumes of an archive, read one after the other: the volume in use, its main header, and the
// move to the next volume with the caller's volume callback (asked when a volume is missing, told
// when one has been opened).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/unrar/BlockReader.h"
#include "platform/unrar/RarFormat.h"
#include "platform/unrar/VolumeFile.h"
#include "platform/unrar/crypt/PasswordKeys.h"
#include "platform/unrar/unrar.h"

namespace zud::unrar {

class VolumeSet {
 public:
  // Opens the first volume: RAR_SUCCESS or the open result for RAROpenArchive.
  int openFirst(const std::string& path);

  // Moves to the next volume. RAR_BROKEN_CHAIN when it cannot be had (missing and not supplied by the
  // callback, not a RAR volume) or the callback answered 0; the volume in use then stays.
  int openNext();

  // Goes back to a volume opened before (`path` as it was opened then), without asking the callback:
  // an entry read again from its first part. RAR_BROKEN_CHAIN when it can no longer be opened.
  int reopen(const std::string& path);

  // Whether the volume after the one in use can be opened as it is named, without asking for it.
  bool nextIsPresent() const;

  void setCallback(RARChangeVolProc proc) { callback_ = proc; }

  const VolumeFile& current() const { return *current_; }
  // Where the first block after the main header starts in the volume in use.
  uint64_t firstBlock() const { return firstBlock_; }
  bool isVolumeSet() const { return mainFlags_ & kMainVolume; }
  bool isSolid() const { return mainFlags_ & kMainSolid; }

  // The keys that decrypt the headers of an archive whose headers are encrypted.
  void setHeaderKeys(rarcrypt::PasswordKeys* keys) { headerKeys_ = keys; }
  // Reads the block at `pos` of the volume in use, decrypting its header when headers are encrypted.
  int readBlock(uint64_t pos, Block& block) const;

 private:
  // Finds the marker and reads the main header: RAR_SUCCESS and the first block's position, or the
  // open result.
  static int readMainHeader(const VolumeFile& volume, uint64_t& firstBlock, uint16_t& flags);

  std::optional<VolumeFile> current_;
  uint64_t firstBlock_ = 0;
  uint16_t mainFlags_ = 0;  // of the first volume
  RARChangeVolProc callback_ = nullptr;
  rarcrypt::PasswordKeys* headerKeys_ = nullptr;
};

}  // namespace zud::unrar
