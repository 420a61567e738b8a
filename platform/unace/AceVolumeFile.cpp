#include "platform/unace/AceVolumeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zud::unace {

std::unique_ptr<VolumeFile> VolumeFile::open(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<VolumeFile>(new VolumeFile(fd, static_cast<uint64_t>(st.st_size)));
}

VolumeFile::~VolumeFile() { ::close(fd_); }

bool VolumeFile::readFile(uint64_t offset, uint8_t* buffer, std::size_t size) const {
  while (size > 0) {
    const ssize_t got = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buffer += got;
    offset += static_cast<uint64_t>(got);
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool VolumeFile::readExact(uint64_t offset, void* buffer, std::size_t size) {
  if (offset > size_ || size > size_ - offset) return false;
  auto* out = static_cast<uint8_t*>(buffer);
  if (size >= kWindowSize) return readFile(offset, out, size);
  if (offset < windowStart_ || offset + size > windowStart_ + windowSize_) {
    if (!window_) window_ = std::make_unique_for_overwrite<uint8_t[]>(kWindowSize);
    const auto ahead = static_cast<std::size_t>(std::min<uint64_t>(kWindowSize, size_ - offset));
    windowSize_ = 0;
    if (!readFile(offset, window_.get(), ahead)) return false;
    windowStart_ = offset;
    windowSize_ = ahead;
  }
  std::memcpy(out, window_.get() + (offset - windowStart_), size);
  return true;
}

}  // namespace zud::unace
