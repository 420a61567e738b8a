// Decoder of RAR 2.0 compressed data (file headers with UNP_VER 20 and 26). One object serves all the
// entries of an archive: its window, code tables and histories carry over into a solid entry.
#pragma once

#include <array>
#include <cstdint>

#include "platform/unrar/rar20/Rar20Audio.h"
#include "platform/unrar/lz/BitReader.h"
#include "platform/unrar/lz/HuffmanTable.h"
#include "platform/unrar/lz/MatchHistory.h"
#include "platform/unrar/lz/SolidChain.h"
#include "platform/unrar/lz/Window.h"

namespace zud::rar20 {

using lz::Status;

class Decoder {
 public:
  Decoder();

  // Decodes one entry: the packed data from `source` into `unpackedSize` bytes for `sink`, never
  // more. `solid` continues the previous entry's window and tables (file flag 0x10); after an entry
  // that did not end with Ok, a solid entry gives BadData, since its history is incomplete.
  Status decode(rtl::ByteSource& source, uint64_t unpackedSize, bool solid, rtl::ByteSink& sink);

 private:
  static constexpr unsigned kLiteralCodes = 298;  // 256 bytes, 14 controls, 28 lengths
  static constexpr unsigned kDistanceCodes = 48;
  static constexpr unsigned kRepeatCodes = 28;
  static constexpr unsigned kAudioCodes = 257;  // 256 errors and the table switch
  static constexpr unsigned kMaxTableLengths = kAudioCodes * AudioPredictor::kMaxChannels;
  // The largest distance of the format is 1 MiB; the window is twice that (see lz::Window).
  static constexpr uint32_t kMaxDistance = 1u << 20;
  static constexpr std::size_t kWindowSize = std::size_t{2} * kMaxDistance;

  void reset();
  bool readTables();
  void readTablesAfterEnd();
  Status decodeSymbols(uint64_t size, rtl::ByteSink& sink);
  struct Match {
    uint32_t length;
    uint32_t distance;
  };
  Match readMatch(unsigned symbol);

  lz::BitReader reader_;
  lz::Window window_{kWindowSize};
  lz::HuffmanTable literals_;
  lz::HuffmanTable distances_;
  lz::HuffmanTable repeatLengths_;
  std::array<lz::HuffmanTable, AudioPredictor::kMaxChannels> audioTables_;
  AudioPredictor audio_;
  // The code lengths of the last tables read, which a new table may update instead of replacing.
  std::array<uint8_t, kMaxTableLengths> lengths_{};

  lz::MatchHistory history_;

  bool audioMode_ = false;
  unsigned channels_ = 1;
  unsigned channel_ = 0;
  bool tablesRead_ = false;
  lz::SolidChain chain_;
};

}  // namespace zud::rar20
