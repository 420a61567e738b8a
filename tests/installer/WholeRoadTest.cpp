// The whole road as the entry routine builds it: the five windows in their order, the chooser slid in
// at start-up, OK on the chooser, and each demo release (two volumes and a second archive, in RAR and
// in ACE) installed.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "installer/Choosedir.h"
#include "installer/Foldername.h"
#include "installer/Unit7.h"
#include "tests/installer/ReleaseFixture.h"
#include "tests/support/AceRelease.h"
#include "tests/support/RarRelease.h"

namespace zud::test {
namespace {

// The demo releases: RAR volumes with a RAR second archive, ACE volumes with a directory tree holding an
// empty directory and an ACE second archive.
struct Release {
  const char* name;
  void (*write)(const std::filesystem::path& dir);
  std::map<std::string, std::string> (*files)();
  std::vector<std::string> (*emptyDirectories)();
  const char* library;
  const char* crackArchive;
};

class WholeRoad : public ReleaseFixture, public ::testing::WithParamInterface<Release> {
 protected:
  ~WholeRoad() override {
    app.reset();
    installer::Form2 = nullptr;
    installer::Form3 = nullptr;
    installer::Form7 = nullptr;
  }
  void createAllWindows() {
    app->CreateForm(installer::Form1);
    app->CreateForm(installer::Form2);
    app->CreateForm(installer::Form3);
    app->CreateForm(installer::Form4);
    app->CreateForm(installer::Form7);
  }
};

TEST_P(WholeRoad, TheChoosersOkInstallsBothArchivesIntoTheOpenDirectory) {
  const Release& release = GetParam();
  // Without the library beside the executable the run's error would end the test process.
  const auto library = std::filesystem::path(rtl::Application.ExeName()).parent_path() / release.library;
  ASSERT_TRUE(std::filesystem::exists(library)) << library << " is not built";
  writeSkin();
  release.write(dir.path());
  TempDir target;
  createAllWindows();
  ASSERT_TRUE(boxes.empty()) << boxes.front().text;
  EXPECT_EQ(form1->VolumeCount, 2);
  EXPECT_EQ(form1->CrackArchive, release.crackArchive);
  EXPECT_TRUE(installer::Form2->Widget()->isVisible());  // slid into the panel area at start-up

  installer::Form2->DirectoryListBox1->SetDirectory(target.path().string());
  QTest::mouseClick(installer::Form2->ImageOK->Widget(), Qt::LeftButton, {}, QPoint(10, 10));

  ASSERT_TRUE(boxes.empty()) << boxes.front().text;
  EXPECT_EQ(form1->TargetDir, target.dirWithSlash());
  for (const auto& [name, contents] : release.files()) EXPECT_EQ(readFile(target.file(name)), contents) << name;
  for (const std::string& name : release.emptyDirectories())
    EXPECT_TRUE(std::filesystem::is_directory(target.file(name))) << name;
  EXPECT_EQ(form1->VolumesDone, 1);
  EXPECT_EQ(installer::Form7->Gauge1->Percentage(), 100);
  EXPECT_EQ(installer::Form7->Gauge2->Percentage(), 100);
  EXPECT_TRUE(installer::Form7->Widget()->isVisible());
}

std::vector<std::string> NoDirectories() { return {}; }

INSTANTIATE_TEST_SUITE_P(DemoReleases, WholeRoad,
                         ::testing::Values(Release{"rar", writeRarRelease, rarReleaseFiles, NoDirectories,
                                                   "libunrar.so", "crack.rar"},
                                           Release{"ace", writeAceRelease, aceReleaseFiles,
                                                   aceReleaseEmptyDirectories, "libunace.so", "crack.ace"}),
                         [](const ::testing::TestParamInfo<Release>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zud::test
