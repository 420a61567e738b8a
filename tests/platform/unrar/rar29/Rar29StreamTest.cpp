// Hand-made RAR 2.9 LZ streams for what the fixtures do not show: each standard filter, a filter
// block across the end of the window, an unknown filter program, tables kept from the previous
// block, and matches reaching before the start of the data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/unrar/rar29/Rar29Decoder.h"
#include "tests/support/MemoryByteStreams.h"
#include "tests/support/MsbBitWriter.h"

namespace zud::rar29 {
namespace {

using zud::test::CollectingSink;
using zud::test::MemorySource;
using zud::test::MsbBitWriter;
using Bytes = std::vector<uint8_t>;

// Writes LZ data with plain codes: every main symbol takes 9 bits (its number), distance codes 6,
// low-distance and length codes 5.
class LzWriter {
  struct Continue {};
  explicit LzWriter(Continue) {}

 public:
  LzWriter() { tables(false); }

  // Data that go on with the tables of the entry before.
  static LzWriter continuing() { return LzWriter(Continue{}); }

  // A block header: the code-length code gives symbols 0..15 four bits each, so that every length
  // is sent as itself (added to the previous one when `keep`).
  LzWriter& tables(bool keep) {
    put(0, 1).put(keep ? 1 : 0, 1);
    for (unsigned i = 0; i < 16; ++i) put(4, 4);
    for (unsigned i = 0; i < 4; ++i) put(0, 4);
    const std::pair<unsigned, unsigned> runs[] = {{299, 9}, {60, 6}, {17, 5}, {28, 5}};
    for (auto [count, length] : runs)
      for (unsigned i = 0; i < count; ++i) put(keep ? 0 : length, 4);
    return *this;
  }
  LzWriter& literals(const Bytes& bytes) {
    for (uint8_t b : bytes) put(b, 9);
    return *this;
  }
  // 258 bytes at distance 1.
  LzWriter& longRepeat() { return put(298, 9).put(31, 5).put(0, 6); }
  // 2 bytes at distance 1 to 4.
  LzWriter& shortMatch(uint32_t distance) { return put(263, 9).put(distance - 1, 2); }
  // A filter record: `flags` (its high five bits) and the record's bytes.
  LzWriter& filter(uint8_t flags, const Bytes& record) {
    put(257, 9);
    if (record.size() <= 6) {
      put(flags | (record.size() - 1), 8);
    } else {
      put(flags | 6, 8).put(static_cast<uint32_t>(record.size() - 7), 8);
    }
    for (uint8_t b : record) put(b, 8);
    return *this;
  }
  // The end of the block with new tables after it, at the next byte boundary.
  LzWriter& newTables(bool keep) {
    put(256, 9).put(1, 1);
    while (bits_ % 8 != 0) put(0, 1);
    return tables(keep);
  }
  // The end of the entry's data; `newTables`: the next entry of a solid archive starts with tables.
  LzWriter& endOfFile(bool newTables) { return put(256, 9).put(0, 1).put(newTables ? 1 : 0, 1); }
  Bytes bytes() const { return out_.bytes(); }

