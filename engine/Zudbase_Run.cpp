// Zudbase: the extraction calls and the common run that every one of them goes through.
#include <exception>

#include "engine/Err_msgs.h"
#include "engine/Zudbase.h"
#include "engine/Zudbase_MemoryStream.h"
#include "engine/Zudmain_Timer.h"

namespace zud {
namespace {

// Runs `run`, then `after` whether it succeeded or not; an exception of `after` replaces one of `run`.
template <class Run, class After>
int32_t runThen(Run run, After after) {
  int32_t result = 0;
  try {
    result = run();
  } catch (...) {
    after();
    throw;
  }
  after();
  return result;
}

// Activate with FileSpec holding only FileName; FileSpec gets its lines back afterwards, then `after` runs.
template <class After>
int32_t activateForOneEntry(TUnBase& x, const std::string& FileName, After after) {
  rtl::TStringList savedSpec;
  savedSpec.Assign(x.FileSpec());
  x.FileSpec().Clear();
  x.FileSpec().Add(FileName);
  return runThen([&x] { return x.Activate(); },
                 [&] {
                   x.FileSpec().Assign(savedSpec);
                   after();
                 });
}

}  // namespace

int32_t TUnBase::Extract() {
  InputMethod = faFile;
  OutputMethod = faFile;
  return Activate();
}

int32_t TUnBase::ExtractToMemoryStream(TDecompMemoryStream* Stream) {
  InputMethod = faFile;
  OutputMethod = faMemoryStream;
  if (!Stream) RaiseError(E_RAISE::Raise, FArchiveFile, "", "0", Err_msgs::MemoryStreamMissing);
  MemStream = Stream;
  return runThen([this] { return Activate(); }, [Stream] { Stream->SetPosition(0); });
}

int32_t TUnBase::ExtractToFileStream(const std::string& FileName, rtl::TFileStream* Stream) {
  InputMethod = faFile;
  OutputMethod = faUserStream;
  if (!Stream) RaiseError(E_RAISE::Raise, FArchiveFile, "", "0", Err_msgs::FileStreamMissing);
  UserStream = Stream;
  return activateForOneEntry(*this, FileName, [Stream] { Stream->SetPosition(0); });
}

int32_t TUnBase::ExtractToPointer(const std::string& FileName, void* P) {
  InputMethod = faFile;
  OutputMethod = faPointer;
  if (!P) RaiseError(E_RAISE::Raise, FArchiveFile, "", "0", Err_msgs::FileStreamMissing);
  MemPointer = static_cast<uint8_t*>(P);
  return activateForOneEntry(*this, FileName, [this, P] { MemPointer = static_cast<uint8_t*>(P); });
}

int32_t TUnBase::ExtractToSearch() {
  InputMethod = faFile;
  OutputMethod = faSearch;
  return Activate();
}

int32_t TUnBase::ExtractToVerify() {
  InputMethod = faFile;
  OutputMethod = faVerify;
  return Activate();
}

int32_t TUnBase::ExtractToNul() {
  InputMethod = faFile;
  OutputMethod = faNul;
  return Activate();
}

int32_t TUnBase::Activate() {
  ActiveComponent = this;
  EntriesBegun = 0;
  NewestFileDate = 0;
  FilePos = 0;
  SelectedCount = 0;
  BytesLeft = 0;
  ArchiveProgress = 0;
  TotalPackedSize = 0;
  TotalUnpackedSize = 0;
  SetCancel(false);
  ProgressMethod = [this](uint8_t ProgressByFile, uint8_t ProgressByArchive) {
    RetProgress(ProgressByFile, ProgressByArchive);
  };
  if (CpuType == cpt80486) CpuType = cptAuto;
  ActiveVolume = FArchiveFile;
  // Written back directly, without SetArchiveFile, so that no detection runs.
  const std::string savedArchiveFile = FArchiveFile;
  return runThen(
      [this] {
        RunArchive();
        return EntriesBegun;
      },
      [this, &savedArchiveFile] { FArchiveFile = savedArchiveFile; });
}

// Every clean-up step runs, also after a failure; the latest exception is the one the caller gets.
void TUnBase::RunArchive() {
  if (FArchiveFile.empty()) RaiseError(E_RAISE::Raise, FArchiveFile, "", "0", Err_msgs::FileNotFound);
  if (!IsArcDecompressable(FArcType))
    RaiseError(E_RAISE::Raise, FArchiveFile, "", "0", Err_msgs::UnsupportedArchiveType);
  // The libraries of the wrapped types open their archives themselves.
  const bool ownsArchive = !InSet(Wrapper_ArcType, FArcType);
  rtl::TFileRec InFile, OutFile;
  if (ownsArchive && !OpenArchive(InFile, FArchiveFile))
    RaiseError(E_RAISE::Raise, FArchiveFile, "", "0", Err_msgs::ErrorOpeningFile);

  std::exception_ptr pending;
  auto keepLatest = [&pending](auto&& step) {
    try {
      step();
    } catch (...) {
      pending = std::current_exception();
    }
  };
  bool activated = false;
  keepLatest([&] {
    if (OnActivate) OnActivate(this);
    activated = true;
  });
  if (activated) {
    keepLatest([&] { RunBody(InFile, OutFile); });
    keepLatest([&] {
      if (OnDeactivate) OnDeactivate(this);
    });
    FileList->CLEAR_LIST();
  }
  // An output that no verdict took is dropped; the directories of the run are let go.
  DropOutputFile();
  FOutputTree.reset();
  if (ownsArchive) keepLatest([&] { rtl::CloseFile(InFile); });
  if (pending) std::rethrow_exception(pending);
}

void TUnBase::RunBody(rtl::TFileRec& InFile, rtl::TFileRec& OutFile) {
  CurrentPassword.clear();
  FFileName.clear();
  VolumeSize = ArcFileSize;
  StartOffset = ArchiveOffset;
  FileList->CLEAR_LIST();
  if (OnElapsedTime) Timer->Start();
  CurrentRec = &CurrentEntry;
  std::exception_ptr failed;
  try {
    ExtractIT(InFile, OutFile);
  } catch (...) {
    failed = std::current_exception();
  }
  if (OnElapsedTime) {
    Timer->Stop();
    OnElapsedTime(this, Timer->ElapsedTime);
  }
  if (failed) std::rethrow_exception(failed);
}

}  // namespace zud
