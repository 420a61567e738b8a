// Drives: what the system knows about the file system holding a path. A drive is the mount point that
// holds it (/proc/self/mountinfo); labels come from /dev/disk/by-label, serial numbers from the file
// system's UUID (/dev/disk/by-uuid), space from statvfs. Every file is read below a root directory,
// "/" unless a test points it at a tree of its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/rtl/MountTable.h"

namespace zud::rtl {

// Where the drive files are read; "/" by default.
void setDriveRoot(const std::filesystem::path& root);

// While one is alive, the queries below on its thread share one reading of the mount table instead of
// reading it each: for the several questions asked about one archive's drive. RefreshCurrent reads it
// again, for when the user may have changed the medium.
class MountTableSnapshot {
 public:
  MountTableSnapshot();
  ~MountTableSnapshot();
  MountTableSnapshot(const MountTableSnapshot&) = delete;
  MountTableSnapshot& operator=(const MountTableSnapshot&) = delete;

  // Reads the table again for the snapshot alive on this thread, if there is one.
  static void RefreshCurrent();

 private:
  std::vector<TMountEntry> table_;
  MountTableSnapshot* outer_;
};

// The kinds a drive can be, in the order of the Windows drive types.
enum class DriveKind { Unknown, NoRootDir, Removable, Fixed, Remote, CdRom, RamDisk };

struct VolumeInformation {
  std::string label;
  uint32_t serialNumber = 0;  // the first 32 bits of the file system's UUID
  uint32_t maxComponentLength = 0;
  uint32_t fileSystemFlags = 0;
  std::string fileSystemName;
};

struct DiskSpace {
  uint32_t sectorsPerCluster = 0;
  uint32_t bytesPerSector = 0;
  uint64_t freeClusters = 0;  // available to unprivileged users
  uint64_t totalClusters = 0;
};

enum class FloppyKind { Unknown, Inch525, Inch35 };

// The drive (mount point, e.g. "/" or "/media/usb") holding an absolute path, from the mount table
// below the root directory; empty for a relative path.
std::string ExtractFileDrive(const std::string& fileName);

// Drive texts are absolute paths (mount points). Each query names a failure in `reason` (the
// system's message) and returns false.
bool readVolumeInformation(const std::string& drive, VolumeInformation& info, std::string& reason);
bool readDiskSpace(const std::string& drive, DiskSpace& space, std::string& reason);

// Only a real floppy device (/dev/fdN) is Removable: a USB stick holds an ordinary fixed file system.
DriveKind driveKind(const std::string& drive);

// The diskette kind from the size of the medium in a floppy drive; Unknown when it cannot be told.
FloppyKind floppyKind(const std::string& drive);

}  // namespace zud::rtl
