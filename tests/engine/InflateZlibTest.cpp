// Our inflater against zlib's deflater: every stream zlib writes decodes to the original bytes, leaving
// the window in 32768-byte writes with the CRC-32 zlib computes.
#include <gtest/gtest.h>
#include <zlib.h>

#include "tests/engine/TestData.h"
#include "tests/support/DecoderHarness.h"
#include "tests/support/RawDeflate.h"

namespace zud::test {
namespace {

void expectRoundTrip(const std::vector<uint8_t>& data, int level, int strategy, int windowBits) {
  const std::vector<uint8_t> packed = rawDeflate(data, level, strategy, windowBits);
  const DecodeResult result = decodeEntry(8, packed, data.size());
  ASSERT_EQ(result.error, 0);
  ASSERT_EQ(result.output.size(), data.size());
  ASSERT_TRUE(result.output == data);
  EXPECT_EQ(result.crc, crc32(0, data.data(), static_cast<uInt>(data.size())));
  for (std::size_t i = 0; i + 1 < result.writes.size(); ++i) {
    ASSERT_EQ(result.writes[i], 32768);
  }
  if (!result.writes.empty()) {
    EXPECT_GT(result.writes.back(), 0);
  }
}

const DataKind kKinds[] = {DataKind::kRandom, DataKind::kText, DataKind::kRuns, DataKind::kAllBytes};
const std::size_t kSizes[] = {0, 1, 32767, 32768, 32769, 100000, 1000000};

TEST(InflateAgainstZlib, EveryLevelKindAndSize) {
  for (DataKind kind : kKinds)
    for (std::size_t size : kSizes) {
      const std::vector<uint8_t> data = makeData(kind, size);
      for (int level = 0; level <= 9; ++level) {
        SCOPED_TRACE(std::string(dataKindName(kind)) + " size " + std::to_string(size) + " level " +
                     std::to_string(level));
        expectRoundTrip(data, level, Z_DEFAULT_STRATEGY, 15);
      }
    }
}

TEST(InflateAgainstZlib, EveryStrategy) {
  const int strategies[] = {Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
  for (DataKind kind : kKinds)
    for (std::size_t size : kSizes) {
      const std::vector<uint8_t> data = makeData(kind, size, 7);
      for (int strategy : strategies) {
        SCOPED_TRACE(std::string(dataKindName(kind)) + " size " + std::to_string(size) + " strategy " +
                     std::to_string(strategy));
        expectRoundTrip(data, 6, strategy, 15);
      }
    }
}

TEST(InflateAgainstZlib, EveryWindowSize) {
  for (DataKind kind : kKinds) {
    const std::vector<uint8_t> data = makeData(kind, 100000, 3);
    for (int windowBits = 9; windowBits <= 15; ++windowBits)
      for (int level : {1, 9}) {
        SCOPED_TRACE(std::string(dataKindName(kind)) + " window bits " + std::to_string(windowBits));
        expectRoundTrip(data, level, Z_DEFAULT_STRATEGY, windowBits);
      }
  }
}

// Input that reaches the decoder a few bytes at a time takes the slow paths at every buffer end.
TEST(InflateAgainstZlib, InputInSmallReads) {
  class TrickleChannel : public MemoryChannel {
   public:
    using MemoryChannel::MemoryChannel;
    std::size_t read(uint8_t* buffer, std::size_t size) override {
      return MemoryChannel::read(buffer, std::min<std::size_t>(size, 1 + reads % 13));
    }
  };
  const std::vector<uint8_t> data = makeData(DataKind::kText, 200000, 5);
  const std::vector<uint8_t> packed = rawDeflate(data, 6, Z_DEFAULT_STRATEGY, 15);
  TrickleChannel channel(packed);
  EntryRecord entry{8, 0, packed.size(), data.size()};
  const DecodeResult result = decodeWith(channel, entry);
  EXPECT_EQ(result.error, 0);
  EXPECT_TRUE(result.output == data);
}

}  // namespace
}  // namespace zud::test
