// Common set-up of the ACE library suites: the library loaded, a fresh scratch folder, a clean log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/unace/UnaceHarness.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

namespace zud::test {

class UnaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UnaceLibrary().Loaded) << "libunace.so beside the test executable";
    dir_ = std::filesystem::temp_directory_path() /
           ("unace-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    callbackLog() = CallbackLog{};
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path path(const std::string& name) const { return dir_ / name; }

  // Reads every header, processing each with `operation` (extracting below the scratch folder under
  // the entry's name); returns the names and results, and the code that ended the walk.
  struct Walk {
    std::vector<std::string> names;
    std::vector<int> results;
    int end = 0;
  };
  Walk walk(void* handle, int operation) {
    Walk w;
    AceHeaderData header{};
    while ((w.end = UnaceLibrary().ACEReadHeader(handle, &header)) == ACE_OK) {
      w.names.push_back(header.FileName);
      const auto target = path("out-" + std::to_string(w.names.size()));
      w.results.push_back(UnaceLibrary().ACEProcessFile(handle, operation, operation == ACE_EXTRACT ? target.c_str() : nullptr));
    }
    return w;
  }

  std::filesystem::path dir_;
};

}  // namespace zud::test
