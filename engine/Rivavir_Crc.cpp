// Rivavir: CRC-32 and CRC-16/ARC registers and the progress percentage.
#include "engine/Rivavir.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zud {
namespace {

constexpr std::array<uint16_t, 256> makeCrc16Table() {
  std::array<uint16_t, 256> t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xA001u : c >> 1;
    t[n] = static_cast<uint16_t>(c);
  }
  return t;
}

}  // namespace

const std::array<uint16_t, 256> CRC16Table = makeCrc16Table();
uint32_t Crc32Val = CRC_MASK;
uint32_t Crc16Val = 0;

uint32_t UpdC32(uint8_t Octet, uint32_t Crc) { return CRC32Table[(Crc ^ Octet) & 0xFF] ^ (Crc >> 8); }

void crc32_buf(const void* Buf, int64_t Len, uint32_t& Crc) {
  if (Len > 0) Crc = rtl::crc32Update(Crc, Buf, static_cast<std::size_t>(Len));
}

void crc16_buf(const void* Buf, int64_t Len, uint32_t& Crc) {
  const auto* p = static_cast<const unsigned char*>(Buf);
  for (int64_t i = 0; i < Len; ++i) Crc = CRC16Table[(Crc ^ p[i]) & 0xFF] ^ (Crc >> 8);
}

uint32_t Calc32Crc(const void* Buf, int64_t Len) {
  Crc32Val = CRC_MASK;
  if (!Buf && Len > 0) return 0;
  crc32_buf(Buf, Len, Crc32Val);
  return Crc32Val ^ CRC_MASK;
}

uint32_t Calc16Crc(const void* Buf, int64_t Len) {
  Crc16Val = 0;
  if (!Buf && Len > 0) return 0;
  crc16_buf(Buf, Len, Crc16Val);
  return Crc16Val;
}

uint32_t CalcStreamCRC(rtl::TStream& Stream) {
  constexpr int64_t kChunk = 100000;
  Crc32Val = CRC_MASK;
  int64_t size = Stream.Size();
  std::vector<unsigned char> buffer(static_cast<std::size_t>(std::min(kChunk, std::max<int64_t>(size, 0))));
  Stream.SetPosition(0);
  while (size > 0) {
    int64_t n = std::min(kChunk, size);
    if (Stream.Read(buffer.data(), n) < n) break;
    crc32_buf(buffer.data(), n, Crc32Val);
    size -= n;
  }
  Stream.SetPosition(0);
  return Crc32Val;
}

int32_t CalcProgress(int64_t Done, int64_t Total) {
  if (Total <= 0) return 0;
  long double x = static_cast<long double>(Done) * 100.0L / static_cast<long double>(Total);
  if (x < 0) return 0;
  long double rounded = std::nearbyint(x);  // the default rounding mode: ties to even
  return rounded > 100.0L ? 100 : static_cast<int32_t>(rounded);
}

}  // namespace zud
