#include "platform/rtl/CpuFeatures.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace zud::rtl {

#if defined(__x86_64__)

namespace {

struct Leaf {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
};

Leaf Ask(unsigned leaf, unsigned subleaf = 0) {
  Leaf r;
  if (__get_cpuid_count(leaf, subleaf, &r.eax, &r.ebx, &r.ecx, &r.edx) == 0) return {};
  return r;
}

bool All(unsigned bits, unsigned wanted) { return (bits & wanted) == wanted; }

// Whether the system saves the SSE and AVX register state on a task switch (XCR0 bits 1 and 2).
bool AvxStateSaved(const Leaf& basic) {
  if (!All(basic.ecx, bit_OSXSAVE)) return false;
  unsigned low = 0, high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return All(low, 0x6);
}

}  // namespace

bool CpuHasClmul() { return All(Ask(1).ecx, bit_PCLMUL); }

bool CpuHasX86_64V3() {
  const Leaf basic = Ask(1);
  if (!All(basic.ecx, bit_AVX | bit_FMA | bit_F16C | bit_MOVBE) || !AvxStateSaved(basic)) return false;
  if (!All(Ask(7).ebx, bit_AVX2 | bit_BMI | bit_BMI2)) return false;
  return All(Ask(0x80000001).ecx, bit_LZCNT);
}

bool CpuHasWideClmul() { return CpuHasClmul() && CpuHasX86_64V3() && All(Ask(7).ecx, bit_VPCLMULQDQ); }

#else

bool CpuHasClmul() { return false; }
bool CpuHasWideClmul() { return false; }
bool CpuHasX86_64V3() { return false; }

#endif

}  // namespace zud::rtl
