// CRC-32 by carry-less multiplication: the buffer is folded 64 bytes at a time in four 128-bit lanes
// (128 bytes at a time in four 256-bit lanes where the processor multiplies 256-bit registers), the lanes
// are folded into one, and the remaining 128-bit value is reduced with the table step.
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

constexpr FoldPair kFold1024 = foldBy(1024);
constexpr FoldPair kFold512 = foldBy(512);
constexpr FoldPair kFold128 = foldBy(128);

__attribute__((target("pclmul,sse2"))) inline __m128i pairOf(FoldPair k) {
  return _mm_set_epi64x(static_cast<long long>(k.high), static_cast<long long>(k.low));
}

__attribute__((target("pclmul,sse2"))) inline __m128i fold(__m128i lane, __m128i constants, __m128i next) {
  __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
  __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

__attribute__((target("pclmul,sse2"))) inline __m128i load(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Folds the last 16-byte blocks into acc, which is congruent to everything before p, and reduces.
__attribute__((target("pclmul,sse2"))) inline uint32_t finish(__m128i acc, const unsigned char* p, std::size_t size) {
  const __m128i by128 = pairOf(kFold128);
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

#define ZUD_WIDE_TARGET __attribute__((target("vpclmulqdq,pclmul,avx2")))

ZUD_WIDE_TARGET inline __m256i fold(__m256i lane, __m256i constants, __m256i next) {
  __m256i low = _mm256_clmulepi64_epi128(lane, constants, 0x00);
  __m256i high = _mm256_clmulepi64_epi128(lane, constants, 0x11);
  return _mm256_xor_si256(_mm256_xor_si256(low, high), next);
}

ZUD_WIDE_TARGET inline __m256i load256(const unsigned char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

}  // namespace

ZUD_WIDE_TARGET uint32_t updateWideClmul(uint32_t reg, const unsigned char* p, std::size_t size) {
  if (size < 128) return updateClmul(reg, p, size);
  const __m256i by1024 = _mm256_broadcastsi128_si256(pairOf(kFold1024));

  // Each register holds two neighbouring 16-byte blocks and the four cover 128 bytes, so every 128-bit
  // lane moves 1024 bits per step.
  __m256i x0 = _mm256_xor_si256(load256(p), _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(reg))));
  __m256i x1 = load256(p + 32), x2 = load256(p + 64), x3 = load256(p + 96);
  p += 128;
  size -= 128;
  while (size >= 128) {
    x0 = fold(x0, by1024, load256(p));
    x1 = fold(x1, by1024, load256(p + 32));
    x2 = fold(x2, by1024, load256(p + 64));
    x3 = fold(x3, by1024, load256(p + 96));
    p += 128;
    size -= 128;
  }
  // The eight 128-bit lanes in the order of their bytes, folded into one.
  const __m128i by128 = pairOf(kFold128);
  __m128i acc = _mm256_castsi256_si128(x0);
  acc = fold(acc, by128, _mm256_extracti128_si256(x0, 1));
  const __m256i rest[3] = {x1, x2, x3};
  for (const __m256i& x : rest) {
    acc = fold(acc, by128, _mm256_castsi256_si128(x));
    acc = fold(acc, by128, _mm256_extracti128_si256(x, 1));
  }
  return finish(acc, p, size);
}

__attribute__((target("pclmul,sse2"))) uint32_t updateClmul(uint32_t reg, const unsigned char* p,
                                                            std::size_t size) {
  if (size < 64) return updateTable(reg, p, size);
  const __m128i by512 = pairOf(kFold512);
  const __m128i by128 = pairOf(kFold128);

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
  return finish(fold(fold(fold(x0, by128, x1), by128, x2), by128, x3), p, size);
}

#undef ZUD_WIDE_TARGET

}  // namespace zud::rtl::crc32_paths

#else

namespace zud::rtl::crc32_paths {

uint32_t updateClmul(uint32_t reg, const unsigned char* p, std::size_t size) { return updateTable(reg, p, size); }
uint32_t updateWideClmul(uint32_t reg, const unsigned char* p, std::size_t size) { return updateTable(reg, p, size); }

}  // namespace zud::rtl::crc32_paths

#endif
