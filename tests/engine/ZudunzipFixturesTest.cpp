// The ZIP extractor on the real archives of the shared fixtures: every entry to a file and into a
// memory stream with its CRC passing, encrypted ones with their password, hostile names kept inside.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Zudbase_MemoryStream.h"
#include "engine/Zudunzip.h"
#include "tests/engine/RunHarness.h"
#include "tests/support/ZipBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ZipEntries.h"

namespace zud::test {
namespace {

const char* const kArchives[] = {
    "PrePostHeaders.zip",   "SharpCompress.Encrypted.zip", "Zip.Evil.zip",     "Zip.LongComment.zip",
    "Zip.deflate.zip",      "Zip.implode.zip",             "Zip.none.datadescriptors.zip",
    "Zip.none.zip",         "Zip.reduce1.zip",             "Zip.reduce2.zip",  "Zip.reduce3.zip",
    "Zip.reduce4.zip",      "Zip.shrink.zip",              "example-i.zip",    "example-r.zip",
    "example-s.zip",        "zipcrypto.zip"};

std::vector<ZipEntryData> fileEntries(const std::string& archive) {
  std::vector<ZipEntryData> files;
  for (ZipEntryData& e : readZipEntries(archive))
    if (!e.name.empty() && e.name.back() != '/') files.push_back(std::move(e));
  return files;
}

class FixtureArchives : public testing::TestWithParam<const char*> {};

TEST_P(FixtureArchives, EveryEntryExtractsToFilesWithItsCrcPassing) {
  const std::string relative = std::string("zip/") + GetParam();
  ZUD_REQUIRE_FIXTURE(relative);
  const std::string archive = fixturePath(relative).string();
  TempDir dir;
  RunLog log;
  TUnZIP zip(nullptr);
  prepare(zip, log, archive, dir.file("out"));
  rtl::TStringList passwords;
  passwords.Add("test");
  zip.SetPasswords(passwords);
  log.result = zip.Extract();

  const auto expected = fileEntries(archive);
  EXPECT_TRUE(log.errors.empty()) << log.errors.front().id;
  EXPECT_EQ(log.result, static_cast<int32_t>(expected.size()));
  ASSERT_EQ(log.ends.size(), expected.size());
  EXPECT_EQ(log.passed(), static_cast<int>(expected.size()));
  // Nothing lands beside the target directory.
  for (const auto& item : std::filesystem::directory_iterator(dir.path())) EXPECT_EQ(item.path().filename(), "out");
}

TEST_P(FixtureArchives, EveryEntryExtractsIntoMemoryAsListed) {
  const std::string relative = std::string("zip/") + GetParam();
  ZUD_REQUIRE_FIXTURE(relative);
  const std::string archive = fixturePath(relative).string();
  TempDir dir;
  RunLog log;
  TUnZIP zip(nullptr);
  prepare(zip, log, archive, dir.file("out"));
  rtl::TStringList passwords;
  passwords.Add("test");
  zip.SetPasswords(passwords);
  TDecompMemoryStream stream;
  log.result = zip.ExtractToMemoryStream(&stream);

  const auto expected = fileEntries(archive);
  EXPECT_EQ(log.passed(), static_cast<int>(expected.size()));
  ASSERT_EQ(stream.HeaderCount(), static_cast<int32_t>(expected.size()));
  for (int32_t i = 0; i < stream.HeaderCount(); ++i) {
    const ZipEntryData& e = expected[static_cast<std::size_t>(i)];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(stream.GetFileName(i), e.name);
    ASSERT_EQ(stream.GetFileSize(i), e.uncompressedSize);
    EXPECT_EQ(rtl::crc32(stream.Memory() + stream.GetFileOffset(i), e.uncompressedSize), e.crc);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
}

INSTANTIATE_TEST_SUITE_P(Zip, FixtureArchives, testing::ValuesIn(kArchives), [](const auto& info) {
  std::string name = info.param;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

TEST(HostileFixtures, EvilNamesStayInsideTheTarget) {
  ZUD_REQUIRE_FIXTURE("zip/Zip.Evil.zip");
  TempDir dir;
  const RunLog log = extractAll<TUnZIP>(fixturePath("zip/Zip.Evil.zip").string(), dir.file("inner/target"));
  EXPECT_GT(log.passed(), 0);
  for (const auto& item : std::filesystem::recursive_directory_iterator(dir.path())) {
    const std::string path = item.path().string();
    EXPECT_EQ(path.rfind(dir.file("inner"), 0), 0u) << path;
    if (item.is_regular_file()) {
      EXPECT_EQ(path.rfind(dir.file("inner/target/"), 0), 0u) << path;
    }
  }
}

}  // namespace
}  // namespace zud::test
