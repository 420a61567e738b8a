// The RAR extraction library's interface: seven C functions, the records they fill and the callbacks
// they call. The engine loads the library with dlopen and takes the functions by these names.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define RAR_EXPORT __attribute__((visibility("default")))

// Results of the library functions.
enum {
  RAR_SUCCESS = 0,
  RAR_END_ARCHIVE = 10,
  RAR_NO_MEMORY = 11,
  RAR_BAD_DATA = 12,  // a header fails its checksum (the record is filled) or data fail their CRC
  RAR_BAD_ARCHIVE = 13,
  RAR_UNKNOWN_FORMAT = 14,  // a format or method this library does not decode
  RAR_OPEN_ERROR = 15,
  RAR_CREATE_ERROR = 16,
  RAR_CLOSE_ERROR = 17,
  RAR_READ_ERROR = 18,  // also: the archive ends before the data it declares
  RAR_WRITE_ERROR = 19,
  RAR_SMALL_BUFFER = 20,
  RAR_BROKEN_CHAIN = 21,  // a volume is missing or does not continue the entry, or a callback stopped
  RAR_BAD_PASSWORD = 22,  // encrypted data or headers without a password, or with one that does not fit
};

// Operations of RARProcessFile.
enum { RAR_SKIP = 0, RAR_TEST = 1, RAR_EXTRACT = 2 };

// Modes of the volume callback.
enum { RAR_VOL_ASK = 0, RAR_VOL_NOTIFY = 1 };

// Sizes of the name buffers: long enough for any Linux path and its terminating zero.
#define RAR_NAME_SIZE 4096
#define RAR_VOLUME_NAME_SIZE 4096

struct RAROpenArchiveData {
  const char* ArcName;      // the first volume, zero-terminated
  unsigned int OpenMode;    // 1 = extraction (any value opens the archive the same way)
  unsigned int OpenResult;  // written by RAROpenArchive: 0 = open, else one of the results above
  char* CmtBuf;             // archive comments are not read: nothing is written here
  unsigned int CmtBufSize;
};

struct RARHeaderData {
  char FileName[RAR_NAME_SIZE];  // the stored name bytes up to their first zero (OEM code page)
  unsigned int Flags;            // the file header's flags; 0x04 = encrypted
  unsigned int PackSize;         // packed bytes of this part (low 32 bits)
  unsigned int UnpSize;          // unpacked size (low 32 bits)
  unsigned long long UnpSize64;  // unpacked size, all 64 bits
  unsigned int HostOS;           // 0 MS-DOS, 1 OS/2, 2 Windows, 3 Unix, ...
  unsigned int FileCRC;          // CRC-32 as stored in this header
  unsigned int FileTime;         // DOS date and time
  unsigned int UnpVer;
  unsigned int Method;
  unsigned int FileAttr;  // for Unix hosts 0x10 (a directory mode) or 0x20, else the stored attributes
  char* CmtBuf;           // file comments are not read
  unsigned int CmtBufSize;
};

// Called with the name buffer (RAR_VOLUME_NAME_SIZE bytes) of the next volume: RAR_VOL_ASK when that
// volume cannot be opened (a new name may be written into the buffer; the call repeats while the
// volume named there cannot be opened), RAR_VOL_NOTIFY once it is open. Answering 0 stops the
// processing.
typedef int (*RARChangeVolProc)(char* arcName, int mode);

// Called with every block of unpacked data of the entry being tested or extracted; 0 stops it.
typedef int (*RARProcessDataProc)(unsigned char* addr, int size);

RAR_EXPORT void* RAROpenArchive(struct RAROpenArchiveData* data);
RAR_EXPORT int RARCloseArchive(void* handle);
RAR_EXPORT int RARReadHeader(void* handle, struct RARHeaderData* header);
// Processes the entry whose header RARReadHeader returned last. For RAR_EXTRACT, destName is the
// output path and destPath the target directory it lies in (a trailing '/' may be left off): the
// directories of destName below destPath are made as needed, and a symbolic link or a file met there
// gives RAR_CREATE_ERROR, while links at and above destPath are the caller's and are followed. A
// destName that does not begin with destPath gives RAR_CREATE_ERROR. Without a destPath no link is
// followed anywhere on the way. The data go into a temporary file beside the output (named
// ".zud-<pid>-<n>.part"), which replaces a file or link of the output's name only once the entry has
// passed its CRC; a failed entry leaves nothing under that name.
RAR_EXPORT int RARProcessFile(void* handle, int operation, const char* destPath, const char* destName);
RAR_EXPORT void RARSetChangeVolProc(void* handle, RARChangeVolProc proc);
RAR_EXPORT void RARSetProcessDataProc(void* handle, RARProcessDataProc proc);
// The password (UTF-8) for the entries processed and the encrypted headers read after it; null or
// empty is none. The library keeps no copy of a password it has been given once it is replaced or
// the archive is closed. After RARProcessFile has given RAR_BAD_PASSWORD the entry stays pending: a
// further RARProcessFile decodes it again from its first byte with the password set then.
RAR_EXPORT void RARSetPassword(void* handle, const char* password);

#ifdef __cplusplus
}
#endif
