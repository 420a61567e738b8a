// The untyped file record with record size 1: a file bound to a name, opened, read and written in
// blocks at 64-bit positions, and closed. Every failure raises EInOutError; the record closes its file
// when it goes away. Reads go through a read-ahead buffer and the position is the record's own, so that
// a walk over many small headers, with a seek before each, costs a system call only every 64 KB.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zud::rtl {

enum class TFileMode { fmClosed, fmInput, fmOutput };

struct TFileRec {
  TFileRec() = default;
  TFileRec(const TFileRec&) = delete;
  TFileRec& operator=(const TFileRec&) = delete;
  ~TFileRec();

  int Handle = -1;
  TFileMode Mode = TFileMode::fmClosed;
  int RecSize = 0;
  std::string Name;
  int64_t Position = 0;  // where the next block read or write begins
  // The bytes last read ahead, a copy of the file from BufferStart on; a write lets them go.
  std::unique_ptr<uint8_t[]> Buffer;
  int64_t BufferStart = 0;
  int64_t BufferCount = 0;
};

void AssignFile(TFileRec& f, const std::string& fileName);
// Opens the bound file read-only.
void Reset(TFileRec& f);
// Creates or empties the bound file and opens it for reading and writing.
void Rewrite(TFileRec& f);
// The bytes read: fewer than `count` only at the end of the file.
int64_t BlockRead(TFileRec& f, void* buffer, int64_t count);
// All `count` bytes, or EInOutError.
void BlockWrite(TFileRec& f, const void* buffer, int64_t count);
void Seek(TFileRec& f, int64_t position);
int64_t FilePos(const TFileRec& f);
int64_t FileSize(const TFileRec& f);
void CloseFile(TFileRec& f);

}  // namespace zud::rtl
