// How the inflater meets its channel: window writes, the cancel flag, the next disk of a spanned archive
// and the bound on the compressed size.
#include <gtest/gtest.h>

#include "tests/engine/TestData.h"
#include "tests/support/DecoderHarness.h"
#include "tests/support/RawDeflate.h"

namespace zud::test {
namespace {

TEST(InflateChannel, WindowWritesAtTheWindowSize) {
  const struct {
    std::size_t size;
    std::vector<int32_t> writes;
  } cases[] = {{32768, {32768}}, {32769, {32768, 1}}, {65536 + 5, {32768, 32768, 5}}};
  for (const auto& c : cases) {
    const std::vector<uint8_t> data = makeData(DataKind::kText, c.size);
    const DecodeResult result = decodeEntry(8, rawDeflate(data, 6), data.size());
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.writes, c.writes) << c.size;
  }
}

TEST(InflateChannel, CancelDuringAWindowWriteStopsQuietly) {
  const std::vector<uint8_t> data = makeData(DataKind::kRandom, 300000);
  const std::vector<uint8_t> packed = rawDeflate(data, 1);
  MemoryChannel channel(packed);
  channel.onWrite = [](MemoryChannel& c) { c.cancel = true; };
  const DecodeResult result = decodeWith(channel, EntryRecord{8, 0, packed.size(), data.size()});
  EXPECT_EQ(result.error, 0);
  EXPECT_LT(result.output.size(), data.size());
  EXPECT_TRUE(std::equal(result.output.begin(), result.output.end(), data.begin()));
  EXPECT_LT(channel.bytesRead, packed.size());
}

TEST(InflateChannel, ContinuesOnTheNextDisk) {
  class SpannedChannel : public MemoryChannel {
   public:
    SpannedChannel(std::vector<uint8_t> firstDisk, std::vector<uint8_t> secondDisk)
        : MemoryChannel(std::move(firstDisk)), second_(std::move(secondDisk)) {}
    std::size_t readFromNextDisk(uint8_t* buffer, std::size_t size) override {
      ++diskChanges;
      const std::size_t n = std::min(size, second_.size() - taken_);
      std::copy_n(second_.begin() + static_cast<std::ptrdiff_t>(taken_), n, buffer);
      taken_ += n;
      return n;
    }
    int diskChanges = 0;

   private:
    std::vector<uint8_t> second_;
    std::size_t taken_ = 0;
  };
  const std::vector<uint8_t> data = makeData(DataKind::kText, 100000);
  const std::vector<uint8_t> packed = rawDeflate(data, 9);
  const auto half = static_cast<std::ptrdiff_t>(packed.size() / 2);
  SpannedChannel channel({packed.begin(), packed.begin() + half}, {packed.begin() + half, packed.end()});
  const DecodeResult result = decodeWith(channel, EntryRecord{8, 0, packed.size(), data.size()});
  EXPECT_EQ(result.error, 0);
  EXPECT_TRUE(result.output == data);
  EXPECT_EQ(channel.diskChanges, 1);
}

TEST(InflateChannel, ReadsNoFurtherThanTheCompressedSize) {
  const std::vector<uint8_t> data = makeData(DataKind::kText, 50000);
  std::vector<uint8_t> packed = rawDeflate(data, 6);
  const std::size_t compressedSize = packed.size();
  packed.resize(packed.size() + 1000, 0xAB);  // the next entry's bytes
  MemoryChannel channel(packed);
  const DecodeResult result = decodeWith(channel, EntryRecord{8, 0, compressedSize, data.size()});
  EXPECT_EQ(result.error, 0);
  EXPECT_TRUE(result.output == data);
  EXPECT_EQ(channel.bytesRead, compressedSize);
}

TEST(InflateChannel, UnsupportedMethodsWriteNothing) {
  for (uint16_t method : {7, 9, 12, 99}) {
    const DecodeResult result = decodeEntry(method, {1, 2, 3}, 3);
    EXPECT_EQ(result.error, Err_msgs::UnsupportedCompressionMethod) << method;
    EXPECT_TRUE(result.writes.empty());
  }
}

}  // namespace
}  // namespace zud::test
