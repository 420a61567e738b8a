#include "platform/unrar/rar29/FilterQueue.h"

namespace zud::rar29 {
namespace {

// Most-significant-bit-first reader over a filter record; reading past its end gives zeros and is
// remembered.
class RecordReader {
 public:
  explicit RecordReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  uint32_t bits(unsigned n) {
    uint32_t value = 0;
    for (unsigned i = 0; i < n; ++i) {
      const std::size_t byte = bitPos_ >> 3;
      unsigned bit = 0;
      if (byte < bytes_.size()) {
        bit = (bytes_[byte] >> (7 - (bitPos_ & 7))) & 1;
      } else {
        overrun_ = true;
      }
      value = (value << 1) | bit;
      ++bitPos_;
    }
    return value;
  }

  // The record's variable-length numbers: two bits choose 4, 8, 16 or 32 bits; an 8-bit value below
  // 16 is the high part of a negative number whose low four bits follow.
  uint32_t number() {
    switch (bits(2)) {
      case 0:
        return bits(4);
      case 1: {
        const uint32_t value = bits(8);
        if (value >= 16) return value;
        return 0xFFFFFF00u | (value << 4) | bits(4);
      }
      case 2:
        return bits(16);
      default:
        return bits(32);
    }
  }

  bool overrun() const { return overrun_; }

 private:
  std::span<const uint8_t> bytes_;
  std::size_t bitPos_ = 0;
  bool overrun_ = false;
};

// The flags byte of a record.
constexpr uint8_t kProgramNumber = 0x80;  // a program number follows (else: the last one again)
constexpr uint8_t kFarStart = 0x40;       // the block starts 258 bytes further on
constexpr uint8_t kNewLength = 0x20;      // a block length follows (else: the program's last one)
constexpr uint8_t kRegisters = 0x10;      // register values follow
constexpr uint8_t kGlobalData = 0x08;     // data for the program follow (standard filters ignore them)

constexpr uint32_t kMaxProgramSize = 0x10000;
constexpr uint32_t kMaxGlobalData = 0x2000 - 0x40;

}  // namespace

void FilterQueue::reset() {
  programs_.clear();
  pending_.clear();
  lastProgram_ = 0;
}

FilterQueue::Result FilterQueue::add(uint8_t flags, std::span<const uint8_t> record, uint64_t pos) {
  RecordReader in(record);
  std::size_t number = lastProgram_;
  if (flags & kProgramNumber) {
    number = in.number();
    if (number == 0) {
      reset();
    } else {
      --number;
    }
    if (number > programs_.size()) return Result::BadData;
    lastProgram_ = number;
  }
  if (number > programs_.size()) return Result::BadData;
  const bool isNew = number == programs_.size();

  PendingFilter filter;
  filter.start = pos + in.number();
  if (flags & kFarStart) filter.start += 258;
  if (flags & kNewLength) {
    filter.params.length = in.number();
  } else if (!isNew) {
    filter.params.length = programs_[number].lastLength;
  }
  if (filter.params.length > kMaxFilterBlock) return Result::BadData;
  if (flags & kRegisters) {
    const uint32_t mask = in.bits(7);
    for (unsigned i = 0; i < 7; ++i)
      if (mask & (1u << i)) filter.params.registers[i] = in.number();
  }
  if (isNew) {
    const uint32_t size = in.number();
    if (size == 0 || size > kMaxProgramSize || programs_.size() == kMaxPrograms) return Result::BadData;
    std::vector<uint8_t> code(size);
    for (uint8_t& byte : code) byte = static_cast<uint8_t>(in.bits(8));
    if (in.overrun()) return Result::BadData;
    // The first byte of a program is the XOR of all the others.
    uint8_t check = 0;
    for (std::size_t i = 1; i < code.size(); ++i) check ^= code[i];
    if (check != code[0]) return Result::BadData;
    const auto type = recognise_(code);
    if (!type) return Result::UnknownProgram;
    programs_.push_back({*type});
  }
  programs_[number].lastLength = filter.params.length;
  if (flags & kGlobalData) {
    const uint32_t size = in.number();
    if (size > kMaxGlobalData) return Result::BadData;
    for (uint32_t i = 0; i < size; ++i) in.bits(8);
  }
  if (in.overrun() || pending_.size() == kMaxPending) return Result::BadData;
  filter.params.type = programs_[number].type;
  pending_.push_back(filter);
  return Result::Ok;
}

}  // namespace zud::rar29
