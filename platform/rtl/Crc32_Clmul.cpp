// CRC-32 by carry-less multiplication: the buffer is folded 64 bytes at a time in four 128-bit lanes,
// the lanes are folded into one, and the remaining 128-bit value is reduced with the table step.
//
// Bit order: a 16-byte block loaded little-endian holds the message bits reflected, the block's first
// bit (bit 0 of byte 0) being its highest power. For 64-bit values u = rev64(A) and v = rev64(C),
// PCLMULQDQ yields rev128(A * C * x), so multiplying a lane half by x^n needs the constant x^(n-1) mod P.
// A lane H * x^64 + L (H in the low quadword) folded forward by d bits becomes
// H * x^(d+64) + L * x^d, both products below 97 bits; congruence mod P is all the CRC needs.
#include "platform/rtl/Crc32_Paths.h"

#if defined(__x86_64__)

#include <immintrin.h>

namespace zud::rtl::crc32_paths {
namespace {

constexpr uint64_t kPolynomialNormal = 0x104C11DB7ull;  // x^32 + ... (the reflected 0xEDB88320)

constexpr uint32_t reverse32(uint32_t v) {
  uint32_t r = 0;
  for (int i = 0; i < 32; ++i) r |= ((v >> i) & 1u) << (31 - i);
  return r;
}

// rev64(x^n mod P): the remainder's 32 coefficients land in the high half.
constexpr uint64_t foldConstant(int n) {
  uint64_t v = 1;
  for (int i = 0; i < n; ++i) {
    v <<= 1;
    if (v & (1ull << 32)) v ^= kPolynomialNormal;
  }
  return static_cast<uint64_t>(reverse32(static_cast<uint32_t>(v))) << 32;
}

// {constant for the low quadword, constant for the high quadword} of a fold over d bits.
struct FoldPair {
  uint64_t low, high;
};
constexpr FoldPair foldBy(int bits) { return {foldConstant(bits + 64 - 1), foldConstant(bits - 1)}; }

constexpr FoldPair kFold512 = foldBy(512);
constexpr FoldPair kFold128 = foldBy(128);

__attribute__((target("pclmul,sse2"))) inline __m128i fold(__m128i lane, __m128i constants, __m128i next) {
  __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
  __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

__attribute__((target("pclmul,sse2"))) inline __m128i load(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

}  // namespace

__attribute__((target("pclmul,sse2"))) uint32_t updateClmul(uint32_t reg, const unsigned char* p,
                                                            std::size_t size) {
  if (size < 64) return updateTable(reg, p, size);
  const __m128i by512 = _mm_set_epi64x(static_cast<long long>(kFold512.high), static_cast<long long>(kFold512.low));
  const __m128i by128 = _mm_set_epi64x(static_cast<long long>(kFold128.high), static_cast<long long>(kFold128.low));

  // The register joins the first 32 message bits.
  __m128i x0 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
  __m128i x1 = load(p + 16), x2 = load(p + 32), x3 = load(p + 48);
  p += 64;
  size -= 64;
  while (size >= 64) {
    x0 = fold(x0, by512, load(p));
    x1 = fold(x1, by512, load(p + 16));
    x2 = fold(x2, by512, load(p + 32));
    x3 = fold(x3, by512, load(p + 48));
    p += 64;
    size -= 64;
  }
  __m128i acc = fold(fold(fold(x0, by128, x1), by128, x2), by128, x3);
  while (size >= 16) {
    acc = fold(acc, by128, load(p));
    p += 16;
    size -= 16;
  }
  // acc is congruent to everything read so far; its remainder is the register after those bytes.
  alignas(16) unsigned char folded[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(folded), acc);
  return updateTable(updateTable(0, folded, sizeof folded), p, size);
}

}  // namespace zud::rtl::crc32_paths

#else

namespace zud::rtl::crc32_paths {

uint32_t updateClmul(uint32_t reg, const unsigned char* p, std::size_t size) { return updateTable(reg, p, size); }

}  // namespace zud::rtl::crc32_paths

#endif
