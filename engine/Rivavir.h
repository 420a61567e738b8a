// The engine's shared types and routines: archive types, the engine's exception, names, paths,
// wildcards and checksums.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/Err_msgs.h"
#include "platform/rtl/Crc32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileRecord.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

namespace zud {

// Archive types. The ordinal is the stored byte; type sets are bit sets over the ordinals.
enum TArcType : uint8_t {
  atNA,
  atUnsupported,
  atFileOpenErr,
  atUnknown,
  atACE,
  atArc,
  atArcExe,
  atArj,
  atArjExe,
  atBh,
  atBhExe,
  atCab,
  atGZip,
  atHa,
  atJar,
  atLha,
  atLhaExe,
  atLzh,
  atLzhExe,
  atMsGZ,
  atPak,
  atPakExe,
  atRar,
  atRarExe,
  atTar,
  atUue,
  atZip,
  atZipExe,
  atZipMV,
  atZoo,
};
inline constexpr int kArcTypeCount = 30;

// A set of archive types: bit n stands for the type of ordinal n.
using TArcTypeSet = uint32_t;
constexpr TArcTypeSet ArcTypes(std::initializer_list<TArcType> types) {
  TArcTypeSet set = 0;
  for (TArcType t : types) set |= TArcTypeSet{1} << t;
  return set;
}
// Ordinals beyond the set's 32 bits belong to no set.
constexpr bool InSet(TArcTypeSet set, TArcType t) { return t < 32 && (set >> t) & 1; }

inline constexpr TArcTypeSet Invalid_ArcType = ArcTypes({atNA, atUnsupported, atFileOpenErr, atUnknown});
inline constexpr TArcTypeSet Decompress_ArcType =
    ArcTypes({atACE, atArc, atArcExe, atArj, atArjExe, atBh, atBhExe, atCab, atGZip, atJar, atLha, atLhaExe, atLzh,
              atLzhExe, atRar, atRarExe, atTar, atUue, atZip, atZipExe, atZipMV, atZoo});
inline constexpr TArcTypeSet Verify_ArcType =
    ArcTypes({atACE, atArc, atArcExe, atArj, atArjExe, atBh, atBhExe, atGZip, atJar, atLha, atLhaExe, atLzh,
              atLzhExe, atRar, atRarExe, atTar, atZip, atZipExe, atZoo});
inline constexpr TArcTypeSet Search_ArcType =
    ArcTypes({atACE, atArc, atArcExe, atArj, atArjExe, atBh, atBhExe, atCab, atGZip, atJar, atLha, atLhaExe, atLzh,
              atLzhExe, atRar, atRarExe, atTar, atUue, atZip, atZipExe, atZoo});
inline constexpr TArcTypeSet Compress_ArcType = ArcTypes({atBh, atCab, atGZip, atJar, atLha, atLzh, atTar, atZip});
inline constexpr TArcTypeSet Encode_ArcType = ArcTypes({atUue});
// Archives that an external library opens itself.
inline constexpr TArcTypeSet Wrapper_ArcType = ArcTypes({atACE, atCab, atRar});

// True for a type outside Invalid_ArcType.
constexpr bool IsValidArcType(TArcType t) { return !InSet(Invalid_ArcType, t); }

// The class of every error the engine raises: a message id, and the id's text as the message. Callers
// that must tell one failure from another compare the id, never the text.
class E_RAISE : public rtl::Exception {
 public:
  explicit E_RAISE(int32_t MessageId) : Exception(LoadStr(MessageId)), MessageId_(MessageId) {}
  int32_t MessageId() const { return MessageId_; }
  [[noreturn]] static void Raise(int32_t MessageId) { throw E_RAISE(MessageId); }

