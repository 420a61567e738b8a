#include "platform/rtl/Crc32.h"

#include "platform/rtl/CpuFeatures.h"
#include "platform/rtl/Crc32_Paths.h"

#include <array>
#include <bit>
#include <cstring>

namespace zud::rtl {
namespace {

constexpr uint32_t kPolynomial = 0xEDB88320u;

// kSliced[k][b] is the register contribution of byte b followed by k zero bytes; slicing by 16 folds
// sixteen input bytes per step with independent table loads.
constexpr int kSlices = 16;
using SliceTables = std::array<std::array<uint32_t, 256>, kSlices>;

constexpr SliceTables makeSliceTables() {
  SliceTables t{};
  for (uint32_t b = 0; b < 256; ++b) {
    uint32_t c = b;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ kPolynomial : c >> 1;
    t[0][b] = c;
  }
  for (int k = 1; k < kSlices; ++k)
    for (int b = 0; b < 256; ++b) t[k][b] = (t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFF];
  return t;
}

constexpr SliceTables kSliced = makeSliceTables();

inline uint32_t load32le(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  return v;
}

}  // namespace

const uint32_t kCrc32Table[256] = {
#define ZUD_ROW(i) kSliced[0][i], kSliced[0][i + 1], kSliced[0][i + 2], kSliced[0][i + 3]
#define ZUD_ROW16(i) ZUD_ROW(i), ZUD_ROW(i + 4), ZUD_ROW(i + 8), ZUD_ROW(i + 12)
    ZUD_ROW16(0),   ZUD_ROW16(16),  ZUD_ROW16(32),  ZUD_ROW16(48),  ZUD_ROW16(64),  ZUD_ROW16(80),
    ZUD_ROW16(96),  ZUD_ROW16(112), ZUD_ROW16(128), ZUD_ROW16(144), ZUD_ROW16(160), ZUD_ROW16(176),
    ZUD_ROW16(192), ZUD_ROW16(208), ZUD_ROW16(224), ZUD_ROW16(240)
#undef ZUD_ROW16
#undef ZUD_ROW
};

namespace crc32_paths {

uint32_t updateTable(uint32_t reg, const unsigned char* p, std::size_t size) {
  while (size >= kSlices) {
    uint32_t a = load32le(p) ^ reg;
    uint32_t b = load32le(p + 4);
    uint32_t c = load32le(p + 8);
    uint32_t d = load32le(p + 12);
    reg = kSliced[15][a & 0xFF] ^ kSliced[14][(a >> 8) & 0xFF] ^ kSliced[13][(a >> 16) & 0xFF] ^
          kSliced[12][a >> 24] ^ kSliced[11][b & 0xFF] ^ kSliced[10][(b >> 8) & 0xFF] ^
          kSliced[9][(b >> 16) & 0xFF] ^ kSliced[8][b >> 24] ^ kSliced[7][c & 0xFF] ^
          kSliced[6][(c >> 8) & 0xFF] ^ kSliced[5][(c >> 16) & 0xFF] ^ kSliced[4][c >> 24] ^
          kSliced[3][d & 0xFF] ^ kSliced[2][(d >> 8) & 0xFF] ^ kSliced[1][(d >> 16) & 0xFF] ^
          kSliced[0][d >> 24];
    p += kSlices;
    size -= kSlices;
  }
  while (size--) reg = (reg >> 8) ^ kSliced[0][(reg ^ *p++) & 0xFF];
  return reg;
}

}  // namespace crc32_paths

// Below these sizes the folding set-up costs more than it saves.
constexpr std::size_t kClmulMinimum = 64;
constexpr std::size_t kWideClmulMinimum = 256;

uint32_t crc32Update(uint32_t reg, const void* data, std::size_t size) {
  static const bool useClmul = CpuHasClmul();
  static const bool useWideClmul = CpuHasWideClmul();
  auto p = static_cast<const unsigned char*>(data);
  if (useWideClmul && size >= kWideClmulMinimum) return crc32_paths::updateWideClmul(reg, p, size);
  if (useClmul && size >= kClmulMinimum) return crc32_paths::updateClmul(reg, p, size);
  return crc32_paths::updateTable(reg, p, size);
}

}  // namespace zud::rtl
