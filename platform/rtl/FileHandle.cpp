#include "platform/rtl/FileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zud::rtl {

int FileOpen(const std::string& fileName, uint16_t mode) {
  int flags = O_CLOEXEC;
  if (mode == fmCreate) {
    flags |= O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW;
  } else {
    switch (mode & 0x0003) {
      case fmOpenWrite: flags |= O_WRONLY; break;
      case fmOpenReadWrite: flags |= O_RDWR; break;
      default: flags |= O_RDONLY; break;
    }
  }
  int fd;
  do {
    fd = ::open(fileName.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return -1;
  }
  return fd;
}

int64_t FileSeek(int handle, int64_t offset, int origin) {
  int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
  return ::lseek(handle, offset, whence);
}

namespace {

// Repeats a read of the rest (`step(done)`, the bytes taken so far) until `count` bytes or the end of
// the file: the bytes read, or -1 with errno set.
template <typename Step>
int64_t ReadFully(int64_t count, Step step) {
  int64_t done = 0;
  while (done < count) {
    ssize_t n = step(done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += n;
  }
  return done;
}

// Repeats a write of the rest until `count` bytes or an error: the bytes written (errno set when fewer).
template <typename Step>
int64_t WriteFully(int64_t count, Step step) {
  int64_t done = 0;
  while (done < count) {
    ssize_t n = step(done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    if (n == 0) {
      errno = ENOSPC;
      break;
    }
    done += n;
  }
  return done;
}

}  // namespace

int64_t FileRead(int handle, void* buffer, int64_t count) {
  auto* out = static_cast<char*>(buffer);
  return ReadFully(count,
                   [&](int64_t done) { return ::read(handle, out + done, static_cast<std::size_t>(count - done)); });
}

int64_t FileWrite(int handle, const void* buffer, int64_t count) {
  const auto* in = static_cast<const char*>(buffer);
  return WriteFully(count,
                    [&](int64_t done) { return ::write(handle, in + done, static_cast<std::size_t>(count - done)); });
}

int64_t FileReadAt(int handle, void* buffer, int64_t count, int64_t position) {
  auto* out = static_cast<char*>(buffer);
  return ReadFully(count, [&](int64_t done) {
    return ::pread(handle, out + done, static_cast<std::size_t>(count - done), position + done);
  });
}

int64_t FileWriteAt(int handle, const void* buffer, int64_t count, int64_t position) {
  const auto* in = static_cast<const char*>(buffer);
  return WriteFully(count, [&](int64_t done) {
    return ::pwrite(handle, in + done, static_cast<std::size_t>(count - done), position + done);
  });
}

void FileClose(int handle) {
  if (handle >= 0) ::close(handle);
}

}  // namespace zud::rtl