 private:
  int32_t MessageId_;
};

// An exception class as the error routines take it: the routine that raises it with a message id.
using TExceptClass = void (*)(int32_t MessageId);

// ---- Names, paths, wildcards, checksums and progress ----

// Upper-case archive extensions; type detection uses ExtArray[17] (".JAR").
inline constexpr std::array<const char*, 19> ExtArray = {
    ".UUE", ".XXE", ".ENC", ".TAR", ".Z",   ".GZ",  ".ZIP", ".ZOO", ".LHA", ".LZH",
    ".ARC", ".ARJ", ".BH",  ".PAK", ".CAB", ".RAR", ".EXE", ".JAR", ".ACE"};

// The native path separator; archive names use '/' as well, and may use '\'.
inline constexpr char kPathDelim = '/';

// Symmetric wildcard match: '?' and '*' work in either text. With StripPath only the name parts (the
// text after the last separator) are compared. Only the letters a-z are folded.
bool WildCard(const std::string& Mask, const std::string& Name, bool StripPath);

// Every mask is cut to its name part (after '\' became '/'); empty masks are removed.
void FormatStringList(rtl::TStrings& List);

// Entry names from the OEM code page (CP437) to UTF-8 and back; both '\' and '/' become '/'.
std::string DoOemToChar(const std::string& S);
std::string DoCharToOem(const std::string& S);

// A caller's path in its native form: already so here ('/' is the separator, and '\' is an ordinary
// character of a Linux name, so it is kept).
std::string UnixToDOSFilename(std::string S);
// Every '\' becomes '/'.
std::string DOSToUnixFilename(std::string S);

// S with a trailing separator added (empty stays empty) or removed.
std::string AppendDirTail(const std::string& S);
std::string RemoveDirTail(const std::string& S);

// Creates every missing directory of an absolute path. An empty path raises Exception "Unable to create
// directory"; a failing creation is left for the caller to notice when it opens a file there.
void ForceDirectories(const std::string& Dir);
// True for an empty name and for an existing directory.
bool DirExists(const std::string& Name);
// True when anything of that name (or matching that pattern) exists.
bool FileExistsFix(const std::string& Name);
// False for a read-only file, a directory, or a name that cannot be examined.
bool IsWriteable(const std::string& Name);

// The temporary directory, with a trailing separator.
std::string GetTempDirectory();
// The full name of a new, empty, uniquely named file in the temporary directory (prefix "zud" when
// Prefix is empty); EFOpenError "Error opening file" when none can be made.
std::string GetTempFilename(const std::string& Prefix);

// Entry names read from an archive file at Offset, which moves past them: Len bytes (fewer at the end of
// the file), or the bytes before a NUL within the next 256. A failing seek or read raises EInOutError.
void ReadFilename_DefinedLen(rtl::TFileRec& F, int64_t& Offset, uint16_t Len, std::string& Name);
void ReadFilename_NullTerminate(rtl::TFileRec& F, int64_t& Offset, std::string& Name);

// An absolute path as it is; a relative one below the root directory.
std::string AppendDrv(const std::string& S);
// S without a leading separator, or without a leading drive ("X:" and the separator after it).
std::string MakeRelativeDir(const std::string& S);

// Number of characters before the last '.' (the whole length without one), modulo 256.
uint8_t ExtractFilenameOnly(const char* P);
// The text before the first Delim (S keeps what follows it), or all of S (S becomes empty).
std::string GetToken(std::string& S, const std::string& Delim);
// True when every character is a digit; an empty text counts as numeric.
bool IsNumeric(const std::string& S);
// Copies Count bytes one at a time upwards, so that an overlapping higher destination repeats the
// pattern; nothing for Count <= 0.
void MoveMem(void* Dest, const void* Src, int64_t Count);
int32_t Min(int32_t A, int32_t B);
std::string PCharToStr(const char* P);
// A NUL-terminated copy of S.
std::unique_ptr<char[]> StrToPChar(const std::string& S);
int32_t SwapWords(int32_t V);
bool IsGZipSignAttr(int32_t V);

inline const auto& CRC32Table = rtl::kCrc32Table;
extern const std::array<uint16_t, 256> CRC16Table;
inline constexpr uint32_t CRC_MASK = 0xFFFFFFFFu;
// The running CRC registers, one extraction at a time.
extern uint32_t Crc32Val;
extern uint32_t Crc16Val;

uint32_t UpdC32(uint8_t Octet, uint32_t Crc);
// Advance a register over Len bytes (nothing when Len <= 0), without final inversion.
void crc32_buf(const void* Buf, int64_t Len, uint32_t& Crc);
void crc16_buf(const void* Buf, int64_t Len, uint32_t& Crc);
// The finished CRC-32 / CRC-16/ARC of a buffer, left in Crc32Val / Crc16Val as well; 0 for no buffer.
uint32_t Calc32Crc(const void* Buf, int64_t Len);
uint32_t Calc16Crc(const void* Buf, int64_t Len);
// The CRC-32 register over a whole stream (not inverted), read from its start and left in Crc32Val;
// the position is 0 afterwards.
uint32_t CalcStreamCRC(rtl::TStream& Stream);
// Done as a percentage of Total, 0..100, ties rounded to even; 0 when Total <= 0.
int32_t CalcProgress(int64_t Done, int64_t Total);

// ---- end of names, paths, wildcards, checksums and progress ----

}  // namespace zud
