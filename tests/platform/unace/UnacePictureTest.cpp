// The picture mode of the blocked method, on streams from the test-side encoder (no archive with a
// picture region was at hand): images of one to four planes, the entry ending inside a line, the
// LZ77 block that a picture region interrupts, damage.
#include "tests/platform/unace/UnaceTestBase.h"
#include "tests/support/AceStreamWriter.h"
#include "tests/support/AceWriter.h"

namespace zud::test {
namespace {

using UnacePicture = UnaceTest;
using Symbol = AceStreamWriter::Symbol;
using Lines = std::vector<std::vector<uint8_t>>;

constexpr Symbol kToPicture{AceStreamWriter::kTypeCode, AceStreamWriter::kModePicture};

Lines image(std::size_t width, std::size_t height, uint8_t (*pixel)(std::size_t x, std::size_t y)) {
  Lines lines(height, std::vector<uint8_t>(width));
  for (std::size_t y = 0; y < height; ++y)
    for (std::size_t x = 0; x < width; ++x) lines[y][x] = pixel(x, y);
  return lines;
}

std::string joined(const Lines& lines) {
  std::string all;
  for (const auto& line : lines) all.append(line.begin(), line.end());
  return all;
}

// A stream that switches to the picture mode at once and codes `lines`.
AceStreamWriter pictureStream(const Lines& lines, uint32_t planes, const std::vector<unsigned>& predictors) {
  AceStreamWriter stream;
  stream.lz77Block({kToPicture}).pictureStart(static_cast<uint32_t>(lines.front().size()), planes);
  for (const auto& line : lines) stream.pictureLine(line, predictors);
  return stream;
}

class PictureEntries : public UnacePicture {
 protected:
  // Tests the one blocked entry of `size` bytes packed as `stream`, whose CRC is that of `expected`.
  int test(const std::string& stream, const std::string& expected, std::size_t size) {
    AceWriter ace;
    ace.file({.name = "picture.raw", .data = stream, .origSize = size, .crc = AceWriter::aceCrc(expected), .method = 2});
    ace.save(path("p.ace"));
    OpenedArchive archive(path("p.ace"));
    AceHeaderData header{};
    if (UnaceLibrary().ACEReadHeader(archive.handle(), &header) != ACE_OK) return -1;
    return UnaceLibrary().ACEProcessFile(archive.handle(), ACE_TEST, nullptr);
  }
  int test(const std::string& stream, const std::string& expected) { return test(stream, expected, expected.size()); }
};

TEST_F(PictureEntries, DecodeToTheirImages) {
  struct Case {
    const char* name;
    Lines lines;
    uint32_t planes;
    std::vector<unsigned> predictors;  // of the planes after the first
  };
  const Case cases[] = {
      {"grey gradient", image(16, 8, [](std::size_t x, std::size_t y) { return uint8_t(x * 7 + y * 3); }), 1, {}},
      {"rgb, later planes relative to the one before",
       image(36, 6, [](std::size_t x, std::size_t y) { return uint8_t((x % 3) * 80 + x * 2 + y * 5); }), 3, {1, 2}},
      {"rgba, every plane predictor",
       image(36, 5, [](std::size_t x, std::size_t y) { return uint8_t(x * x + y * 11 + (x % 4) * 60); }), 4, {2, 0, 1}},
      {"noise, long enough for the context statistics to halve",
       image(64, 70, [](std::size_t x, std::size_t y) { return uint8_t(((x + 1) * 2654435761u ^ (y + 7) * 40503u) >> 13); }),
       1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    callbackLog() = CallbackLog{};
    const std::string expected = joined(c.lines);
    EXPECT_EQ(test(pictureStream(c.lines, c.planes, c.predictors).bytes(), expected), ACE_OK);
    EXPECT_EQ(callbackLog().data, expected);
  }
}

TEST_F(PictureEntries, EndWithTheEntryOrWhereTheStreamSwitchesBack) {
  const Lines lines = image(20, 4, [](std::size_t x, std::size_t y) { return uint8_t(100 + x - y); });
  const std::string pixels = joined(lines);

  // The entry ends inside the third line.
  const std::string cut = pixels.substr(0, 50);
  EXPECT_EQ(test(pictureStream(lines, 1, {}).bytes(), cut, cut.size()), ACE_OK);
  EXPECT_EQ(callbackLog().data, cut);

  // The LZ77 symbols after the switch in the same block lie before the picture in the stream and take
  // effect after it.
  callbackLog() = CallbackLog{};
  AceStreamWriter stream;
  stream.lz77Block({kToPicture, {'A'}, {'B'}}).pictureStart(20, 1);
  for (const auto& line : lines) stream.pictureLine(line, {});
  stream.pictureEnd(AceStreamWriter::kModeLz77).lz77Block({{'C'}});
  EXPECT_EQ(test(stream.bytes(), pixels + "ABC"), ACE_OK);
  EXPECT_EQ(callbackLog().data, pixels + "ABC");
}

TEST_F(PictureEntries, DamagedPictureDataAreRefused) {
  const Lines lines = image(12, 3, [](std::size_t x, std::size_t y) { return uint8_t(x * 9 + y); });
  const std::string pixels = joined(lines);
  const auto start = [](uint32_t width, uint32_t planes) {
    AceStreamWriter stream;
    stream.lz77Block({kToPicture}).pictureStart(width, planes);
    return stream;
  };
  struct Case {
    const char* name;
    std::string stream;
  };
  const Case cases[] = {
      {"plane predictor 3", pictureStream(lines, 3, {1, 3}).bytes()},
      {"no width", start(0, 1).bytes()},
      {"no planes", start(12, 0).bytes()},
      {"more planes than bytes in a line", start(2, 3).bytes()},
      {"cut short", pictureStream(lines, 1, {}).bytes().substr(0, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(test(c.stream, pixels), ACE_CRC_ERROR);
  }
}

}  // namespace
}  // namespace zud::test
