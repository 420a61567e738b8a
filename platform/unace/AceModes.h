// The modes of the ACE 2.0 blocked method and the record that switches between them: a type code in
// the symbol stream, then the mode's number and, for DELTA and EXE, its parameters.
#pragma once

#include <cstdint>

#include "platform/unace/AceBitReader.h"

namespace zud::unace {

enum BlockMode : unsigned {
  kModeLz77 = 0,
  kModeDelta = 1,
  kModeExe = 2,
  kModeSound8 = 3,
  kModeSound16 = 4,
  kModeSound32A = 5,
  kModeSound32B = 6,
  kModePicture = 7,
};

struct ModeChange {
  unsigned mode;
  unsigned deltaStreams;  // DELTA: how many byte streams are interleaved
  uint32_t deltaLength;   // DELTA: the region's length
};

inline ModeChange readModeChange(BitReader& in) {
  ModeChange change{in.read(8), 0, 0};
  if (change.mode == kModeDelta) {
    change.deltaStreams = in.read(8);
    change.deltaLength = in.read(17);
  } else if (change.mode == kModeExe) {
    in.read(8);  // a parameter the translation does not depend on
  }
  return change;
}

// The modes whose bytes come from a decoder of their own rather than from LZ77 symbols.
inline bool hasOwnDecoder(unsigned mode) { return mode >= kModeSound8 && mode <= kModePicture; }

}  // namespace zud::unace
