// How the ZIP run meets damaged entries and failing outputs: what is reported, what is written, and
// that one entry's failure leaves the next entries alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/Err_msgs.h"
#include "engine/Zudbase_MemoryStream.h"
#include "engine/Zudunzip.h"
#include "tests/engine/RunHarness.h"
#include "tests/support/ZipBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/DeflatedZipEntry.h"

namespace zud::test {
namespace {

using namespace Err_msgs;

// Overwrites the 32-bit field at `offset` of the central header of entry `index`.
void patchCentral(std::string& archive, int index, std::size_t offset, uint32_t value) {
  std::size_t at = archive.find(std::string("PK\1\2", 4));
  for (int i = 0; i < index; ++i) at = archive.find(std::string("PK\1\2", 4), at + 4);
  std::string field;
  putLE32(field, value);
  archive.replace(at + offset, 4, field);
}

constexpr std::size_t kCentralLocalOffset = 42;

ZipEntry withMethod(const std::string& name, const std::string& data, uint16_t method, uint32_t usize) {
  ZipEntry e;
  e.name = name;
  e.data = data;
  e.method = method;
  e.usize = usize;
  e.crc = 0x12345678;
  return e;
}

struct DamageCase {
  const char* title;
  std::function<std::string(std::string)> damage;
  std::vector<int32_t> errors;
  int32_t begun;
};

// The first of three entries is damaged; the other two always come out whole.
TEST(ZipDamage, OneBadEntryEndsOnlyItself) {
  const DamageCase cases[] = {
      {"local offset at bytes without a signature",
       [](std::string a) {
         patchCentral(a, 0, kCentralLocalOffset, 3);
         return a;
       },
       {InconsistentLocalHeader},
       2},
      {"local offset where only part of a header is left",
       [](std::string a) {
         patchCentral(a, 0, kCentralLocalOffset, static_cast<uint32_t>(a.size() - 10));
         return a;
       },
       {InconsistentLocalHeader},
       2},
      {"local offset beyond the file",
       [](std::string a) {
         patchCentral(a, 0, kCentralLocalOffset, 0x7FFFFFF0);
         return a;
       },
       {InconsistentLocalHeader},
       2},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.title);
    TempDir dir;
    const std::string archive = dir.write(
        "a.zip",
        c.damage(ZipBuilder().add("first.txt", "one").add("second.txt", "two").add(deflatedEntry("third.txt", "three")).build()));
    const RunLog log = extractAll<TUnZIP>(archive, dir.file("out"));
    EXPECT_EQ(log.errorIds(), c.errors);
    EXPECT_EQ(log.errors.front().fn, "");
    EXPECT_EQ(log.result, c.begun);
    EXPECT_EQ(log.passed(), 2);
    EXPECT_EQ(readFile(dir.file("out/third.txt")), "three");
  }
}

TEST(ZipDamage, UnsupportedMethodFailsItsEntryOnly) {
  TempDir dir;
  const std::string archive = dir.write(
      "a.zip", ZipBuilder().add(withMethod("seven.bin", "xxxx", 7, 4)).add("next.txt", "next").build());
  for (bool withOnEnd : {true, false}) {
    SCOPED_TRACE(withOnEnd);
    RunLog log;
    TUnZIP zip(nullptr);
    prepare(zip, log, archive, dir.file(withOnEnd ? "a" : "b"));
    if (!withOnEnd) zip.OnEnd = nullptr;
    EXPECT_EQ(zip.Extract(), 2);
    if (withOnEnd) {
      EXPECT_EQ(log.errorIds(), std::vector<int32_t>{UnsupportedCompressionMethod});
      ASSERT_EQ(log.ends.size(), 2u);
      EXPECT_FALSE(log.ends[0].crcPass);
      EXPECT_TRUE(log.ends[1].crcPass);
    } else {
      EXPECT_EQ(log.errorIds(), (std::vector<int32_t>{UnsupportedCompressionMethod, CrcCheckFailed}));
      EXPECT_EQ(log.errors[1].fn, "seven.bin");
    }
    EXPECT_EQ(readFile(dir.file(withOnEnd ? "a/next.txt" : "b/next.txt")), "next");
  }
}

TEST(ZipDamage, OutputThatCannotBeOpenedFailsItsEntryOnly) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "out" / "blocked.txt");
  const std::string archive = dir.write("a.zip", ZipBuilder().add("blocked.txt", "b").add("free.txt", "f").build());
  const RunLog log = extractAll<TUnZIP>(archive, dir.file("out"));
  EXPECT_EQ(log.errorIds(), std::vector<int32_t>{ErrorOpeningFile});
  EXPECT_EQ(log.result, 2);
  ASSERT_EQ(log.ends.size(), 2u);
  EXPECT_FALSE(log.ends[0].crcPass);
  EXPECT_EQ(readFile(dir.file("out/free.txt")), "f");
}

