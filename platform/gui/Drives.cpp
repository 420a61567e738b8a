#include "platform/gui/Drives.h"

#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "platform/rtl/MountTable.h"

namespace zud::gui {

namespace fs = std::filesystem;

namespace {

std::string& MountTablePath() {
  static std::string path = "/proc/self/mountinfo";
  return path;
}

std::map<std::string, std::string>& DriveDirectories() {
  static std::map<std::string, std::string> directories;
  return directories;
}

const std::set<std::string>& PseudoFileSystems() {
  static const std::set<std::string> types = {
      "autofs", "binfmt_misc", "bpf",        "cgroup",     "cgroup2",   "configfs", "debugfs",
      "devpts", "devtmpfs",    "efivarfs",   "fusectl",    "hugetlbfs", "mqueue",   "nsfs",
      "proc",   "pstore",      "rpc_pipefs", "securityfs", "selinuxfs", "sysfs",    "tracefs",
  };
  return types;
}

// The kernel's views and the device nodes are no places to install to, whatever is mounted there, and
// neither is the run-time state in memory below /run (media mounted there are drives).
bool InSystemTree(const rtl::TMountEntry& entry) {
  for (const char* tree : {"/proc", "/sys", "/dev"})
    if (rtl::MountPointHolds(tree, entry.MountPoint)) return true;
  const bool inMemory = entry.FileSystemType == "tmpfs" || entry.FileSystemType == "ramfs";
  return inMemory && rtl::MountPointHolds("/run", entry.MountPoint);
}

}  // namespace

void SetMountTable(std::string mountTable) {
  MountTablePath() = std::move(mountTable);
  DriveDirectories().clear();
}

std::vector<std::string> ListDrives() {
  std::set<std::string> roots;  // a mount point mounted over twice is one drive
  for (const rtl::TMountEntry& entry : rtl::ReadMountTable(MountTablePath()))
    if (!PseudoFileSystems().count(entry.FileSystemType) && !InSystemTree(entry) && CanListDirectory(entry.MountPoint))
      roots.insert(entry.MountPoint);
  return {roots.begin(), roots.end()};
}

bool CanListDirectory(const std::string& directory) {
  std::error_code error;
  fs::directory_iterator probe(directory, error);
  return !error;
}

std::string DriveOf(const std::vector<std::string>& drives, const std::string& path) {
  std::string best;
  for (const std::string& root : drives)
    if (rtl::MountPointHolds(root, path) && root.size() > best.size()) best = root;
  return best;
}

std::string DriveDirectory(const std::string& root) {
  if (const auto found = DriveDirectories().find(root); found != DriveDirectories().end()) return found->second;
  std::error_code error;
  const std::string current = fs::current_path(error).string();
  return !error && DriveOf(ListDrives(), current) == root ? current : root;
}

void SetDriveDirectory(const std::string& root, const std::string& directory) { DriveDirectories()[root] = directory; }

}  // namespace zud::gui
