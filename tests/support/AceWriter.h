// Builds ACE archives for tests, with stored entries or packed data made elsewhere: main headers, 32- and 64-bit file headers,
// recovery records and entries split over volumes, each header with its checksum.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace zud::test {

class AceWriter {
 public:
  enum : uint16_t {
    kContinuedBefore = 0x1000,
    kContinuedAfter = 0x2000,
    kMultiVolume = 0x0800,
    kSolid = 0x8000,
  };

  // Starts an archive (or one volume of it) with its main header; host 2 is Windows, 3 Unix.
  explicit AceWriter(uint16_t mainFlags = 0, uint8_t volumeNumber = 0, uint8_t host = 2);

  struct Entry {
    std::string name;
    std::string_view data;            // the bytes stored in this header's data area
    uint64_t origSize = UINT64_MAX;   // defaults to data.size()
    uint32_t crc = 0;                 // 0: the CRC-32 register of data
    uint16_t flags = 0;               // kContinuedBefore, kContinuedAfter
    uint32_t attributes = 0x20;
    uint32_t fileTime = 0x5A2B6C3D;
    bool header64 = false;
    uint8_t method = 0;  // 0 stored, 1 LZ77, 2 blocked: then `data` is the packed stream
  };
  AceWriter& file(const Entry& entry);
  AceWriter& directory(const std::string& name);
  AceWriter& recovery(std::size_t dataSize);
  // Appends raw bytes (damage, padding).
  AceWriter& raw(std::string_view bytes);

  const std::string& bytes() const { return bytes_; }
  void save(const std::filesystem::path& path) const;

  // The register ACE stores: CRC-32 without the final inversion.
  static uint32_t aceCrc(std::string_view data);

 private:
  void block(const std::string& body, std::string_view dataArea);
  std::string bytes_;
};

}  // namespace zud::test
