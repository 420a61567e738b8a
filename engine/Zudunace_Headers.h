// The block headers of one ACE volume, walked from its main header to the end of the file: the file
// headers with the fields the ACE extractor's scan and the installer's directory pass use. The walk
// steps by each block's own header size and data area, so it never loses its place on headers with
// fields it does not know, and every step moves forward.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/FileRecord.h"

namespace zud {

struct TAceFileHeader {
  uint16_t Flags = 0;
  uint64_t PackSize = 0;
  uint64_t OrigSize = 0;
  uint32_t FileTime = 0;  // DOS date and time
  uint32_t Attr = 0;
  uint8_t HostOS = 0;  // the host system of the volume's main header; 3 Unix
  std::string Name;    // as stored (OEM code page, '\' separators), up to its first zero byte

  bool IsDirectory() const { return Attr & 0x10; }
  // The entry began in the previous volume: it is counted where it begins.
  bool ContinuesFromPrevious() const { return Flags & 0x1000; }
};

class TAceHeaderReader {
 public:
  // F is open for reading; the volume's main header stands at Start. A file without the main header
  // and its "**ACE**" signature there yields no file header.
  TAceHeaderReader(rtl::TFileRec& F, int64_t Start);

  // The next file header; false at the end of the file, at a block that is cut short or damaged, or
  // when the file cannot be read.
  bool NextFile(TAceFileHeader& Header);

 private:
  // Reads the block at FPos into FBlock (its 4 + HEAD_SIZE header bytes); false when there is none.
  bool ReadBlock();
  // Where the block after the one in FBlock begins; -1 when its sizes cannot be trusted.
  int64_t NextBlockPos() const;
  bool ParseFileHeader(TAceFileHeader& Header) const;

  rtl::TFileRec& F;
  int64_t FPos;
  int64_t FEnd;
  bool FMainHeaderRead = false;
  uint8_t FHostOS = 0;
  std::vector<uint8_t> FBlock;
};

}  // namespace zud
