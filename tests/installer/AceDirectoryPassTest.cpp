// The ACE directory pass: directory entries read from the block headers become directories below the
// target, and nothing else does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "installer/Main_AceDirs.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

namespace zud::test {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kDirectory = 0x10;
constexpr uint32_t kArchiveFile = 0x20;

void PutWord(std::string& s, uint32_t v) { s += {char(v & 0xFF), char(v >> 8 & 0xFF)}; }
void PutDword(std::string& s, uint32_t v) {
  PutWord(s, v & 0xFFFF);
  PutWord(s, v >> 16);
}

// A block: CRC (not checked), HEAD_SIZE over what follows it, type, flags, then the rest of the header.
std::string Block(uint8_t type, uint16_t flags, const std::string& rest) {
  std::string b;
  PutWord(b, 0);
  PutWord(b, static_cast<uint32_t>(3 + rest.size()));
  b += char(type);
  PutWord(b, flags);
  return b + rest;
}

std::string MainHeader() { return Block(0, 0, "**ACE**" + std::string(16, '\0') + '\0'); }

std::string Entry(const std::string& name, uint32_t attr, const std::string& data = "") {
  std::string rest;
  PutDword(rest, static_cast<uint32_t>(data.size()));  // PACK_SIZE
  PutDword(rest, static_cast<uint32_t>(data.size()));  // ORIG_SIZE
  PutDword(rest, 0);     // FTIME
  PutDword(rest, attr);  // ATTR
  rest.resize(26);       // CRC32, TECH_INFO, RESERVED
  PutWord(rest, static_cast<uint32_t>(name.size()));
  return Block(1, 0x0001, rest + name) + data;
}

std::string Recovery(const std::string& data) {
  std::string rest;
  PutDword(rest, static_cast<uint32_t>(data.size()));
  rest += std::string(24, 'R');
  return Block(2, 0x0001, rest) + data;
}

class AceDirectoryPass : public ::testing::Test {
 protected:
  // The pass over an archive of the given blocks, into a target below the temporary directory.
  void Run(const std::string& archiveBytes) {
    fs::create_directories(target());
    installer::CreateAceDirectoriesBelow(target().string() + "/", temp.write("in/release.ace", archiveBytes));
  }
  fs::path target() const { return temp.path() / "a/b/c/d/e/f/g/h/i/j/k/target"; }
  bool Made(const std::string& dir) const { return fs::is_directory(target() / dir); }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(target()))
      names.push_back(fs::relative(e.path(), target()).generic_string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir temp;
};

TEST_F(AceDirectoryPass, CreatesRecordedDirectoriesInArchiveOrderIncludingEmptyOnes) {
  Run(MainHeader() + Entry("DOCS", kDirectory) + Entry("DOCS\\README.TXT", kArchiveFile, "hello") +
      Entry("DOCS\\EMPTY", kDirectory) + Entry("DOCS/UNIX", kDirectory));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"DOCS", "DOCS/EMPTY", "DOCS/UNIX"}));
}

TEST_F(AceDirectoryPass, ChildBeforeItsParentIsNotCreatedExistingDirectoryIsKept) {
  fs::create_directories(target() / "KEEP");
  temp.write("a/b/c/d/e/f/g/h/i/j/k/target/KEEP/file", "x");
  Run(MainHeader() + Entry("DOCS\\EMPTY", kDirectory) + Entry("KEEP", kDirectory) + Entry("NEXT", kDirectory));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"KEEP", "KEEP/file", "NEXT"}));
}

TEST_F(AceDirectoryPass, NamesThatWouldLeaveTheTargetAreSkippedAndTheWalkGoesOn) {
  Run(MainHeader() + Entry("..\\OUT", kDirectory) + Entry("\\OUT", kDirectory) + Entry("/OUT", kDirectory) +
      Entry("C:\\OUT", kDirectory) + Entry("X\\..\\..\\OUT", kDirectory) + Entry("SAFE", kDirectory));
  EXPECT_EQ(Listing(), std::vector<std::string>{"SAFE"});
  EXPECT_FALSE(fs::exists(target().parent_path() / "OUT"));
}

