// Hand-made RAR 2.0 streams for the codes the fixtures may not reach and for damaged data. The tables
// give every symbol of a table the same length, so a symbol's code is its number in that many bits:
// literals and controls 9 bits, distance codes 6, repeat-length codes 5, audio symbols 9.
#include <gtest/gtest.h>

#include <string>

#include "platform/unrar/rar20/Rar20Decoder.h"
#include "tests/support/MemoryByteStreams.h"
#include "tests/support/MsbBitWriter.h"
#include "tests/support/Rar20Tables.h"

namespace zud::rar20::test {
using zud::test::CollectingSink;
using zud::test::MemorySource;
namespace {

using zud::test::MsbBitWriter;
using zud::test::putRar20Tables;

constexpr unsigned kLiteralBits = 9;
constexpr unsigned kDistanceBits = 6;
constexpr unsigned kRepeatBits = 5;

std::vector<uint8_t> uniformLz(unsigned literalBits = kLiteralBits) {
  std::vector<uint8_t> lengths(298, static_cast<uint8_t>(literalBits));
  lengths.insert(lengths.end(), 48, kDistanceBits);
  lengths.insert(lengths.end(), 28, kRepeatBits);
  return lengths;
}

std::vector<uint8_t> uniformAudio(unsigned channels) { return std::vector<uint8_t>(257 * channels, 9); }

void putLiterals(MsbBitWriter& w, const std::string& text) {
  for (const char c : text) w.put(static_cast<uint8_t>(c), kLiteralBits);
}

struct Result {
  Status status;
  std::string text;
};

Result decodeOnce(Decoder& decoder, const std::vector<uint8_t>& packed, uint64_t unpackedSize,
                  bool solid = false, std::size_t piece = SIZE_MAX) {
  MemorySource source(packed, piece);
  CollectingSink sink;
  const Status status = decoder.decode(source, unpackedSize, solid, sink);
  EXPECT_LE(sink.bytes.size(), unpackedSize);
  return {status, std::string(sink.bytes.begin(), sink.bytes.end())};
}

Result decodeOnce(const std::vector<uint8_t>& packed, uint64_t unpackedSize) {
  Decoder decoder;
  return decodeOnce(decoder, packed, unpackedSize);
}

// Literals, a short distance, a length-and-distance match, the recent distances and the repeat of the
// last match; the comments show the output after each code.
MsbBitWriter everyLzCode() {
  MsbBitWriter w;
  putRar20Tables(w, uniformLz());
  putLiterals(w, "abcd");                        // abcd
  w.put(261, kLiteralBits).put(3, 2);            // short code 0 + 3: distance 4, "ab"
  w.put(270, kLiteralBits);                      // length 3
  w.put(4, kDistanceBits).put(1, 1);             // distance 4 + 1 + 1: "abc"
  w.put(258, kLiteralBits).put(0, kRepeatBits);  // second last distance (4), length 2: "ba"
  w.put(256, kLiteralBits);                      // last match again: "bc"
  w.put(259, kLiteralBits).put(3, kRepeatBits);  // third last distance (6), length 5
  return w;
}
const std::string kEveryLzCodeText = "abcdababcbabcbcbab";

TEST(Rar20Stream, EveryLzCodeGivesItsBytes) {
  const auto packed = everyLzCode().bytes();
  EXPECT_EQ(decodeOnce(packed, kEveryLzCodeText.size()).text, kEveryLzCodeText);
}

// The declared unpacked size ends the output, even inside a match.
TEST(Rar20Stream, OutputStopsAtTheDeclaredSize) {
  const auto packed = everyLzCode().bytes();
  for (const uint64_t size : {1u, 5u, 10u, 17u}) {
    const Result result = decodeOnce(packed, size);
    EXPECT_EQ(result.status, Status::Ok);
    EXPECT_EQ(result.text, kEveryLzCodeText.substr(0, size));
  }
}

// Within its first 32 bytes a channel's weights are still 0, so each byte is the channel's previous
// byte minus the symbol. Two channels take turns; the switch code then brings LZ tables whose lengths
// are sent as changes to the audio ones.
TEST(Rar20Stream, AudioChannelsTakeTurnsAndSwitchBackToLz) {
  MsbBitWriter w;
  const auto audio = uniformAudio(2);
  putRar20Tables(w, audio, 2);
  for (const unsigned error : {10u, 20u, 5u, 250u}) w.put(error, 9);
  w.put(256, 9);
  putRar20Tables(w, uniformLz(), 0, &audio);
  putLiterals(w, "z");
  const Result result = decodeOnce(w.bytes(), 5);
  ASSERT_EQ(result.status, Status::Ok);
  EXPECT_EQ(result.text, std::string("\xF6\xEC\xF1\xF2z"));
}

// New tables in the middle of the data: with the keep bit, lengths are changes to the previous ones
// (all 0 here keeps every code); without it they start from zero.
TEST(Rar20Stream, NewTablesKeepOrReplaceThePreviousLengths) {
  const auto lz = uniformLz();
  MsbBitWriter w;
  putRar20Tables(w, lz);
  putLiterals(w, "a");
  w.put(269, kLiteralBits);
  putRar20Tables(w, lz, 0, &lz);
  putLiterals(w, "b");
  w.put(269, kLiteralBits);
  putRar20Tables(w, uniformLz(10));
  w.put('c', 10);
  EXPECT_EQ(decodeOnce(w.bytes(), 3).text, "abc");
}

// An entry of a solid archive continues the window and the tables; tables sent after the last code
// of one entry serve the next, also when the source hands the data out a byte at a time.
TEST(Rar20Stream, SolidEntryContinuesWindowAndTables) {
  MsbBitWriter first;
  putRar20Tables(first, uniformLz());
  putLiterals(first, "ab");
  first.put(269, kLiteralBits);
  putRar20Tables(first, uniformLz(10));
  MsbBitWriter second;
  second.put('c', 10).put(261, 10).put(2, 2);  // distance 3: "ab"

  for (const std::size_t piece : {SIZE_MAX, std::size_t{1}}) {
    Decoder decoder;
    EXPECT_EQ(decodeOnce(decoder, first.bytes(), 2, false, piece).text, "ab");
    const Result result = decodeOnce(decoder, second.bytes(), 3, true, piece);
    EXPECT_EQ(result.status, Status::Ok);
    EXPECT_EQ(result.text, "cab");
  }
}

// Matches of 258 bytes at distance 3 after "abc", from tables where the longest length code is the
// single bit 0 and the distance code for 3 is the only one: a code stream of 7 bits per match, and
// zero bits past its end would go on giving matches.
MsbBitWriter longMatches(unsigned count) {
  std::vector<uint8_t> lengths(298 + 48 + 28, 0);
  lengths[297] = 1;
  lengths['a'] = 2;
  lengths['b'] = lengths['c'] = 3;
  lengths[298 + 2] = 1;
  MsbBitWriter w;
  putRar20Tables(w, lengths);
  w.put(0b10, 2).put(0b110, 3).put(0b111, 3);
  for (unsigned i = 0; i < count; ++i) w.put(0, 1).put(31, 5).put(0, 1);
  return w;
}

// More than the whole window of output: the window wraps and is flushed in blocks, in order.
TEST(Rar20Stream, OutputLargerThanTheWindowArrivesInOrder) {
  constexpr unsigned kMatches = 13000;
  const auto packed = longMatches(kMatches).bytes();
  const std::size_t size = 3 + 258 * std::size_t{kMatches};
  Decoder decoder;
  MemorySource source(packed);
  CollectingSink sink;
  ASSERT_EQ(decoder.decode(source, size, false, sink), Status::Ok);
  ASSERT_EQ(sink.bytes.size(), size);
  EXPECT_GT(sink.blocks, 1u);
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < size; ++i) wrong += sink.bytes[i] != "abc"[i % 3];
  EXPECT_EQ(wrong, 0u);
}

// A huge declared size over data that ends: decoding stops right after the end of the data, although
// the zero bits beyond it would decode as more matches.
TEST(Rar20Stream, DataEndingEarlyStopsAtOnce) {
  constexpr unsigned kMatches = 1000;
  const auto packed = longMatches(kMatches).bytes();
  Decoder decoder;
  MemorySource source(packed);
  CollectingSink sink;
  EXPECT_EQ(decoder.decode(source, uint64_t{1} << 40, false, sink), Status::BadData);
  EXPECT_LE(sink.bytes.size(), 3 + 258 * std::size_t{kMatches + 64});
}

// Damaged streams: each must give BadData, never more output than declared.
TEST(Rar20Stream, DamagedStreamsGiveBadData) {
  struct Case {
    const char* what;
    std::vector<uint8_t> packed;
    uint64_t size;
  };
  std::vector<Case> cases;
  {
    MsbBitWriter w;
    w.put(0, 2);
    for (unsigned i = 0; i < 19; ++i) w.put(i == 16 ? 1 : i < 16 ? 4 : 0, 4);
    cases.push_back({"code-length table with more codes than fit", w.bytes(), 4});
  }
  {
    MsbBitWriter w;
    w.put(0, 2);
    for (unsigned i = 0; i < 19; ++i) w.put(i == 16 ? 4 : i < 16 ? 5 : 0, 4);
    w.put(0, 4).put(0, 2);  // 0000 is the repeat code: there is no previous length yet
    cases.push_back({"repeat of a length at the first position", w.bytes(), 4});
  }
  {
    MsbBitWriter w;
    putRar20Tables(w, uniformLz());
    putLiterals(w, "a");
    w.put(261, kLiteralBits).put(3, 2);
    cases.push_back({"distance beyond the data decoded so far", w.bytes(), 4});
  }
  {
    MsbBitWriter w;
    putRar20Tables(w, uniformLz());
    w.put(300, kLiteralBits);
    cases.push_back({"code that the table does not assign", w.bytes(), 4});
  }
  {
    MsbBitWriter w;
    putRar20Tables(w, uniformLz());
    putLiterals(w, "abcd");
    cases.push_back({"data ending before the declared size", w.bytes(), 1000000});
    std::vector<uint8_t> half = w.bytes();
    half.resize(half.size() / 2);
    cases.push_back({"tables cut short", half, 4});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decodeOnce(c.packed, c.size).status, Status::BadData);
  }
}

}  // namespace
}  // namespace zud::rar20::test
