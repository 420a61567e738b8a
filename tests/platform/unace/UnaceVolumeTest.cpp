// Volumes: an entry continued at any byte, a boundary between entries, the volume callback's two modes
// and their answers, and the checks on each new volume.
#include <array>

#include "tests/platform/unace/UnaceTestBase.h"
#include "tests/support/AceWriter.h"

namespace zud::test {
namespace {

using UnaceVolumes = UnaceTest;
constexpr uint16_t kMulti = AceWriter::kMultiVolume;

class SplitArchive : public UnaceVolumes {
 protected:
  // "big" split after `cut` bytes into the second volume, then "small" there.
  void writeSplit(std::size_t cut, const std::string& continuedName = "big") {
    const std::string_view whole = content_;
    AceWriter(kMulti, 0)
        .file({.name = "big", .data = whole.substr(0, cut), .origSize = whole.size(),
               .crc = AceWriter::aceCrc(whole), .flags = AceWriter::kContinuedAfter})
        .save(path("v.ace"));
    AceWriter(kMulti, 1)
        .file({.name = continuedName, .data = whole.substr(cut), .origSize = whole.size(),
               .crc = AceWriter::aceCrc(whole), .flags = AceWriter::kContinuedBefore})
        .file({.name = "small", .data = "tail"})
        .save(path("v.c00"));
  }
  std::string content_ = std::string(1000, 'a') + std::string(1000, 'b');
};

TEST_F(SplitArchive, AnEntryContinuesAtAnyByte) {
  for (std::size_t cut : {std::size_t{1}, std::size_t{999}, std::size_t{1999}}) {
    SCOPED_TRACE(cut);
    writeSplit(cut);
    callbackLog() = CallbackLog{};
    OpenedArchive archive(path("v.ace"));
    const Walk w = walk(archive.handle(), ACE_TEST);
    EXPECT_EQ(w.names, (std::vector<std::string>{"big", "small"}));
    EXPECT_EQ(w.results, (std::vector<int>{ACE_OK, ACE_OK}));
    EXPECT_EQ(w.end, ACE_END_OF_ARCHIVE);
    EXPECT_EQ(callbackLog().data, content_ + "tail");
    ASSERT_EQ(callbackLog().volumeCalls.size(), 1u);
    EXPECT_EQ(callbackLog().volumeCalls[0], std::make_pair(path("v.c00").string(), int{ACE_VOL_NOTIFY}));
  }
}

// Each part's header carries the CRC of the data up to its own end; the last part's is the whole entry's.
TEST_F(SplitArchive, TheLastPartsCrcDecides) {
  const std::string_view whole = content_;
  const uint32_t wrong = AceWriter::aceCrc("something else");
  struct Case {
    const char* name;
    std::array<uint32_t, 3> crcs;
    int result;
  };
  const Case cases[] = {
      {"each part's CRC covers the data so far",
       {AceWriter::aceCrc(whole.substr(0, 600)), AceWriter::aceCrc(whole.substr(0, 1500)), AceWriter::aceCrc(whole)},
       ACE_OK},
      {"a wrong last CRC", {AceWriter::aceCrc(whole), AceWriter::aceCrc(whole), wrong}, ACE_CRC_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto part = [&](std::size_t from, std::size_t to, std::size_t index, uint16_t flags) {
      return AceWriter::Entry{.name = "big", .data = whole.substr(from, to - from), .origSize = whole.size(),
                              .crc = c.crcs[index], .flags = flags};
    };
    AceWriter(kMulti, 0).file(part(0, 600, 0, AceWriter::kContinuedAfter)).save(path("v.ace"));
    AceWriter(kMulti, 1)
        .file(part(600, 1500, 1, AceWriter::kContinuedBefore | AceWriter::kContinuedAfter))
        .save(path("v.c00"));
    AceWriter(kMulti, 2).file(part(1500, whole.size(), 2, AceWriter::kContinuedBefore)).save(path("v.c01"));
    for (const int operation : {ACE_TEST, ACE_EXTRACT}) {
      callbackLog() = CallbackLog{};
      OpenedArchive archive(path("v.ace"));
      const Walk w = walk(archive.handle(), operation);
      EXPECT_EQ(w.results, std::vector<int>{c.result});
      EXPECT_EQ(w.end, ACE_END_OF_ARCHIVE);
      EXPECT_EQ(callbackLog().data, content_);
      EXPECT_EQ(std::filesystem::exists(path("out-1")), operation == ACE_EXTRACT && c.result == ACE_OK);
      std::filesystem::remove(path("out-1"));
    }
  }
}

TEST_F(SplitArchive, SkippingASplitEntryStillCrossesTheVolume) {
  writeSplit(500);
  OpenedArchive archive(path("v.ace"));
  const Walk w = walk(archive.handle(), ACE_SKIP);
  EXPECT_EQ(w.names, (std::vector<std::string>{"big", "small"}));
  EXPECT_EQ(w.end, ACE_END_OF_ARCHIVE);
}

TEST_F(SplitArchive, AMissingVolumeIsAskedForUntilTheCallbackStops) {
  writeSplit(700);
  std::filesystem::rename(path("v.c00"), path("moved.c00"));
  int asked = 0;
  callbackLog().onVolume = [&](char*, int mode) { return mode == ACE_VOL_ASK && ++asked == 2 ? 0 : 1; };
  OpenedArchive archive(path("v.ace"));
  const Walk w = walk(archive.handle(), ACE_TEST);
  EXPECT_EQ(w.results.at(0), ACE_STOPPED);
  EXPECT_EQ(callbackLog().volumeCalls,
            (std::vector<std::pair<std::string, int>>{{path("v.c00").string(), ACE_VOL_ASK},
                                                      {path("v.c00").string(), ACE_VOL_ASK}}));
}

TEST_F(SplitArchive, ANameWrittenByTheCallbackIsOpened) {
  writeSplit(700);
  std::filesystem::rename(path("v.c00"), path("moved.c00"));
  const std::string moved = path("moved.c00").string();
  callbackLog().onVolume = [&](char* name, int mode) {
    if (mode == ACE_VOL_ASK) std::snprintf(name, ACE_VOLUME_NAME_SIZE, "%s", moved.c_str());
    return 1;
  };
  OpenedArchive archive(path("v.ace"));
  const Walk w = walk(archive.handle(), ACE_TEST);
  EXPECT_EQ(w.results, (std::vector<int>{ACE_OK, ACE_OK}));
  EXPECT_EQ(callbackLog().volumeCalls.back(), std::make_pair(moved, int{ACE_VOL_NOTIFY}));
}

TEST_F(SplitArchive, AnswerZeroToTheNotifyStops) {
  writeSplit(700);
  callbackLog().onVolume = [](char*, int) { return 0; };
  OpenedArchive archive(path("v.ace"));
  EXPECT_EQ(walk(archive.handle(), ACE_TEST).results.at(0), ACE_STOPPED);
}

TEST_F(SplitArchive, AContinuationUnderAnotherNameIsAnError) {
  writeSplit(700, "other");
  OpenedArchive archive(path("v.ace"));
  const Walk w = walk(archive.handle(), ACE_EXTRACT);
  EXPECT_NE(w.results.at(0), ACE_OK);
  EXPECT_FALSE(std::filesystem::exists(path("out-1")));
}

TEST_F(UnaceVolumes, AVolumeMayEndBetweenEntries) {
  AceWriter(kMulti, 0).file({.name = "first", .data = "1"}).save(path("B.ACE"));
  AceWriter(kMulti, 1).file({.name = "second", .data = "2"}).save(path("B.C00"));
  OpenedArchive archive(path("B.ACE"));
  const Walk w = walk(archive.handle(), ACE_TEST);
  EXPECT_EQ(w.names, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(w.end, ACE_END_OF_ARCHIVE);
  EXPECT_EQ(callbackLog().volumeCalls,
            (std::vector<std::pair<std::string, int>>{{path("B.C00").string(), ACE_VOL_NOTIFY}}));
}

TEST_F(UnaceVolumes, ANextVolumeWithTheWrongNumberIsAnError) {
  AceWriter(kMulti, 0).file({.name = "first", .data = "1"}).save(path("n.ace"));
  AceWriter(kMulti, 5).file({.name = "second", .data = "2"}).save(path("n.c00"));
  OpenedArchive archive(path("n.ace"));
  const Walk w = walk(archive.handle(), ACE_TEST);
  EXPECT_NE(w.end, ACE_OK);
  EXPECT_NE(w.end, ACE_END_OF_ARCHIVE);
}

}  // namespace
}  // namespace zud::test
