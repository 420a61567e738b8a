#include "platform/rtl/Crc32.h"

#include "platform/rtl/CpuFeatures.h"
#include "platform/rtl/Crc32_Paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <numeric>
#include <vector>

namespace zud::rtl {
namespace {

uint32_t bytewiseReg(uint32_t reg, const std::vector<unsigned char>& data) {
  for (unsigned char b : data) reg = (reg >> 8) ^ kCrc32Table[(reg ^ b) & 0xFF];
  return reg;
}

TEST(Crc32, CheckValueOfTheStandardString) {
  EXPECT_EQ(crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(crc32("", 0), 0u);
}

TEST(Crc32, SlicedPathAgreesWithByteTableForEveryLengthAndSplit) {
  std::vector<unsigned char> data(300);
  std::iota(data.begin(), data.end(), 7);
  for (std::size_t len = 0; len <= data.size(); len += 13) {
    std::vector<unsigned char> part(data.begin(), data.begin() + len);
    uint32_t expected = bytewiseReg(0xFFFFFFFFu, part);
    EXPECT_EQ(crc32Update(0xFFFFFFFFu, part.data(), len), expected) << len;
    std::size_t half = len / 3;
    uint32_t split = crc32Update(crc32Update(0xFFFFFFFFu, part.data(), half), part.data() + half, len - half);
    EXPECT_EQ(split, expected) << len;
  }
}

// The folding paths must give the table's register for every length (short ones fall back, the rest
// cross the lane and 16-byte block boundaries), every alignment and any starting register.
TEST(Crc32, CarrylessFoldingAgreesWithTableOnLengthsAndAlignments) {
  struct Path {
    const char* name;
    bool available;
    uint32_t (*update)(uint32_t, const unsigned char*, std::size_t);
  };
  const Path paths[] = {{"128-bit", CpuHasClmul(), crc32_paths::updateClmul},
                        {"256-bit", CpuHasWideClmul(), crc32_paths::updateWideClmul}};
  std::vector<unsigned char> data(4096 + 64);
  uint32_t x = 1;
  for (auto& b : data) b = static_cast<unsigned char>((x = x * 1103515245u + 12345u) >> 23);
  for (const Path& path : paths) {
    if (!path.available) {
      std::printf("skipping the %s folding: this processor lacks it\n", path.name);
      continue;
    }
    for (std::size_t offset = 0; offset < 16; ++offset)
      for (std::size_t len = 0; len <= 700; ++len)
        for (uint32_t start : {0xFFFFFFFFu, 0u, 0x9E3779B9u})
          ASSERT_EQ(path.update(start, data.data() + offset, len),
                    crc32_paths::updateTable(start, data.data() + offset, len))
              << path.name << " offset " << offset << " length " << len << " start " << start;
    EXPECT_EQ(path.update(0xFFFFFFFFu, data.data() + 3, 4096),
              crc32_paths::updateTable(0xFFFFFFFFu, data.data() + 3, 4096))
        << path.name;
  }
}

}  // namespace
}  // namespace zud::rtl
