// Decoder of RAR 1.5 compressed data (file headers with UNP_VER 15). One object serves all the entries
// of an archive: its window, adaptive tables and running averages carry over into a solid entry.
#pragma once

#include <array>
#include <cstdint>

#include "platform/rtl/ByteStreams.h"
#include "platform/unrar/lz/BitReader.h"
#include "platform/unrar/lz/HuffmanTable.h"
#include "platform/unrar/lz/MatchHistory.h"
#include "platform/unrar/lz/SolidChain.h"
#include "platform/unrar/lz/Window.h"
#include "platform/unrar/rar15/Rar15RankTable.h"

namespace zud::rar15 {

using lz::Status;

class Decoder {
 public:
  Decoder();

  // Decodes one entry: the packed data from `source` into `unpackedSize` bytes for `sink`, never
  // more. `solid` continues the previous entry's state (file flag 0x10); after an entry that did not
  // end with Ok, a solid entry gives BadData, since its history is incomplete.
  Status decode(rtl::ByteSource& source, uint64_t unpackedSize, bool solid, rtl::ByteSink& sink);

 private:
  // Distances reach 64 KiB back; the window holds twice that.
  static constexpr std::size_t kWindowSize = std::size_t{1} << 17;

  void reset();
  Status decodeSymbols(uint64_t size, rtl::ByteSink& sink);
  int flagBit();
  bool literal();
  bool longMatch();
  bool shortMatch();
  bool match(uint32_t distance, uint32_t length);
  bool remember(uint32_t distance, uint32_t length);
  uint32_t bits(unsigned count);
  int symbol(const lz::HuffmanTable& table);

  lz::BitReader reader_;
  lz::Window window_{kWindowSize};
  uint64_t left_ = 0;  // bytes of the entry still to come

  RankTable flagValues_;
  RankTable literalValues_;
  RankTable distanceValues_;
  std::array<uint8_t, 256> shortDistances_{};  // a used one moves up one place

  // Running averages that choose among the fixed codes.
  unsigned averageSelector_ = 0;
  unsigned averageLiteral_ = 0;
  unsigned averageLength_ = 0;
  unsigned averageDistance_ = 0;
  unsigned averageBelowLimit_ = 0;
  uint32_t longDistanceLimit_ = 0;  // distances from here on get a longer minimum length
  unsigned literalWeight_ = 0;      // the flag bits' first choice is the more frequent of the two
  unsigned matchWeight_ = 0;
  unsigned literalRun_ = 0;  // literals since the last match; a long run starts literal mode
  bool alternativeCoding_ = false;

  lz::MatchHistory history_;

  // Per entry.
  unsigned flags_ = 0;
  unsigned flagBits_ = 0;
  bool literalMode_ = false;
  unsigned lastMatchRepeats_ = 0;

  lz::SolidChain chain_;
};

}  // namespace zud::rar15
