#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <filesystem>

#include "platform/gui/DirectoryListBox.h"
#include "platform/gui/DriveComboBox.h"
#include "platform/gui/Drives.h"
#include "tests/platform/gui/GuiEnvironment.h"
#include "tests/support/TempDir.h"

namespace zud::test {
namespace {

namespace fs = std::filesystem;

// Two drives of a fixture mount table, A (where the process runs, in A/work) and B (mounted twice),
// beside mounts that are left out: a pseudo file system and a mount point that is not there.
class DriveAndDirectory : public GuiTest {
 protected:
  DriveAndDirectory() : owner(nullptr), previous(fs::current_path()) {
    for (const char* dir : {"A/work/sub2", "A/work/Sub1", "A/work/.hidden", "A/other", "B/games/x", "proc"})
      fs::create_directories(temp.path() / dir);
    a = temp.file("A");
    b = temp.file("B");
    const std::string table =
        temp.write("mountinfo", "21 1 8:1 / " + a + " rw,relatime shared:1 - ext4 /dev/sda1 rw\n" + "22 1 0:4 / " +
                                    temp.file("proc") + " rw - proc proc rw\n" + "23 1 8:17 / " + b +
                                    " rw - vfat /dev/sdb1 rw\n" + "24 1 8:33 / " + temp.file("gone") +
                                    " rw - ext4 /dev/sdc1 rw\n" + "25 23 8:18 / " + b + " rw - ext4 /dev/sdb2 rw\n");
    gui::SetMountTable(table);
    fs::current_path(temp.path() / "A/work");
  }
  ~DriveAndDirectory() override {
    fs::current_path(previous);
    gui::SetMountTable("/proc/self/mountinfo");
  }

