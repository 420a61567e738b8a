#include "platform/unrar/rar29/StandardFilters.h"

#include <cstdlib>

#include "platform/rtl/Crc32.h"
#include "platform/rtl/LittleEndian.h"

namespace zud::rar29 {
namespace {

struct KnownProgram {
  uint32_t length;
  uint32_t crc;
  FilterType type;
};
constexpr std::array<KnownProgram, 6> kKnownPrograms = {{
    {29, 0x0E06077D, FilterType::Delta},
    {53, 0xAD576887, FilterType::E8},
    {57, 0x3CD7E57E, FilterType::E8E9},
    {149, 0x1C2C5DC8, FilterType::Rgb},
    {216, 0xBC85E701, FilterType::Audio},
    {120, 0x3769893F, FilterType::Itanium},
}};

// More channels than the packer ever writes: the data are damaged.
constexpr uint32_t kMaxChannels = 1024;

// Call and jump targets were made relative to the position after the opcode: 0xE8 (and 0xE9) are
// followed by a 32-bit address, taken as if the file were 16 MiB long.
void undoX86(std::span<uint8_t> block, uint32_t filePos, bool jumpsToo) {
  constexpr int64_t kFileSize = 0x1000000;
  if (block.size() < 5) return;
  for (std::size_t i = 0; i + 5 <= block.size(); ++i) {
    if (block[i] != 0xE8 && !(jumpsToo && block[i] == 0xE9)) continue;
    const int64_t current = int64_t{uint32_t(filePos + i + 1)};
    const int64_t address = int32_t(rtl::GetLE32(&block[i + 1]));
    if (address < 0) {
      if (address + current >= 0) rtl::PutLE32(&block[i + 1], uint32_t(address + kFileSize));
    } else if (address < kFileSize) {
      rtl::PutLE32(&block[i + 1], uint32_t(address - current));
    }
    i += 4;
  }
}

// Itanium code comes in bundles of 16 bytes: a 5-bit template, then three 41-bit instruction slots.
// The templates from 0x10 on name the slots that hold branches; a branch (opcode 5 in the slot's top
// four bits) had its 20-bit target, counted in bundles, made absolute. Only bundles with at least
// 21 bytes from their start are converted.
uint32_t bitsAt(const uint8_t* bundle, unsigned pos, unsigned count) {
  return (rtl::GetLE32(bundle + pos / 8) >> (pos % 8)) & ((1u << count) - 1);
}
void setBitsAt(uint8_t* bundle, unsigned pos, unsigned count, uint32_t value) {
  const uint32_t mask = ((1u << count) - 1) << (pos % 8);
  const uint32_t word = rtl::GetLE32(bundle + pos / 8);
  rtl::PutLE32(bundle + pos / 8, (word & ~mask) | ((value << (pos % 8)) & mask));
}
void undoItanium(std::span<uint8_t> block, uint32_t filePos) {
  constexpr std::array<uint8_t, 16> kBranchSlots = {4, 4, 6, 6, 0, 0, 7, 7, 4, 4, 0, 0, 4, 4, 0, 0};
  uint32_t bundleNumber = filePos >> 4;
  for (std::size_t pos = 0; pos + 21 < block.size(); pos += 16, ++bundleNumber) {
    uint8_t* const bundle = &block[pos];
    const unsigned templ = bundle[0] & 0x1F;
    if (templ < 0x10) continue;
    for (unsigned slot = 0; slot < 3; ++slot) {
      if (!(kBranchSlots[templ - 0x10] & (1u << slot))) continue;
      const unsigned start = slot * 41 + 5;
      if (bitsAt(bundle, start + 37, 4) != 5) continue;
      const uint32_t target = bitsAt(bundle, start + 13, 20);
      setBitsAt(bundle, start + 13, 20, (target - bundleNumber) & 0xFFFFF);
    }
  }
}

// Each channel's bytes were replaced by their differences; the channels are interleaved in the
// output and stored one after the other in the block.
bool undoDelta(const uint8_t* in, uint8_t* out, uint32_t length, uint32_t channels) {
  if (channels == 0 || channels > kMaxChannels) return false;
  for (uint32_t c = 0; c < channels; ++c) {
    uint8_t last = 0;
    for (uint32_t i = c; i < length; i += channels) out[i] = last = uint8_t(last - *in++);
  }
  return true;
}

// Each byte of an image was predicted from its neighbours to the left, above and above left (Paeth's
// choice: the one closest to left + above - above left) in its colour plane, the green value then
// added to red and blue. `stride` is the width of a row in bytes.
bool undoRgb(const uint8_t* in, uint8_t* out, uint32_t length, uint32_t stride, uint32_t byteOffset) {
  if (length < 3 || stride <= 3 || stride > length || byteOffset > 2) return false;
  for (uint32_t c = 0; c < 3; ++c) {
    uint8_t left = 0;
    for (uint32_t i = c; i < length; i += 3) {
      uint8_t predicted = left;
      if (i >= stride) {
        const int aboveLeft = out[i - stride];
        const int above = out[i - stride + 3];
        const int toLeft = std::abs(above - aboveLeft);
        const int toAbove = std::abs(left - aboveLeft);
        const int toAboveLeft = std::abs(above - aboveLeft + left - aboveLeft);
        if (toLeft > toAbove || toLeft > toAboveLeft) predicted = uint8_t(toAbove <= toAboveLeft ? above : aboveLeft);
      }
      left = uint8_t(predicted - *in++);
      out[i] = left;
    }
  }
  for (uint32_t i = byteOffset; i + 2 < length; i += 3) {
    out[i] = uint8_t(out[i] + out[i + 1]);
    out[i + 2] = uint8_t(out[i + 2] + out[i + 1]);
  }
  return true;
}

// Sound: each channel's bytes are the errors of an adaptive predictor over the last three deltas;
// every 32 bytes the weight whose change would have made the smallest error moves by one.
struct AudioChannel {
  std::array<int, 3> weight{};
  std::array<int, 3> delta{};
  int lastDelta = 0;
  std::array<unsigned, 7> cost{};
  unsigned count = 0;
  uint8_t last = 0;

