// unrar-extract [--password P] LIBRARY ARCHIVE DESTDIR: extracts every entry of ARCHIVE through the RAR
// library's seven functions, below DESTDIR, and prints one line per entry: its name, the result of
// RARProcessFile and whether the CRC-32 of the data delivered to the data callback matches the
// header's FileCRC, then the process's peak resident size. The password, when given, is set before
// the first header is read, so that encrypted headers can be read too. Exits non-zero on any failure.
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "bench/EntryPath.h"
#include "engine/Zudloadlib.h"
#include "platform/rtl/Crc32.h"

namespace {

namespace fs = std::filesystem;

uint32_t gCrc = 0xFFFFFFFFu;

int onData(unsigned char* addr, int size) {
  gCrc = zud::rtl::crc32Update(gCrc, addr, std::size_t(size));
  return 1;
}

// The offered volume is taken when it is there; a missing one cannot be supplied from here.
int onVolume(char* name, int mode) {
  if (mode == RAR_VOL_ASK) {
    std::fprintf(stderr, "missing volume %s\n", name);
    return 0;
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const char* password = nullptr;
  if (argc == 6 && std::string_view(argv[1]) == "--password") {
    password = argv[2];
    argv += 2;
    argc -= 2;
  }
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s [--password P] LIBRARY ARCHIVE DESTDIR\n", argv[0]);
    return 2;
  }
  zud::TUnrarLibrary rar;
  rar.LoadFile(argv[1]);
  if (!rar.Loaded) {
    std::fprintf(stderr, "%s: cannot be loaded or lacks one of the seven functions\n", argv[1]);
    return 2;
  }
  RAROpenArchiveData open{};
  open.ArcName = argv[2];
  open.OpenMode = 1;
  void* handle = rar.RAROpenArchive(&open);
  if (!handle) {
    std::fprintf(stderr, "%s: open result %u\n", argv[2], open.OpenResult);
    return 1;
  }
  rar.RARSetProcessDataProc(handle, &onData);
  rar.RARSetChangeVolProc(handle, &onVolume);
  if (password) rar.RARSetPassword(handle, password);

  const fs::path dest = argv[3];
  bool failed = false;
  static RARHeaderData header;
  int read = 0;
  while ((read = rar.RARReadHeader(handle, &header)) == 0 || read == RAR_BAD_DATA) {
    fs::path name = zud::bench::entryPath(header.FileName);
    if (name.empty()) {
      std::printf("%s skipped (empty name)\n", header.FileName);
      rar.RARProcessFile(handle, RAR_SKIP, nullptr, nullptr);
      continue;
    }
    fs::path target = dest / name;
    std::error_code ignored;
    fs::create_directories(target.parent_path(), ignored);
    gCrc = 0xFFFFFFFFu;
    int result = rar.RARProcessFile(handle, RAR_EXTRACT, nullptr, target.c_str());
    // A part followed by another carries only its own CRC; the library checks the whole entry's.
    bool split = header.Flags & 0x02;
    bool crcOk = split || ~gCrc == header.FileCRC;
    std::printf("%s %d crc %s\n", name.c_str(), result,
                split   ? "checked by the library"
                : crcOk ? "ok"
                        : "BAD");
    failed |= result != 0 || !crcOk || read != 0;
  }
  if (read != RAR_END_ARCHIVE) {
    std::fprintf(stderr, "header read ended with %d\n", read);
    failed = true;
  }
  rar.RARCloseArchive(handle);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident size %ld KiB\n", usage.ru_maxrss);
  return failed ? 1 : 0;
}
