#include "platform/rtl/Drives.h"

#include "tests/support/DriveTree.h"

#include <gtest/gtest.h>

namespace zud::rtl {
namespace {

TEST(Drives, KindFollowsTheFileSystemAndOnlyFloppyDevicesAreRemovable) {
  test::DriveTree tree;
  tree.mount("/", "ext4", "/dev/nvme0n1p2");
  tree.mount("/net", "nfs4", "server:/export");
  tree.mount("/cdrom", "iso9660", "/dev/sr0");
  tree.mount("/run", "tmpfs", "tmpfs");
  tree.mount("/media/stick", "vfat", "/dev/sdb1");
  tree.mount("/media/floppy", "vfat", "/dev/fd0");
  struct Case {
    const char* drive;
    DriveKind expected;
  };
  const Case cases[] = {
      {"/", DriveKind::Fixed},          {"/net", DriveKind::Remote},
      {"/net/", DriveKind::Remote},     {"/cdrom", DriveKind::CdRom},
      {"/run", DriveKind::RamDisk},     {"/media/stick", DriveKind::Fixed},
      {"/media/floppy", DriveKind::Removable}, {"", DriveKind::NoRootDir},
      {"/nowhere", DriveKind::NoRootDir},
  };
  for (const auto& c : cases) EXPECT_EQ(driveKind(c.drive), c.expected) << c.drive;
}

TEST(Drives, DriveOfAPathIsReadFromTheMountTableBelowTheRoot) {
  test::DriveTree tree;
  tree.mount("/", "ext4", "/dev/sda1");
  tree.mount("/srv/archives", "ext4", "/dev/sdc1");
  EXPECT_EQ(ExtractFileDrive("/srv/archives/set/x.rar"), "/srv/archives");
  EXPECT_EQ(ExtractFileDrive("/srv/archives/../x.rar"), "/");
  EXPECT_EQ(ExtractFileDrive("/srv/archive"), "/");
  EXPECT_EQ(ExtractFileDrive("set/x.rar"), "");
}

TEST(Drives, ASnapshotAnswersFromOneReadingUntilRefreshed) {
  test::DriveTree tree;
  tree.mount("/", "ext4", "/dev/sda1");
  {
    MountTableSnapshot snapshot;
    tree.mount("/media/floppy", "vfat", "/dev/fd0");  // mounted after the snapshot was taken
    EXPECT_EQ(ExtractFileDrive("/media/floppy/a.zip"), "/");
    MountTableSnapshot::RefreshCurrent();
    EXPECT_EQ(ExtractFileDrive("/media/floppy/a.zip"), "/media/floppy");
    EXPECT_EQ(driveKind("/media/floppy"), DriveKind::Removable);
  }
  tree.mount("/media/stick", "vfat", "/dev/sdb1");
  EXPECT_EQ(ExtractFileDrive("/media/stick/a.zip"), "/media/stick");  // no snapshot: read each time
  MountTableSnapshot::RefreshCurrent();                                // and nothing to refresh
}

TEST(Drives, VolumeInformationComesFromDeviceLinksAndTheMount) {
  test::DriveTree tree;
  tree.mount("/", "ext4", "/dev/sda1", "root", "0b3c9a2e-77f1-4c1d-9d7e-0123456789ab");
  tree.mount("/media/disk", "vfat", "/dev/sdb1", "PKBACK\\x20\\x23\\x20001", "1A2B-3C4D");
  VolumeInformation info;
  std::string reason;
  ASSERT_TRUE(readVolumeInformation("/media/disk/", info, reason)) << reason;
  EXPECT_EQ(info.label, "PKBACK # 001");
  EXPECT_EQ(info.serialNumber, 0x1A2B3C4Du);
  EXPECT_EQ(info.fileSystemName, "vfat");
  EXPECT_GT(info.maxComponentLength, 0u);

  ASSERT_TRUE(readVolumeInformation("/", info, reason)) << reason;
  EXPECT_EQ(info.label, "root");
  EXPECT_EQ(info.serialNumber, 0x0B3C9A2Eu);
  EXPECT_EQ(info.fileSystemName, "ext4");
}

TEST(Drives, UnreadableDrivesFailWithTheSystemsReason) {
  test::DriveTree tree;
  tree.mount("/", "ext4", "/dev/sda1");
  tree.mount("/cdrom", "iso9660", "/dev/sr0", "", "", false);
  VolumeInformation info;
  DiskSpace space;
  for (const char* drive : {"/cdrom", ""}) {
    std::string reason;
    EXPECT_FALSE(readVolumeInformation(drive, info, reason)) << drive;
    EXPECT_EQ(reason, "No such file or directory") << drive;
    reason.clear();
    EXPECT_FALSE(readDiskSpace(drive, space, reason)) << drive;
    EXPECT_FALSE(reason.empty());
  }
}

TEST(Drives, SpaceAndFloppyKind) {
  test::DriveTree tree;
  tree.mount("/", "ext4", "/dev/sda1");
  tree.mount("/a", "vfat", "/dev/fd0");
  tree.mount("/b", "vfat", "/dev/fd1");
  tree.writeFile("sys/block/fd0/size", "2880\n");
  tree.writeFile("sys/block/fd1/size", "2400\n");
  DiskSpace space;
  std::string reason;
  ASSERT_TRUE(readDiskSpace("/", space, reason)) << reason;
  EXPECT_GT(space.totalClusters, 0u);
  EXPECT_LE(space.freeClusters, space.totalClusters);
  EXPECT_GT(uint64_t{space.bytesPerSector} * space.sectorsPerCluster, 0u);
  EXPECT_EQ(floppyKind("/a"), FloppyKind::Inch35);
  EXPECT_EQ(floppyKind("/b"), FloppyKind::Inch525);
  EXPECT_EQ(floppyKind("/"), FloppyKind::Unknown);
}

}  // namespace
}  // namespace zud::rtl
