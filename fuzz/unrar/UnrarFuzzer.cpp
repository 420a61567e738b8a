// Feeds arbitrary bytes to the RAR library as an archive: every header is read and every entry
// tested (decoded without writing files). Other volumes are never there, and are refused when asked.
// A fixed password is set first, so that encrypted headers and entries go through the decryption
// into the decoders.
#include "platform/unrar/unrar.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzInputFile.h"

namespace {

int discardData(unsigned char*, int) { return 1; }
int refuseVolume(char*, int mode) { return mode == RAR_VOL_NOTIFY; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = zud::fuzz::writeInputFile("fuzz_unrar", ".rar", data, size);
  if (path.empty()) return 0;

  RAROpenArchiveData open{};
  open.ArcName = path.c_str();
  open.OpenMode = 1;
  void* handle = RAROpenArchive(&open);
  if (!handle) return 0;
  RARSetProcessDataProc(handle, &discardData);
  RARSetChangeVolProc(handle, &refuseVolume);
  RARSetPassword(handle, "password");
  static RARHeaderData header;
  for (int i = 0; i < 256; ++i) {
    int r = RARReadHeader(handle, &header);
    if (r != RAR_SUCCESS && r != RAR_BAD_DATA) break;
    RARProcessFile(handle, RAR_TEST, nullptr, nullptr);
  }
  RARCloseArchive(handle);
  return 0;
}
