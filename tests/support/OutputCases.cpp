#include "tests/support/OutputCases.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <fstream>

namespace zud::test {
namespace fs = std::filesystem;

namespace {

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

OutputScene::OutputScene() : targetDir_(root_.file("target") + "/") {
  fs::create_directory(root_.path() / "target");
  fs::create_directory(root_.path() / "outside");
  rootMode_ = ModeOf(root_.path());
}

std::string OutputScene::target(const std::string& relative) const { return root_.file("target/" + relative); }
std::string OutputScene::outside(const std::string& relative) const { return root_.file("outside/" + relative); }

void OutputScene::plantFile(const std::string& relative, const std::string& bytes, bool readOnly) {
  WriteBytes(target(relative), bytes);
  if (readOnly) ::chmod(target(relative).c_str(), 0444);
  planted_[relative] = bytes;
}

void OutputScene::plantOutsideFile(const std::string& relative, const std::string& bytes) {
  WriteBytes(outside(relative), bytes);
  plantedOutside_[relative] = bytes;
}

void OutputScene::plantLink(const std::string& relative, const std::string& pointsTo) {
  fs::create_symlink(pointsTo, target(relative));
}

void OutputScene::reachTargetThroughLink() {
  fs::create_directory_symlink("target", root_.path() / "link-to-target");
  targetDir_ = root_.file("link-to-target") + "/";
}

void OutputScene::lockRoot() {
  ::chmod(root_.path().c_str(), 0555);
  rootMode_ = 0555;
}

// A filter that fails every openat asking for an unnamed file with EOPNOTSUPP: the flag's own bit, without
// the O_DIRECTORY that O_TMPFILE includes.
bool RefuseUnnamedFiles() {
  constexpr unsigned kUnnamedBit = O_TMPFILE & ~O_DIRECTORY;
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamedBit, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

void InChildWithoutUnnamedFiles(const std::function<void()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (!RefuseUnnamedFiles()) {
      ADD_FAILURE() << "no filter for unnamed files";
    } else {
      body();
    }
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child without unnamed files failed";
}

const std::vector<OutputCase>& OutputCases() {
  static const std::vector<OutputCase> cases = {
      {"plain path", "docs/readme.txt", [](OutputScene&) {}, "docs/readme.txt", false, "docs/readme.txt"},
      {"dot components dropped", "../a/./../b.txt", [](OutputScene&) {}, "a/b.txt", false, ""},
      {"link below the target on the way", "sub/x.txt",
       [](OutputScene& s) { s.plantLink("sub", s.outside("")); }, "", false, "sub/x.txt"},
      {"link at the final name is replaced, not followed", "x.txt",
       [](OutputScene& s) {
         s.plantOutsideFile("victim.txt", "victim");
         s.plantLink("x.txt", s.outside("victim.txt"));
       },
       "x.txt", false, "x.txt"},
      {"file in the way of a directory", "sub/x.txt", [](OutputScene& s) { s.plantFile("sub", "old"); }, "", false,
       "sub/x.txt"},
      {"existing file replaced", "keep.txt", [](OutputScene& s) { s.plantFile("keep.txt", "old"); }, "keep.txt",
       false, "keep.txt"},
      {"read-only existing file replaced", "keep.txt", [](OutputScene& s) { s.plantFile("keep.txt", "old", true); },
       "keep.txt", false, "keep.txt"},
      {"damaged entry keeps the file it would replace", "keep.txt",
       [](OutputScene& s) { s.plantFile("keep.txt", "old"); }, "", true, "keep.txt"},
      {"damaged entry leaves no file", "new.txt", [](OutputScene&) {}, "", true, "new.txt"},
      {"zero byte cuts the name before its checks", std::string("..\0x", 4),
       [](OutputScene& s) { s.lockRoot(); }, "", false, std::string("..\0x", 4)},
      {"zero byte cuts a name to its first part", std::string("a.txt\0/../../b", 14), [](OutputScene&) {},
       "a.txt", false, ""},
      {"target reached through a link above it", "a/b.txt", [](OutputScene& s) { s.reachTargetThroughLink(); },
       "a/b.txt", false, "a/b.txt"},
  };
  return cases;
}

void ExpectOutcome(const OutputCase& c, const OutputScene& scene) {
  SCOPED_TRACE(c.title);
  if (!c.landsAt.empty()) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(scene.target(c.landsAt))));
    EXPECT_EQ(readFile(scene.target(c.landsAt)), kEntryBytes);
  }
  for (const auto& [relative, bytes] : scene.plantedFiles()) {
    if (relative != c.landsAt) {
      EXPECT_EQ(readFile(scene.target(relative)), bytes) << relative;
    }
  }
  std::vector<std::string> outsideNames;
  for (const auto& [relative, bytes] : scene.plantedOutside()) {
    EXPECT_EQ(readFile(scene.outside(relative)), bytes) << relative;
    outsideNames.push_back(relative);
  }
  EXPECT_EQ(directoryListing(scene.root() / "outside"), outsideNames);
  EXPECT_EQ(ModeOf(scene.root()), scene.rootMode());
  for (const auto& name : directoryListing(scene.root()))
    EXPECT_TRUE(name == "target" || name == "outside" || name == "link-to-target") << name;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(scene.root(), ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    EXPECT_NE(it->path().filename().string().rfind(".zud-", 0), 0u) << "temporary left: " << it->path();
  if (c.landsAt.empty()) {
    // Nothing of the entry stands anywhere below the target.
    for (auto it = fs::recursive_directory_iterator(scene.root() / "target", ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_regular_file()) {
        EXPECT_NE(readFile(it->path().string()), kEntryBytes) << it->path();
      }
    }
  }
}

SwappingDirectory::SwappingDirectory(const OutputScene& scene) {
  fs::create_directory(scene.target("sub"));
  fs::create_directory_symlink(scene.outside(""), scene.target("swap"));
  swapper_ = std::thread([this, sub = scene.target("sub"), swap = scene.target("swap")] {
    while (running_) ::renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE);
  });
}

SwappingDirectory::~SwappingDirectory() {
  running_ = false;
  swapper_.join();
}

}  // namespace zud::test
