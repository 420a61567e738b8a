// The hostile and damaged RAR fixtures through the library: each entry either tests with its CRC
// right or gives a clear error, the walk ends, and in the archives with one damaged member only that
// member fails. Peak memory is measured by the bench driver, not here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/unrar/UnrarHarness.h"
#include "tests/support/Fixtures.h"

namespace zud::test {
namespace {

struct HostileCase {
  const char* archive;
  // Per entry: the result of RARProcessFile with RAR_TEST (0 only with the CRC right); none when the
  // archive is refused at open or its walk ends before an entry.
  std::vector<int> results;
};

class HostileFixture : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFixture, EntriesFailCleanlyOrComeOutRight) {
  const std::string fixture = std::string("rar/") + GetParam().archive;
  ZUD_REQUIRE_FIXTURE(fixture);
  UNRAR_REQUIRE_LIBRARY();
  // An archive refused at open has no entries to test.
  Archive archive(fixturePath(fixture));
  const auto results = archive.isOpen() ? archive.testAll() : std::vector<Archive::EntryResult>{};
  std::vector<int> got;
  for (const auto& r : results) {
    got.push_back(r.process);
    if (r.process == 0) {
      EXPECT_TRUE(r.crcMatches) << r.name;
    }
  }
  EXPECT_EQ(got, GetParam().results);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HostileFixture,
                         ::testing::Values(HostileCase{"test_read_format_rar_ppmd_use_after_free.rar", {}},
HostileCase{"test_read_format_rar_ppmd_use_after_free2.rar", {}},
HostileCase{"test_read_format_rar_seek_data_cursor0.rar", {}},
HostileCase{"test_read_format_rar_newsub_huge.rar", {}},
HostileCase{"test_read_format_rar_newsub_rr_over_1m.rar", {}},
HostileCase{"test_read_format_rar_unbound_staticdata.rar", {12}},
HostileCase{"junrar-hostile-ppm-decodechar.rar", {12}},
HostileCase{"junrar-hostile-ppm-ps-collect.rar", {12}},
HostileCase{"junrar-hostile-ppm-ps-count.rar", {12}},
HostileCase{"junrar-hostile-ppm-ps-mask.rar", {12}},
HostileCase{"junrar-void-dist-v15.rar", {12, 0}},
HostileCase{"junrar-void-dist-v20.rar", {12}},
HostileCase{"junrar-void-dist-v29.rar", {12}},
HostileCase{"junrar-channel-flood.rar", {12, 0, 0, 0, 0, 0, 0, 0, 0}},
HostileCase{"junrar-filter-flood.rar", {12, 0, 0, 0, 0, 0, 0, 0, 0}},
HostileCase{"junrar-loop.rar", {}},
HostileCase{"junrar-loop1.rar", {}},
HostileCase{"junrar-loop2.rar", {}},
HostileCase{"junrar-loop3.rar", {}},
HostileCase{"junrar-method36.rar", {14, 0}},
HostileCase{"junrar-hostile-maxmb255.rar", {0}}),
                         [](const auto& info) {
                           std::string name = info.param.archive;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace zud::test
