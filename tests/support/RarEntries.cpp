#include "tests/support/RarEntries.h"

#include <algorithm>
#include <iterator>

#include "tests/support/Bytes.h"

namespace zud::test {
namespace {

constexpr uint8_t kMarker[] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
constexpr uint8_t kFileBlock = 0x74;
constexpr uint8_t kEndBlock = 0x7B;
constexpr uint16_t kHasAddSize = 0x8000;
constexpr uint16_t kLargeSizes = 0x0100;
constexpr uint16_t kSalt = 0x0400;

}  // namespace

std::vector<RarEntry> readRarEntries(const std::filesystem::path& path) {
  const std::vector<uint8_t> d = readFileBytes(path);
  const auto marker = std::search(d.begin(), d.end(), std::begin(kMarker), std::end(kMarker));
  if (marker == d.end()) return {};

  std::vector<RarEntry> entries;
  std::size_t at = static_cast<std::size_t>(marker - d.begin()) + sizeof kMarker;
  while (at + 7 <= d.size()) {
    const uint8_t type = d[at + 2];
    const uint16_t flags = static_cast<uint16_t>(littleEndianAt(d, at + 3, 2));
    const uint16_t headSize = static_cast<uint16_t>(littleEndianAt(d, at + 5, 2));
    if (headSize < 7 || at + headSize > d.size()) return {};
    uint64_t addSize = (flags & kHasAddSize) && headSize >= 11 ? littleEndianAt(d, at + 7, 4) : 0;
    if (type == kFileBlock) {
      if (headSize < 32) return {};
      RarEntry e;
      e.flags = flags;
      e.packSize = littleEndianAt(d, at + 7, 4);
      e.unpSize = littleEndianAt(d, at + 11, 4);
      e.fileCrc = littleEndianAt(d, at + 16, 4);
      e.unpVer = d[at + 24];
      e.method = d[at + 25];
      const std::size_t nameSize = littleEndianAt(d, at + 26, 2);
      std::size_t nameAt = at + 32;
      if ((flags & kLargeSizes) && headSize >= 40) {
        e.packSize |= uint64_t{littleEndianAt(d, at + 32, 4)} << 32;
        e.unpSize |= uint64_t{littleEndianAt(d, at + 36, 4)} << 32;
        nameAt += 8;
      }
      if (nameAt + nameSize > at + headSize) return {};
      const std::size_t saltAt = nameAt + nameSize;
      if ((flags & kSalt) && saltAt + 8 <= at + headSize) e.salt.assign(d.begin() + saltAt, d.begin() + saltAt + 8);
      e.name.assign(d.begin() + nameAt, d.begin() + nameAt + nameSize);
      e.name = e.name.substr(0, e.name.find('\0'));
      addSize = e.packSize;
      const std::size_t dataAt = at + headSize;
      if (addSize > d.size() - dataAt) return {};
      e.packed.assign(d.begin() + dataAt, d.begin() + dataAt + addSize);
      entries.push_back(std::move(e));
    }
    if (type == kEndBlock) break;
    at += headSize;
    if (addSize > d.size() - at) break;
    at += addSize;
  }
  return entries;
}

}  // namespace zud::test
