// The decompression memory stream: one header per entry over the entries' data.
#include <gtest/gtest.h>

#include <string>

#include "engine/Zudbase_MemoryStream.h"
#include "platform/rtl/Exceptions.h"

namespace zud {
namespace {

// Appends an entry the way an extraction does: header first, at the current position, then the data.
void addEntry(TDecompMemoryStream& stream, const std::string& name, const std::string& data) {
  TStreamHeader header;
  header.FileSize = static_cast<uint32_t>(data.size());
  header.FileOffset = stream.Position();
  header.FileName = name;
  EXPECT_TRUE(stream.ADDITEM(header));
  stream.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
}

TEST(MemoryStream, HeadersTellWhereEachEntryLies) {
  TDecompMemoryStream stream;
  addEntry(stream, "first.jpg", std::string(100, 'a'));
  addEntry(stream, "second.ini", std::string(50, 'b'));
  stream.SetPosition(0);
  EXPECT_EQ(stream.Size(), 150);
  ASSERT_EQ(stream.HeaderCount(), 2);
  EXPECT_EQ(stream.GetFileOffset(0), 0);
  EXPECT_EQ(stream.GetFileSize(0), 100u);
  EXPECT_EQ(stream.GetFileOffset(1), 100);
  EXPECT_EQ(stream.GetFileSize(1), 50u);
  EXPECT_EQ(stream.GetFileName(1), "second.ini");
  EXPECT_EQ(stream.Memory()[stream.GetFileOffset(1)], 'b');
}

TEST(MemoryStream, IndexOutsideTheHeadersIsAListError) {
  TDecompMemoryStream stream;
  addEntry(stream, "only", "x");
  for (int32_t index : {-1, 1, 1000}) {
    EXPECT_THROW(stream.GetFileOffset(index), rtl::EListError);
    EXPECT_THROW(stream.GetFileName(index), rtl::EListError);
  }
}

// Names are cut at 255 bytes, never inside a character.
TEST(MemoryStream, LongNamesAreCutTo255Bytes) {
  const std::string u = "\xC3\xBC", euro = "\xE2\x82\xAC";  // two and three bytes
  struct Case {
    std::string name, kept;
  } cases[] = {
      {std::string(300, 'n'), std::string(255, 'n')},
      {std::string(255, 'n'), std::string(255, 'n')},
      {std::string(254, 'n') + u + "tail", std::string(254, 'n')},
      {std::string(253, 'n') + u + "tail", std::string(253, 'n') + u},
      {std::string(253, 'n') + euro + "tail", std::string(253, 'n')},
      {std::string(252, 'n') + euro + "tail", std::string(252, 'n') + euro},
  };
  for (const Case& c : cases) {
    TDecompMemoryStream stream;
    addEntry(stream, c.name, "x");
    EXPECT_EQ(stream.GetFileName(0), c.kept) << c.name.size();
  }
}

TEST(MemoryStream, ClearListKeepsTheDataAndClearMemoryDropsBoth) {
  TDecompMemoryStream stream;
  addEntry(stream, "a", "abc");
  stream.ClearList();
  EXPECT_EQ(stream.HeaderCount(), 0);
  EXPECT_EQ(stream.Size(), 3);
  addEntry(stream, "b", "de");
  stream.ClearMemory();
  EXPECT_EQ(stream.HeaderCount(), 0);
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(stream.Position(), 0);
}

}  // namespace
}  // namespace zud
