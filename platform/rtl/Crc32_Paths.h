// The implementations behind crc32Update, exposed so that tests can hold them against each other.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zud::rtl::crc32_paths {

// Slice-by-16 table step; works everywhere.
uint32_t updateTable(uint32_t reg, const unsigned char* data, std::size_t size);

// Carry-less-multiply folding (x86-64 PCLMULQDQ); same results as updateTable. Only call it when
// CpuHasClmul() is true.
uint32_t updateClmul(uint32_t reg, const unsigned char* data, std::size_t size);

// The same folding on 256-bit registers (VPCLMULQDQ with AVX2); same results. Only call it when
// CpuHasWideClmul() is true.
uint32_t updateWideClmul(uint32_t reg, const unsigned char* data, std::size_t size);

}  // namespace zud::rtl::crc32_paths
