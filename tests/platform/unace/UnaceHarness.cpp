/*
 * Opens an archive through the library with two plain function callbacks and closes it again. The
 * callbacks carry no context argument, so both record into one process-wide log and take their
 * answers from it; answers must be set before the call that triggers them.
 */
#include "tests/platform/unace/UnaceHarness.h"

namespace zud::test {
namespace {

int recordData(unsigned char* addr, int size) {
  callbackLog().data.append(reinterpret_cast<const char*>(addr), static_cast<std::size_t>(size));
  return callbackLog().dataAnswer;
}

int recordVolume(char* name, int mode) {
  callbackLog().volumeCalls.emplace_back(name, mode);
  return callbackLog().onVolume(name, mode);
}

}  // namespace

CallbackLog& callbackLog() {
  static CallbackLog log;
  return log;
}

OpenedArchive::OpenedArchive(const std::filesystem::path& path) {
  AceOpenArchiveData data{};
  // Kept in a variable because ArcName just points into it during the open call.
  const std::string name = path.string();
  data.ArcName = name.c_str();
  data.OpenMode = 1;
  data.ChangeVolProc = recordVolume;
  data.ProcessDataProc = recordData;
  handle_ = UnaceLibrary().ACEOpenArchive(&data);
  openResult_ = data.OpenResult;
}

OpenedArchive::~OpenedArchive() {
  if (handle_) UnaceLibrary().ACECloseArchive(handle_);
}

}  // namespace zud::test
