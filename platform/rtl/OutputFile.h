// One file being extracted. Its bytes go into a file without a name (where the file system has such
// files; else into a temporary file beside the final name), which takes the final name only when the
// caller commits it, after the entry has proved whole: a failed, stopped or abandoned entry leaves
// nothing under the final name and the file that stood there untouched, and an unnamed file leaves
// nothing at all, even when the process is killed. Every named temporary is listed in this process's
// registry of live temporaries until it is committed or removed (see LiveTemporaries.h). Made by
// OutputTree::createFile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

namespace zud::rtl {

// An open directory descriptor, shared by the tree's cache and the files being written in it.
class Directory {
 public:
  explicit Directory(int fd) : fd_(fd) {}
  ~Directory();
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;
  int fd() const { return fd_; }
  // Whether the close of a file in this directory can report an error: only where the file system has
  // a flush step of its own (network and user-space file systems). ext4, tmpfs, btrfs and XFS have none,
  // so their close has nothing to report. Asked of the system once.
  bool closeCanFail() const;

 private:
  int fd_;
  mutable signed char closeCanFail_ = -1;  // unknown until asked
};

class OutputFile {
 public:
  // Creates a new file in `directory` for the final name `name`: 0 with `out` set, or the system's error
  // number. `sizeLimited` tells whether the process has a file-size limit (see write).
  static int create(std::shared_ptr<Directory> directory, std::string name, bool sizeLimited,
                    std::unique_ptr<OutputFile>& out);

  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes the temporary unless it was committed.
  ~OutputFile();

  // Writes all `size` bytes: 0, or the system's error number. A file-size limit gives EFBIG (the
  // limit's signal is held off around the write, so it cannot end the process).
  int write(const void* data, std::size_t size);
  // Sets the modification time (when given) and clears the write bits for a read-only file, both on
  // the descriptor of the file just written, then closes it (an unnamed file is closed once it has its
  // name): 0, or the system's error number (a close can report a write the system deferred). Later
  // writes fail with EBADF.
  int finish(std::optional<std::time_t> modified, bool readOnly);
  // Finishes the file when the caller has not, then gives it the final name, replacing a file or link
  // standing there (a link is replaced, never written through): 0, or the system's error number (the
  // file is gone then).
  int commit();

  const std::string& name() const { return name_; }

 private:
  OutputFile(std::shared_ptr<Directory> directory, std::string name, int fd, bool sizeLimited);
  // Gives the unnamed file a registered temporary name beside its final one: 0, or the system's error
  // number.
  int nameTemporary();
  // Closes the file; one that has not taken its final name goes, its temporary name with it.
  void discard();

  std::shared_ptr<Directory> directory_;
  std::string name_;
  std::string temporary_;  // empty while the file has no name
  int fd_;
  bool sizeLimited_;
  bool finished_ = false;
  uint64_t registration_ = 0;
  bool live_ = true;  // the file exists and has not taken its final name
};

}  // namespace zud::rtl
