// The byte lanes of the sound modes on streams from the test-side encoder: each lane's bytes go to
// the channel its layout gives them, so bytes that are constant per lane cost a run of zero errors in
// every channel; a layout read wrongly mixes the channels and the bytes come out wrong. (The 16-bit
// mode on real data: the shared fixtures.)
#include "tests/platform/unace/UnaceTestBase.h"
#include "tests/support/AceStreamWriter.h"
#include "tests/support/AceWriter.h"

namespace zud::test {
namespace {

using UnaceSound = UnaceTest;

TEST_F(UnaceSound, EveryLayoutSendsEachLaneToItsChannel) {
  struct Case {
    const char* name;
    unsigned mode;
    std::array<uint8_t, 4> lanes;  // a byte per lane, repeated; equal where the lanes share a channel
  };
  const Case cases[] = {
      {"8-bit: one channel", AceStreamWriter::kModeSound8, {0x61, 0x61, 0x61, 0x61}},
      {"16-bit: low and high bytes", AceStreamWriter::kModeSound16, {0x10, 0xF0, 0x10, 0xF0}},
      {"32-bit, first layout: the low bytes share a channel", AceStreamWriter::kModeSound32A, {0x22, 0x90, 0x22, 0x05}},
      {"32-bit, second layout: the high bytes share a channel", AceStreamWriter::kModeSound32B, {0x90, 0x22, 0x05, 0x22}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 600; ++i) bytes.push_back(c.lanes[i % 4]);
    const std::string expected(bytes.begin(), bytes.end());
    AceStreamWriter stream;
    stream.sound(c.mode, bytes);
    AceWriter ace;
    ace.file({.name = "sound.raw", .data = stream.bytes(), .origSize = expected.size(),
              .crc = AceWriter::aceCrc(expected), .method = 2});
    ace.save(path("s.ace"));
    callbackLog() = CallbackLog{};
    OpenedArchive archive(path("s.ace"));
    AceHeaderData header{};
    ASSERT_EQ(UnaceLibrary().ACEReadHeader(archive.handle(), &header), ACE_OK);
    EXPECT_EQ(UnaceLibrary().ACEProcessFile(archive.handle(), ACE_TEST, nullptr), ACE_OK);
    EXPECT_EQ(callbackLog().data, expected);
  }
}

}  // namespace
}  // namespace zud::test
