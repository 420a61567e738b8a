// One open volume file, read by offset.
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
  [[nodiscard]] bool readExact(uint64_t offset, void* buffer, std::size_t size) const;

 private:
  VolumeFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
  int fd_;
  uint64_t size_;
};

}  // namespace zud::unace
