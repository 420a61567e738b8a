// The PPMd block decoder on its own: block headers, the model kept or dropped between blocks and
// entries, and the PPMd entries of the shared fixtures decoded through a small reader of the escape
// sequences (literals, matches, the end) that stands in for the LZ decoder around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/Crc32.h"
#include "platform/unrar/rar29/PpmDecoder.h"
#include "tests/support/Fixtures.h"
#include "tests/support/RarEntries.h"

namespace zud::rar29::test {
namespace {

class VectorInput : public PpmByteInput {
 public:
  explicit VectorInput(std::vector<uint8_t> data) : data_(std::move(data)) {}

  uint8_t readByte() override {
    if (pos_ < data_.size()) return data_[pos_++];
    ++overrun_;
    return 0;
  }
  bool hasMore() const { return pos_ < data_.size(); }
  uint8_t peek() const { return data_[pos_]; }
  std::size_t overrun() const { return overrun_; }

 private:
  std::vector<uint8_t> data_;
  std::size_t pos_ = 0;
  std::size_t overrun_ = 0;
};

// Follows the escape sequences of a stream made only of PPMd blocks up to the end-of-entry code,
// appending to `window` (which keeps the earlier entries of a solid archive). Empty when the decoder
// reports damage, the data run out, the entry grows past `size`, or the stream asks for what this
// reader does not do (an LZ block, a filter). The end code is part of the stream: a solid entry's
// model goes on only after it.
std::optional<std::vector<uint8_t>> decodePpmEntry(PpmDecoder& decoder, VectorInput& input,
                                                   uint64_t size, std::vector<uint8_t>& window) {
  const std::size_t start = window.size();
  auto next = [&]() { return input.overrun() > 4 ? -1 : decoder.decodeByte(); };
  if (!decoder.beginBlock(input)) return std::nullopt;
  auto copyMatch = [&](std::size_t distance, std::size_t length) {
    if (distance == 0 || distance > window.size() - start) return false;
    for (; length > 0; --length) window.push_back(window[window.size() - distance]);
    return true;
  };
  while (window.size() - start <= size) {
    const int symbol = next();
    if (symbol < 0) return std::nullopt;
    if (symbol != decoder.escapeChar()) {
      window.push_back(static_cast<uint8_t>(symbol));
      continue;
    }
    const int code = next();
    if (code < 0) return std::nullopt;
    bool ok = true;
    switch (code) {
      case 0:  // a new block: only another PPMd block is followed here
        ok = input.hasMore() && (input.peek() & 0x80) != 0 && decoder.beginBlock(input);
        break;
      case 2:
        return std::vector<uint8_t>(window.begin() + static_cast<std::ptrdiff_t>(start), window.end());
      case 3:
        ok = false;
        break;
      case 4: {
        std::size_t distance = 0;
        for (int i = 0; i < 3 && ok; ++i) {
          const int part = next();
          ok = part >= 0;
          distance = distance << 8 | static_cast<std::size_t>(part);
        }
        const int length = next();
        ok = ok && length >= 0 && copyMatch(distance + 2, static_cast<std::size_t>(length) + 32);
        break;
      }
      case 5: {
        const int length = next();
        ok = length >= 0 && copyMatch(1, static_cast<std::size_t>(length) + 4);
        break;
      }
      default:
        window.push_back(decoder.escapeChar());
    }
    if (!ok) return std::nullopt;
  }
  return std::nullopt;
}

std::vector<zud::test::RarEntry> entriesOf(const std::string& fixture) {
  return zud::test::readRarEntries(zud::test::fixturePath(fixture));
}

struct FixtureCase {
  const char* fixture;
  std::vector<std::string> names;  // entries made only of PPMd blocks, with the entries before them
};

class PpmFixture : public ::testing::TestWithParam<FixtureCase> {};

// Through one decoder in order, so that a solid entry continues the model (and the window) of the
// one before; every entry's bytes match its CRC-32.
TEST_P(PpmFixture, EntriesDecodeWithTheirCrc) {
  ZUD_REQUIRE_FIXTURE(GetParam().fixture);
  const auto entries = entriesOf(GetParam().fixture);
  PpmDecoder decoder;
  std::vector<uint8_t> window;
  std::size_t checked = 0;
  for (const auto& entry : entries) {
    if (std::find(GetParam().names.begin(), GetParam().names.end(), entry.name) == GetParam().names.end())
      continue;
    SCOPED_TRACE(entry.name);
    if (!entry.solid()) {
      decoder.dropModel();
      window.clear();
    }
    VectorInput input(entry.packed);
    const auto bytes = decodePpmEntry(decoder, input, entry.unpSize, window);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), entry.unpSize);
    EXPECT_EQ(zud::rtl::crc32(bytes->data(), bytes->size()), entry.fileCrc);
    ++checked;
  }
  EXPECT_EQ(checked, GetParam().names.size());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, PpmFixture,
    ::testing::Values(FixtureCase{"rar/junrar-legit-maxmb63.rar", {"final_payload.txt"}},
                      FixtureCase{"rar/junrar-hostile-maxmb255.rar", {"final_payload.txt"}},
                      FixtureCase{"rar/junrar-BoatModernEnglish-audio-text-unpack30.rar", {"LICENSE.txt"}},
                      FixtureCase{"rar/test_read_format_rar4_solid.rar", {"testfile.png", "testfile.jpg"}}));

// Damaged PPMd data end in an error, never in a crash, a read outside the model or a hang (the
// sanitizer build checks the memory side).
class PpmDamagedFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(PpmDamagedFixture, EndsInAnErrorOrWrongBytes) {
  ZUD_REQUIRE_FIXTURE(GetParam());
  for (const auto& entry : entriesOf(GetParam())) {
    PpmDecoder decoder;
    std::vector<uint8_t> window;
    VectorInput input(entry.packed);
    const auto bytes = decodePpmEntry(decoder, input, entry.unpSize, window);
    if (bytes) {
      EXPECT_NE(zud::rtl::crc32(bytes->data(), bytes->size()), entry.fileCrc) << entry.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PpmDamagedFixture,
                         ::testing::Values("rar/junrar-hostile-ppm-decodechar.rar",
                                           "rar/junrar-hostile-ppm-ps-collect.rar",
                                           "rar/junrar-hostile-ppm-ps-count.rar",
                                           "rar/junrar-hostile-ppm-ps-mask.rar",
                                           "rar/test_read_format_rar_ppmd_use_after_free.rar",
                                           "rar/test_read_format_rar_ppmd_use_after_free2.rar"));

}  // namespace
}  // namespace zud::rar29::test
