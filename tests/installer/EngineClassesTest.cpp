// The extractor components as the window designs store them: every published property and event of
// each class loads through the design loader, and a property another class publishes is refused.
#include <string>
#include <vector>

#include "engine/Zudunace.h"
#include "engine/Zudunrar.h"
#include "engine/Zudunzip.h"
#include "installer/EngineClasses.h"
#include "platform/gui/DesignLoader.h"
#include "platform/gui/Form.h"
#include "platform/rtl/Exceptions.h"
#include "tests/platform/gui/GuiEnvironment.h"

namespace zud::test {
namespace {

// A window that holds the three extractors and a handler of every event type, each of which notes
// its name when it is called.
class TExtractorHost : public gui::TForm {
 public:
  explicit TExtractorHost(rtl::TComponent* owner) : gui::TForm(owner) {
    Published.Field("UnZIP1", &UnZIP1);
    Published.Field("UnRAR1", &UnRAR1);
    Published.Field("UnACE1", &UnACE1);
    Published.Handler("Notified", this, &TExtractorHost::Notified);
    Published.Handler("Began", this, &TExtractorHost::Began);
    Published.Handler("Ended", this, &TExtractorHost::Ended);
    Published.Handler("Failed", this, &TExtractorHost::Failed);
    Published.Handler("AskedForPassword", this, &TExtractorHost::AskedForPassword);
    Published.Handler("FoundExisting", this, &TExtractorHost::FoundExisting);
    Published.Handler("Progressed", this, &TExtractorHost::Progressed);
    Published.Handler("Renamed", this, &TExtractorHost::Renamed);
    Published.Handler("Timed", this, &TExtractorHost::Timed);
    Published.Handler("AskedForVolume", this, &TExtractorHost::AskedForVolume);
    Published.Handler("AskedForDisk", this, &TExtractorHost::AskedForDisk);
    Published.Handler("AskedForNextDisk", this, &TExtractorHost::AskedForNextDisk);
    Published.Handler("FoundCorruptHeader", this, &TExtractorHost::FoundCorruptHeader);
  }

  TUnZIP* UnZIP1 = nullptr;
  TUnRAR* UnRAR1 = nullptr;
  TUnACE* UnACE1 = nullptr;
  std::vector<std::string> calls;

