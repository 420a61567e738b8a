// The shared core: the old-method bit reader, the window writes and the history ring.
#include <gtest/gtest.h>

#include "tests/support/DecoderHarness.h"

namespace zud::test {
namespace {

EntryRecord record(std::size_t packedSize, uint64_t size) { return EntryRecord{1, 0, packedSize, size}; }

TEST(DecoderCore, ReadBitsTakesLowestBitsFirstAndEndsForGood) {
  MemoryChannel channel({0xA5, 0x3C});
  EntryDecoder decoder(channel, record(2, 0));
  EXPECT_EQ(decoder.readBits(9), 0x0A5);
  EXPECT_EQ(decoder.readBits(7), 0x3C >> 1);
  EXPECT_EQ(decoder.readBits(1), -1);
  EXPECT_EQ(decoder.readBits(1), -1);

  MemoryChannel empty(std::vector<uint8_t>{});
  EntryDecoder nothing(empty, record(0, 0));
  EXPECT_EQ(nothing.readBits(9), -1);
}

TEST(DecoderCore, ReadBitsRefusesARequestTheDataCannotComplete) {
  MemoryChannel channel({0xFF});
  EntryDecoder decoder(channel, record(1, 0));
  EXPECT_EQ(decoder.readBits(3), 7);
  EXPECT_EQ(decoder.readBits(6), -1);
  EXPECT_EQ(decoder.readBits(1), -1);
}

TEST(DecoderCore, ReadsOnlyTheCompressedSize) {
  MemoryChannel channel({1, 2, 3, 4});
  EntryDecoder decoder(channel, record(2, 0));
  EXPECT_EQ(decoder.readBits(16), 0x0201);
  EXPECT_EQ(decoder.readBits(8), -1);
  EXPECT_EQ(channel.bytesRead, 2u);
}

TEST(DecoderCore, WindowIsWrittenWhenFullAndAtTheEnd) {
  for (const auto& [size, writes] : std::vector<std::pair<int, std::vector<int32_t>>>{
           {32768, {32768}}, {32769, {32768, 1}}, {5, {5}}, {0, {}}}) {
    MemoryChannel channel(std::vector<uint8_t>{});
    EntryDecoder decoder(channel, record(0, 0));
    for (int i = 0; i < size; ++i) decoder.outputByte(static_cast<uint8_t>(i));
    EXPECT_EQ(channel.writes.size(), size >= 32768 ? 1u : 0u);
    decoder.flushWindow();
    decoder.flushWindow();
    EXPECT_EQ(channel.writes, writes) << size;
    EXPECT_EQ(decoder.bytesWritten(), static_cast<uint64_t>(size));
  }
}

TEST(DecoderCore, HistoryRingWrapsAtItsSize) {
  MemoryChannel channel(std::vector<uint8_t>{});
  EntryDecoder decoder(channel, record(0, 0));
  decoder.resetHistory(4096);
  for (int i = 0; i < 4096; ++i) decoder.outputHistoryByte(static_cast<uint8_t>(i % 251 + 1));
  EXPECT_EQ(decoder.historyPos(), 0u);
  EXPECT_EQ(decoder.historyByte(4095), 4095 % 251 + 1);
  decoder.outputHistoryByte(0xEE);
  EXPECT_EQ(decoder.historyByte(0), 0xEE);
  decoder.resetHistory(8192);
  EXPECT_EQ(decoder.historyByte(0), 0);
  EXPECT_EQ(decoder.historyPos(), 0u);
}

TEST(DecoderCore, ARefusedWriteFailsTheEntryWithTheWriteError) {
  class FullDisk : public MemoryChannel {
   public:
    using MemoryChannel::MemoryChannel;
    bool write(uint8_t*, std::size_t) override { return false; }
  };
  FullDisk channel({0, 0, 0});  // two 9-bit codes of 0: two zero bytes for the final window write
  const DecodeResult result = decodeWith(channel, EntryRecord{1, 0, 3, 2});
  EXPECT_EQ(result.status, DecodeOutcome::kEntryFailed);
  EXPECT_EQ(result.error, Err_msgs::ErrorWritingFile);
}

// Cancel set while a window is written: the old methods meet the end of their data at once.
TEST(DecoderCore, CancelEndsTheInputOfTheOlderMethods) {
  std::vector<uint8_t> codes;
  for (int i = 0; i < 200000; ++i) codes.push_back(0);  // 9-bit codes of 0: one zero byte each
  MemoryChannel channel(codes);
  channel.onWrite = [](MemoryChannel& c) { c.cancel = true; };
  const DecodeResult result = decodeWith(channel, EntryRecord{1, 0, codes.size(), 1000000});
  EXPECT_EQ(result.status, DecodeOutcome::kRunStopped);
  EXPECT_EQ(result.error, 0);
  ASSERT_FALSE(result.writes.empty());
  EXPECT_EQ(result.writes[0], 32768);
  EXPECT_LT(result.output.size(), 32768u + 8);  // what the bits already taken held
  EXPECT_LT(channel.bytesRead, codes.size());
}

}  // namespace
}  // namespace zud::test
