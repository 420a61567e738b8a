// Our decoder against libarchive's RAR reader, a second opinion: on every RAR 2.9 entry of the shared
// fixtures that libarchive decodes with its CRC right, both give the same bytes.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/Crc32.h"
#include "platform/unrar/rar29/Rar29Decoder.h"
#include "tests/support/Fixtures.h"
#include "tests/support/MemoryByteStreams.h"
#include "tests/support/RarEntries.h"

namespace zud::rar29 {
namespace {

using zud::test::RarEntry;

// Entries with all three bits of 0xE0 set are left out, so the dictionary shift in the test below
// runs from 0 to 6 only, that is from 64 KiB to 4 MiB.
bool isRar29Data(const RarEntry& e) { return e.unpVer == 29 && e.method != 0x30 && (e.flags & 0xE0) != 0xE0; }

// libarchive's output of each entry of the archive, in order; nullopt for an entry it fails on.
std::vector<std::optional<std::vector<uint8_t>>> libarchiveOutputs(const std::string& path, std::size_t count) {
  // The position in this list is the entry's index in the archive, which is how the test pairs the
  // two decoders. If the file does not open or a header cannot be read, the list is just shorter
  // than `count`.
  std::vector<std::optional<std::vector<uint8_t>>> outputs;
  struct archive* a = archive_read_new();
  archive_read_support_format_rar(a);
  if (archive_read_open_filename(a, path.c_str(), 1 << 16) == ARCHIVE_OK) {
    struct archive_entry* entry = nullptr;
    while (outputs.size() < count && archive_read_next_header(a, &entry) == ARCHIVE_OK) {
      std::vector<uint8_t> bytes;
      std::vector<uint8_t> buffer(1 << 16);
      la_ssize_t got = 0;
      while ((got = archive_read_data(a, buffer.data(), buffer.size())) > 0)
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
      if (got < 0) {
        // Bytes read before the error are dropped and an empty optional keeps the place, so later
        // entries stay at their index. An entry with no data ends with `got` at 0 and gives an
        // empty vector instead.
        outputs.emplace_back();
      } else {
        outputs.emplace_back(std::move(bytes));
      }
    }
  }
  archive_read_free(a);
  return outputs;
}

class Rar29Differential : public ::testing::TestWithParam<const char*> {};

TEST_P(Rar29Differential, SameBytesAsLibarchiveWhereItsCrcPasses) {
  const std::string fixture = std::string("rar/") + GetParam();
  ZUD_REQUIRE_FIXTURE(fixture);
  const auto path = zud::test::fixturePath(fixture);
  const auto entries = zud::test::readRarEntries(path);
  const auto theirs = libarchiveOutputs(path.string(), entries.size());
  // One decoder serves the whole archive, because a solid entry builds on the history of the
  // entries before it.
  Decoder decoder;
  std::size_t compared = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const RarEntry& e = entries[i];
    if (!isRar29Data(e)) continue;
    SCOPED_TRACE(e.name);
    zud::test::MemorySource source(e.packed);
    zud::test::CollectingSink sink;
    // Bits 5 to 7 of the flags are the shift: 0x40 gives 2, so 64 KiB << 2 = 256 KiB.
    const uint32_t dictionary = uint32_t{64 * 1024} << ((e.flags & 0xE0) >> 5);
    // This runs before libarchive's result is looked at: even an entry that is not compared has to
    // pass through the decoder, or a solid entry after it would lack its history.
    const Status status = decoder.decode(source, e.unpSize, dictionary, e.solid(), sink);
    // The index test comes first since `theirs` may be short, then the optional is tested before
    // it is dereferenced. Our own status is not judged for entries skipped here.
    if (i >= theirs.size() || !theirs[i] || theirs[i]->size() != e.unpSize ||
        rtl::crc32(theirs[i]->data(), theirs[i]->size()) != e.fileCrc)
      continue;
    EXPECT_EQ(status, Status::Ok);
    EXPECT_TRUE(sink.bytes == *theirs[i]);
    ++compared;
  }
  // Without this the test would pass when libarchive decoded nothing and every entry was skipped.
  EXPECT_GT(compared, 0u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Rar29Differential,
                         ::testing::Values("test_read_format_rar_compress_normal.rar",
                                           "test_read_format_rar_binary_data.rar", "rarfile-seektest.rar",
                                           "test_read_format_rar4_solid.rar",
                                           "junrar-BoatModernEnglish-audio-text-unpack30.rar",
                                           "junrar-legit-maxmb63.rar", "junrar-channel-flood.rar"),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores here, so
                           // "rarfile-seektest.rar" becomes "rarfile_seektest_rar".
                           std::string name = info.param;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace zud::rar29
