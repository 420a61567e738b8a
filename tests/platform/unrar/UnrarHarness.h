// What the RAR library tests share: the library as the engine loads it (from the test executable's
// directory, where the build puts libunrar.so), an open archive as a scoped object, and the two
// callbacks, which record what the library hands them. The callbacks carry no context pointer, so
// their record is global.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Zudloadlib.h"
#include "tests/support/TempDir.h"

namespace zud::test {

// Skips the test when the library did not load.
#define UNRAR_REQUIRE_LIBRARY()                                                                          \
  do {                                                                                                   \
    if (!::zud::UnrarLibrary().Loaded) GTEST_SKIP() << "libunrar.so is not beside the test executable"; \
  } while (0)

struct CallbackLog {
  // Data callback: the bytes of the entry in progress, and when to answer 0.
  std::vector<uint8_t> data;
  int dataCalls = 0;
  int stopAtDataCall = -1;  // answer 0 at this call (0-based); -1 never

  // Volume callback: every call as (mode, name), and the answer to give. `answerVolume` may write a
  // new name into the buffer; by default every call is answered 1.
  std::vector<std::pair<int, std::string>> volumeCalls;
  std::function<int(char* name, int mode)> answerVolume;

  void clearData() {
    data.clear();
    dataCalls = 0;
  }
  uint32_t dataCrc() const;
};

CallbackLog& callbackLog();  // reset by every Archive's constructor

struct Header {
  int result = 0;
  RARHeaderData record{};
  std::string name() const { return record.FileName; }
};

// An open archive with both callbacks set.
class Archive {
 public:
  explicit Archive(const std::filesystem::path& path);
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  void* handle() const { return handle_; }
  unsigned openResult() const { return openResult_; }
  bool isOpen() const { return handle_ != nullptr; }

  Header read();
  int process(int operation, const std::string& destName = {});
  // Test or extract every entry: result of the header read and of the processing, per entry.
  struct EntryResult {
    std::string name;
    int header = 0;
    int process = 0;
    bool crcMatches = false;
  };
  std::vector<EntryResult> testAll(int maxEntries = 1000);

 private:
  void* handle_ = nullptr;
  unsigned openResult_ = 0;
};

}  // namespace zud::test
