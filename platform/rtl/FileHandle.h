// File handles (descriptors): opening by name, reading, writing, seeking and closing. The file record
// and the file streams stand on these. Opening by name refuses a directory (errno EISDIR), and a file
// opened for creation is never reached through a symbolic link.
#pragma once

#include <cstdint>
#include <string>

namespace zud::rtl {

// Open modes. fmCreate creates or empties the file and opens it for reading and writing.
inline constexpr uint16_t fmOpenRead = 0x0000;
inline constexpr uint16_t fmOpenWrite = 0x0001;
inline constexpr uint16_t fmOpenReadWrite = 0x0002;
inline constexpr uint16_t fmCreate = 0xFF00;

// An open descriptor, or -1 with errno set.
int FileOpen(const std::string& fileName, uint16_t mode);
// The new position, or -1. Origin 0 is the start, 1 the current position, 2 the end.
int64_t FileSeek(int handle, int64_t offset, int origin);
// Reads until `count` bytes or the end of the file: the bytes read, or -1 with errno set.
int64_t FileRead(int handle, void* buffer, int64_t count);
// Writes until `count` bytes or an error: the bytes written (errno set when fewer).
int64_t FileWrite(int handle, const void* buffer, int64_t count);
// FileRead and FileWrite at `position`, leaving the descriptor's own position where it is.
int64_t FileReadAt(int handle, void* buffer, int64_t count, int64_t position);
int64_t FileWriteAt(int handle, const void* buffer, int64_t count, int64_t position);
void FileClose(int handle);

}  // namespace zud::rtl
