// Every archive of the shared RAR fixtures, walked and tested through the library: the header fields
// against the archive's own, and each entry's test result (decoded with its CRC right, or refused).
#include <gtest/gtest.h>

#include "platform/rtl/Crc32.h"
#include "tests/platform/unrar/UnrarHarness.h"
#include "tests/support/Fixtures.h"

namespace zud::test {
namespace {

struct ExpectedEntry {
  const char* name;
  unsigned flags, pack;
  unsigned long long unp;
  unsigned host, crc, time, unpVer, method, attr;
  int testResult;  // of RARProcessFile with RAR_TEST
};

struct FixtureCase {
  const char* archive;  // the first volume
  std::vector<ExpectedEntry> entries;
};

// Entries continued from an earlier volume are not listed: the library passes over them. Unix-host
// entries report 0x10 for a directory mode, else 0x20.
const std::vector<FixtureCase> kFixtures = {
    {"test_read_format_rar.rar",
     {
         {"test.txt", 0x9020, 20, 20, 3, 0xbec8a242, 0x3eda76b7, 20, 0x30, 0x20, 0},
         {"testlink", 0x9020, 8, 8, 3, 0xb6c9447b, 0x3ed84cd1, 20, 0x30, 0x20, 0},
         {"testdir\\test.txt", 0x9020, 20, 20, 3, 0xbec8a242, 0x3eda7763, 20, 0x30, 0x20, 0},
         {"testdir", 0x90e0, 0, 0, 3, 0x00000000, 0x3eda7763, 20, 0x30, 0x10, 0},
         {"testemptydir", 0x90e0, 0, 0, 3, 0x00000000, 0x3ed5ab9d, 20, 0x30, 0x10, 0},
     }},
    {"test_read_format_rar_windows.rar",
     {
         {"testdir\\test.txt", 0x9020, 16, 16, 2, 0x97d612f1, 0x3f12616c, 20, 0x30, 0x20, 0},
         {"test.txt", 0x9020, 16, 16, 2, 0x97d612f1, 0x3f12616c, 20, 0x30, 0x20, 0},
         {"testshortcut.lnk", 0x9020, 441, 441, 2, 0x5b5cd737, 0x3f1261c7, 20, 0x30, 0x20, 0},
         {"testdir", 0x90e0, 0, 0, 2, 0x00000000, 0x3f126175, 20, 0x30, 0x10, 0},
         {"testemptydir", 0x90e0, 0, 0, 2, 0x00000000, 0x3f126179, 20, 0x30, 0x10, 0},
     }},
    {"test_read_format_rar_compress_normal.rar",
     {
         {"LibarchiveAddingTest.html", 0x9020, 7091, 20111, 3, 0x5e05a663, 0x3edab336, 29, 0x33, 0x20, 0},
         {"testlink", 0x9020, 25, 25, 3, 0x11fcd3f1, 0x3eeda899, 20, 0x30, 0x20, 0},
         {"testdir\\test.txt", 0x9020, 30, 20, 3, 0xbec8a242, 0x3eda7763, 29, 0x33, 0x20, 0},
         {"testdir\\LibarchiveAddingTest.html", 0x9020, 7091, 20111, 3, 0x5e05a663, 0x3edab336, 29, 0x33,
          0x20, 0},
         {"testdir", 0x90e0, 0, 0, 3, 0x00000000, 0x3eeda872, 20, 0x30, 0x10, 0},
         {"testemptydir", 0x90e0, 0, 0, 3, 0x00000000, 0x3ed5ab9d, 20, 0x30, 0x10, 0},
     }},
    {"test_read_format_rar_binary_data.rar",
     {
         {"random_data.bin", 0x90a0, 1051284, 1048576, 3, 0xb5c45cbe, 0x3f07960d, 29, 0x35, 0x20, 0},
         {"LibarchiveAddingTest.odt", 0x90a0, 30271, 32618, 3, 0x3435594d, 0x3f07976b, 29, 0x35, 0x20, 0},
     }},
    {"test_read_format_rar2_v20.rar",
     {
         {"clam.exe", 0x8080, 290, 544, 3, 0xef073cfd, 0x31260cbc, 20, 0x33, 0x20, 0},
     }},
    {"test_read_format_rar2_v20_multimember.rar",
     {
         {"a.txt", 0x8080, 46, 33, 3, 0x3189566b, 0x5d730000, 20, 0x33, 0x20, 0},
         {"b.txt", 0x8080, 48, 35, 3, 0x7c864666, 0x5d730000, 20, 0x33, 0x20, 0},
     }},
    {"RAR250.RAR",
     {
         {"TESTDAT1.TXT", 0x8000, 931, 2009, 0, 0xc71a6911, 0x5a4e6aa5, 20, 0x33, 0x20, 0},
         {"TESTDAT2.TXT", 0x8010, 162, 469, 0, 0xc8ddc359, 0x5a4e6a31, 20, 0x33, 0x20, 0},
         {"TESTDAT3.TXT", 0x8010, 21818, 81410, 0, 0xc065e9c4, 0x5a4e6aa1, 20, 0x33, 0x20, 0},
     }},
    {"test_read_format_rar4_solid.rar",
     {
         {"testfile.png", 0x8080, 84, 87, 0, 0xafb0ac62, 0x2a210000, 29, 0x35, 0x20, 0},
         {"testfile.jpg", 0x8090, 182, 220, 0, 0xda70b16c, 0x2a210000, 29, 0x35, 0x20, 0},
     }},
    {"test_read_format_rar4_encrypted.rar",
     {
         {"a.txt", 0x9020, 18, 18, 2, 0xee5a6e55, 0x58765764, 29, 0x30, 0x20, 0},
         {"b.txt", 0x9424, 32, 18, 2, 0xa9fa1485, 0x58765767, 29, 0x33, 0x20, 22},
         {"c.txt", 0x9020, 18, 18, 2, 0x949a3d35, 0x5876576e, 29, 0x30, 0x20, 0},
         {"d.txt", 0x9424, 32, 18, 2, 0x26bae125, 0x5876644d, 29, 0x33, 0x20, 22},
     }},
    {"test_read_format_rar_encryption_data.rar",
     {
         {"foo.txt", 0x8424, 32, 16, 3, 0xa6ad865c, 0x43314ca5, 29, 0x33, 0x20, 22},
         {"bar.txt", 0x8424, 32, 16, 3, 0xcd90e2be, 0x43314ca6, 29, 0x33, 0x20, 22},
     }},
    {"test_read_format_rar_sfx.exe",
     {
         {"test.txt", 0x9020, 16, 16, 2, 0x97d612f1, 0x3f12616c, 29, 0x30, 0x20, 0},
         {"testshortcut.lnk", 0x9020, 327, 441, 2, 0x5b5cd737, 0x3f1261c7, 29, 0x33, 0x20, 0},
         {"testdir\\test.txt", 0x9020, 16, 16, 2, 0x97d612f1, 0x3f12616c, 29, 0x30, 0x20, 0},
         {"testdir", 0x90e0, 0, 0, 2, 0x00000000, 0x3f126175, 20, 0x30, 0x10, 0},
         {"testemptydir", 0x90e0, 0, 0, 2, 0x00000000, 0x3f126179, 20, 0x30, 0x10, 0},
     }},
    {"test_read_format_rar_subblock.rar",
     {
         {"test.txt", 0x9020, 20, 20, 3, 0xbec8a242, 0x3eda76b7, 20, 0x30, 0x20, 0},
     }},
    {"test_read_format_rar_noeof.rar",
     {
         {"test.txt", 0x9020, 20, 20, 3, 0xbec8a242, 0x3eda76b7, 20, 0x30, 0x20, 0},
     }},
    {"test_read_format_rar_unicode.rar",
     {
         {"\x95"
          "\\\x82"
          "\xbe"
          "\x82"
          "\xe6"
          "\\\x90"
          "V\x82"
          "\xb5"
          "\x82"
          "\xa2"
          "\x83"
          "t\x83"
          "H\x83"
          "\x8b"
          "\x83"
          "_\\\x90"
          "V\x8b"
          "K\x83"
          "e\x83"
          "L\x83"
          "X\x83"
          "g \x83"
          "h\x83"
          "L\x83"
          "\x85"
          "\x83"
          "\x81"
          "\x83"
          "\x93"
          "\x83"
          "g.txt",
          0x9220, 0, 0, 2, 0x00000000, 0x3ee16922, 20, 0x30, 0x20, 0},
         {"\x95"
          "\\\x82"
          "\xbe"
          "\x82"
          "\xe6"
          "\\\x8a"
          "\xbf"
          "\x8e"
          "\x9a"
          "\x92"
          "\xb7"
          "\x82"
          "\xa2"
          "\x83"
          "t\x83"
          "@\x83"
          "C\x83"
          "\x8b"
          "\x96"
          "\xbc"
          "long-filename-in-\x8a"
          "\xbf"
          "\x8e"
          "\x9a"
          ".txt",
          0x9220, 5, 5, 2, 0x426f9ddc, 0x3e7454b6, 20, 0x30, 0x20, 0},
         {"\x95"
          "\\\x82"
          "\xbe"
          "\x82"
          "\xe6"
          "\\\x90"
          "V\x82"
          "\xb5"
          "\x82"
          "\xa2"
          "\x83"
          "t\x83"
          "H\x83"
          "\x8b"
          "\x83"
          "_",
          0x92e0, 0, 0, 2, 0x00000000, 0x3ee16922, 20, 0x30, 0x10, 0},
         {"\x95"
          "\\\x82"
          "\xbe"
          "\x82"
          "\xe6"
          "",
          0x92e0, 0, 0, 2, 0x00000000, 0x3ee1690f, 20, 0x30, 0x10, 0},
         {"\xe8"
          "\xa1"
          "\xa8"
          "\xe3"
          "\x81"
          "\xa0"
          "\xe3"
          "\x82"
          "\x88"
          "\\\xe3"
          "\x83"
          "\x95"
          "\xe3"
          "\x82"
          "\xa1"
          "\xe3"
          "\x82"
          "\xa4"
          "\xe3"
          "\x83"
          "\xab"
          "",
          0x8220, 54, 54, 3, 0x5dfb8225, 0x3f0b5458, 20, 0x30, 0x20, 0},
         {"abcdefghijklmnopqrs\xe3"
          "\x83"
          "\x86"
          "\xe3"
          "\x82"
          "\xb9"
          "\xe3"
          "\x83"
          "\x88"
          ".txt",
          0x8020, 15, 16, 3, 0x15b6d005, 0x406784dd, 29, 0x33, 0x20, 0},
     }},
    {"test_rar_multivolume_single_file.part1.rar",
     {
         {"LibarchiveAddingTest.html", 0x9022, 6893, 20111, 3, 0x05bcca90, 0x402163f3, 20, 0x30, 0x20, 0},
     }},
    {"test_rar_multivolume_uncompressed_files.part01.rar",
     {
         {"testdir\\LibarchiveAddingTest2.html", 0x9022, 13196, 20111, 3, 0xc2d458f6, 0x41354cbb, 20, 0x30,
          0x20, 0},
         {"testdir\\testsubdir\\LibarchiveAddingTest2.html", 0x9022, 6194, 20111, 3, 0x3fac4b05, 0x41354cbb,
          20, 0x30, 0x20, 0},
         {"LibarchiveAddingTest2.html", 0x9022, 12385, 20111, 3, 0x9a84ba8c, 0x41354cbb, 20, 0x30, 0x20, 0},
         {"testdir\\LibarchiveAddingTest.html", 0x9022, 5403, 20111, 3, 0xe50e0fe1, 0x402163f3, 20, 0x30,
          0x20, 0},
         {"testdir\\testsubdir\\LibarchiveAddingTest.html", 0x9022, 11600, 20111, 3, 0x74d33d3d, 0x402163f3,
          20, 0x30, 0x20, 0},
         {"LibarchiveAddingTest.html", 0x9022, 4608, 20111, 3, 0x0705043e, 0x402163f3, 20, 0x30, 0x20, 0},
         {"testdir\\testsymlink5", 0x9020, 36, 36, 3, 0x8563a898, 0x423b5f6d, 20, 0x30, 0x20, 0},
         {"testdir\\testsymlink6", 0x9020, 37, 37, 3, 0xdbd394b0, 0x423b5f71, 20, 0x30, 0x20, 0},
         {"testsymlink", 0x9020, 33, 33, 3, 0x44a844a0, 0x423b5f4d, 20, 0x30, 0x20, 0},
         {"testsymlink2", 0x9020, 34, 34, 3, 0xf310e7c2, 0x423b5f51, 20, 0x30, 0x20, 0},
         {"testsymlink3", 0x9020, 44, 44, 3, 0x2d5cd434, 0x423b5f5b, 20, 0x30, 0x20, 0},
         {"testsymlink4", 0x9020, 45, 45, 3, 0x041b440f, 0x423b5f63, 20, 0x30, 0x20, 0},
         {"testdir\\testemptysubdir", 0x90e0, 0, 0, 3, 0x00000000, 0x423b5f2d, 20, 0x30, 0x10, 0},
         {"testdir\\testsubdir", 0x90e0, 0, 0, 3, 0x00000000, 0x423b5f33, 20, 0x30, 0x10, 0},
         {"testdir", 0x90e0, 0, 0, 3, 0x00000000, 0x423b5f71, 20, 0x30, 0x10, 0},
         {"testemptydir", 0x90e0, 0, 0, 3, 0x00000000, 0x423b5f27, 20, 0x30, 0x10, 0},
     }},
    {"junrar-BoatModernEnglish-regular-unpack15-dos.rar",
     {
         {"BOATMO~1.WAV", 0x8000, 42742, 56464, 0, 0x82d2ed89, 0x546a104a, 15, 0x35, 0x20, 0},
         {"LICENSE.TXT", 0x8000, 99, 107, 0, 0x8eaf20c4, 0x546a10a5, 15, 0x35, 0x20, 0},
     }},
    // Comments inside the file headers, which their checksum leaves out; no end block.
    {"rarfile-rar15-comment.rar",
     {
         {"FILE1.TXT", 0x8008, 7, 7, 0, 0xe27f07a9, 0x3d639e30, 15, 0x33, 0x20, 0},
         {"FILE2.TXT", 0x8008, 8, 8, 0, 0x3c4306f7, 0x3d639e33, 15, 0x30, 0x20, 0},
     }},
    {"rarfile-rar202-comment-nopsw.rar",
     {
         {"FILE1.TXT", 0x8008, 7, 7, 0, 0x7a197dba, 0x3d63036e, 20, 0x30, 0x20, 0},
         {"FILE2.TXT", 0x8008, 7, 7, 0, 0x785fc3e3, 0x3d630371, 20, 0x30, 0x20, 0},
     }},
};

void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.archive; }

class FixtureWalk : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureWalk, HeadersMatchTheArchiveAndEveryEntryTestsAsExpected) {
  UNRAR_REQUIRE_LIBRARY();
  const FixtureCase& c = GetParam();
  std::string relative = std::string("rar/") + c.archive;
  ZUD_REQUIRE_FIXTURE(relative);
  Archive archive(fixturePath(relative));
  ASSERT_TRUE(archive.isOpen()) << "open result " << archive.openResult();
  EXPECT_EQ(archive.openResult(), 0u);

