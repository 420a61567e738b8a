#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Err_msgs.h"
#include "engine/Zudbase_MemoryStream.h"
#include "engine/Zudcrypt.h"
#include "platform/rtl/FileRoutines.h"
#include "tests/engine/ScriptedExtractor.h"

namespace zud {
namespace {

using test::TScriptedExtractor;

std::string bytesOf(rtl::TMemoryStream& s) { return std::string(reinterpret_cast<const char*>(s.Memory()), s.Size()); }

// A stream that takes at most `room` bytes in all.
class ShortStream : public rtl::TMemoryStream {
 public:
  explicit ShortStream(int64_t room) : room_(room) {}
  int64_t Write(const void* buffer, int64_t count) override {
    int64_t n = std::min(count, room_);
    room_ -= n;
    return TMemoryStream::Write(buffer, n);
  }

 private:
  int64_t room_;
};

TEST(ReadChannel, ReadsWhatIsLeftAndChecksumsAndDecryptsOnlyThat) {
  test::TempDir dir;
  const std::string contents = "0123456789";
  TScriptedExtractor x(nullptr);
  x.ForceArcType(atZip);
  rtl::TFileRec in;
  rtl::AssignFile(in, dir.write("in.bin", contents));
  rtl::Reset(in);

  char buf[32768];
  Crc32Val = 0x1234;
  EXPECT_EQ(x.ReadProc(in, nullptr, buf, true, 32, 0, dtData), 0);
  EXPECT_EQ(Crc32Val, 0x1234u);

  seed_keys("pw");
  EXPECT_EQ(x.ReadProc(in, nullptr, buf, true, 32, sizeof buf, dtData), 10);
  std::string expected = contents;
  seed_keys("pw");
  zdecode_buf(reinterpret_cast<uint8_t*>(expected.data()), 10);
  const auto keysAfterTen = key;
  EXPECT_EQ(std::string(buf, 10), expected);
  uint32_t crc = 0x1234;
  crc32_buf(expected.data(), 10, crc);
  EXPECT_EQ(Crc32Val, crc);
  seed_keys("pw");
  x.ReadProc(in, nullptr, buf, true, 32, 0, dtData);
  EXPECT_EQ(x.ReadProc(in, nullptr, buf, true, 32, 1, dtData), 0);  // at the end: nothing read, keys unchanged
  EXPECT_NE(key, keysAfterTen);
}

TEST(ReadChannel, EachArchiveTypeDecryptsByItsOwnScheme) {
  const std::string plain = "hello";
  struct Case {
    TArcType type;
    bool decrypt;
    const char* scheme;  // "zip", "arj" or "none"
  } cases[] = {{atZip, true, "zip"},   {atZipExe, true, "zip"}, {atZipMV, true, "zip"}, {atJar, true, "zip"},
               {atBh, true, "zip"},    {atArj, true, "arj"},    {atArjExe, true, "arj"}, {atRar, true, "none"},
               {atZip, false, "none"}, {atArj, false, "none"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " " << c.decrypt);
    TScriptedExtractor x(nullptr);
    x.ForceArcType(c.type);
    x.InputMethod = faUserStream;
    rtl::TMemoryStream in;
    in.Write(plain.data(), static_cast<int64_t>(plain.size()));
    in.SetPosition(0);
    x.UserStream = &in;
    x.CurrentPassword = "ab";
    seed_keys("k");
    rtl::TFileRec none;
    char buf[8] = {};
    ASSERT_EQ(x.ReadProc(none, nullptr, buf, c.decrypt, 0, 5, dtData), 5);
    std::string expected = plain;
    if (std::string(c.scheme) == "zip") {
      seed_keys("k");
      zdecode_buf(reinterpret_cast<uint8_t*>(expected.data()), 5);
    }
    if (std::string(c.scheme) == "arj") {
      for (std::size_t i = 0; i < expected.size(); ++i) expected[i] ^= "ab"[i % 2];
    }
    EXPECT_EQ(std::string(buf, 5), expected);
  }
}

TEST(ReadChannel, AStreamReadErrorGivesMinusOne) {
  test::TempDir dir;
  rtl::TFileStream writeOnly(dir.file("w"), rtl::fmCreate);
  TScriptedExtractor x(nullptr);
  x.InputMethod = faFileStream;
  rtl::TFileRec none;
  char buf[4];
  ::zud::rtl::FileClose(writeOnly.Handle());  // reads on the stream now fail
  EXPECT_EQ(x.ReadProc(none, &writeOnly, buf, false, 0, 4, dtData), -1);
}

TEST(WriteChannel, TextModeTurnsLoneLineFeedsIntoCrLf) {
  struct Case {
    const char* what;
    std::vector<std::string> blocks;
    std::string written;
  } cases[] = {
      {"letter, LF, letter", {"a\nb"}, "a\r\nb"},
      {"CR LF pairs pass", {"a\r\nb\r\n"}, "a\r\nb\r\n"},
      {"LF first and last, twice", {"\n\nx\n"}, "\r\n\r\nx\r\n"},
      {"CR ends one block, LF begins the next", {"a\r", "\nb"}, "a\r\r\nb"},
      {"no line feeds", {"plain"}, "plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TScriptedExtractor x(nullptr);
    x.TextMode = true;
    x.OutputMethod = faUserStream;
    rtl::TMemoryStream out;
    x.UserStream = &out;
    rtl::TFileRec none;
    std::string all;
    Crc32Val = CRC_MASK;
    for (const std::string& b : c.blocks) {
      EXPECT_EQ(x.WriteData(none, b.data(), nullptr, 32, static_cast<int32_t>(b.size()), dtData),
                static_cast<int32_t>(b.size()));
      all += b;
    }
    EXPECT_EQ(bytesOf(out), c.written);
    EXPECT_EQ(Crc32Val ^ CRC_MASK, rtl::crc32(all.data(), all.size()));  // over the input, not the output
  }
}

TEST(WriteChannel, APartialWriteRaisesWithoutAnErrorReport) {
  struct Case {
    bool textMode;
    int64_t room;
  } cases[] = {{false, 3}, {true, 1}, {true, 2}, {true, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.textMode << " " << c.room);
    TScriptedExtractor x(nullptr);
    int reports = 0;
    x.OnError = [&](rtl::TObject*, const std::string&, const std::string&, const std::string&, int32_t) { ++reports; };
    x.TextMode = c.textMode;
    x.OutputMethod = faUserStream;
    ShortStream out(c.room);
    x.UserStream = &out;
    rtl::TFileRec none;
    try {
      x.WriteData(none, "ab\ncd", nullptr, 0, 5, dtData);
      ADD_FAILURE() << "no exception";
    } catch (const E_RAISE& e) {
      EXPECT_EQ(e.Message(), "Error writing to file");
    }
    EXPECT_EQ(reports, 0);
  }
}

TEST(WriteChannel, DiscardingOutputsCountEveryByteAndPointerTakesNone) {
  for (TFileAccessMethod method : {faNul, faSearch, faVerify}) {
    TScriptedExtractor x(nullptr);
    x.OutputMethod = method;
    rtl::TFileRec none;
    Crc32Val = CRC_MASK;
    EXPECT_EQ(x.WriteData(none, "abc", nullptr, 32, 3, dtData), 3);
    EXPECT_EQ(Crc32Val ^ CRC_MASK, rtl::crc32("abc", 3));
    EXPECT_TRUE(x.Open_OutFile(none, "name", "name"));
    EXPECT_TRUE(x.Close_OutFile(none, nullptr));
  }
  TScriptedExtractor x(nullptr);
  x.OutputMethod = faPointer;
  rtl::TFileRec none;
  EXPECT_THROW(x.WriteData(none, "abc", nullptr, 32, 3, dtData), E_RAISE);
  EXPECT_FALSE(x.Open_OutFile(none, "name", "name"));
}

TEST(WriteChannel, StoredDataAreDecryptedOnlyAsEntryDataOfTheZipFamily) {
  struct Case {
    TArcType type;
    bool decrypt;
    TDataType dataType;
    bool decrypted;
  } cases[] = {{atZip, true, dtData, true},    {atZipMV, true, dtData, true},  {atBhExe, true, dtData, true},
               {atZip, true, dtHeader, false}, {atZip, false, dtData, false}, {atArj, true, dtData, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " " << c.decrypt << " " << c.dataType);
    TScriptedExtractor x(nullptr);
    x.ForceArcType(c.type);
    x.OutputMethod = faUserStream;
    rtl::TMemoryStream out;
    x.UserStream = &out;
    rtl::TFileRec none;
    std::string data = "secret";
    seed_keys("k");
    x.ExtractWriteProc(none, nullptr, data.data(), c.decrypt, 0, 6, c.dataType);
    std::string expected = "secret";
    if (c.decrypted) {
      seed_keys("k");
      zdecode_buf(reinterpret_cast<uint8_t*>(expected.data()), 6);
    }
    EXPECT_EQ(bytesOf(out), expected);
  }
}

TEST(WriteChannel, CompressWriteEncryptsWhatDecryptionRestores) {
  TScriptedExtractor x(nullptr);
  x.ForceArcType(atZip);
  x.OutputMethod = faUserStream;
  rtl::TMemoryStream out;
  x.UserStream = &out;
  rtl::TFileRec none;
  std::string data = "plain text";
  seed_keys("k");
  x.CompressWriteProc(none, nullptr, data.data(), true, 0, 10, dtData);
  std::string cipher = bytesOf(out);
  EXPECT_NE(cipher, "plain text");
  seed_keys("k");
  zdecode_buf(reinterpret_cast<uint8_t*>(cipher.data()), 10);
  EXPECT_EQ(cipher, "plain text");
}

TEST(OutputOpening, FileOutputs) {
  test::TempDir dir;
  TScriptedExtractor x(nullptr);
  x.SetExtractDir(dir.dirWithSlash());
  rtl::TFileRec f;

  std::string readOnly = dir.write("ro.txt", "old");
  ASSERT_EQ(rtl::FileSetAttr(readOnly, rtl::faReadOnly), 0);
  ASSERT_TRUE(x.Open_OutFile(f, readOnly, "ro.txt"));
  x.OutputMethod = faFile;
  x.WriteData(f, "new", nullptr, 0, 3, dtData);
  EXPECT_TRUE(x.Close_OutFile(f, nullptr));
  EXPECT_EQ(test::readFile(readOnly), "old");  // until the entry is judged whole
  EXPECT_TRUE(x.SettleOutputFile(true));
  EXPECT_EQ(test::readFile(readOnly), "new");

  EXPECT_TRUE(x.Open_OutFile(f, dir.file("made/on/the/way.txt"), "way.txt"));
  EXPECT_TRUE(x.SettleOutputFile(true));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("made/on/the/way.txt")));

