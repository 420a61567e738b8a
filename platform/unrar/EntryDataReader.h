// The packed bytes of one entry, read part after part across the volumes of the set.
#pragma once

#include <cstdint>
#include <string>

#include "platform/unrar/EntryDecoder.h"
#include "platform/unrar/VolumeSet.h"

namespace zud::unrar {

class EntryDataReader final : public rtl::ByteSource {
 public:
  // `dataPos` is where the first part's data start in the volume in use.
  EntryDataReader(VolumeSet& volumes, const FileHeader& first, uint64_t dataPos);

  // Ends early, keeping the reason in failure(), on a read error, a broken chain of parts or a
  // volume that cannot be had.
  std::size_t read(uint8_t* buffer, std::size_t size) override;
  // RAR_SUCCESS, or why read() ended before the end of the entry's last part.
  int failure() const { return failure_; }

  // Steps over whatever the decoder left unread, up to the end of the entry's last part.
  int finish();

  // FILE_CRC of the last part read: the whole entry's CRC once finish() has succeeded.
  uint32_t finalCrc() const { return partCrc_; }
  // Where the blocks after the part read last start, in the volume in use.
  uint64_t partEnd() const { return partEnd_; }

 private:
  // Opens the next volume and takes the entry's next part from its first file header.
  int nextPart();

  VolumeSet& volumes_;
  std::string name_;
  uint64_t pos_;
  uint64_t left_;
  uint64_t partEnd_;
  uint16_t partFlags_;
  uint32_t partCrc_;
  int failure_ = 0;
};

}  // namespace zud::unrar
