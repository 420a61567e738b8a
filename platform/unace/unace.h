// The ACE extraction library's C interface: the open record, the header record, the result codes, the two
// callbacks and the five exported functions. Both records are byte-packed and little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Result codes of the library's functions.
enum : int {
  ACE_OK = 0,
  ACE_OUT_OF_MEMORY = 1,
  ACE_FILE_NOT_FOUND = 3,
  ACE_DISK_FULL = 4,
  ACE_OPEN_ERROR = 5,
  ACE_READ_ERROR = 6,  // also a damaged or truncated archive, or a handle that is not open
  ACE_WRITE_ERROR = 7,
  ACE_CRC_ERROR = 9,
  ACE_UNSUPPORTED = 128,  // also ACEProcessFile without a header read since the last one
  ACE_BAD_PASSWORD = 131,
  ACE_UNSUPPORTED_METHOD = 132,
  ACE_STOPPED = 255,  // a callback answered 0
  // ACEReadHeader only: the archive ended cleanly after its last entry. Distinct from every error, so
  // that damage is never taken for the end.
  ACE_END_OF_ARCHIVE = 10,
};

// Operations of ACEProcessFile.
enum : int { ACE_SKIP = 0, ACE_TEST = 1, ACE_EXTRACT = 2 };

// Modes of the volume callback.
enum : int { ACE_VOL_ASK = 0, ACE_VOL_NOTIFY = 1 };

// Header flag of an encrypted entry; attribute bit of a directory.
enum : uint32_t { ACE_FLAG_PASSWORD = 0x4000, ACE_ATTR_DIRECTORY = 0x10 };

// Called with the name buffer (ACE_VOLUME_NAME_SIZE bytes, zero-terminated) of the next volume: mode 0
// when it cannot be found (the callback may write another name into the buffer), mode 1 once it is open.
// Answer 1 to go on, 0 to stop.
typedef int (*AceChangeVolProc)(char* arcName, int mode);
// Called with every block of unpacked data of the entry in progress. Answer 1 to go on, 0 to stop.
typedef int (*AceProcessDataProc)(unsigned char* addr, int size);

enum : std::size_t { ACE_VOLUME_NAME_SIZE = 4096 };

#pragma pack(push, 1)
// The open record. Pointers have the native width, so the fields after ArcName sit 4 bytes later than in
// the 32-bit layout: ArcName 0, OpenMode 8, OpenResult 12, Reserved1 16, Zero1 75, Zero2 79,
// Reserved2 83, ChangeVolProc 91, ProcessDataProc 99; 107 bytes.
struct AceOpenArchiveData {
  const char* ArcName;
  uint32_t OpenMode;    // 1
  uint32_t OpenResult;  // written by ACEOpenArchive
  uint8_t Reserved1[59];
  uint32_t Zero1;
  uint32_t Zero2;
  uint8_t Reserved2[8];
  AceChangeVolProc ChangeVolProc;
  AceProcessDataProc ProcessDataProc;
};

// The header record, 568 bytes, filled by ACEReadHeader.
struct AceHeaderData {
  uint8_t Reserved1[260];
  char FileName[260];  // stored entry name, zero-terminated (cut at 259 bytes)
  uint32_t Flags;      // the file header's flags; ACE_FLAG_PASSWORD for an encrypted entry
  uint32_t Reserved2;
  uint32_t UnpSize;    // unpacked size, low 32 bits
  uint32_t FileCRC;    // CRC-32 register of the data, without the final inversion
  uint32_t FileTime;   // DOS date and time
  uint64_t UnpSize64;  // the whole unpacked size
  uint32_t FileAttr;   // attribute word; ACE_ATTR_DIRECTORY for a directory
  uint32_t Zero1;
  uint32_t Zero2;
  uint8_t Reserved3[8];
};
#pragma pack(pop)

static_assert(offsetof(AceOpenArchiveData, OpenMode) == 8);
static_assert(offsetof(AceOpenArchiveData, OpenResult) == 12);
static_assert(offsetof(AceOpenArchiveData, Zero1) == 75);
static_assert(offsetof(AceOpenArchiveData, Zero2) == 79);
static_assert(offsetof(AceOpenArchiveData, ChangeVolProc) == 91);
static_assert(offsetof(AceOpenArchiveData, ProcessDataProc) == 99);
static_assert(sizeof(AceOpenArchiveData) == 107);
static_assert(offsetof(AceHeaderData, FileName) == 260);
static_assert(offsetof(AceHeaderData, Flags) == 520);
static_assert(offsetof(AceHeaderData, UnpSize) == 528);
static_assert(offsetof(AceHeaderData, FileCRC) == 532);
static_assert(offsetof(AceHeaderData, FileTime) == 536);
static_assert(offsetof(AceHeaderData, UnpSize64) == 540);
static_assert(offsetof(AceHeaderData, FileAttr) == 548);
static_assert(offsetof(AceHeaderData, Zero1) == 552);
static_assert(offsetof(AceHeaderData, Zero2) == 556);
static_assert(sizeof(AceHeaderData) == 568);

#if defined(ZUD_UNACE_BUILD)
#define ZUD_UNACE_API __attribute__((visibility("default")))
#else
#define ZUD_UNACE_API
#endif

// Opens the archive named in data->ArcName; the result is also in data->OpenResult. Returns the handle,
// or nil when the archive cannot be opened.
ZUD_UNACE_API void* ACEOpenArchive(AceOpenArchiveData* data);
ZUD_UNACE_API int ACECloseArchive(void* handle);
// Reads the next entry's header: ACE_OK, ACE_END_OF_ARCHIVE, or an error.
ZUD_UNACE_API int ACEReadHeader(void* handle, AceHeaderData* header);
// Skips, tests or extracts (to destPath) the entry whose header ACEReadHeader returned last. destPath
// shows where the caller's target directory ends by a "/./" after it, as in "/home/user/Games/./docs/
// a.txt" (the path names the same file without the mark): the directories below the target are made
// as needed, and a symbolic link or a file met there gives ACE_OPEN_ERROR, while links at and above
// the target are the caller's and are followed. Without the mark no link is followed anywhere on
// the way. The data go into a temporary file beside the output (named ".zud-<pid>-<n>.part"), which
// replaces a file or link of the output's name only once the entry has passed its CRC; a failed entry
// leaves nothing under that name.
ZUD_UNACE_API int ACEProcessFile(void* handle, int operation, const char* destPath);
// The password for the entries processed after this call.
ZUD_UNACE_API void ACESetPassword(void* handle, const char* password);
}