  for (const ExpectedEntry& e : c.entries) {
    SCOPED_TRACE(e.name);
    Header h = archive.read();
    ASSERT_EQ(h.result, 0);
    EXPECT_EQ(h.name(), e.name);
    EXPECT_EQ(h.record.Flags, e.flags);
    EXPECT_EQ(h.record.PackSize, e.pack);
    EXPECT_EQ(h.record.UnpSize, unsigned(e.unp));
    EXPECT_EQ(h.record.UnpSize64, e.unp);
    EXPECT_EQ(h.record.HostOS, e.host);
    EXPECT_EQ(h.record.FileCRC, e.crc);
    EXPECT_EQ(h.record.FileTime, e.time);
    EXPECT_EQ(h.record.UnpVer, e.unpVer);
    EXPECT_EQ(h.record.Method, e.method);
    EXPECT_EQ(h.record.FileAttr, e.attr);

    EXPECT_EQ(archive.process(RAR_TEST), e.testResult);
    if (e.testResult == 0) {
      EXPECT_EQ(callbackLog().data.size(), e.unp);
      // A part followed by another carries only that part's CRC; the library checks the whole entry.
      if (!(e.flags & 0x02)) {
        EXPECT_EQ(callbackLog().dataCrc(), e.crc);
      }
    } else {
      EXPECT_TRUE(callbackLog().data.empty()) << "a refused entry delivered data";
    }
  }
  EXPECT_EQ(archive.read().result, RAR_END_ARCHIVE);
}

