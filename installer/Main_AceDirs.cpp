#include "installer/Main_AceDirs.h"

#include <memory>

#include "engine/Zudunace_Headers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileRecord.h"
#include "platform/rtl/OutputTree.h"

namespace zud::installer {
namespace {

// Archive names use '\' (sometimes '/'); the name is refused when it is absolute, names a drive or
// climbs with "..". The disk writer refuses a symbolic link below the target.
bool SafeDirectoryName(std::string& name) {
  for (char& c : name)
    if (c == '\\') c = '/';
  if (name.empty() || name.front() == '/' || name.find(':') != std::string::npos) return false;
  std::size_t start = 0;
  while (start < name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

void CreateAceDirectoriesBelow(const std::string& TargetDir, const std::string& path) {
  rtl::TFileRec file;
  try {
    rtl::AssignFile(file, path);
    rtl::Reset(file);
  } catch (const rtl::EInOutError&) {
    return;  // an archive that cannot be read creates nothing
  }
  TAceHeaderReader reader(file, 0);
  TAceFileHeader header;
  std::unique_ptr<rtl::OutputTree> target;
  while (reader.NextFile(header)) {
    if (!header.IsDirectory() || !SafeDirectoryName(header.Name)) continue;
    // Names are used as stored; one level is created at a time, so a child before its parent fails.
    if (target || rtl::OutputTree::open(TargetDir, target) == 0) target->makeDirectory(header.Name);
  }
}

}  // namespace zud::installer
