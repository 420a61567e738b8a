#include "platform/rtl/CpuFeatures.h"

#include <gtest/gtest.h>

namespace zud::rtl {
namespace {

// Our own CPUID questions answer as the compiler's processor test does on this machine.
TEST(CpuFeatures, AnswerAsTheCompilersProcessorTest) {
#if defined(__x86_64__)
  __builtin_cpu_init();
  EXPECT_EQ(CpuHasClmul(), __builtin_cpu_supports("pclmul") != 0);
  // Of the level's features, these four are the ones both compilers' tests know; no processor has
  // them without the others.
  const bool level3 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                      __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("fma");
  EXPECT_EQ(CpuHasX86_64V3(), level3);
#else
  EXPECT_FALSE(CpuHasClmul());
  EXPECT_FALSE(CpuHasX86_64V3());
#endif
}

}  // namespace
}  // namespace zud::rtl
