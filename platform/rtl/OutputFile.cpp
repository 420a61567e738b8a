#include "platform/rtl/OutputFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/rtl/LiveTemporaries.h"

namespace zud::rtl {
namespace {

// Under a file-size limit, a write past it raises SIGXFSZ, whose default action ends the process. The
// signal is blocked for the write, and one it left pending is taken before the mask comes back, so the
// write fails with EFBIG instead.
class FileSizeSignalHold {
 public:
  explicit FileSizeSignalHold(bool active) : active_(active) {
    if (!active_) return;
    sigemptyset(&signal_);
    sigaddset(&signal_, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &signal_, &previous_);
  }
  ~FileSizeSignalHold() {
    if (!active_) return;
    sigset_t pending;
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) && !sigismember(&previous_, SIGXFSZ)) {
      const timespec now{0, 0};
      sigtimedwait(&signal_, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  FileSizeSignalHold(const FileSizeSignalHold&) = delete;
  FileSizeSignalHold& operator=(const FileSizeSignalHold&) = delete;

 private:
  bool active_;
  sigset_t signal_{};
  sigset_t previous_{};
};

}  // namespace

Directory::~Directory() { ::close(fd_); }

OutputFile::OutputFile(std::shared_ptr<Directory> directory, std::string name, std::string temporary, int fd,
                       bool sizeLimited, pid_t owner)
    : directory_(std::move(directory)),
      name_(std::move(name)),
      temporary_(std::move(temporary)),
      fd_(fd),
      sizeLimited_(sizeLimited),
      registration_(RegisterTemporary(directory_->fd(), temporary_, owner)) {}

int OutputFile::create(std::shared_ptr<Directory> directory, std::string name, bool sizeLimited,
                       std::unique_ptr<OutputFile>& out) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  const pid_t owner = CurrentProcessId();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temporary = NextTemporaryName(owner);
    const int fd = ::openat(directory->fd(), temporary.c_str(), kFlags, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;  // left by an earlier process of the same id
      return errno;
    }
    out.reset(new OutputFile(directory, std::move(name), std::move(temporary), fd, sizeLimited, owner));
    return 0;
  }
  return EEXIST;
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  discard();
}

void OutputFile::discard() {
  if (!live_) return;
  ::unlinkat(directory_->fd(), temporary_.c_str(), 0);
  ForgetTemporary(registration_);
  live_ = false;
}

int OutputFile::write(const void* data, std::size_t size) {
  if (fd_ < 0) return EBADF;
  FileSizeSignalHold hold(sizeLimited_);
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t done = ::write(fd_, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return errno;
    if (done == 0) return EIO;
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
  return 0;
}

int OutputFile::finish(std::optional<std::time_t> modified, bool readOnly) {
  if (fd_ < 0) return EBADF;
  int result = 0;
  if (modified) {
    const timespec times[2] = {{0, UTIME_OMIT}, {*modified, 0}};
    if (::futimens(fd_, times) != 0) result = errno;
  }
  struct stat st {};
  if (result == 0 && readOnly && (::fstat(fd_, &st) != 0 || ::fchmod(fd_, st.st_mode & 0555) != 0))
    result = errno;
  if (::close(std::exchange(fd_, -1)) != 0 && result == 0) result = errno;
  return result;
}

int OutputFile::commit() {
  if (!live_) return EBADF;
  if (fd_ >= 0) {
    if (int r = finish(std::nullopt, false)) {
      discard();
      return r;
    }
  }
  if (::renameat(directory_->fd(), temporary_.c_str(), directory_->fd(), name_.c_str()) != 0) {
    const int r = errno;
    discard();
    return r;
  }
  ForgetTemporary(registration_);
  live_ = false;
  return 0;
}

}  // namespace zud::rtl
