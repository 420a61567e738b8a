// Decoder of RAR 2.9 compressed data (file headers with UNP_VER 29): LZ blocks with Huffman codes,
// PPMd blocks, and the standard filters either kind of block may announce. One object serves all the
// entries of an archive: its window, code tables, PPMd model and pending filters carry over into a
// solid entry.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/ByteStreams.h"
#include "platform/unrar/lz/BitReader.h"
#include "platform/unrar/lz/HuffmanTable.h"
#include "platform/unrar/lz/SolidChain.h"
#include "platform/unrar/lz/Window.h"
#include "platform/unrar/rar29/FilterQueue.h"
#include "platform/unrar/rar29/PpmDecoder.h"

namespace zud::rar29 {

using lz::Status;

inline constexpr unsigned kMainCodes = 299;  // 256 bytes, 3 controls, 4 old distances, 8 short, 28 lengths
inline constexpr unsigned kDistanceCodes = 60;
inline constexpr unsigned kLowDistanceCodes = 17;
inline constexpr unsigned kLengthCodes = 28;
inline constexpr unsigned kTableLengths = kMainCodes + kDistanceCodes + kLowDistanceCodes + kLengthCodes;

// What one entry leaves for the next solid entry: window, tables, histories and pending filters. The
// decoder's own members (hence their names); kept apart so that it can be copied as a whole.
struct CarriedState {
  explicit CarriedState(FilterRecogniser recognise);

  lz::Window window_;
  lz::HuffmanTable main_;
  lz::HuffmanTable distances_;
  lz::HuffmanTable lowDistances_;
  lz::HuffmanTable lengths_;
  std::array<uint8_t, kTableLengths> tableLengths_{};
  FilterQueue filters_;

  std::array<uint32_t, 4> oldDistances_{};
  uint32_t lastDistance_ = 0;
  uint32_t lastLength_ = 0;
  uint32_t lastLowDistance_ = 0;
  unsigned lowDistanceRepeats_ = 0;

  bool ppmBlock_ = false;
  bool needBlockHeader_ = true;
  lz::SolidChain chain_;
};

class Decoder : private CarriedState {
 public:
  // The largest dictionary of the format.
  static constexpr uint32_t kMaxDictionary = 4u << 20;

  explicit Decoder(FilterRecogniser recognise = recogniseFilter);

  // Decodes one entry: the packed data from `source` into `unpackedSize` bytes for `sink`, never
  // more. `dictionary` is the entry's dictionary size (64 KiB to 4 MiB); `solid` continues the
  // previous entry's state (file flag 0x10). After an entry that did not end with Ok, a solid entry
  // gives BadData, since its history is incomplete.
  Status decode(rtl::ByteSource& source, uint64_t unpackedSize, uint32_t dictionary, bool solid,
                rtl::ByteSink& sink);

  // The state a solid entry starts from, kept for a second attempt at it (after a wrong password).
  // The PPMd model (up to 256 MiB) is not copied: once a PPMd block has been met since the last
  // non-solid entry, there is no snapshot (null).
  std::unique_ptr<CarriedState> snapshot() const;
  void restore(const CarriedState& saved);

 private:
  // What ended a run of symbols before the entry's end.
  enum class Break { None, NewBlock, EndOfFile, Fail };

  class PpmInput final : public PpmByteInput {
   public:
    explicit PpmInput(lz::BitReader& reader) : reader_(reader) {}
    uint8_t readByte() override {
      reader_.need32();
      return static_cast<uint8_t>(reader_.take(8));
    }

   private:
    lz::BitReader& reader_;
  };

  void reset();
  void prepareWindow(uint64_t unpackedSize, uint32_t dictionary, bool solid);
  bool readBlockHeader();
  bool readTables();
  Break decodeLz(uint64_t end, rtl::ByteSink& sink);
  void decodeLiterals(uint64_t end);
  Break decodePpm(uint64_t end, rtl::ByteSink& sink);
  Break readFilter(uint8_t flags, auto&& nextByte);
  void readEndOfEntry();
  bool flushPending(rtl::ByteSink& sink);
  bool runFilters(rtl::ByteSink& sink);
  bool addMatch(uint32_t distance, uint32_t length, uint64_t end);

  lz::BitReader reader_;
  PpmInput ppmInput_{reader_};
  PpmDecoder ppm_;
  std::vector<uint8_t> filterMemory_;  // the filters' work area, allocated at the first filter

  uint64_t entryStart_ = 0;  // window position of the current entry's first byte
  bool ppmUsed_ = false;     // a PPMd block was met since the last reset
  Status failure_ = Status::BadData;  // what a Fail break stands for
};

}  // namespace zud::rar29
