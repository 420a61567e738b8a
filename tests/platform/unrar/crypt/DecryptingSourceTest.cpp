// The decrypting source's framing: whole blocks go through the cipher whatever sizes the source below
// hands out and the reader asks for; a trailing partial block is no data; the limit cuts the output.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/unrar/crypt/DecryptingSource.h"

namespace zud::rarcrypt {
namespace {

// Numbers each byte by its block: byte i becomes (i / blockSize) + 1 more than it was.
class CountingCipher final : public BlockCipher {
 public:
  explicit CountingCipher(std::size_t block) : block_(block) {}
  std::size_t blockSize() const override { return block_; }
  void decrypt(uint8_t* data, std::size_t size) override {
    EXPECT_EQ(size % block_, 0u);
    for (std::size_t i = 0; i < size; ++i) data[i] = uint8_t(data[i] + (done_ + i) / block_ + 1);
    done_ += size;
  }

 private:
  std::size_t block_;
  std::size_t done_ = 0;
};

class ChunkedSource final : public rtl::ByteSource {
 public:
  ChunkedSource(std::vector<uint8_t> data, std::size_t chunk) : data_(std::move(data)), chunk_(chunk) {}
  std::size_t read(uint8_t* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, chunk_, data_.size() - pos_});
    std::copy_n(data_.begin() + pos_, n, buffer);
    pos_ += n;
    return n;
  }

 private:
  std::vector<uint8_t> data_;
  std::size_t chunk_;
  std::size_t pos_ = 0;
};

std::vector<uint8_t> readAll(rtl::ByteSource& source, std::size_t piece) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> buffer(piece);
  while (std::size_t got = source.read(buffer.data(), buffer.size()))
    out.insert(out.end(), buffer.begin(), buffer.begin() + got);
  return out;
}

TEST(DecryptingSource, FramesWholeBlocksWhateverTheReadSizes) {
  const struct {
    std::size_t block, inputSize, chunk, piece;
    uint64_t limit;
    std::size_t expectedSize;
  } cases[] = {
      {16, 96, 96, 4096, UINT64_MAX, 96},          // all at once
      {16, 96, 5, 7, UINT64_MAX, 96},              // odd pieces below and above
      {16, 100, 3, 1, UINT64_MAX, 96},             // the 4 bytes after the last block are dropped
      {16, 10, 10, 64, UINT64_MAX, 0},             // less than one block: no data
      {16, 96, 11, 13, 18, 18},                    // a stored entry's size cuts the padding off
      {1, 70000, 1000, 65537, UINT64_MAX, 70000},  // a stream cipher, across the internal buffer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.block << " " << c.inputSize << " " << c.chunk << " " << c.piece);
    std::vector<uint8_t> input(c.inputSize);
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = uint8_t(i * 7);
    ChunkedSource below(input, c.chunk);
    DecryptingSource source(below, std::make_unique<CountingCipher>(c.block), c.limit);
    const auto out = readAll(source, c.piece);
    ASSERT_EQ(out.size(), c.expectedSize);
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], uint8_t(input[i] + i / c.block + 1)) << i;
    EXPECT_EQ(source.read(nullptr, 0), 0u);
  }
}

}  // namespace
}  // namespace zud::rarcrypt
