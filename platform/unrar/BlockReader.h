// Reads one block header of a volume: its seven common bytes, the rest of its header, and the size of
// the data that follows it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/unrar/RarFormat.h"
#include "platform/unrar/VolumeFile.h"
#include "platform/unrar/crypt/PasswordKeys.h"

namespace zud::unrar {

struct Block {
  uint64_t pos = 0;  // where the block starts in its volume
  BlockHead head;
  std::vector<unsigned char> header;  // HEAD_SIZE bytes
  uint64_t storedSize = 0;            // the bytes the header takes in the volume
  uint64_t dataSize = 0;

  uint64_t dataPos() const { return pos + storedSize; }
  uint64_t next() const { return offsetAfter(dataPos(), dataSize); }
};

// RAR_SUCCESS; RAR_END_ARCHIVE when `pos` is the end of the file; RAR_READ_ERROR when the file ends
// inside the header (or before `pos`) or cannot be read; RAR_BAD_ARCHIVE for a header too short for
// its own fields.
int readBlock(const VolumeFile& volume, uint64_t pos, Block& block);

// The same in an archive whose headers are encrypted: an 8-byte salt, then the header in whole AES
// blocks. RAR_BAD_PASSWORD without a password, and for a header that the password does not decrypt
// into one that passes its checksum (a wrong password makes any size and checksum of it).
int readEncryptedBlock(const VolumeFile& volume, uint64_t pos, rarcrypt::PasswordKeys& keys, Block& block);

}  // namespace zud::unrar
