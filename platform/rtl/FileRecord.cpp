#include "platform/rtl/FileRecord.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileHandle.h"

namespace zud::rtl {
namespace {

// What one read ahead takes; a block read of at least this size goes straight to the caller's memory.
constexpr int64_t kReadAhead = 65536;

void RequireOpen(const TFileRec& f) {
  if (f.Mode == TFileMode::fmClosed) throw EInOutError("File not open: \"" + f.Name + "\"", EBADF);
}

void Open(TFileRec& f, uint16_t access, TFileMode mode) {
  if (f.Mode != TFileMode::fmClosed) CloseFile(f);
  int fd = FileOpen(f.Name, access);
  if (fd < 0) RaiseLastInOutError(f.Name);
  f.Handle = fd;
  f.Mode = mode;
  f.RecSize = 1;
  f.Position = 0;
  f.BufferCount = 0;
}

// Reads ahead from the record's position into its buffer: the bytes read.
int64_t ReadAhead(TFileRec& f) {
  if (!f.Buffer) f.Buffer = std::make_unique_for_overwrite<uint8_t[]>(kReadAhead);
  f.BufferStart = f.Position;
  f.BufferCount = 0;
  const int64_t n = FileReadAt(f.Handle, f.Buffer.get(), kReadAhead, f.Position);
  if (n < 0) RaiseLastInOutError(f.Name);
  f.BufferCount = n;
  return n;
}

}  // namespace

TFileRec::~TFileRec() {
  if (Mode != TFileMode::fmClosed) ::close(Handle);
}

void AssignFile(TFileRec& f, const std::string& fileName) {
  if (f.Mode != TFileMode::fmClosed) CloseFile(f);
  f.Name = fileName;
}

void Reset(TFileRec& f) {
  Open(f, fmOpenRead, TFileMode::fmInput);
}

void Rewrite(TFileRec& f) {
  Open(f, fmCreate, TFileMode::fmOutput);
}

int64_t BlockRead(TFileRec& f, void* buffer, int64_t count) {
  RequireOpen(f);
  auto* out = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count) {
    const int64_t offset = f.Position - f.BufferStart;
    if (offset >= 0 && offset < f.BufferCount) {
      const int64_t n = std::min(count - done, f.BufferCount - offset);
      std::memcpy(out + done, f.Buffer.get() + offset, static_cast<std::size_t>(n));
      done += n;
      f.Position += n;
    } else if (count - done >= kReadAhead) {
      const int64_t n = FileReadAt(f.Handle, out + done, count - done, f.Position);
      if (n < 0) RaiseLastInOutError(f.Name);
      done += n;
      f.Position += n;
      break;
    } else if (ReadAhead(f) == 0) {
      break;
    }
  }
  return done;
}

void BlockWrite(TFileRec& f, const void* buffer, int64_t count) {
  RequireOpen(f);
  if (f.Mode == TFileMode::fmInput) throw EInOutError("File not open for output: \"" + f.Name + "\"", EBADF);
  f.BufferCount = 0;
  const int64_t n = FileWriteAt(f.Handle, buffer, count, f.Position);
  f.Position += n;
  if (n != count) RaiseLastInOutError(f.Name);
}

void Seek(TFileRec& f, int64_t position) {
  RequireOpen(f);
  if (position < 0) {
    errno = EINVAL;
    RaiseLastInOutError(f.Name);
  }
  f.Position = position;
}

int64_t FilePos(const TFileRec& f) {
  RequireOpen(f);
  return f.Position;
}

int64_t FileSize(const TFileRec& f) {
  RequireOpen(f);
  struct stat st;
  if (::fstat(f.Handle, &st) != 0) RaiseLastInOutError(f.Name);
  return st.st_size;
}

void CloseFile(TFileRec& f) {
  RequireOpen(f);
  int result = ::close(f.Handle);
  f.Handle = -1;
  f.Buffer.reset();
  f.BufferCount = 0;
  f.Mode = TFileMode::fmClosed;
  if (result != 0) RaiseLastInOutError(f.Name);
}

}  // namespace zud::rtl
