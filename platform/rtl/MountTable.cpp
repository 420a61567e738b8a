#include "platform/rtl/MountTable.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/rtl/FileHandle.h"

namespace zud::rtl {
namespace {

// mountinfo writes blanks, tabs, newlines and backslashes as three octal digits after a backslash.
std::string Unescape(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      int value = 0;
      bool octal = true;
      for (std::size_t k = 1; k <= 3 && octal; ++k) {
        char c = field[i + k];
        octal = c >= '0' && c <= '7';
        value = value * 8 + (c - '0');
      }
      if (octal) {
        out += static_cast<char>(value);
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// The blank-separated fields of one line.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  while ((pos = line.find_first_not_of(" \t", pos)) != std::string_view::npos) {
    std::size_t end = std::min(line.find_first_of(" \t", pos), line.size());
    fields.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return fields;
}

// The whole file, read until a short read: the kernel's tables report no size.
std::string ReadAll(const std::string& path) {
  std::string text;
  int handle = FileOpen(path, fmOpenRead);
  if (handle < 0) return text;
  char buffer[8192];
  int64_t n;
  do {
    n = FileRead(handle, buffer, sizeof buffer);  // fewer than asked only at the end
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
  } while (n == static_cast<int64_t>(sizeof buffer));
  FileClose(handle);
  return text;
}

}  // namespace

// Read without streams: this runs for every archive that is opened, and the first use of the stream
// classes costs more than the reading itself.
std::vector<TMountEntry> ReadMountTable(const std::string& mountInfoPath) {
  std::vector<TMountEntry> table;
  const std::string text = ReadAll(mountInfoPath);
  std::string_view rest = text;
  while (!rest.empty()) {
    std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    // id parent major:minor root mount-point options [optional fields...] - type source super-options
    std::vector<std::string_view> fields = Fields(line);
    if (fields.size() < 5) continue;
    std::size_t separator = 5;
    while (separator < fields.size() && fields[separator] != "-") ++separator;
    TMountEntry entry;
    entry.MountPoint = Unescape(std::string(fields[4]));
    if (separator + 1 < fields.size()) entry.FileSystemType = Unescape(std::string(fields[separator + 1]));
    if (separator + 2 < fields.size()) entry.Source = Unescape(std::string(fields[separator + 2]));
    table.push_back(std::move(entry));
  }
  return table;
}

bool MountPointHolds(const std::string& mountPoint, const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  return mountPoint == "/" || (path.starts_with(mountPoint) &&
                               (path.size() == mountPoint.size() || path[mountPoint.size()] == '/'));
}

std::string MountPointOf(const std::string& path, const std::vector<TMountEntry>& table) {
  if (path.empty() || path[0] != '/') return {};
  std::string best = "/";
  for (const TMountEntry& entry : table)
    if (MountPointHolds(entry.MountPoint, path) && entry.MountPoint.size() > best.size()) best = entry.MountPoint;
  return best;
}

}  // namespace zud::rtl