  TempDir temp;
  rtl::TComponent owner;
  fs::path previous;
  std::string a, b;
};

TEST_F(DriveAndDirectory, TheDrivesAreTheMountPointsThatCanBeOpened) {
  const std::vector<std::string> drives = gui::ListDrives();
  EXPECT_EQ(drives, (std::vector<std::string>{a, b}));
  EXPECT_EQ(gui::DriveOf(drives, b + "/games/x"), b);
  EXPECT_EQ(gui::DriveOf(drives, b + "x"), "");  // a name that only begins like the root
}

TEST_F(DriveAndDirectory, ListOpensTheCurrentDirectoryAndTheBoxShowsItsDrive) {
  auto* box = new gui::TDriveComboBox(&owner);
  auto* list = new gui::TDirectoryListBox(&owner);
  EXPECT_EQ(box->Drive(), a);
  EXPECT_EQ(static_cast<QComboBox*>(box->Widget())->currentText().toStdString(), a);
  EXPECT_EQ(list->Directory(), a + "/work");
  EXPECT_EQ(list->Drive(), a);
  // The path from the root down, then the directories inside that are not hidden, sorted without regard
  // to case.
  const std::vector<std::string> entries = list->Entries();
  EXPECT_EQ(entries.front(), "/");
  EXPECT_EQ(std::vector<std::string>(entries.end() - 4, entries.end()),
            (std::vector<std::string>{a, a + "/work", a + "/work/Sub1", a + "/work/sub2"}));
  EXPECT_EQ(entries.size(), std::count(a.begin(), a.end(), '/') + 4u);

  list->SetDirectory(a + "/work/Sub1/");
  EXPECT_EQ(list->Directory(), a + "/work/Sub1");
  list->SetDirectory(a + "/no such directory");
  EXPECT_EQ(list->Directory(), a + "/work/Sub1");

  // A directory whose entries cannot be read is not opened (the file permission test means nothing to
  // the superuser).
  fs::create_directory(temp.path() / "A/other/locked");
  fs::permissions(temp.path() / "A/other/locked", fs::perms::none);
  if (!gui::CanListDirectory(a + "/other/locked")) {
    list->SetDirectory(a + "/other/locked");
    EXPECT_EQ(list->Directory(), a + "/work/Sub1");
  }
  fs::permissions(temp.path() / "A/other/locked", fs::perms::owner_all);
}

TEST_F(DriveAndDirectory, OutsideEveryDriveTheBoxShowsNone) {
  fs::current_path(temp.path());
  auto* box = new gui::TDriveComboBox(&owner);
  EXPECT_EQ(box->Drive(), "");
  EXPECT_EQ(static_cast<QComboBox*>(box->Widget())->currentIndex(), -1);
}

TEST_F(DriveAndDirectory, EverySelectionRaisesOnChangeAndTheLinkedListFollows) {
  auto* box = new gui::TDriveComboBox(&owner);
  auto* list = new gui::TDirectoryListBox(&owner);
  std::vector<std::string> changes;
  box->OnChange = [&](rtl::TObject*) {
    changes.push_back(box->Drive());
    box->SetDirList(list);  // linked only by the first change, as the directory chooser does
  };
  box->SelectDrive(b);
  EXPECT_EQ(list->Directory(), b);  // even the first selection moves the list
  list->SetDirectory(b + "/games");

  box->SelectDrive(a);
  EXPECT_EQ(list->Directory(), a + "/work");  // each drive keeps its own current directory
  box->SelectDrive(b);
  EXPECT_EQ(list->Directory(), b + "/games");
  box->SelectDrive(b);
  EXPECT_EQ(changes, (std::vector<std::string>{b, a, b, b}));

  // The user's choice in the box goes the same way.
  auto* combo = static_cast<QComboBox*>(box->Widget());
  combo->setCurrentIndex(0);
  emit combo->activated(0);
  EXPECT_EQ(list->Directory(), a + "/work");
  EXPECT_EQ(changes.size(), 5u);
}

TEST_F(DriveAndDirectory, ActivatingAnEntryOpensIt) {
  auto* list = new gui::TDirectoryListBox(&owner);
  int changes = 0;
  list->OnChange = [&](rtl::TObject*) { ++changes; };
  auto* widget = static_cast<QListWidget*>(list->Widget());
  list->SetParentWidget(nullptr);
  list->SetBounds(0, 0, 200, 160);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
  auto doubleClick = [list, widget](const std::string& path) {  // as the window system delivers it
    const auto entries = list->Entries();
    const int row = static_cast<int>(std::find(entries.begin(), entries.end(), path) - entries.begin());
    ASSERT_LT(row, widget->count()) << path;
    const QPoint at = widget->viewport()->mapTo(widget, widget->visualItemRect(widget->item(row)).center());
    QTest::mouseDClick(widget->windowHandle(), Qt::LeftButton, {}, at);
  };
  doubleClick(a + "/work/Sub1");
  EXPECT_EQ(list->Directory(), a + "/work/Sub1");
  doubleClick(a);  // the drive's root
  EXPECT_EQ(list->Directory(), a);
  doubleClick("/");  // and on up, out of the drive
  EXPECT_EQ(list->Directory(), "/");
  EXPECT_EQ(changes, 3);
}

// Wherever the list goes, also up out of a drive and down into another one, the drive box of its window
// shows the drive it is on, linked to the list or not; the box reads the drives again when it opens.
TEST_F(DriveAndDirectory, TheBoxFollowsTheListAcrossDrivesAndSeesNewMounts) {
  const std::string withRoot = temp.write(
      "mountinfo-root", "20 0 8:0 / / rw - ext4 /dev/vda rw\n21 20 8:1 / " + a + " rw - ext4 /dev/sda1 rw\n");
  gui::SetMountTable(withRoot);
  rtl::TComponent window(nullptr);
  auto* box = new gui::TDriveComboBox(&window);
  auto* list = new gui::TDirectoryListBox(&window);
  EXPECT_EQ(box->Drive(), a);
  list->SetDirectory(temp.file("B"));
  EXPECT_EQ(box->Drive(), "/");
  list->SetDirectory(a + "/work");
  EXPECT_EQ(box->Drive(), a);
  box->SetDirList(list);
  list->SetDirectory(b);
  EXPECT_EQ(box->Drive(), "/");

  auto* combo = static_cast<QComboBox*>(box->Widget());
  EXPECT_EQ(combo->count(), 2);
  temp.write("mountinfo-root", "20 0 8:0 / / rw - ext4 /dev/vda rw\n21 20 8:1 / " + a + " rw - ext4 /dev/sda1 rw\n" +
                                   "22 20 8:17 / " + b + " rw - vfat /dev/sdb1 rw\n");
  combo->showPopup();
  EXPECT_EQ(box->Drives(), (std::vector<std::string>{"/", a, b}));
  EXPECT_EQ(box->Drive(), "/");  // what the box shows stays until the user picks another drive
  combo->hidePopup();

  // A box of another window follows its own list only.
  rtl::TComponent otherWindow(nullptr);
  auto* otherBox = new gui::TDriveComboBox(&otherWindow);
  list->SetDirectory(a);
  EXPECT_EQ(box->Drive(), a);
  EXPECT_EQ(otherBox->Drive(), a);  // the process's current directory, where it started
  list->SetDirectory("/");
  EXPECT_EQ(otherBox->Drive(), a);
}

// The system's own trees are no drives, whatever is mounted there.
TEST_F(DriveAndDirectory, MountsInTheSystemsOwnTreesAreNoDrives) {
  const std::string table = "20 0 8:0 / / rw - ext4 /dev/vda rw\n"
                            "30 20 0:9 / /dev/shm rw - tmpfs tmpfs rw\n"
                            "31 20 0:10 / /sys/fs/cgroup rw - tmpfs tmpfs rw\n"
                            "32 20 8:16 / /proc/sys rw - ext4 /dev/vdb rw\n"
                            "33 20 0:11 / /run rw - tmpfs tmpfs rw\n"
                            "40 20 0:12 / " +  // a memory file system elsewhere is a place to work in
                            a + " rw - tmpfs tmpfs rw\n";
  gui::SetMountTable(temp.write("mountinfo-system", table));
  EXPECT_EQ(gui::ListDrives(), (std::vector<std::string>{"/", a}));
}

TEST_F(DriveAndDirectory, TheBoxDrawsWithItsColours) {
  auto* box = new gui::TDriveComboBox(&owner);
  box->SetParentWidget(nullptr);
  box->SetBounds(0, 0, 185, 19);
  box->SetColor(0x123456);  // 0x00BBGGRR
  box->Font.SetColor(gui::clWhite);
  const QImage face = Pixels(box->Widget());
  EXPECT_EQ(face.pixel(face.width() / 2, 1), qRgb(0x56, 0x34, 0x12));  // above the text, inside the frame
}

}  // namespace
}  // namespace zud::test
