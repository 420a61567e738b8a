// Zudbase: where extracted entries go and which entries are extracted: the target directory, the
// output path of an entry (always below ExtractDir) and the selection by FileSpec and ExcludeSpec.
#include <vector>

#include "engine/Zudbase.h"
#include "platform/rtl/FileRoutines.h"
#include "platform/rtl/Paths.h"

namespace zud {
namespace {

// A relative path is taken below the current directory, never below the root.
std::string FromCurrentDir(const std::string& Path) {
  if (!Path.empty() && Path.front() == kPathDelim) return Path;
  return AppendDirTail(rtl::GetCurrentDir()) + Path;
}

std::vector<std::string> SplitComponents(const std::string& Path) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    auto end = Path.find(kPathDelim, start);
    parts.push_back(Path.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

bool IsDotComponent(const std::string& Part) { return Part == "." || Part == ".."; }

}  // namespace

void TZipCommon::SetExtractDir(const std::string& Value) {
  if (!Value.empty())
    FExtractDir = AppendDirTail(UnixToDOSFilename(Value));
  else
    FExtractDir = rtl::ExtractFilePath(FArchiveFile);
}

void TZipCommon::SetFilename(const std::string& Value) { SetFilenameFromChar(DoOemToChar(Value)); }

void TZipCommon::SetFilenameFromChar(const std::string& Stored) {
  // The system ends a name at its first zero byte: what follows must not pass the checks below.
  const std::string Value = Stored.substr(0, Stored.find('\0'));
  if (Value.empty()) {
    FFileName.clear();
    return;
  }
  if (FExtractDir.empty()) SetExtractDir(RemoveDirTail(rtl::ExtractFilePath(FArchiveFile)));
  if (FExtractDir.empty()) SetExtractDir(rtl::GetCurrentDir());

  // A leading drive ("X:") or separator is stripped; any other ':' is an ordinary character.
  std::vector<std::string> parts = SplitComponents(MakeRelativeDir(Value));
  std::string name = parts.back();
  parts.pop_back();

  std::string dir = AppendDirTail(FExtractDir);
  if (UseStoredDirs)
    for (const std::string& part : parts)
      if (!part.empty() && !IsDotComponent(part)) dir += part + kPathDelim;
  // A name part "." or ".." is dropped: the path names a directory, which no output can open.
  if (IsDotComponent(name)) name.clear();
  FFileName = FromCurrentDir(dir) + name;
}

std::optional<TZipCommon::TOutputPath> TZipCommon::SplitOutputPath(const std::string& Path) const {
  std::string base = FromCurrentDir(AppendDirTail(FExtractDir));
  if (Path.size() <= base.size() || Path.compare(0, base.size(), base) != 0) return std::nullopt;
  std::string below = Path.substr(base.size());
  for (const std::string& part : SplitComponents(below))
    if (IsDotComponent(part)) return std::nullopt;
  return TOutputPath{std::move(base), std::move(below)};
}

bool TZipCommon::CheckWildCard(const std::string& Name, bool NameOnly) {
  bool selected = false;
  for (int i = 0; i < FFileSpec->Count(); ++i) {
    std::string mask = (*FFileSpec)[i];
    if (mask == "*.*" || WildCard(mask, Name, NameOnly)) {
      selected = true;
      break;
    }
  }
  if (!selected) return false;
  for (int i = 0; i < FExcludeSpec->Count(); ++i) {
    std::string mask = (*FExcludeSpec)[i];
    if (mask == "*.*" || WildCard(mask, Name, false)) return false;
  }
  return true;
}

bool TZipCommon::IsWildCard(const rtl::TStrings& Masks) {
  int listed = FileList ? FileList->Count() : 0;
  if (Masks.Count() >= 2 && Masks.Count() > listed) return true;
  return Masks.Count() == 1 && Masks[0].find('*') != std::string::npos;
}

bool TZipCommon::FileInExcludeList(const std::string& Name) {
  if (FExcludeSpec->Count() == 0) return false;
  std::string saved = FFileName;
  bool found = false;
  try {
    for (int i = 0; i < FExcludeSpec->Count(); ++i) {
      SetFilename((*FExcludeSpec)[i]);
      if (WildCard(FFileName, Name, false)) {
        found = true;
        break;
      }
    }
  } catch (...) {
    FFileName = saved;
    throw;
  }
  FFileName = saved;
  return found;
}

}  // namespace zud
