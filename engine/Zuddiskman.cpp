#include "engine/Zuddiskman.h"

#include <cstdio>
#include <limits>

#include "engine/Err_msgs.h"
#include "engine/Rivavir.h"
#include "platform/rtl/Application.h"
#include "platform/rtl/Drives.h"

namespace zud {
namespace {

// The drive box: the drive as it is named (a mount point is a path: its case matters), the engine's
// text, and the system's reason. True when the user asks to try again.
bool driveBoxSaysRetry(const std::string& drive, const std::string& reason) {
  std::string text = AppendDirTail(drive) + LoadStr(Err_msgs::NotAccessible) + "\n\n" + reason;
  if (rtl::Application.MessageBox(text, rtl::Application.Title, rtl::MB_RETRYCANCEL | rtl::MB_ICONERROR) !=
      rtl::IDRETRY)
    return false;
  rtl::MountTableSnapshot::RefreshCurrent();  // the user may have changed the medium
  return true;
}

std::string hex8(uint32_t v) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", v);
  return text;
}

}  // namespace

TDiskManager::TDiskManager(rtl::TComponent* AOwner) : TComponent(AOwner) {}

TDiskManager::~TDiskManager() = default;

void TDiskManager::SetDrive(const std::string& Value) {
  if (Value == drive_) return;
  drive_ = Value;
  ExamineDrive();
  SetCheckSNChange(false);
  if (OnDriveChange) OnDriveChange(this);
}

void TDiskManager::ExamineDrive() {
  rtl::VolumeInformation info;
  std::string reason;
  while (!rtl::readVolumeInformation(AppendDirTail(drive_), info, reason))
    if (!driveBoxSaysRetry(drive_, reason)) return;
  VolumeLabel = info.label;
  ZipDiskNumber = ZipDiskLabelToNum(VolumeLabel);
  SerialNumber = hex8(info.serialNumber);
  MaxComponentLength = info.maxComponentLength;
  FileSystemName = info.fileSystemName;

  DriveType = GetDriveType(drive_);
  if (DriveType == dtFloppy) {
    GetFloppyInfo(drive_);
    DriveTypeName = DriveTypeNames[FloppyKind];
  } else {
    while (!GetDiscFreeSpace(drive_, FreeSpace))
      if (!driveBoxSaysRetry(drive_, lastFailure_)) return;
    DriveTypeName = DriveTypeNames[DriveType];
  }
  FileSystemFlags = info.fileSystemFlags;
}

TDriveType TDiskManager::GetDriveType(const std::string& Drive) const {
  if (Drive.empty()) return dtNoDrive;
  switch (rtl::driveKind(AppendDirTail(Drive))) {
    case rtl::DriveKind::Unknown: return dtUnknown;
    case rtl::DriveKind::NoRootDir: return dtNoDrive;
    case rtl::DriveKind::Removable: return dtFloppy;
    case rtl::DriveKind::Fixed: return dtFixed;
    case rtl::DriveKind::Remote: return dtNetwork;
    case rtl::DriveKind::CdRom: return dtCDROM;
    case rtl::DriveKind::RamDisk: return dtRAM;
  }
  return dtUnknown;
}

bool TDiskManager::GetDiscFreeSpace(const std::string& Drive, TDiscFreeSpace& Space) {
  if (DriveType == dtNetwork) return true;
  Space = {};
  rtl::DiskSpace space;
  if (!rtl::readDiskSpace(AppendDirTail(Drive), space, lastFailure_)) return false;
  Space.SectorsPerCluster = space.sectorsPerCluster;
  Space.BytesPerSector = space.bytesPerSector;
  Space.FreeClusters = space.freeClusters;
  Space.TotalClusters = space.totalClusters;
  uint64_t clusterBytes = uint64_t{space.bytesPerSector} * space.sectorsPerCluster;
  Space.TotalBytes = clusterBytes * space.totalClusters;
  Space.FreeBytes = clusterBytes * space.freeClusters;
  return true;
}

bool TDiskManager::GetFloppyInfo(const std::string& Drive) {
  if (DriveType != dtFloppy) return false;
  FloppyKind = FloppyDriveSize(Drive);
  while (!GetDiscFreeSpace(Drive, FreeSpace))
    if (!driveBoxSaysRetry(Drive, lastFailure_)) return false;
  return true;
}

TDriveType TDiskManager::FloppyDriveSize(const std::string& Drive) const {
  switch (rtl::floppyKind(AppendDirTail(Drive))) {
    case rtl::FloppyKind::Inch35: return dtFloppy3;
    case rtl::FloppyKind::Inch525: return dtFloppy5;
    case rtl::FloppyKind::Unknown: break;
  }
  return dtUnknown;
}

int32_t TDiskManager::ZipDiskLabelToNum(const std::string& VolumeLabel) {
  const std::string kMarker = kZipDiskLabel;
  if (VolumeLabel.find(kMarker) == std::string::npos) return 0;
  std::string rest = VolumeLabel, last;
  while (!rest.empty()) last = GetToken(rest, kMarker);
  if (last.empty() || !IsNumeric(last)) return 0;
  // Labels can be long here: a number beyond 32 bits is no disk number.
  int64_t number = 0;
  for (char c : last) {
    number = number * 10 + (c - '0');
    if (number > std::numeric_limits<int32_t>::max()) return 0;
  }
  return static_cast<int32_t>(number);
}

void TDiskManager::SetCheckSNChange(bool Value) {
  if (Value == checkSNChange_) return;
  checkSNChange_ = Value;
  ExamineDrive();
  if (!Value) {
    monitor_.reset();
  } else if (checkPeriod_ > 0 && (DriveType == dtFloppy || DriveType == dtCDROM)) {
    LastSerial = SerialNumber;
    StartMonitor();
  } else {
    checkSNChange_ = false;
  }
}

void TDiskManager::SetCheckPeriod(int32_t Value) {
  if (Value == checkPeriod_) return;
  monitor_.reset();
  checkPeriod_ = Value;
  if (checkSNChange_ && Value > 0) StartMonitor();
}

void TDiskManager::StartMonitor() {
  monitor_ = std::make_unique<rtl::TTimer>(nullptr);
  monitor_->SetInterval(static_cast<uint32_t>(checkPeriod_));
  monitor_->OnTimer = [this](rtl::TObject* sender) { DriveStateChecker(sender); };
}

// The drive box pumps the message queue, so the monitor's next tick can arrive while a check still
// waits for the user; that tick is left out rather than stacking a second box.
void TDiskManager::DriveStateChecker(rtl::TObject*) {
  if (checking_) return;
  checking_ = true;
  ExamineDrive();
  checking_ = false;
  if (SerialNumber != LastSerial) {
    LastSerial = SerialNumber;
    if (OnSerialChange) OnSerialChange(this);
  }
}

std::string TDiskManager::FormatVolumeSerialNumber(int32_t Serial) {
  auto v = static_cast<uint32_t>(Serial);
  char text[16];
  std::snprintf(text, sizeof text, "%X-%X", v >> 16, v & 0xFFFF);
  return text;
}

bool CheckDrive(const std::string& Path) {
  if (Path.empty() || Path.front() != kPathDelim) return true;
  const rtl::MountTableSnapshot mounts;
  std::string drive = rtl::ExtractFileDrive(Path);
  rtl::VolumeInformation info;
  std::string reason;
  while (!rtl::readVolumeInformation(drive, info, reason))
    if (!driveBoxSaysRetry(drive, reason)) return false;
  return true;
}

}  // namespace zud
