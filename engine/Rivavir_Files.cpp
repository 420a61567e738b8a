// Rivavir: directories, file tests, temporary names and entry names read from an archive file.
#include "engine/Rivavir.h"

#include <algorithm>
#include <vector>

#include "engine/Err_msgs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileHandle.h"
#include "platform/rtl/FileRoutines.h"
#include "platform/rtl/FileSearch.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/TempFile.h"

namespace zud {

bool DirExists(const std::string& Name) {
  if (Name.empty()) return true;
  int attr = rtl::FileGetAttr(Name);
  return attr != -1 && (attr & rtl::faDirectory) != 0;
}

// Walks up from Dir to the first level that exists (or the root), then creates the missing levels
// downwards. A relative path runs out of levels and ends in the empty path, as its callers expect. Only
// the ends of the missing levels are kept, so memory stays linear in the path's length.
void ForceDirectories(const std::string& Dir) {
  std::vector<std::size_t> missingEnds;
  std::string level = Dir;
  for (;;) {
    if (level.empty()) throw rtl::Exception(LoadStr(Err_msgs::CannotCreateDirectory));
    level = RemoveDirTail(level);
    if (level.empty() || DirExists(level)) break;
    std::string parent = rtl::ExtractFilePath(level);
    if (parent == level) break;
    missingEnds.push_back(level.size());
    level = std::move(parent);
  }
  for (auto it = missingEnds.rbegin(); it != missingEnds.rend(); ++it) rtl::CreateDir(Dir.substr(0, *it));
}

bool FileExistsFix(const std::string& Name) {
  rtl::TSearchRec rec;
  bool found = rtl::FindFirst(Name, rtl::faAnyFile, rec) == 0;
  rtl::FindClose(rec);
  return found;
}

bool IsWriteable(const std::string& Name) {
  constexpr int kNotWriteable = rtl::faReadOnly | rtl::faHidden | rtl::faSysFile | rtl::faVolumeID | rtl::faDirectory;
  int attr = rtl::FileGetAttr(Name);
  return attr != -1 && (attr & kNotWriteable) == 0;
}

std::string GetTempDirectory() { return rtl::GetTempDirectory(); }

std::string GetTempFilename(const std::string& Prefix) {
  auto file = rtl::CreateTempFile(Prefix.empty() ? "zud" : Prefix);
  if (!file) throw rtl::EFOpenError(LoadStr(Err_msgs::ErrorOpeningFile));
  rtl::FileClose(file->Handle);
  return file->Name;
}

void ReadFilename_DefinedLen(rtl::TFileRec& F, int64_t& Offset, uint16_t Len, std::string& Name) {
  rtl::Seek(F, Offset);
  Name.assign(Len, '\0');
  Name.resize(static_cast<std::size_t>(rtl::BlockRead(F, Name.data(), Len)));
  // The system ends a name at its first zero byte, so no check may see the bytes after it.
  Name.resize(std::min(Name.size(), Name.find('\0')));
  Offset += Len;
}

void ReadFilename_NullTerminate(rtl::TFileRec& F, int64_t& Offset, std::string& Name) {
  constexpr int kMaxName = 256;
  char buffer[kMaxName];
  rtl::Seek(F, Offset);
  int64_t got = rtl::BlockRead(F, buffer, kMaxName);
  std::string_view read(buffer, static_cast<std::size_t>(got));
  Name = std::string(read.substr(0, read.find('\0')));
  Offset += static_cast<int64_t>(Name.size()) + 1;
}

}  // namespace zud
