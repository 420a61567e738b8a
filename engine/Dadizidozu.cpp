// The shared core of the ZIP decoders: input buffer, output window, old-method bit reader, history ring.
#include "engine/Dadizidozu.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zud {

EntryDecoder::EntryDecoder(EntryChannel& channel, const EntryRecord& entry)
    : channel_(channel),
      entry_(entry),
      bytesToRead_(entry.compressedSize),
      inBuf_(new uint8_t[kBufferSize]),
      // Not cleared: no byte of it is output, or reached by a back-reference, before it is written.
      windowArea_(new uint8_t[kBufferSize + kInflateSpan + kWindowSlack]),
      window_(windowArea_.get() + kBufferSize) {}

EntryDecoder::~EntryDecoder() = default;

namespace {
// What fail() throws; caught only by decode().
struct DecodeFailure {
  int32_t messageId;
};
}  // namespace

void EntryDecoder::fail(int32_t messageId) { throw DecodeFailure{messageId}; }

void EntryDecoder::decodeMethod() {
  switch (entry_.method) {
    case 1:
      unshrink();
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      unreduce();
      break;
    case 6:
      explode();
      break;
    case 8:
      inflate();
      break;
    default:
      fail(Err_msgs::UnsupportedCompressionMethod);
  }
}

DecodeOutcome EntryDecoder::decode() {
  int32_t failure = 0;
  try {
    decodeMethod();
  } catch (const DecodeFailure& f) {
    failure = f.messageId;
  } catch (const std::bad_alloc&) {
    failure = Err_msgs::OutOfMemory;
  }
  if (!sinkStopped_) {
    try {
      flushWindow();
    } catch (const DecodeFailure& f) {
      if (failure == 0) failure = f.messageId;
    }
  }
  if (channel_.cancelled()) return {DecodeOutcome::kRunStopped, 0};
  if (failure != 0) return {DecodeOutcome::kEntryFailed, failure};
  return {};
}

bool EntryDecoder::refillInput(bool acrossDisks) {
  inBufPos_ = 0;
  inBufCount_ = 0;
  if (inputEnded_ || bytesToRead_ == 0) return false;
  const auto wanted = static_cast<std::size_t>(std::min<uint64_t>(bytesToRead_, kBufferSize));
  std::size_t got = channel_.read(inBuf_.get(), wanted);
  if (got == 0 && acrossDisks) got = channel_.readFromNextDisk(inBuf_.get(), wanted);
  if (got == 0) {
    inputEnded_ = true;
    return false;
  }
  inBufCount_ = static_cast<int32_t>(std::min(got, wanted));
  bytesToRead_ -= static_cast<uint64_t>(inBufCount_);
  return true;
}

bool EntryDecoder::fillBits(unsigned count) {
  while (bitCount_ < count && !bitsEnded_) {
    if (inBufPos_ == inBufCount_ && !refillInput(false)) {
      bitsEnded_ = true;
      break;
    }
    bitBuffer_ |= uint64_t{inBuf_[inBufPos_++]} << bitCount_;
    bitCount_ += 8;
  }
  // Whatever else the input buffer holds fills the rest of the bit buffer, so that short reads stay fast.
  while (bitCount_ <= 56 && inBufPos_ < inBufCount_) {
    bitBuffer_ |= uint64_t{inBuf_[inBufPos_++]} << bitCount_;
    bitCount_ += 8;
  }
  return bitCount_ >= count;
}

int32_t EntryDecoder::readBitsSlow(unsigned count) {
  if (!fillBits(count)) {
    bitBuffer_ = 0;
    bitCount_ = 0;
    return -1;
  }
  return readBits(count);
}

void EntryDecoder::writeWindow(int32_t n) {
  // Inflate's span leaves window by window: each piece is its own write and progress step.
  for (int32_t at = 0; at < n; at += kBufferSize) {
    const int32_t piece = std::min(n - at, kBufferSize);
    if (!channel_.write(window_ + at, static_cast<std::size_t>(piece))) {
      // Refused or cancelled: nothing more is read or written for this entry.
      sinkStopped_ = true;
      inputEnded_ = true;
      inBufPos_ = inBufCount_ = 0;
      fail(Err_msgs::ErrorWritingFile);
    }
    bytesWritten_ += static_cast<uint64_t>(piece);
  }
  // The last window's worth stays in front of the window as inflate's history.
  if (n >= kBufferSize) std::memcpy(windowArea_.get(), window_ + n - kBufferSize, kBufferSize);
}

void EntryDecoder::flushWindow() {
  if (windowPos_ <= 0) return;
  const int32_t n = windowPos_;
  windowPos_ = 0;
  writeWindow(n);
}

void EntryDecoder::copyHistory(uint32_t back, uint32_t length) {
  const uint64_t room = entry_.uncompressedSize - std::min(outputCount_, entry_.uncompressedSize);
  length = static_cast<uint32_t>(std::min<uint64_t>(length, room));
  uint8_t* const ring = history_.get();
  while (length > 0) {
    // A piece reads no byte that it writes itself, or only ahead of writing it (memmove's order), and
    // wraps neither the ring nor the window.
    const uint32_t from = (historyPos_ - back) & (historySize_ - 1);
    const uint32_t n = std::min({length, back, historySize_ - from, historySize_ - historyPos_,
                                 static_cast<uint32_t>(kBufferSize - windowPos_)});
    std::memmove(ring + historyPos_, ring + from, n);
    std::memcpy(window_ + windowPos_, ring + historyPos_, n);
    historyPos_ = (historyPos_ + n) & (historySize_ - 1);
    windowPos_ += static_cast<int32_t>(n);
    outputCount_ += n;
    length -= n;
    if (windowPos_ == kBufferSize) flushWindow();
  }
}

void EntryDecoder::resetHistory(uint32_t size) {
  historySize_ = size;
  if (!history_) history_.reset(new uint8_t[8192]);
  std::memset(history_.get(), 0, size);
  historyPos_ = 0;
}

}  // namespace zud