 private:
  LzWriter& put(uint32_t value, unsigned count) {
    out_.put(value, count);
    bits_ += count;
    return *this;
  }
  MsbBitWriter out_;
  uint64_t bits_ = 0;
};

// The record of a filter: program 1 (new, its two bytes `program`), the block `start` bytes on and
// `length` long, registers r0 and r1.
Bytes filterRecord(uint32_t start, uint32_t length, uint32_t r0, uint32_t r1, const Bytes& program) {
  MsbBitWriter w;
  const auto number = [&w](uint32_t v) {
    if (v < 16) {
      w.put(0, 2).put(v, 4);
    } else if (v < 0x10000) {
      w.put(2, 2).put(v, 16);
    } else {
      w.put(3, 2).put(v >> 16, 16).put(v & 0xFFFF, 16);
    }
  };
  number(1);
  number(start);
  number(length);
  w.put(0x03, 7);
  number(r0);
  number(r1);
  number(static_cast<uint32_t>(program.size()));
  for (uint8_t b : program) w.put(b, 8);
  return w.bytes();
}
constexpr uint8_t kNewFilterFlags = 0x80 | 0x20 | 0x10;  // program number, block length, registers

// Stands in for the standard programs: a two-byte program {0x10 + type, 0x10 + type}.
std::optional<FilterType> recogniseByType(std::span<const uint8_t> code) {
  if (code.size() == 2 && code[1] >= 0x10 && code[1] <= 0x15) return FilterType(code[1] - 0x10);
  return std::nullopt;
}
Bytes programFor(FilterType type) {
  const uint8_t b = static_cast<uint8_t>(0x10 + static_cast<int>(type));
  return {b, b};
}

Status decode(Decoder& decoder, const Bytes& stream, uint64_t size, Bytes& out, bool solid = false,
              uint32_t dictionary = 4u << 20) {
  MemorySource source(stream);
  CollectingSink sink;
  const Status status = decoder.decode(source, size, dictionary, solid, sink);
  out = sink.bytes;
  return status;
}

struct FilterCase {
  const char* what;
  FilterType type;
  uint32_t r0, r1;
  Bytes block, expected;
  std::size_t prefix = 0;  // bytes before the block
};

// One Itanium bundle (template 0x10: a branch in slot 2, whose opcode 5 and 20-bit target 0x123 sit
// at bits 124 and 100) and the 6 bytes after it.
Bytes itaniumBundle(uint8_t targetLow) {
  Bytes b(22, 0);
  b[0] = 0x10;
  b[12] = targetLow;
  b[13] = 0x12;
  b[15] = 0x50;
  return b;
}

TEST(Rar29Filters, EachStandardFilterUndoesItsTransformOverItsBlock) {
  const FilterCase cases[] = {
      // Absolute targets become relative to the byte after the opcode (file position + 1); a negative
      // one that reaches before the file start, and one past 16 MiB, stay.
      {"x86 calls", FilterType::E8, 0, 0,
       {0xE8, 0x00, 0x01, 0x00, 0x00, 0x90, 0xE8, 0xFB, 0xFF, 0xFF, 0xFF, 0xE8, 0xF0, 0xFF, 0xFF, 0xFF, 0xE8,
        0x00, 0x00, 0x00, 0x02, 0xE9, 0x00, 0x01, 0x00, 0x00},
       {0xE8, 0xFF, 0x00, 0x00, 0x00, 0x90, 0xE8, 0xFB, 0xFF, 0xFF, 0x00, 0xE8, 0xF0, 0xFF, 0xFF, 0xFF, 0xE8,
        0x00, 0x00, 0x00, 0x02, 0xE9, 0x00, 0x01, 0x00, 0x00}},
      {"x86 calls and jumps", FilterType::E8E9, 0, 0,
       {0xE9, 0x00, 0x01, 0x00, 0x00, 0x90, 0x90, 0x90},
       {0xE9, 0xFF, 0x00, 0x00, 0x00, 0x90, 0x90, 0x90}},
      // Two channels stored one after the other, each as differences.
      {"delta", FilterType::Delta, 2, 0, {1, 2, 3, 4}, {0xFF, 0xFD, 0xFD, 0xF9}},
      // One row of two pixels: each plane from its left neighbour, then green added to red and blue.
      {"rgb", FilterType::Rgb, 6, 0, {1, 2, 3, 4, 5, 6}, {0xFC, 0xFD, 0xF8, 0xF6, 0xF9, 0xEE}},
      // The first byte is predicted as 0, the second from the first.
      {"audio", FilterType::Audio, 1, 0, {3, 2}, {0xFD, 0xFB}},
      // The block starts at file position 0x20, bundle 2: the target goes down by 2.
      {"itanium", FilterType::Itanium, 0, 0, itaniumBundle(0x30), itaniumBundle(0x10), 0x20},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes record = filterRecord(static_cast<uint32_t>(c.prefix), static_cast<uint32_t>(c.block.size()), c.r0,
                                      c.r1, programFor(c.type));
    const Bytes prefix(c.prefix, 'p');
    const Bytes stream =
        LzWriter().filter(kNewFilterFlags, record).literals(prefix).literals(c.block).literals({'z'}).bytes();
    Decoder decoder(recogniseByType);
    Bytes out;
    ASSERT_EQ(decode(decoder, stream, c.prefix + c.block.size() + 1, out), Status::Ok);
    Bytes expected = prefix;
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    expected.push_back('z');
    EXPECT_EQ(out, expected);
  }
}

TEST(Rar29Filters, BadParametersAreDamagedData) {
  const struct {
    const char* what;
    FilterType type;
    uint32_t r0, r1;
  } cases[] = {
      {"no delta channels", FilterType::Delta, 0, 0},
      {"more delta channels than the packer writes", FilterType::Delta, 1025, 0},
      {"an RGB row shorter than a pixel", FilterType::Rgb, 3, 0},
      {"an RGB byte offset past blue", FilterType::Rgb, 6, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes stream =
        LzWriter().filter(kNewFilterFlags, filterRecord(0, 6, c.r0, c.r1, programFor(c.type))).literals({1, 2, 3, 4, 5, 6}).bytes();
    Decoder decoder(recogniseByType);
    Bytes out;
    EXPECT_EQ(decode(decoder, stream, 6, out), Status::BadData);
  }
}

TEST(Rar29Filters, BlockAcrossTheEndOfTheWindowIsFilteredWhole) {
  // A 64 KiB dictionary gets the smallest window (1 MiB); the block starts 6 bytes before its end.
  constexpr uint32_t kStart = (1u << 20) - 6;
  LzWriter w;
  w.filter(kNewFilterFlags, filterRecord(kStart, 12, 1, 0, programFor(FilterType::Delta))).literals({'a'});
  uint32_t written = 1;
  for (; written + 258 <= kStart; written += 258) w.longRepeat();
  w.literals(Bytes(kStart - written, 'b')).literals(Bytes(12, 1));
  Decoder decoder(recogniseByType);
  Bytes out;
  ASSERT_EQ(decode(decoder, w.bytes(), kStart + 12, out, false, 64 * 1024), Status::Ok);
  const Bytes tail(out.begin() + kStart, out.end());
  EXPECT_EQ(tail, (Bytes{0xFF, 0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9, 0xF8, 0xF7, 0xF6, 0xF5, 0xF4}));
  EXPECT_EQ(out[kStart - 1], 'b');
}

TEST(Rar29Filters, UnknownProgramIsRefusedAndNothingRuns) {
  const Bytes stream =
      LzWriter().filter(kNewFilterFlags, filterRecord(0, 4, 0, 0, {0x07, 0x07})).literals({1, 2, 3, 4}).bytes();
  Decoder decoder;
  Bytes out;
  EXPECT_EQ(decode(decoder, stream, 4, out), Status::UnknownFilter);
  EXPECT_TRUE(out.empty());
}

TEST(Rar29Lz, NewTablesMayKeepThePreviousLengths) {
  const Bytes stream = LzWriter().literals({'a'}).newTables(true).literals({'b'}).newTables(false).literals({'c'}).bytes();
  Decoder decoder;
  Bytes out;
  ASSERT_EQ(decode(decoder, stream, 3, out), Status::Ok);
  EXPECT_EQ(out, (Bytes{'a', 'b', 'c'}));
}

// Each entry of a solid archive has data of its own; the end-of-file symbol says whether the next one
// starts with tables or goes on with the current ones, and the history runs on across entries.
TEST(Rar29Lz, SolidEntriesGoOnWithTheTablesOrReadNewOnes) {
  for (const bool newTables : {false, true}) {
    SCOPED_TRACE(newTables ? "new tables" : "tables kept");
    Decoder decoder;
    Bytes out;
    ASSERT_EQ(decode(decoder, LzWriter().literals({'a', 'b'}).endOfFile(newTables).bytes(), 2, out), Status::Ok);
    LzWriter second = newTables ? LzWriter() : LzWriter::continuing();
    ASSERT_EQ(decode(decoder, second.literals({'c'}).shortMatch(3).endOfFile(false).bytes(), 3, out, true),
              Status::Ok);
    EXPECT_EQ(out, (Bytes{'c', 'a', 'b'}));
  }
}

TEST(Rar29Lz, MatchBeforeTheStartOfTheDataIsDamagedNeverEarlierBytes) {
  Decoder decoder;
  Bytes out;
  ASSERT_EQ(decode(decoder, LzWriter().literals({'a', 'b', 'c'}).bytes(), 3, out), Status::Ok);
  // A new (non-solid) entry whose first match would reach into the previous one.
  EXPECT_EQ(decode(decoder, LzWriter().shortMatch(1).bytes(), 2, out), Status::BadData);
  EXPECT_TRUE(out.empty());
  // Within one entry: two bytes back from the second byte.
  EXPECT_EQ(decode(decoder, LzWriter().literals({'x'}).shortMatch(2).bytes(), 3, out), Status::BadData);
}

}  // namespace
}  // namespace zud::rar29