// Declared sizes that do not fit the data must not let an entry write more than it declares, nor copy
// bytes of the entry behind it.
TEST(ZipDamage, OutputStaysWithinTheEntry) {
  TempDir dir;
  ZipEntry longStored;
  longStored.name = "stored.bin";
  longStored.data = "ten bytes!";
  longStored.usize = 5000;
  longStored.crc = 1;
  const std::string big(100000, 'z');
  ZipEntry bomb = deflatedEntry("bomb.bin", big);
  bomb.usize = 1000;
  const std::string archive = dir.write(
      "a.zip", ZipBuilder().add(longStored).add("neighbour.txt", std::string(6000, 'n')).add(bomb).build());
  const RunLog log = extractAll<TUnZIP>(archive, dir.file("out"));
  EXPECT_EQ(log.errorIds(), std::vector<int32_t>{BadBlock});
  // The failed entries leave no file; what their decoding wrote shows in a memory output.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out" / "stored.bin"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out" / "bomb.bin"));
  ASSERT_EQ(log.ends.size(), 3u);
  EXPECT_FALSE(log.ends[0].crcPass);
  EXPECT_TRUE(log.ends[1].crcPass);
  EXPECT_FALSE(log.ends[2].crcPass);

  TUnZIP zip(nullptr);
  RunLog memoryLog;
  prepare(zip, memoryLog, archive, dir.file("out"));
  TDecompMemoryStream stream;
  ASSERT_EQ(zip.ExtractToMemoryStream(&stream), 3);
  ASSERT_EQ(stream.HeaderCount(), 3);
  EXPECT_EQ(stream.GetFileOffset(1) - stream.GetFileOffset(0), 10);
  EXPECT_EQ(stream.GetFileOffset(2) - stream.GetFileOffset(1), 6000);
  EXPECT_LE(stream.Size() - stream.GetFileOffset(2), 1000);
}

TEST(ZipDamage, DamagedOrCutDataFailTheirEntry) {
  TempDir dir;
  std::string bytes = ZipBuilder().add("a.txt", "alpha").add(deflatedEntry("b.bin", std::string(50000, 'q') + "end")).build();
  // The central directory stays whole; the second entry's data lose their end.
  const std::size_t central = bytes.find(std::string("PK\1\2", 4));
  std::string cut = bytes.substr(0, central - 20) + std::string(20, '\0') + bytes.substr(central);
  const RunLog log = extractAll<TUnZIP>(dir.write("a.zip", cut), dir.file("out"));
  ASSERT_EQ(log.ends.size(), 2u);
  EXPECT_TRUE(log.ends[0].crcPass);
  EXPECT_FALSE(log.ends[1].crcPass);

  // Cut inside the second entry's data: the local walk lists it, its data end early.
  const std::size_t second = bytes.find(std::string("PK\3\4", 4), 4);
  const RunLog cutLog = extractAll<TUnZIP>(dir.write("cut.zip", bytes.substr(0, second + 60)), dir.file("cut"));
  ASSERT_EQ(cutLog.ends.size(), 2u);
  EXPECT_TRUE(cutLog.ends[0].crcPass);
  EXPECT_FALSE(cutLog.ends[1].crcPass);
}

}  // namespace
}  // namespace zud::test
