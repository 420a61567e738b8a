// ZIP entries on the disk: the shared table of output cases, a target changed under the run, a wrong
// password that passes the one-byte check, a file-size limit and a name of very many levels.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/Err_msgs.h"
#include "engine/Zudunzip.h"
#include "platform/rtl/Crc32.h"
#include "tests/engine/RunHarness.h"
#include "tests/support/Fixtures.h"
#include "tests/support/OutputCases.h"
#include "tests/support/ZipBuilder.h"

namespace zud::test {
namespace {

namespace fs = std::filesystem;

TEST(ZipOutput, HoldsToEveryOutputCase) {
  for (const OutputCase& c : OutputCases()) {
    OutputScene scene;
    c.prepare(scene);
    ZipEntry entry;
    entry.name = c.storedName;
    entry.data = kEntryBytes;
    if (c.damaged) entry.crc = rtl::crc32(kEntryBytes.data(), kEntryBytes.size()) ^ 1;
    TempDir archives;
    extractAll<TUnZIP>(archives.write("a.zip", ZipBuilder().add(entry).build()), scene.targetDir());
    ExpectOutcome(c, scene);
  }
}

std::string ManyFiles(int count) {
  ZipBuilder zip;
  for (int i = 0; i < count; ++i) zip.add("sub/f" + std::to_string(i) + ".txt", "x");
  return zip.build();
}

// Another process swaps the directory being written for a link to elsewhere, as fast as it can, while
// the run goes on: no file may reach the link's target, however the timing falls.
TEST(ZipOutput, ADirectorySwappedForALinkDuringTheRunSendsNothingOutside) {
  OutputScene scene;
  TempDir archives;
  const std::string archive = archives.write("many.zip", ManyFiles(3000));
  {
    SwappingDirectory swapping(scene);
    extractAll<TUnZIP>(archive, scene.targetDir());
  }
  EXPECT_TRUE(fs::is_empty(scene.outside("")));
}

// The same swap at a known point: between the first entry and the second.
TEST(ZipOutput, ADirectorySwappedForALinkBetweenEntriesSendsNothingOutside) {
  OutputScene scene;
  TempDir archives;
  const std::string archive = archives.write("two.zip", ZipBuilder().add("sub/a.txt", "a").add("sub/b.txt", "b").build());
  TUnZIP zip(nullptr);
  RunLog log;
  prepare(zip, log, archive, scene.targetDir());
  int begun = 0;
  zip.OnBegin = [&](rtl::TObject*, const std::string&, int32_t, bool&) {
    if (++begun != 2) return;
    fs::rename(scene.target("sub"), scene.target("moved"));
    fs::create_directory_symlink(scene.outside(""), scene.target("sub"));
  };
  zip.Extract();
  EXPECT_TRUE(fs::is_empty(scene.outside("")));
  EXPECT_EQ(readFile(scene.target("moved/a.txt")), "a");
}

// A wrong password can pass the one-byte check and decode garbage: the file it would replace stays.
TEST(ZipOutput, AWrongPasswordThatPassesTheCheckLeavesTheOldFile) {
  ZUD_REQUIRE_FIXTURE("zip/zipcrypto.zip");
  OutputScene scene;
  scene.plantFile("brown.txt", "old brown");
  TUnZIP zip(nullptr);
  RunLog log;
  prepare(zip, log, fixturePath("zip/zipcrypto.zip").string(), scene.targetDir(), {"brown.txt"});
  zip.Passwords().Add("wrong321");
  EXPECT_EQ(zip.Extract(), 1);
  ASSERT_EQ(log.ends.size(), 1u);
  EXPECT_FALSE(log.ends[0].crcPass);
  ExpectOutcome(OutputCase{"wrong password", "brown.txt", [](OutputScene&) {}, "", true, ""}, scene);
}

// Cut before its central directory, an archive whose entries keep their sizes and CRC in descriptors is
// listed from local headers that hold zeros for them: nothing can vouch for the data, so nothing takes
// the entries' names (an empty file would otherwise pass as whole).
TEST(ZipOutput, EntriesWithDescriptorsListedFromLocalHeadersAreNotTakenAsWhole) {
  ZUD_REQUIRE_FIXTURE("zip/Zip.none.datadescriptors.zip");
  TempDir dir;
  const std::string whole = readFile(fixturePath("zip/Zip.none.datadescriptors.zip").string());
  const std::string archive = dir.write("cut.zip", whole.substr(0, whole.size() / 2));
  const RunLog log = extractAll<TUnZIP>(archive, dir.file("out"));
  ASSERT_FALSE(log.ends.empty());
  EXPECT_EQ(log.passed(), 0);
  EXPECT_FALSE(fs::exists(dir.file("out/first.txt")));
}

// Past a file-size limit the entry fails with the write error; the limit's signal does not end the run.
TEST(ZipOutput, AFileSizeLimitFailsTheEntryNotTheProcess) {
  TempDir dir;
  const std::string archive =
      dir.write("a.zip", ZipBuilder().add("big.bin", std::string(200000, 'b')).add("small.txt", "s").build());
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit limit{65536, 65536};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const RunLog log = extractAll<TUnZIP>(archive, dir.file("out"));
    const bool asExpected = log.passed() == 1 && !fs::exists(dir.file("out/big.bin")) &&
                            readFile(dir.file("out/small.txt")) == "s";
    ::_exit(asExpected ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

long MaxResidentKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// One entry named with 32,767 levels is handled in memory linear in the name. A file stands where its
// first level would go, so the entry fails at once and the test makes no deep tree (the disk writer's
// own tests walk paths longer than the system's limit).
TEST(ZipOutput, ANameOfVeryManyLevelsTakesMemoryLinearInItsLength) {
  TempDir dir;
  std::string name;
  for (int i = 0; i < 32767; ++i) name += "d/";
  const std::string archive = dir.write("deep.zip", ZipBuilder().add(name + "f", "deep").build());
  dir.write("out/d", "a file in the way");
  const long before = MaxResidentKilobytes();
  const RunLog log = extractAll<TUnZIP>(archive, dir.file("out"));
  EXPECT_LT(MaxResidentKilobytes() - before, 200 * 1024);
  EXPECT_EQ(log.errorIds(), std::vector<int32_t>{Err_msgs::ErrorOpeningFile});
  EXPECT_EQ(readFile(dir.file("out/d")), "a file in the way");
}

}  // namespace
}  // namespace zud::test
