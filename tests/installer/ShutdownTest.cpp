// The ends of the process after the user has worked in the panels with the keyboard focus in one of
// their controls: every window is still destroyed, and the status is 255.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>
#include <cstdio>
#include <functional>
#include <string>

#include "tests/installer/InstallerHost.h"
#include "tests/support/RarWriter.h"

namespace zud::test {
namespace {

using installer::Form1;
using installer::Form2;
using installer::Form3;

class Shutdown : public InstallerHost {
 protected:
  Shutdown() {
    CreatePanels();
    Form2->DirectoryListBox1->SetDirectory(temp.file("target"));
    Form1->OnDestroy = [](rtl::TObject*) { std::fprintf(stderr, "main window destroyed\n"); };
    Form1->Show();
    Form1->Widget()->activateWindow();
  }

  // A real click: the toolkit gives the focus to the control as it does for the user.
  static void ClickInto(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(10, 6));
    EXPECT_TRUE(widget->hasFocus() || widget->isAncestorOf(QApplication::focusWidget()));
  }
  static QWidget* FolderList() { return static_cast<QListWidget*>(Form2->DirectoryListBox1->Widget())->viewport(); }
  static QWidget* NameField() { return Form3->Edit1->Widget(); }

  void WriteReleaseWithoutItsSecondVolume() {
    RarWriter(0x01).file({.name = "a.txt", .packed = toBytes("alpha")}).end(0x01).save(temp.file("release/release.rar"));
    Form1->IsRar = true;
    Form1->VolumeCount = 2;
  }
};

struct Road {
  const char* name;
  std::function<void()> walk;  // ends the process
  const char* lastWords;
};

TEST_F(Shutdown, EveryRoadEndsWithTheWindowsDestroyedAndStatus255) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form1->Widget()));
  const Road roads[] = {
      {"folder list clicked, installed, Quit",
       [] {
         ClickInto(FolderList());
         QTest::keyClick(FolderList(), Qt::Key_Down);
         Form2->ImageOKClick(nullptr);
         Form1->ButtonQuitClick(nullptr);
       },
       "main window destroyed"},
      {"name field clicked, Cancel, Quit",
       [] {
         Form2->ImageNewDirClick(nullptr);
         ClickInto(NameField());
         QTest::keyClicks(NameField(), "x");
         Form3->ImageCancelClick(nullptr);
         Form1->ButtonQuitClick(nullptr);
       },
       "main window destroyed"},
      {"new folder made with Enter, missing volume",
       [this] {
         WriteReleaseWithoutItsSecondVolume();
         Form2->ImageNewDirClick(nullptr);
         ClickInto(NameField());
         QTest::keyClick(NameField(), Qt::Key_Return);
         Form2->ImageOKClick(nullptr);
       },
       "box: FATAL: Volume RELEASE.R00 missing!\nmain window destroyed"},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    EXPECT_EXIT(road.walk(), ::testing::ExitedWithCode(255), road.lastWords);
  }
}

}  // namespace
}  // namespace zud::test
