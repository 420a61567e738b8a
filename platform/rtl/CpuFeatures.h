// What the processor offers beyond the baseline the code is built for. Each question asks CPUID
// itself: the compiler's own processor test brings a start-up routine into every module that links it,
// and every CPUID that routine runs traps to the hypervisor in a virtual machine.
#pragma once

namespace zud::rtl {

// Carry-less multiplication (PCLMULQDQ).
bool CpuHasClmul();

// Carry-less multiplication of 256-bit registers (VPCLMULQDQ) on top of the x86-64-v3 level.
bool CpuHasWideClmul();

// The x86-64-v3 level: AVX2, BMI1, BMI2, FMA, F16C, LZCNT and MOVBE, with the system saving the AVX
// registers.
bool CpuHasX86_64V3();

}  // namespace zud::rtl