TEST_P(FixtureWalk, EveryDecodableEntryExtractsToAFileWithItsCrcRight) {
  UNRAR_REQUIRE_LIBRARY();
  const FixtureCase& c = GetParam();
  std::string relative = std::string("rar/") + c.archive;
  ZUD_REQUIRE_FIXTURE(relative);
  TempDir dir;
  Archive archive(fixturePath(relative));
  ASSERT_TRUE(archive.isOpen());
  for (std::size_t i = 0; i < c.entries.size(); ++i) {
    const ExpectedEntry& e = c.entries[i];
    SCOPED_TRACE(e.name);
    ASSERT_EQ(archive.read().result, 0);
    std::string target = dir.file("entry" + std::to_string(i));
    EXPECT_EQ(archive.process(RAR_EXTRACT, target), e.testResult);
    bool isFile = (e.attr & 0x10) == 0;
    if (e.testResult != 0 || !isFile) {
      EXPECT_EQ(std::filesystem::is_regular_file(target), false);
      continue;
    }
    std::string written = readFile(target);
    EXPECT_EQ(written.size(), e.unp);
    EXPECT_EQ(rtl::crc32(written.data(), written.size()), callbackLog().dataCrc());
    if (!(e.flags & 0x02)) {
      EXPECT_EQ(rtl::crc32(written.data(), written.size()), e.crc);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureWalk, ::testing::ValuesIn(kFixtures), [](const auto& info) {
  std::string name = info.param.archive;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

TEST(FixtureOpen, LaterFormatsAreRefusedAtOpen) {
  UNRAR_REQUIRE_LIBRARY();
  const struct {
    const char* archive;
    unsigned result;
  } cases[] = {
      {"test_read_format_rar5_stored.rar", RAR_UNKNOWN_FORMAT},
      {"test_read_format_rar5_multiple_files.rar", RAR_UNKNOWN_FORMAT},
  };
  for (const auto& c : cases) {
    std::string relative = std::string("rar/") + c.archive;
    ZUD_REQUIRE_FIXTURE(relative);
    Archive archive(fixturePath(relative));
    EXPECT_FALSE(archive.isOpen()) << c.archive;
    EXPECT_EQ(archive.openResult(), c.result) << c.archive;
  }
}

TEST(FixtureOpen, LaterVolumesOpenOnTheirOwn) {
  UNRAR_REQUIRE_LIBRARY();
  std::vector<std::string> volumes = {"test_rar_multivolume_single_file.part2.rar",
                                      "test_rar_multivolume_single_file.part3.rar"};
  for (int n = 2; n <= 10; ++n) {
    char name[80];
    std::snprintf(name, sizeof(name), "test_rar_multivolume_uncompressed_files.part%02d.rar", n);
    volumes.push_back(name);
  }
  for (const std::string& volume : volumes) {
    SCOPED_TRACE(volume);
    ZUD_REQUIRE_FIXTURE("rar/" + volume);
    Archive archive(fixturePath("rar/" + volume));
    ASSERT_TRUE(archive.isOpen());
    // The part continued from the volume before is passed over; what begins here decodes.
    for (const auto& r : archive.testAll()) EXPECT_EQ(r.process, 0) << r.name;
    EXPECT_EQ(archive.read().result, RAR_END_ARCHIVE);
  }
}

TEST(FixtureOpen, MissingFileGivesOpenError) {
  UNRAR_REQUIRE_LIBRARY();
  TempDir dir;
  Archive archive(dir.path() / "absent.rar");
  EXPECT_FALSE(archive.isOpen());
  EXPECT_EQ(archive.openResult(), unsigned(RAR_OPEN_ERROR));
}

}  // namespace
}  // namespace zud::test
