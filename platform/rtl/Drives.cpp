#include "platform/rtl/Drives.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MountTable.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

namespace zud::rtl {
namespace fs = std::filesystem;
namespace {

fs::path& rootDirectory() {
  static fs::path root = "/";
  return root;
}

// A system path inside the root directory.
fs::path underRoot(const std::string& systemPath) {
  return rootDirectory() / fs::path(systemPath).relative_path();
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The names in /dev/disk/by-* escape unusual characters as \xHH.
std::string unescapeHex(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x' && hexValue(s[i + 2]) >= 0 && hexValue(s[i + 3]) >= 0) {
      out += static_cast<char>(hexValue(s[i + 2]) * 16 + hexValue(s[i + 3]));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::vector<TMountEntry> readMountTable() { return ReadMountTable(underRoot("/proc/self/mountinfo").string()); }

thread_local MountTableSnapshot* currentSnapshot = nullptr;
thread_local const std::vector<TMountEntry>* snapshotTable = nullptr;

std::vector<TMountEntry> mountTable() { return snapshotTable ? *snapshotTable : readMountTable(); }

// The mount that holds a drive text (the latest of several on the same point); none for a relative one.
std::optional<TMountEntry> mountHolding(const std::string& drive) {
  auto table = mountTable();
  std::string point = MountPointOf(fs::path(drive).lexically_normal().string(), table);
  for (auto it = table.rbegin(); it != table.rend(); ++it)
    if (it->MountPoint == point) return *it;
  return std::nullopt;
}

// The by-label or by-uuid name whose link leads to a device, or an empty text.
std::string deviceLinkName(const std::string& folder, const std::string& device) {
  std::error_code ec;
  fs::path dir = underRoot("/dev/disk/" + folder);
  fs::path wanted = underRoot(device).lexically_normal();
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    fs::path target = fs::read_symlink(it->path(), ec);
    if (ec) {
      ec.clear();
      continue;
    }
    fs::path resolved = target.is_absolute() ? underRoot(target.string()) : dir / target;
    if (resolved.lexically_normal() == wanted) return unescapeHex(it->path().filename().string());
  }
  return {};
}

uint32_t serialFromUuid(const std::string& uuid) {
  uint32_t serial = 0;
  int digits = 0;
  for (char c : uuid) {
    if (hexValue(c) < 0) continue;
    serial = serial << 4 | static_cast<uint32_t>(hexValue(c));
    if (++digits == 8) break;
  }
  return serial;
}

bool statDrive(const std::string& drive, struct statvfs& st, std::string& reason) {
  if (drive.empty()) {
    reason = SysErrorMessage(ENOENT);
    return false;
  }
  if (statvfs(underRoot(drive).c_str(), &st) != 0) {
    reason = SysErrorMessage(errno);
    return false;
  }
  return true;
}

bool isFloppyDevice(const std::string& source) {
  return source.size() > 7 && source.compare(0, 7, "/dev/fd") == 0 &&
         std::all_of(source.begin() + 7, source.end(), [](char c) { return c >= '0' && c <= '9'; });
}

constexpr const char* kNetworkFileSystems[] = {"nfs",   "nfs4",  "cifs",       "smb3",         "smbfs",
                                               "ncpfs", "afs",   "9p",         "ceph",         "glusterfs",
                                               "lustre", "davfs", "fuse.sshfs", "fuse.rclone", "fuse.s3fs"};

// Windows file-system flags: names keep their case and are compared with it; read-only volume.
constexpr uint32_t kCaseSensitiveAndPreserved = 0x3;
constexpr uint32_t kReadOnlyVolume = 0x80000;

}  // namespace

void setDriveRoot(const fs::path& root) { rootDirectory() = root; }

MountTableSnapshot::MountTableSnapshot() : table_(readMountTable()), outer_(currentSnapshot) {
  currentSnapshot = this;
  snapshotTable = &table_;
}

MountTableSnapshot::~MountTableSnapshot() {
  currentSnapshot = outer_;
  snapshotTable = outer_ ? &outer_->table_ : nullptr;
}

void MountTableSnapshot::RefreshCurrent() {
  if (currentSnapshot) currentSnapshot->table_ = readMountTable();
}

std::string ExtractFileDrive(const std::string& fileName) {
  return MountPointOf(fs::path(fileName).lexically_normal().string(), mountTable());
}

bool readVolumeInformation(const std::string& drive, VolumeInformation& info, std::string& reason) {
  struct statvfs st {};
  if (!statDrive(drive, st, reason)) return false;
  // A readable file system is enough; the mount table only adds its name, label and serial number.
  TMountEntry mount;
  if (auto found = mountHolding(drive)) mount = *found;
  info.label = mount.Source.empty() ? std::string() : deviceLinkName("by-label", mount.Source);
  info.serialNumber = mount.Source.empty() ? 0 : serialFromUuid(deviceLinkName("by-uuid", mount.Source));
  info.maxComponentLength = static_cast<uint32_t>(st.f_namemax);
  info.fileSystemFlags = kCaseSensitiveAndPreserved | ((st.f_flag & ST_RDONLY) ? kReadOnlyVolume : 0);
  info.fileSystemName = mount.FileSystemType;
  return true;
}

bool readDiskSpace(const std::string& drive, DiskSpace& space, std::string& reason) {
  struct statvfs st {};
  if (!statDrive(drive, st, reason)) return false;
  uint64_t block = st.f_frsize ? st.f_frsize : st.f_bsize;
  space.bytesPerSector = block % 512 == 0 ? 512 : static_cast<uint32_t>(block);
  space.sectorsPerCluster = static_cast<uint32_t>(block / space.bytesPerSector);
  space.totalClusters = st.f_blocks;
  space.freeClusters = st.f_bavail;
  return true;
}

DriveKind driveKind(const std::string& drive) {
  std::error_code ec;
  if (drive.empty() || !fs::exists(underRoot(drive), ec)) return DriveKind::NoRootDir;
  auto mount = mountHolding(drive);
  if (!mount) return DriveKind::Unknown;
  const std::string& type = mount->FileSystemType;
  if (isFloppyDevice(mount->Source)) return DriveKind::Removable;
  if (std::find(std::begin(kNetworkFileSystems), std::end(kNetworkFileSystems), type) !=
      std::end(kNetworkFileSystems))
    return DriveKind::Remote;
  if (type == "iso9660" || type == "udf") return DriveKind::CdRom;
  if (type == "tmpfs" || type == "ramfs") return DriveKind::RamDisk;
  return DriveKind::Fixed;
}

FloppyKind floppyKind(const std::string& drive) {
  auto mount = mountHolding(drive);
  if (!mount || !isFloppyDevice(mount->Source)) return FloppyKind::Unknown;
  std::ifstream in(underRoot("/sys/block/" + mount->Source.substr(5) + "/size"));
  uint64_t sectors = 0;
  if (!(in >> sectors)) return FloppyKind::Unknown;
  switch (sectors) {
    case 720:   // 360 KB
    case 2400:  // 1.2 MB
      return FloppyKind::Inch525;
    case 1440:  // 720 KB
    case 2880:  // 1.44 MB
    case 5760:  // 2.88 MB
      return FloppyKind::Inch35;
    default:
      return FloppyKind::Unknown;
  }
}

}  // namespace zud::rtl