TEST_F(AceDirectoryPass, SymbolicLinkInTheTargetIsNotFollowed) {
  fs::create_directories(temp.path() / "elsewhere");
  fs::create_directories(target());
  fs::create_directory_symlink(temp.path() / "elsewhere", target() / "LINK");
  Run(MainHeader() + Entry("LINK\\INSIDE", kDirectory) + Entry("LINK", kDirectory));
  EXPECT_TRUE(fs::is_empty(temp.path() / "elsewhere"));
}

// Links at and above the target are the user's: the directories are made in the directory reached.
TEST_F(AceDirectoryPass, ATargetReachedThroughALinkAboveItIsFollowed) {
  fs::create_directories(target());
  fs::create_directory_symlink(target().parent_path(), temp.path() / "linked");
  installer::CreateAceDirectoriesBelow((temp.path() / "linked/target/").string(),
                                       temp.write("in/release.ace", MainHeader() + Entry("DOCS", kDirectory)));
  EXPECT_EQ(Listing(), std::vector<std::string>{"DOCS"});
}

TEST_F(AceDirectoryPass, RecoveryRecordIsSkippedWithItsDataUnknownBlockIsStepped) {
  // The recovery data holds bytes that would read as a directory entry if the walk landed in them.
  Run(MainHeader() + Entry("FIRST", kDirectory) + Recovery(Entry("TRAP", kDirectory)) + Entry("AFTER", kDirectory) +
      Block(7, 0, "") + Entry("LAST", kDirectory));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"AFTER", "FIRST", "LAST"}));
}

TEST_F(AceDirectoryPass, DamagedOrForeignFilesCreateNothing) {
  const std::string good = MainHeader() + Entry("ONE", kDirectory) + Entry("TWO", kDirectory);
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> made;
  } cases[] = {
      {"cut in the second entry's name", good.substr(0, good.size() - 2), {"ONE"}},
      {"cut in the second block header", good.substr(0, good.size() - Entry("TWO", kDirectory).size() + 3), {"ONE"}},
      {"no signature", "Rar!\x1a\x07" + good.substr(6), {}},
      {"shorter than the signature", good.substr(0, 10), {}},
      {"a name longer than a name buffer", MainHeader() + Entry(std::string(600, 'N'), kArchiveFile) +
       Entry("TWO", kDirectory), {"TWO"}},
      {"a huge packed size", MainHeader() + Entry("ONE", kDirectory).replace(7, 4, "\xFF\xFF\xFF\xFF") +
                                 Entry("TWO", kDirectory), {"ONE"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(target());
    Run(c.bytes);
    EXPECT_EQ(Listing(), c.made);
  }
}

TEST_F(AceDirectoryPass, MissingFileCreatesNothing) {
  fs::create_directories(target());
  installer::CreateAceDirectoriesBelow(target().string() + "/", temp.file("absent.ace"));
  EXPECT_TRUE(Listing().empty());
}

TEST_F(AceDirectoryPass, RealArchiveGetsItsRecordedDirectories) {
  ZUD_REQUIRE_FIXTURE("ace/ZGFX2.ace");
  fs::create_directories(target());
  installer::CreateAceDirectoriesBelow(target().string() + "/", fixturePath("ace/ZGFX2.ace").string());
  for (const char* dir : {"ZGFX2", "ZGFX2/emptydir", "ZGFX2/extra", "ZGFX2/extra/sub", "ZGFX2/InGame", "ZGFX2/Map"})
    EXPECT_TRUE(Made(dir)) << dir;
}

TEST_F(AceDirectoryPass, TraversalFixturesWriteNothingOutsideTheTarget) {
  for (const char* name : {"ace/dirtraversal1.ace", "ace/dirtraversal2.ace"}) {
    ZUD_REQUIRE_FIXTURE(name);
    const bool existedBefore = fs::exists("/tmp/unace-dir-traversal");
    fs::create_directories(target());
    installer::CreateAceDirectoriesBelow(target().string() + "/", fixturePath(name).string());
    EXPECT_TRUE(Listing().empty()) << name;
    EXPECT_EQ(fs::exists("/tmp/unace-dir-traversal"), existedBefore) << name;
    for (const auto& e : fs::recursive_directory_iterator(temp.path()))
      EXPECT_TRUE(e.path().string().find("traversal") == std::string::npos) << e.path();
  }
}

}  // namespace
}  // namespace zud::test
