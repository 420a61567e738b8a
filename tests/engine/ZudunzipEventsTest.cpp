// The ZIP run's events during extraction: skipping from OnBegin, cancelling from OnProgress, one
// progress report per window write, and a full disk reported as a write error.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "engine/Err_msgs.h"
#include "engine/Zudunzip.h"
#include "tests/engine/RunHarness.h"
#include "tests/support/ZipBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/DeflatedZipEntry.h"

namespace zud::test {
namespace {

std::string pattern(std::size_t size) {
  std::string data(size, '\0');
  uint32_t x = 12345;
  for (char& c : data) {
    x = x * 1103515245 + 12345;
    c = static_cast<char>('a' + (x >> 16) % 7);
  }
  return data;
}

TEST(ZipEvents, OnBeginDecliningSkipsTheEntry) {
  TempDir dir;
  const std::string archive = dir.write("a.zip", ZipBuilder().add("skip.txt", "s").add("keep.txt", "k").build());
  RunLog log;
  TUnZIP zip(nullptr);
  prepare(zip, log, archive, dir.file("out"));
  zip.OnBegin = [](rtl::TObject*, const std::string& fn, int32_t, bool& extract) {
    extract = fn.find("skip") == std::string::npos;
  };
  zip.Extract();
  EXPECT_FALSE(std::filesystem::exists(dir.file("out/skip.txt")));
  EXPECT_EQ(readFile(dir.file("out/keep.txt")), "k");
  ASSERT_EQ(log.ends.size(), 1u);
  EXPECT_TRUE(log.errors.empty());
}

TEST(ZipEvents, CancelFromProgressStopsTheRunQuietly) {
  TempDir dir;
  const std::string archive = dir.write(
      "a.zip", ZipBuilder().add(deflatedEntry("big.bin", pattern(300000))).add("after.txt", "a").build());
  RunLog log;
  TUnZIP zip(nullptr);
  prepare(zip, log, archive, dir.file("out"));
  int reports = 0;
  zip.OnProgress = [&](rtl::TObject*, uint8_t byFile, uint8_t) {
    ++reports;
    if (byFile > 0) zip.SetCancel(true);
  };
  EXPECT_EQ(zip.Extract(), 1);
  EXPECT_TRUE(log.errors.empty());
  EXPECT_EQ(reports, 2);  // the begin report, then the first window write
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out" / "big.bin"));  // a stopped entry is not whole
  EXPECT_FALSE(std::filesystem::exists(dir.file("out/after.txt")));
}

TEST(ZipEvents, ProgressOncePerWindowWrite) {
  for (std::size_t size : {std::size_t{32768}, std::size_t{32769}}) {
    SCOPED_TRACE(size);
    TempDir dir;
    const std::string archive = dir.write("a.zip", ZipBuilder().add(deflatedEntry("e.bin", pattern(size))).build());
    RunLog log;
    TUnZIP zip(nullptr);
    prepare(zip, log, archive, dir.file("out"));
    std::vector<int> byFile;
    zip.OnProgress = [&](rtl::TObject*, uint8_t file, uint8_t) { byFile.push_back(file); };
    zip.Extract();
    EXPECT_EQ(log.passed(), 1);
    EXPECT_EQ(byFile, size == 32768 ? std::vector<int>({0, 100}) : std::vector<int>({0, 100, 100}));
  }
}

// The file size limit makes the file system refuse the write like a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

TEST(ZipEvents, FullDiskIsReportedAsAWriteError) {
  TempDir dir;
  const std::string data = pattern(200000);
  const std::string archive =
      dir.write("a.zip", ZipBuilder().add("stored.bin", data).add(deflatedEntry("deflated.bin", data)).build());
  RunLog log;
  {
    FileSizeLimit limit(100000);
    log = extractAll<TUnZIP>(archive, dir.file("out"));
  }
  EXPECT_EQ(log.errorIds(), (std::vector<int32_t>{Err_msgs::ErrorWritingFile, Err_msgs::ErrorWritingFile}));
  ASSERT_EQ(log.ends.size(), 2u);
  EXPECT_FALSE(log.ends[0].crcPass);
  EXPECT_FALSE(log.ends[1].crcPass);
}

}  // namespace
}  // namespace zud::test