  dir.write("blocker", "a file where a directory should be");
  std::filesystem::create_directory(dir.file("adir"));
  for (const std::string& bad : {dir.file("blocker/x.txt"), dir.file("adir"), std::string()}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(x.Open_OutFile(f, bad, "x"));
  }

  // A path that climbs out of the target, e.g. from a rename handler, is refused.
  x.SetExtractDir(dir.file("target"));
  EXPECT_FALSE(x.Open_OutFile(f, dir.file("target/../outside.txt"), "outside.txt"));
  EXPECT_FALSE(x.Open_OutFile(f, dir.file("blocker/x.txt"), "x.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("outside.txt")));
}

TEST(OutputOpening, FileStreamOutputIsATemporaryFileFreedOnClose) {
  TScriptedExtractor x(nullptr);
  x.OutputMethod = faFileStream;
  rtl::TFileRec none;
  ASSERT_TRUE(x.Open_OutFile(none, "entry.txt", "entry.txt"));
  ASSERT_TRUE(x.TempStream);
  const std::string temp = x.TempStream->FileName();
  EXPECT_EQ(x.WriteData(none, "data", nullptr, 0, 4, dtData), 4);
  EXPECT_EQ(test::readFile(temp), "data");
  EXPECT_TRUE(x.Close_OutFile(none, x.TempStream.get()));
  EXPECT_FALSE(x.TempStream);
  EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST(OutputOpening, MemoryEntriesFollowEachOther) {
  test::ScriptedRun run{{"first.bin", std::string(100, '1')}, {"second.bin", std::string(50, '2')}};
  TDecompMemoryStream stream;
  EXPECT_EQ(run.x.ExtractToMemoryStream(&stream), 2);
  EXPECT_EQ(stream.Size(), 150);
  EXPECT_EQ(stream.Position(), 0);
  ASSERT_EQ(stream.HeaderCount(), 2);
  EXPECT_EQ(stream.GetFileOffset(0), 0);
  EXPECT_EQ(stream.GetFileSize(0), 100u);
  EXPECT_EQ(stream.GetFileName(0), "first.bin");
  EXPECT_EQ(stream.GetFileOffset(1), 100);
  EXPECT_EQ(stream.GetFileSize(1), 50u);
  EXPECT_EQ(stream.GetFileName(1), "second.bin");
  EXPECT_FALSE(std::filesystem::exists(run.outDir));
}

}  // namespace
}  // namespace zud
