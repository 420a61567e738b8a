// Decoder of the PPMd blocks of RAR 2.9 data (PPMd variant H with the archiver's range coder). It
// turns the packed bytes of a block into the bytes of the PPMd stream; what those bytes mean (the
// escape sequences back to LZ, matches, filters) is the caller's business. The model lives on from
// block to block and from entry to entry until a block asks for a restart or the caller drops it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/unrar/rar29/PpmByteInput.h"
#include "platform/unrar/rar29/PpmRangeDecoder.h"

namespace zud::rar29 {

class PpmModel;

class PpmDecoder {
 public:
  PpmDecoder();
  ~PpmDecoder();
  PpmDecoder(const PpmDecoder&) = delete;
  PpmDecoder& operator=(const PpmDecoder&) = delete;

  // Starts a PPMd block: reads its header from `input`, beginning with the flags byte (0x80 set: the
  // caller has looked at that bit without taking it; low 5 bits the maximum order, 0x20 a model
  // restart with the memory size in MiB less one in the next byte, 0x40 a new escape character in
  // the byte after), then starts the range decoder on the bytes that follow. Without a restart the
  // current model goes on. False when the parameters are invalid, the memory cannot be reserved, or
  // there is no model to go on with; the decoder then has no model until a block restarts one.
  // `input` serves the block's decodeByte calls too and must outlive them.
  bool beginBlock(PpmByteInput& input);

  // The next byte of the block's stream (0..255), or -1 when the packed data are damaged. After -1
  // the model is gone: only a block with a restart can follow.
  int decodeByte();

  // The byte that opens an escape sequence in the stream: kept from block to block, 2 until a block
  // sets another and again after dropModel.
  uint8_t escapeChar() const { return escapeChar_; }

  // Forgets the model (the start of a non-solid entry); its memory is given back.
  void dropModel();

 private:
  std::unique_ptr<PpmModel> model_;
  PpmRangeDecoder coder_;
  bool modelReady_ = false;  // a model exists and no damage was met since it started
  uint8_t escapeChar_ = 2;
};

}  // namespace zud::rar29
