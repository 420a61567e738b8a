// One open volume file, read by offset. Small reads (block headers, the packed data of small entries)
// are served from a window read ahead, so that an archive of many small entries costs few system calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zud::unace {

class VolumeFile {
 public:
  // Nothing when the file cannot be opened.
  static std::unique_ptr<VolumeFile> open(const std::string& name);
  ~VolumeFile();
  VolumeFile(const VolumeFile&) = delete;
  VolumeFile& operator=(const VolumeFile&) = delete;

  uint64_t size() const { return size_; }
  // Reads exactly `size` bytes at `offset`; false when the file holds fewer or cannot be read.
  [[nodiscard]] bool readExact(uint64_t offset, void* buffer, std::size_t size);

 private:
  static constexpr std::size_t kWindowSize = 1 << 16;

  VolumeFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
  bool readFile(uint64_t offset, uint8_t* buffer, std::size_t size) const;

  int fd_;
  uint64_t size_;
  std::unique_ptr<uint8_t[]> window_;
  uint64_t windowStart_ = 0;
  std::size_t windowSize_ = 0;  // 0 while nothing is read ahead
};

}  // namespace zud::unace
