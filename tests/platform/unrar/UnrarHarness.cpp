#include "tests/platform/unrar/UnrarHarness.h"

#include "platform/rtl/Crc32.h"

namespace zud::test {
namespace {

int onData(unsigned char* addr, int size) {
  CallbackLog& log = callbackLog();
  int call = log.dataCalls++;
  log.data.insert(log.data.end(), addr, addr + size);
  return call == log.stopAtDataCall ? 0 : 1;
}

int onVolume(char* name, int mode) {
  CallbackLog& log = callbackLog();
  log.volumeCalls.emplace_back(mode, name);
  return log.answerVolume ? log.answerVolume(name, mode) : 1;
}

}  // namespace

CallbackLog& callbackLog() {
  static CallbackLog log;
  return log;
}

uint32_t CallbackLog::dataCrc() const { return rtl::crc32(data.data(), data.size()); }

Archive::Archive(const std::filesystem::path& path) {
  callbackLog() = CallbackLog{};
  std::string name = path.string();
  RAROpenArchiveData open{};
  open.ArcName = name.c_str();
  open.OpenMode = 1;
  handle_ = UnrarLibrary().RAROpenArchive(&open);
  openResult_ = open.OpenResult;
  if (handle_) {
    UnrarLibrary().RARSetProcessDataProc(handle_, &onData);
    UnrarLibrary().RARSetChangeVolProc(handle_, &onVolume);
  }
}

Archive::~Archive() {
  if (handle_) UnrarLibrary().RARCloseArchive(handle_);
}

Header Archive::read() {
  Header h;
  h.result = UnrarLibrary().RARReadHeader(handle_, &h.record);
  return h;
}

int Archive::process(int operation, const std::string& destName) {
  callbackLog().clearData();
  return UnrarLibrary().RARProcessFile(handle_, operation, nullptr, destName.empty() ? nullptr : destName.c_str());
}

std::vector<Archive::EntryResult> Archive::testAll(int maxEntries) {
  std::vector<EntryResult> results;
  for (int i = 0; i < maxEntries; ++i) {
    Header h = read();
    if (h.result != 0 && h.result != 12) break;
    EntryResult r{h.name(), h.result, process(RAR_TEST), false};
    r.crcMatches = callbackLog().dataCrc() == h.record.FileCRC;
    results.push_back(r);
  }
  return results;
}

}  // namespace zud::test
