// The filters that RAR 2.9 data may ask to run over a block of the output. The format stores them as
// programs for a virtual machine, but the packer only ever writes a fixed set of them; those are
// recognised by their program's CRC and length and run natively here. No other program is run.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace zud::rar29 {

enum class FilterType { Delta, E8, E8E9, Rgb, Audio, Itanium };

// The standard filter whose program `code` is (its bytes as stored), if any.
std::optional<FilterType> recogniseFilter(std::span<const uint8_t> code);
// How a decoder tells programs apart: recogniseFilter, or in tests a stand-in that lets crafted
// streams name a filter without its program.
using FilterRecogniser = std::optional<FilterType> (*)(std::span<const uint8_t> code);

// The largest block a filter takes: the part of the machine's memory that holds its work.
inline constexpr uint32_t kMaxFilterBlock = 0x3C000;
// The size of the memory a filter runs in: a block, and the output of the filters that do not work in
// place after it, a 32-bit read past the end included.
inline constexpr std::size_t kFilterMemory = kMaxFilterBlock + 4;

struct FilterParams {
  FilterType type = FilterType::Delta;
  std::array<uint32_t, 7> registers{};  // r0: channels or the RGB stride, r1: the RGB byte offset
  uint32_t length = 0;                  // of the block
  uint32_t filePos = 0;                 // where the block starts in the entry (x86, Itanium)
};

// Runs one filter over `memory`, whose first `params.length` bytes are the block, and returns where
// its output lies in `memory`; nullopt for parameters the filter cannot work with (damaged data).
// `memory` holds at least kFilterMemory bytes.
struct FilterOutput {
  uint32_t offset;
  uint32_t length;
};
std::optional<FilterOutput> runFilter(const FilterParams& params, std::span<uint8_t> memory);

}  // namespace zud::rar29
