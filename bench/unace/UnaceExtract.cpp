// unace-extract LIBRARY ARCHIVE DESTDIR [--password P]: extracts every entry of an ACE archive through
// the library's five functions, below DESTDIR only, and prints one line per entry: the name, the result
// code and whether the CRC-32 register of the bytes delivered matches the header's. Exits non-zero on
// any failure.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/EntryPath.h"
#include "engine/Zudloadlib.h"
#include "platform/rtl/Crc32.h"

namespace {

uint32_t deliveredCrc;

int onData(unsigned char* addr, int size) {
  deliveredCrc = zud::rtl::crc32Update(deliveredCrc, addr, static_cast<std::size_t>(size));
  return 1;
}

int onVolume(char*, int) { return 1; }  // take the volume name offered

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && !(argc == 6 && std::strcmp(argv[4], "--password") == 0)) {
    std::fprintf(stderr, "usage: unace-extract LIBRARY ARCHIVE DESTDIR [--password P]\n");
    return 2;
  }
  zud::TUnaceLibrary ace;
  ace.LoadFile(argv[1]);
  if (!ace.Loaded) {
    std::fprintf(stderr, "%s: cannot be loaded or lacks one of the five functions\n", argv[1]);
    return 2;
  }

  AceOpenArchiveData data{};
  data.ArcName = argv[2];
  data.OpenMode = 1;
  data.ChangeVolProc = onVolume;
  data.ProcessDataProc = onData;
  void* handle = ace.ACEOpenArchive(&data);
  if (!handle) {
    std::printf("%s: open result %u\n", argv[2], data.OpenResult);
    return 1;
  }
  if (argc == 6) ace.ACESetPassword(handle, argv[5]);
  const std::filesystem::path dest = argv[3];
  bool failed = false;
  AceHeaderData header{};
  int read;
  while ((read = ace.ACEReadHeader(handle, &header)) == ACE_OK) {
    const std::filesystem::path target = dest / zud::bench::entryPath(header.FileName);
    int result;
    std::error_code ignored;
    if (header.FileAttr & ACE_ATTR_DIRECTORY) {
      std::filesystem::create_directories(target, ignored);
      result = ace.ACEProcessFile(handle, ACE_SKIP, nullptr);
      std::printf("%s\t%d\tdir\n", header.FileName, result);
    } else {
      std::filesystem::create_directories(target.parent_path(), ignored);
      deliveredCrc = 0xFFFFFFFFu;
      result = ace.ACEProcessFile(handle, ACE_EXTRACT, target.c_str());
      const bool crcMatches = deliveredCrc == header.FileCRC;
      std::printf("%s\t%d\t%s\n", header.FileName, result, crcMatches ? "crc-ok" : "crc-mismatch");
      failed |= !crcMatches;
    }
    failed |= result != ACE_OK;
  }
  if (read != ACE_END_OF_ARCHIVE) {
    std::printf("read header: %d\n", read);
    failed = true;
  }
  ace.ACECloseArchive(handle);
  return failed ? 1 : 0;
}