  uint8_t decode(uint8_t stored) {
    delta[2] = delta[1];
    delta[1] = int16_t(lastDelta - delta[0]);
    delta[0] = lastDelta;
    const int sum = 8 * last + weight[0] * delta[0] + weight[1] * delta[1] + weight[2] * delta[2];
    const uint8_t predicted = uint8_t(sum >> 3);
    const int error = int8_t(stored);
    const uint8_t byte = uint8_t(predicted - error);
    const int scaled = error * 8;
    cost[0] += unsigned(std::abs(scaled));
    for (unsigned i = 0; i < 3; ++i) {
      cost[2 * i + 1] += unsigned(std::abs(scaled - delta[i]));
      cost[2 * i + 2] += unsigned(std::abs(scaled + delta[i]));
    }
    lastDelta = int8_t(uint8_t(byte - last));
    last = byte;
    if ((count++ & 0x1F) == 0) adapt();
    return byte;
  }

  void adapt() {
    unsigned best = 0;
    for (unsigned i = 1; i < cost.size(); ++i)
      if (cost[i] < cost[best]) best = i;
    cost.fill(0);
    if (best == 0) return;
    int& w = weight[(best - 1) / 2];
    if (best % 2 == 1) {
      if (w >= -16) --w;
    } else if (w < 16) {
      ++w;
    }
  }
};

bool undoAudio(const uint8_t* in, uint8_t* out, uint32_t length, uint32_t channels) {
  if (channels == 0 || channels > kMaxChannels) return false;
  for (uint32_t c = 0; c < channels; ++c) {
    AudioChannel channel;
    for (uint32_t i = c; i < length; i += channels) out[i] = channel.decode(*in++);
  }
  return true;
}

}  // namespace

std::optional<FilterType> recogniseFilter(std::span<const uint8_t> code) {
  const uint32_t crc = rtl::crc32(code.data(), code.size());
  for (const KnownProgram& known : kKnownPrograms)
    if (known.length == code.size() && known.crc == crc) return known.type;
  return std::nullopt;
}

std::optional<FilterOutput> runFilter(const FilterParams& p, std::span<uint8_t> memory) {
  const uint32_t length = p.length;
  if (length > kMaxFilterBlock || memory.size() < kFilterMemory) return std::nullopt;
  uint8_t* const in = memory.data();
  uint8_t* const out = in + length;
  switch (p.type) {
    case FilterType::E8:
    case FilterType::E8E9:
      undoX86(memory.first(length), p.filePos, p.type == FilterType::E8E9);
      return FilterOutput{0, length};
    case FilterType::Itanium:
      undoItanium(memory.first(length), p.filePos);
      return FilterOutput{0, length};
    case FilterType::Delta:
      if (length > kMaxFilterBlock / 2 || !undoDelta(in, out, length, p.registers[0])) return std::nullopt;
      return FilterOutput{length, length};
    case FilterType::Rgb:
      if (length > kMaxFilterBlock / 2 || !undoRgb(in, out, length, p.registers[0], p.registers[1]))
        return std::nullopt;
      return FilterOutput{length, length};
    case FilterType::Audio:
      if (length > kMaxFilterBlock / 2 || !undoAudio(in, out, length, p.registers[0])) return std::nullopt;
      return FilterOutput{length, length};
  }
  return std::nullopt;
}

}  // namespace zud::rar29
