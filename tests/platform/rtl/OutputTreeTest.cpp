// The disk writer: the shared table of output cases, the registry of live temporaries, a file-size
// limit, and paths of any depth.
#include "platform/rtl/OutputTree.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/rtl/LiveTemporaries.h"
#include "tests/support/OutputCases.h"

namespace zud::rtl {
namespace {

namespace fs = std::filesystem;
using test::OutputCase;
using test::OutputScene;

// Writes the case's entry as an extractor would: committed only when it came out whole.
void WriteEntry(const OutputCase& c, const OutputScene& scene) {
  std::unique_ptr<OutputTree> tree;
  ASSERT_EQ(OutputTree::open(scene.targetDir(), tree), 0);
  std::unique_ptr<OutputFile> file;
  if (tree->createFile(c.writerPath, file) != 0) return;  // refused: the table's checks say whether rightly
  ASSERT_EQ(file->write(test::kEntryBytes.data(), test::kEntryBytes.size()), 0);
  ASSERT_EQ(file->finish(std::time_t{1000000000}, false), 0);
  if (!c.damaged) {
    EXPECT_EQ(file->commit(), 0);
  }
}

// With unnamed files and, where a file system has none, with named temporaries.
TEST(OutputTree, HoldsToEveryOutputCase) {
  auto everyCase = [] {
    for (const OutputCase& c : test::OutputCases()) {
      if (c.writerPath.empty()) continue;
      OutputScene scene;
      c.prepare(scene);
      WriteEntry(c, scene);
      test::ExpectOutcome(c, scene);
    }
  };
  everyCase();
  test::InChildWithoutUnnamedFiles(everyCase);
}

TEST(OutputTree, RefusesPathsThatLeaveTheTarget) {
  test::TempDir dir;
  std::unique_ptr<OutputTree> tree;
  ASSERT_EQ(OutputTree::open(dir.path().string(), tree), 0);
  std::unique_ptr<OutputFile> file;
  for (const char* path : {"../x", "a/../../x", "/etc/x", "a/./x", "a/", "", "a/.."})
    EXPECT_NE(tree->createFile(path, file), 0) << path;
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// A directory swapped for a link to elsewhere after the run has used it: later files either go where
// the directory went (still below the target) or fail; none reaches the link's target.
TEST(OutputTree, ADirectorySwappedForALinkSendsNothingOutside) {
  test::OutputScene scene;
  std::unique_ptr<OutputTree> tree;
  ASSERT_EQ(OutputTree::open(scene.targetDir(), tree), 0);
  std::unique_ptr<OutputFile> first;
  ASSERT_EQ(tree->createFile("sub/a.txt", first), 0);
  ASSERT_EQ(first->commit(), 0);
  fs::rename(scene.target("sub"), scene.target("moved"));
  fs::create_directory_symlink(scene.outside(""), scene.target("sub"));

  std::unique_ptr<OutputFile> second;
  if (tree->createFile("sub/b.txt", second) == 0) {
    EXPECT_EQ(second->commit(), 0);
  }
  std::unique_ptr<OutputTree> fresh;
  ASSERT_EQ(OutputTree::open(scene.targetDir(), fresh), 0);
  std::unique_ptr<OutputFile> third;
  EXPECT_NE(fresh->createFile("sub/c.txt", third), 0);
  EXPECT_TRUE(fs::is_empty(scene.outside("")));
}

// A process that exits or is killed in the middle of an entry leaves nothing of it: the file has no
// name yet. Where it has a temporary name, the exit removes it, while SIGKILL leaves it (nothing can run
// then).
TEST(LiveTemporaries, AnEntryCutShortLeavesNothingButANamedTemporaryOfAKilledProcess) {
  for (const bool named : {false, true}) {
    for (const bool killed : {false, true}) {
      test::TempDir dir;
      const pid_t child = ::fork();
      if (child == 0) {
        std::unique_ptr<OutputTree> tree;
        std::unique_ptr<OutputFile> file;
        if ((named && !test::RefuseUnnamedFiles()) || OutputTree::open(dir.path().string(), tree) != 0 ||
            tree->createFile("big.bin", file) != 0)
          ::_exit(2);
        file->write("partial", 7);
        if (killed) ::kill(::getpid(), SIGKILL);
        std::exit(0);
      }
      int status = 0;
      ::waitpid(child, &status, 0);
      EXPECT_EQ(killed ? WIFSIGNALED(status) : WIFEXITED(status) && WEXITSTATUS(status) == 0, true);
      EXPECT_EQ(fs::is_empty(dir.path()), !(named && killed)) << (named ? "named, " : "unnamed, ")
                                                               << (killed ? "killed" : "exited");
    }
  }
}

// A child forked while its parent writes an entry names its own temporaries by its own id, and its exit
// removes those and nothing of its parent's.
TEST(LiveTemporaries, AForkedChildsExitLeavesItsParentsTemporaries) {
  test::InChildWithoutUnnamedFiles([] {
    test::TempDir dir;
    std::unique_ptr<OutputTree> tree;
    ASSERT_EQ(OutputTree::open(dir.path().string(), tree), 0);
    std::unique_ptr<OutputFile> parentFile;
    ASSERT_EQ(tree->createFile("parent.bin", parentFile), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      std::unique_ptr<OutputFile> childFile;
      if (tree->createFile("child.bin", childFile) != 0) ::_exit(2);
      std::exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto listing = test::directoryListing(dir.path());
    ASSERT_EQ(listing.size(), 1u);
    EXPECT_EQ(listing[0].rfind(".zud-" + std::to_string(::getpid()) + "-", 0), 0u) << listing[0];
    EXPECT_EQ(parentFile->commit(), 0);
    EXPECT_EQ(test::directoryListing(dir.path()), std::vector<std::string>{"parent.bin"});
  });
}

// While an entry is written its file shows nowhere, or as a named temporary, which the registry removes;
// an abandoned entry leaves nothing.
TEST(LiveTemporaries, AnAbandonedEntryLeavesNothing) {
  test::TempDir dir;
  std::unique_ptr<OutputTree> tree;
  ASSERT_EQ(OutputTree::open(dir.path().string(), tree), 0);
  std::unique_ptr<OutputFile> file;
  ASSERT_EQ(tree->createFile("a.bin", file), 0);
  ASSERT_EQ(file->write("x", 1), 0);
  EXPECT_TRUE(fs::is_empty(dir.path()));
  file.reset();
  EXPECT_TRUE(fs::is_empty(dir.path()));

  test::InChildWithoutUnnamedFiles([&] {
    ASSERT_EQ(tree->createFile("a.bin", file), 0);
    ASSERT_EQ(file->write("x", 1), 0);
    EXPECT_EQ(test::directoryListing(dir.path()).size(), 1u);
    EXPECT_EQ(test::directoryListing(dir.path())[0].rfind(".zud-", 0), 0u);
    RemoveLiveTemporaries();
    EXPECT_TRUE(fs::is_empty(dir.path()));
    EXPECT_NE(file->commit(), 0);
    EXPECT_TRUE(fs::is_empty(dir.path()));
  });
}

// Past a file-size limit the write fails with EFBIG; the limit's signal does not end the process.
TEST(OutputFile, AFileSizeLimitGivesAWriteError) {
  test::TempDir dir;
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::unique_ptr<OutputTree> tree;
    std::unique_ptr<OutputFile> file;
    if (OutputTree::open(dir.path().string(), tree) != 0 || tree->createFile("big.bin", file) != 0) ::_exit(2);
    const std::string block(10000, 'x');
    ::_exit(file->write(block.data(), block.size()) == EFBIG ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// In a directory the run made itself, a name the run has not used yet is free without a look-up; what
// the run has put there is still seen, and so is what others put in a directory that was there before.
TEST(OutputTree, SeesWhatStandsInDirectoriesItMadeAndInOthers) {
  test::TempDir dir;
  fs::create_directory(dir.path() / "old");
  std::ofstream(dir.path() / "old" / "f.txt") << "someone else's";
  std::unique_ptr<OutputTree> tree;
  ASSERT_EQ(OutputTree::open(dir.path().string(), tree), 0);
  using Occupant = OutputTree::Occupant;
  const auto occupant = [&](const std::string& path) {
    Occupant found = Occupant::kOther;
    EXPECT_EQ(tree->lookUp(path, found), 0) << path;
    return found;
  };
  const auto put = [&](const std::string& path) {
    std::unique_ptr<OutputFile> file;
    ASSERT_EQ(tree->createFile(path, file), 0) << path;
    ASSERT_EQ(file->commit(), 0) << path;
  };
  put("made/a.txt");
  EXPECT_EQ(occupant("made/a.txt"), Occupant::kOther);
  EXPECT_EQ(occupant("made/b.txt"), Occupant::kNothing);
  put("made/sub/c.txt");
  EXPECT_EQ(occupant("made/sub"), Occupant::kDirectory);
  ASSERT_EQ(tree->makeDirectory("made/d"), 0);
  EXPECT_EQ(occupant("made/d"), Occupant::kDirectory);
  {
    std::unique_ptr<OutputFile> abandoned;
    ASSERT_EQ(tree->createFile("made/e.txt", abandoned), 0);
  }
  EXPECT_EQ(occupant("made/e.txt"), Occupant::kNothing);
  put("made/e.txt");
  EXPECT_EQ(occupant("made/e.txt"), Occupant::kOther);
  EXPECT_EQ(occupant("old/f.txt"), Occupant::kOther);
  EXPECT_EQ(occupant("old/g.txt"), Occupant::kNothing);
}

// Every level of a deep path is made and walked through relative descriptors: the path is never
// handed to the system whole, and the cache keeps only a few of the levels open.
TEST(OutputTree, WalksPathsOfAnyDepth) {
  test::TempDir dir;
  std::string path;
  for (int i = 0; i < 2100; ++i) path += "d/";  // longer than PATH_MAX
  std::unique_ptr<OutputTree> tree;
  ASSERT_EQ(OutputTree::open(dir.path().string(), tree), 0);
  const auto openDescriptors = [] {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
  };
  const auto before = openDescriptors();
  std::unique_ptr<OutputFile> file;
  ASSERT_EQ(tree->createFile(path + "deep.txt", file), 0);
  ASSERT_EQ(file->commit(), 0);
  EXPECT_LT(openDescriptors() - before, 100);
  std::unique_ptr<OutputFile> again;
  EXPECT_EQ(tree->createFile(path + "second.txt", again), 0);
  file.reset();
  again.reset();
  tree.reset();
  // The removal of the test directory cannot take paths this long.
  EXPECT_EQ(std::system(("rm -rf " + (dir.path() / "d").string()).c_str()), 0);
}

}  // namespace
}  // namespace zud::rtl
