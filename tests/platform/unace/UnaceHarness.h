// The ACE library as the tests see it: loaded as the engine loads it, from the test executable's
// directory, and driven through its five functions only, with callbacks that record what they were given.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Zudloadlib.h"

namespace zud::test {

// What the callbacks saw; the answers they give are settable.
struct CallbackLog {
  std::string data;                                     // every byte delivered
  std::vector<std::pair<std::string, int>> volumeCalls; // name and mode
  std::function<int(char* name, int mode)> onVolume = [](char*, int) { return 1; };
  int dataAnswer = 1;
};
CallbackLog& callbackLog();

// An open archive; closed on destruction.
class OpenedArchive {
 public:
  explicit OpenedArchive(const std::filesystem::path& path);
  ~OpenedArchive();
  void* handle() const { return handle_; }
  unsigned openResult() const { return openResult_; }

 private:
  void* handle_ = nullptr;
  unsigned openResult_ = 0;
};

}  // namespace zud::test
