#include "platform/rtl/OutputFile.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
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

// Whether this process may give an unnamed file a name by its descriptor (older kernels allow that only
// to privileged processes); found out once, before the first unnamed file is used.
enum class Linking { kUntried, kWorks, kRefused };
constexpr int kUnnamedFlags = O_TMPFILE | O_WRONLY | O_CLOEXEC;
std::atomic<Linking> linking{Linking::kUntried};

// Tries the process's temporary names one after the other until `place` (which puts the file under the
// name given, failing with EEXIST where something stands) succeeds: 0 with `temporary` set, or the
// system's error number.
template <typename Place>
int PlaceUnderTemporaryName(pid_t owner, std::string& temporary, Place place) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = NextTemporaryName(owner);
    if (place(temporary.c_str()) == 0) return 0;
    if (errno != EEXIST) return errno;  // else left by an earlier process of the same id
  }
  return EEXIST;
}

// Whether an unnamed file can take a name, tried once with a file of its own, which a name would use up:
// a file that has had a name and lost it cannot take one again.
bool UnnamedFilesTakeNames(int directoryFd) {
  const int fd = ::openat(directoryFd, ".", kUnnamedFlags, 0666);
  if (fd < 0) return false;
  std::string temporary;
  const bool named = PlaceUnderTemporaryName(CurrentProcessId(), temporary, [&](const char* candidate) {
                       return ::linkat(fd, "", directoryFd, candidate, AT_EMPTY_PATH);
                     }) == 0;
  if (named) ::unlinkat(directoryFd, temporary.c_str(), 0);
  ::close(fd);
  return named;
}

}  // namespace

Directory::~Directory() { ::close(fd_); }

bool Directory::closeCanFail() const {
  if (closeCanFail_ < 0) {
    struct statfs fs {};
    const bool known = ::fstatfs(fd_, &fs) == 0 && (fs.f_type == EXT4_SUPER_MAGIC || fs.f_type == TMPFS_MAGIC ||
                                                    fs.f_type == BTRFS_SUPER_MAGIC || fs.f_type == XFS_SUPER_MAGIC);
    closeCanFail_ = known ? 0 : 1;
  }
  return closeCanFail_ != 0;
}

OutputFile::OutputFile(std::shared_ptr<Directory> directory, std::string name, int fd, bool sizeLimited)
    : directory_(std::move(directory)), name_(std::move(name)), fd_(fd), sizeLimited_(sizeLimited) {}

int OutputFile::create(std::shared_ptr<Directory> directory, std::string name, bool sizeLimited,
                       std::unique_ptr<OutputFile>& out) {
  if (linking != Linking::kRefused) {
    const int fd = ::openat(directory->fd(), ".", kUnnamedFlags, 0666);
    if (fd >= 0) {
      if (linking == Linking::kUntried)
        linking = UnnamedFilesTakeNames(directory->fd()) ? Linking::kWorks : Linking::kRefused;
      if (linking == Linking::kWorks) {
        out.reset(new OutputFile(std::move(directory), std::move(name), fd, sizeLimited));
        return 0;
      }
      ::close(fd);
    }
    // Else the file system has no unnamed files: a named temporary serves.
  }
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  const pid_t owner = CurrentProcessId();
  std::string temporary;
  int fd = -1;
  if (int r = PlaceUnderTemporaryName(owner, temporary, [&](const char* candidate) {
        fd = ::openat(directory->fd(), candidate, kFlags, 0666);
        return fd < 0 ? -1 : 0;
      }))
    return r;
  out.reset(new OutputFile(std::move(directory), std::move(name), fd, sizeLimited));
  out->temporary_ = std::move(temporary);
  out->registration_ = RegisterTemporary(out->directory_->fd(), out->temporary_, owner);
  return 0;
}

int OutputFile::nameTemporary() {
  const pid_t owner = CurrentProcessId();
  if (int r = PlaceUnderTemporaryName(owner, temporary_, [&](const char* candidate) {
        return ::linkat(fd_, "", directory_->fd(), candidate, AT_EMPTY_PATH);
      })) {
    temporary_.clear();
    return r;
  }
  registration_ = RegisterTemporary(directory_->fd(), temporary_, owner);
  return 0;
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!live_) return;
  if (!temporary_.empty()) {
    ::unlinkat(directory_->fd(), temporary_.c_str(), 0);
    ForgetTemporary(registration_);
  }
  live_ = false;
}

int OutputFile::write(const void* data, std::size_t size) {
  if (fd_ < 0 || finished_) return EBADF;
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
  if (fd_ < 0 || finished_) return EBADF;
  finished_ = true;
  int result = 0;
  if (modified) {
    const timespec times[2] = {{0, UTIME_OMIT}, {*modified, 0}};
    if (::futimens(fd_, times) != 0) result = errno;
  }
  struct stat st {};
  if (result == 0 && readOnly && (::fstat(fd_, &st) != 0 || ::fchmod(fd_, st.st_mode & 0555) != 0))
    result = errno;
  // An unnamed file must stay open until it has its name; the close of a second descriptor reports
  // what its own close would, where a close can report anything.
  int closed = 0;
  if (!temporary_.empty()) closed = ::close(std::exchange(fd_, -1));
  else if (directory_->closeCanFail()) closed = ::close(::dup(fd_));
  if (closed != 0 && result == 0) result = errno;
  return result;
}

int OutputFile::commit() {
  if (!live_) return EBADF;
  if (!finished_) {
    if (int r = finish(std::nullopt, false)) {
      discard();
      return r;
    }
  }
  if (temporary_.empty()) {
    if (::linkat(fd_, "", directory_->fd(), name_.c_str(), AT_EMPTY_PATH) == 0) {
      discard();
      return 0;
    }
    // A file or link holds the name: the file takes a temporary name beside it, which then replaces it.
    const int r = errno == EEXIST ? nameTemporary() : errno;
    if (r != 0) {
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
  temporary_.clear();
  discard();
  return 0;
}

}  // namespace zud::rtl
