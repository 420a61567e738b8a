// zud-extract as it is run by hand: one printed line per entry, and an end to a set with a volume missing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/AceWriter.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

namespace zud::test {
namespace {

namespace fs = std::filesystem;

struct Printout {
  std::vector<std::string> lines;
  int status = -1;
};

// Runs the driver with the arguments, stopped after 60 seconds should it hang.
Printout RunDriver(const std::string& arguments) {
  Printout out;
  const std::string command = std::string("timeout 60 ") + ZUD_EXTRACT_PROGRAM + " " + arguments;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    out.lines.push_back(text);
  }
  const int status = ::pclose(pipe);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// An output that cannot be opened (a file stands where the target should be) is printed once per entry,
// with the engine's code and message.
TEST(ZudExtract, AnOutputThatCannotBeOpenedIsPrintedOnceWithItsMessage) {
  TempDir dir;
  dir.write("in-the-way", "a file");
  const struct {
    const char* mode;
    std::string archive;
  } cases[] = {
      {"zip", dir.write("a.zip", ZipBuilder().add("one.txt", "1").add("two.txt", "2").build())},
      {"ace", [&] {
         AceWriter ace;
         ace.file({.name = "one.txt", .data = "1"}).file({.name = "two.txt", .data = "2"});
         ace.save(dir.file("a.ace"));
         return dir.file("a.ace");
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const Printout out = RunDriver(std::string(c.mode) + " " + c.archive + " " + dir.file("in-the-way/out"));
    EXPECT_EQ(out.status, 1);
    ASSERT_FALSE(out.lines.empty());
    for (const std::string& line : out.lines)
      EXPECT_EQ(line.rfind("error 25235 Error opening file: ", 0), 0u) << line;
  }
}

// A set with a volume missing: the driver is asked for it once, says which one and ends the run.
TEST(ZudExtract, AMissingVolumeEndsTheRunWithAMessage) {
  ZUD_REQUIRE_FIXTURE("rar/test_rar_multivolume_single_file.part1.rar");
  TempDir dir;
  for (const char* part : {"part1", "part3"})
    fs::copy_file(fixturePath(std::string("rar/test_rar_multivolume_single_file.") + part + ".rar"),
                  dir.file(std::string("set.") + part + ".rar"));
  const Printout out = RunDriver("rar " + dir.file("set.part1.rar") + " " + dir.file("out"));
  EXPECT_EQ(out.status, 1) << "124 means the driver had to be stopped";
  ASSERT_FALSE(out.lines.empty());
  EXPECT_EQ(out.lines[0], "volume missing: " + dir.file("set.part2.rar"));
}

}  // namespace
}  // namespace zud::test
