// A minimal reader of the file headers of a RAR 1.5 to 4.x archive, for tests that need an entry's
// header fields and packed data without going through the RAR library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zud::test {

struct RarEntry {
  std::string name;
  uint16_t flags = 0;
  uint64_t packSize = 0;
  uint64_t unpSize = 0;
  uint32_t fileCrc = 0;
  uint8_t unpVer = 0;
  uint8_t method = 0;
  std::vector<uint8_t> salt;  // the 8 bytes of an encrypted entry's salt, or none
  std::vector<uint8_t> packed;

  bool solid() const { return (flags & 0x10) != 0; }
};

// The file entries of the archive at `path` in order; an empty list when it cannot be read or parsed.
std::vector<RarEntry> readRarEntries(const std::filesystem::path& path);

}  // namespace zud::test