 private:
  void Notified(rtl::TObject*) { calls.push_back("Notified"); }
  void Began(rtl::TObject*, const std::string&, int32_t, bool&) { calls.push_back("Began"); }
  void Ended(rtl::TObject*, const std::string&, bool) { calls.push_back("Ended"); }
  void Failed(rtl::TObject*, const std::string&, const std::string&, const std::string&, int32_t) {
    calls.push_back("Failed");
  }
  void AskedForPassword(rtl::TObject*, const std::string&, std::string&, bool&) {
    calls.push_back("AskedForPassword");
  }
  void FoundExisting(rtl::TObject*, const std::string&, rtl::TDateTime, TOverwriteMode&) {
    calls.push_back("FoundExisting");
  }
  void Progressed(rtl::TObject*, uint8_t, uint8_t) { calls.push_back("Progressed"); }
  void Renamed(rtl::TObject*, std::string&) { calls.push_back("Renamed"); }
  void Timed(rtl::TObject*, float) { calls.push_back("Timed"); }
  void AskedForVolume(rtl::TObject*, std::string&, const std::string&, bool, bool&) {
    calls.push_back("AskedForVolume");
  }
  void AskedForDisk(rtl::TObject*, bool&) { calls.push_back("AskedForDisk"); }
  void AskedForNextDisk(rtl::TObject*, const std::string&, bool&) { calls.push_back("AskedForNextDisk"); }
  void FoundCorruptHeader(rtl::TObject*, uint8_t, bool&) { calls.push_back("FoundCorruptHeader"); }
};

class EngineClasses : public GuiTest {
 protected:
  EngineClasses() { installer::RegisterEngineClasses(); }
};

// The properties and events that all three publish, as one design body.
const std::string kCommon = R"(
    OnElapsedTime = Timed
    OnError = Failed
    ArchiveFile = "/releases/release.part1.rar"
    ConfirmOverwrites = False
    OverwriteMode = omSkip
    CpuType = cpt80386
    ArcType = atRar
    ExtractDir = "/target"
    FileSpec = ("*.jpg" "install.ini")
    PasswordAttempts = 5
    RestoreFileAttr = False
    UseStoredDirs = False
    OnActivate = Notified
    OnDeactivate = Notified
    OnBegin = Began
    OnEnd = Ended
    OnGetPassword = AskedForPassword
    OnFileExists = FoundExisting
    OnProgress = Progressed
    OnRenameCompressedFile = Renamed
)";

// Raises every event that the common body binds.
void RaiseCommonEvents(TUnBase& x) {
  std::string text;
  bool flag = false;
  TOverwriteMode mode = omOverwrite;
  x.OnElapsedTime(&x, 1.0f);
  x.OnError(&x, "", "", "", 0);
  x.OnActivate(&x);
  x.OnDeactivate(&x);
  x.OnBegin(&x, "", 0, flag);
  x.OnEnd(&x, "", true);
  x.OnGetPassword(&x, "", text, flag);
  x.OnFileExists(&x, "", 0.0, mode);
  x.OnProgress(&x, 0, 0);
  x.OnRenameCompressedFile(&x, text);
}

const std::vector<std::string> kCommonCalls = {"Timed",         "Failed",           "Notified",      "Notified",
                                               "Began",         "Ended",            "AskedForPassword",
                                               "FoundExisting", "Progressed",       "Renamed"};

void ExpectCommonValues(TUnBase& x) {
  EXPECT_EQ(x.ArchiveFile(), "");  // dropped while the design loads
  EXPECT_EQ(x.ArcType(), atNA);
  EXPECT_FALSE(x.ConfirmOverwrites);
  EXPECT_EQ(x.OverwriteMode, omSkip);
  EXPECT_EQ(x.CpuType, cpt80386);
  EXPECT_EQ(x.ExtractDir(), "/target/");
  ASSERT_EQ(x.FileSpec().Count(), 2);
  EXPECT_EQ(x.FileSpec()[0], "*.jpg");
  EXPECT_EQ(x.FileSpec()[1], "install.ini");
  EXPECT_EQ(x.PasswordAttempts, 5);
  EXPECT_FALSE(x.RestoreFileAttr);
  EXPECT_FALSE(x.UseStoredDirs);
}

TEST_F(EngineClasses, EveryPublishedPropertyAndEventLoadsFromADesign) {
  TExtractorHost host(nullptr);
  gui::LoadDesign(host, "Host: TExtractorHost {\n  UnZIP1: TUnZIP {" + kCommon + R"(
    ZipCmntBufSize = 100
    Passwords = ("one" "two")
    DateAttribute = daMaxFileDate
    OnGetZipFirstDisk = AskedForDisk
    OnGetZipNextDisk = AskedForNextDisk
    OnGetZipLastDisk = AskedForDisk
    OnCorruptZipHeader = FoundCorruptHeader
  }
  UnRAR1: TUnRAR {)" + kCommon + R"(
    Password = "rar secret"
    OnNextVolume = AskedForVolume
  }
  UnACE1: TUnACE {)" + kCommon + R"(
    Password = "ace secret"
    OnNextVolume = AskedForVolume
  }
}
)");
  ASSERT_TRUE(host.UnZIP1 && host.UnRAR1 && host.UnACE1);
  std::string text;
  bool flag = false;
  for (TUnBase* x : {static_cast<TUnBase*>(host.UnZIP1), static_cast<TUnBase*>(host.UnRAR1),
                     static_cast<TUnBase*>(host.UnACE1)}) {
    SCOPED_TRACE(x->Name);
    ExpectCommonValues(*x);
    host.calls.clear();
    RaiseCommonEvents(*x);
    EXPECT_EQ(host.calls, kCommonCalls);
  }

  TUnZIP& zip = *host.UnZIP1;
  EXPECT_EQ(zip.ZipCmntBufSize(), 2000);
  ASSERT_EQ(zip.Passwords().Count(), 2);
  EXPECT_EQ(zip.Passwords()[1], "two");
  EXPECT_EQ(zip.DateAttribute, daMaxFileDate);
  host.calls.clear();
  zip.OnGetZipFirstDisk(&zip, flag);
  zip.OnGetZipNextDisk(&zip, "", flag);
  zip.OnGetZipLastDisk(&zip, flag);
  zip.OnCorruptZipHeader(&zip, 0, flag);
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"AskedForDisk", "AskedForNextDisk", "AskedForDisk", "FoundCorruptHeader"}));

  EXPECT_EQ(host.UnRAR1->Password, "rar secret");
  EXPECT_EQ(host.UnACE1->Password, "ace secret");
  for (TUnBase* x : {static_cast<TUnBase*>(host.UnRAR1), static_cast<TUnBase*>(host.UnACE1)}) {
    host.calls.clear();
    x->OnNextVolume(x, text, "", true, flag);
    EXPECT_EQ(host.calls, std::vector<std::string>{"AskedForVolume"});
  }
}

TEST_F(EngineClasses, APropertyThatTheClassDoesNotPublishFailsTheDesign) {
  const char* cases[] = {
      "UnRAR1: TUnRAR { ZipCmntBufSize = 32767 }",  "UnACE1: TUnACE { Passwords = (\"p\") }",
      "UnRAR1: TUnRAR { DateAttribute = daSysDate }", "UnACE1: TUnACE { OnCorruptZipHeader = FoundCorruptHeader }",
      "UnZIP1: TUnZIP { Password = \"p\" }",         "UnZIP1: TUnZIP { OnNextVolume = AskedForVolume }",
      "UnZIP1: TUnZIP { ExcludeSpec = (\"*.txt\") }", "UnRAR1: TUnRAR { FileName = \"a\" }",
  };
  for (const char* component : cases) {
    SCOPED_TRACE(component);
    TExtractorHost host(nullptr);
    EXPECT_THROW(gui::LoadDesign(host, std::string("Host: TExtractorHost {\n  ") + component + "\n}\n"),
                 rtl::EReadError);
  }
}

}  // namespace
}  // namespace zud::test
