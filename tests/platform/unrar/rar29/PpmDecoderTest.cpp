// The PPMd block decoder on its own: block headers, the model kept or dropped between blocks and
// entries, and the PPMd entries of the shared fixtures decoded through a small reader of the escape
// sequences (literals, matches, the end) that stands in for the LZ decoder around it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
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

// Block headers: the flags byte, the memory size and escape bytes it announces, and whether the
// block can start.
struct HeaderCase {
  const char* what;
  std::vector<uint8_t> before;  // a block decoded first (its header and four coder bytes), or none
  std::vector<uint8_t> header;
  bool starts;
  uint8_t escape;
};

class PpmBlockHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(PpmBlockHeader, StartsOrRefuses) {
  PpmDecoder decoder;
  if (!GetParam().before.empty()) {
    VectorInput first(GetParam().before);
    ASSERT_TRUE(decoder.beginBlock(first));
  }
  std::vector<uint8_t> block = GetParam().header;
  block.insert(block.end(), {0, 0, 0, 0});
  VectorInput input(block);
  EXPECT_EQ(decoder.beginBlock(input), GetParam().starts);
  EXPECT_EQ(decoder.escapeChar(), GetParam().escape);
  // A started block decodes (all-zero data pick the first symbol of each context); a refused one
  // leaves nothing to decode.
  if (GetParam().starts) {
    EXPECT_GE(decoder.decodeByte(), 0);
  } else {
    EXPECT_EQ(decoder.decodeByte(), -1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PpmBlockHeader,
    ::testing::Values(
        HeaderCase{"smallest model: 1 MiB, order 2", {}, {0xA1, 0x00}, true, 2},
        HeaderCase{"largest model: 256 MiB, order 64, escape 7", {}, {0xFF, 0xFF, 7}, true, 7},
        HeaderCase{"order 1 is refused", {}, {0xA0, 0x00}, false, 2},
        HeaderCase{"no model to go on with", {}, {0x85}, false, 2},
        HeaderCase{"a new escape without a model still counts", {}, {0xC5, 9}, false, 9},
        HeaderCase{"the model goes on, the escape with it", {0xE3, 0x00, 5, 0, 0, 0, 0}, {0x80}, true, 5},
        HeaderCase{"the model goes on with a new escape", {0xA3, 0x00, 0, 0, 0, 0}, {0xC0, 4}, true, 4},
        HeaderCase{"a restart replaces a larger model", {0xBF, 0xFF, 0, 0, 0, 0}, {0xA4, 0x02}, true, 2}),
    [](const auto& info) {
      std::string name;
      for (const char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// Damage ends the model: the next block needs a restart. Dropping the model (a non-solid entry)
// does the same and brings the escape back to 2.
TEST(PpmModelLifetime, DamageAndDropEndTheModel) {
  const std::vector<uint8_t> restart = {0xE5, 0x03, 6, 0, 0, 0, 0};
  const std::vector<uint8_t> goOn = {0x80, 0, 0, 0, 0};
  {
    PpmDecoder decoder;
    // A code beyond every symbol of the root context, then an escape from it: damaged data.
    VectorInput damaged({0xE5, 0x03, 6, 0xFF, 0xFF, 0xFF, 0xFF});
    ASSERT_TRUE(decoder.beginBlock(damaged));
    EXPECT_EQ(decoder.decodeByte(), -1);
    EXPECT_EQ(decoder.decodeByte(), -1);
    VectorInput next(goOn);
    EXPECT_FALSE(decoder.beginBlock(next));
    VectorInput again(restart);
    EXPECT_TRUE(decoder.beginBlock(again));
    EXPECT_GE(decoder.decodeByte(), 0);
  }
  {
    PpmDecoder decoder;
    VectorInput first(restart);
    ASSERT_TRUE(decoder.beginBlock(first));
    decoder.dropModel();
    EXPECT_EQ(decoder.escapeChar(), 2);
    VectorInput next(goOn);
    EXPECT_FALSE(decoder.beginBlock(next));
  }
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

// Cut anywhere or with a bit flipped, a valid stream must end in an error or in wrong bytes (the
// check for a cut spares the last bytes, which the range decoder may not need), never crash or hang.
TEST(PpmDamagedFixture, CutOrFlippedStreamStaysSafe) {
  ZUD_REQUIRE_FIXTURE("rar/junrar-legit-maxmb63.rar");
  const auto entry = entriesOf("rar/junrar-legit-maxmb63.rar").at(0);
  auto decodeDamaged = [&](std::vector<uint8_t> packed) {
    PpmDecoder decoder;
    std::vector<uint8_t> window;
    VectorInput input(std::move(packed));
    const auto bytes = decodePpmEntry(decoder, input, entry.unpSize, window);
    return bytes && zud::rtl::crc32(bytes->data(), bytes->size()) == entry.fileCrc;
  };
  for (std::size_t cut = 0; cut + 8 < entry.packed.size(); cut += 37) {
    EXPECT_FALSE(decodeDamaged({entry.packed.begin(), entry.packed.begin() + static_cast<std::ptrdiff_t>(cut)}))
        << cut;
  }
  for (std::size_t bit = 0; bit < entry.packed.size() * 8; bit += 211) {
    auto flipped = entry.packed;
    flipped[bit / 8] ^= static_cast<uint8_t>(0x80 >> (bit % 8));
    decodeDamaged(std::move(flipped));
  }
}

std::size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  std::size_t resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The largest model (256 MiB) for an entry of 48 KB: the model's memory is reserved, and only what the model
// uses becomes resident.
TEST(PpmModelMemory, LargeModelForSmallEntryStaysSmall) {
  ZUD_REQUIRE_FIXTURE("rar/junrar-hostile-maxmb255.rar");
  const auto entry = entriesOf("rar/junrar-hostile-maxmb255.rar").at(0);
  ASSERT_EQ(entry.packed.at(1), 255);  // the memory size byte: the largest model, 256 MiB
  const std::size_t before = residentBytes();
  PpmDecoder decoder;
  std::vector<uint8_t> window;
  VectorInput input(entry.packed);
  ASSERT_TRUE(decodePpmEntry(decoder, input, entry.unpSize, window).has_value());
  EXPECT_LT(residentBytes() - before, std::size_t{16} << 20);
}

}  // namespace
}  // namespace zud::rar29::test
