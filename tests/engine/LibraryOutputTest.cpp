// RAR and ACE entries on the disk, written by the libraries below the target the engine hands them:
// the shared table of output cases, a directory swapped for a link between entries, an exit from an
// event handler in the middle of an entry, and a file-size limit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/Zudloadlib.h"
#include "engine/Zudunace.h"
#include "engine/Zudunrar.h"
#include "tests/engine/RunHarness.h"
#include "tests/support/AceWriter.h"
#include "tests/support/OutputCases.h"
#include "tests/support/RarWriter.h"
#include "tests/support/TempDir.h"

namespace zud::test {
namespace {

namespace fs = std::filesystem;

struct StoredFile {
  std::string name;
  std::string data;
  bool damaged = false;
};

std::string RarArchive(const TempDir& dir, const std::vector<StoredFile>& files) {
  RarWriter writer;
  for (const StoredFile& f : files) {
    RarFileEntry e;
    e.name = f.name;
    e.packed = toBytes(f.data);
    if (f.damaged) e.fileCrc = 1;
    writer.file(e);
  }
  writer.end().save(dir.file("a.rar"));
  return dir.file("a.rar");
}

std::string AceArchive(const TempDir& dir, const std::vector<StoredFile>& files) {
  AceWriter writer;
  for (const StoredFile& f : files) {
    AceWriter::Entry e;
    e.name = f.name;
    e.data = f.data;
    if (f.damaged) e.crc = AceWriter::aceCrc(f.data) ^ 1;
    writer.file(e);
  }
  writer.save(dir.file("a.ace"));
  return dir.file("a.ace");
}

// One format as these tests drive it: how its archives are made and which extractor runs them.
struct Format {
  const char* name;
  std::string (*archive)(const TempDir&, const std::vector<StoredFile>&);
  std::function<std::unique_ptr<TUnBase>()> extractor;
  std::function<bool()> loaded;
};

const std::vector<Format>& Formats() {
  static const std::vector<Format> formats = {
      {"RAR", RarArchive, [] { return std::make_unique<TUnRAR>(nullptr); }, [] { return UnrarLibrary().Loaded; }},
      {"ACE", AceArchive, [] { return std::make_unique<TUnACE>(nullptr); }, [] { return UnaceLibrary().Loaded; }},
  };
  return formats;
}

class LibraryOutput : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    if (!GetParam().loaded()) GTEST_SKIP() << GetParam().name << " library is not beside the test executable";
  }
  RunLog Extract(const std::string& archive, const std::string& target,
                 const std::function<void(TUnBase&)>& adjust = {}) {
    RunLog log;
    std::unique_ptr<TUnBase> x = GetParam().extractor();
    prepare(*x, log, archive, target);
    if (adjust) adjust(*x);
    log.result = x->Extract();
    return log;
  }
};

TEST_P(LibraryOutput, HoldsToEveryOutputCase) {
  for (const OutputCase& c : OutputCases()) {
    OutputScene scene;
    c.prepare(scene);
    TempDir archives;
    Extract(GetParam().archive(archives, {{c.storedName, kEntryBytes, c.damaged}}), scene.targetDir());
    ExpectOutcome(c, scene);
  }
}

TEST_P(LibraryOutput, ADirectorySwappedForALinkBetweenEntriesSendsNothingOutside) {
  OutputScene scene;
  TempDir archives;
  const std::string archive = GetParam().archive(archives, {{"sub/a.txt", "a"}, {"sub/b.txt", "b"}});
  int begun = 0;
  Extract(archive, scene.targetDir(), [&](TUnBase& x) {
    x.OnBegin = [&](rtl::TObject*, const std::string&, int32_t, bool&) {
      if (++begun != 2) return;
      fs::rename(scene.target("sub"), scene.target("moved"));
      fs::create_directory_symlink(scene.outside(""), scene.target("sub"));
    };
  });
  EXPECT_TRUE(fs::is_empty(scene.outside("")));
  EXPECT_EQ(readFile(scene.target("moved/a.txt")), "a");
}

// Another process swaps the directory being written for a link to elsewhere, as fast as it can, while
// the run makes a directory below it for every entry: neither a file nor a directory reaches the link's
// target, however the timing falls.
TEST_P(LibraryOutput, ADirectorySwappedForALinkDuringTheRunSendsNothingOutside) {
  OutputScene scene;
  TempDir archives;
  std::vector<StoredFile> files;
  for (int i = 0; i < 1000; ++i) files.push_back({"sub/d" + std::to_string(i) + "/f.txt", "x"});
  const std::string archive = GetParam().archive(archives, files);
  {
    SwappingDirectory swapping(scene);
    Extract(archive, scene.targetDir(), [](TUnBase& x) {
      // The loop of these extractors ends at the first failed entry; every entry is to meet the swap.
      x.OnEnd = [](rtl::TObject*, const std::string&, bool) {};
    });
  }
  EXPECT_TRUE(fs::is_empty(scene.outside("")));
}

// Runs `body` in a child process and gives its wait status.
int InChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

// The installer ends the process from inside an event (a missing volume, Quit) while the library is in
// the middle of an entry: the normal exit removes the entry's temporary.
TEST_P(LibraryOutput, AnExitFromAHandlerInTheMiddleOfAnEntryLeavesNoTemporary) {
  OutputScene scene;
  TempDir archives;
  const std::string archive = GetParam().archive(archives, {{"big.bin", std::string(300000, 'b')}});
  const int status = InChild([&] {
    Extract(archive, scene.targetDir(), [](TUnBase& x) {
      x.OnProgress = [](rtl::TObject*, uint8_t byFile, uint8_t) {
        if (byFile > 0) std::exit(255);
      };
    });
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  EXPECT_TRUE(fs::is_empty(scene.target(""))) << directoryListing(scene.target(""))[0];
}

// Past a file-size limit the entry fails with a write error; the limit's signal does not end the run.
TEST_P(LibraryOutput, AFileSizeLimitFailsTheEntryNotTheProcess) {
  OutputScene scene;
  TempDir archives;
  const std::string archive = GetParam().archive(archives, {{"big.bin", std::string(200000, 'b')}});
  const int status = InChild([&] {
    const rlimit limit{65536, 65536};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const RunLog log = Extract(archive, scene.targetDir());
    return log.failed() == 1 && fs::is_empty(scene.target("")) ? 0 : 1;
  });
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, LibraryOutput, ::testing::ValuesIn(Formats()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zud::test
