// TUnRAR: the run body, the extraction loop over the library's headers, the password loop and the
// CRC verdict.
#include "engine/Zudunrar.h"

#include <optional>

#include "engine/Err_msgs.h"
#include "engine/Zudloadlib.h"
#include "platform/rtl/FileRoutines.h"
#include "platform/rtl/Paths.h"

namespace zud {
namespace {

constexpr uint32_t kRarFlagEncrypted = 0x04;
constexpr uint32_t kAttrDirectory = 0x10, kAttrUnixDirectory = 0x4000;

// Ends the library's archive however the loop ends.
class TOpenRarArchive {
 public:
  explicit TOpenRarArchive(void* Handle) : handle_(Handle) {}
  ~TOpenRarArchive() { UnrarLibrary().RARCloseArchive(handle_); }
  TOpenRarArchive(const TOpenRarArchive&) = delete;
  TOpenRarArchive& operator=(const TOpenRarArchive&) = delete;

 private:
  void* handle_;
};

}  // namespace

TUnRAR* CurrentRarExtractor = nullptr;

TUnRAR::TUnRAR(rtl::TComponent* AOwner) : TUnBase(AOwner) {}

TUnRAR::~TUnRAR() {
  if (CurrentRarExtractor == this) CurrentRarExtractor = nullptr;
}

void TUnRAR::ExtractIT(rtl::TFileRec&, rtl::TFileRec& OutFile) {
  try {
    if (!UnrarLibrary().Loaded) RaiseError(E_RAISE::Raise, ActiveVolume, "", "0", Err_msgs::RarLibraryNotFound);
    CurrentRarExtractor = this;
    FRun.OutFile = &OutFile;
    ExtractFile(ActiveVolume, OutputMethod == faFile ? 0 : 1);
  } catch (const std::exception&) {
    // Every failure has been reported where it arose; the run ends quietly.
  }
  FRun.OutFile = nullptr;
  NameBuf.clear();
}

void TUnRAR::ExtractFile(const std::string& ArcName, int Mode) {
  try {
    FRun.Start(Mode);
    NameBuf = ArcName;
    ScanTotal = 0;
    BytesLeft = 0;
    GetTotalSize(ArcName);

    RAROpenArchiveData open{};
    open.ArcName = ArcName.c_str();
    open.OpenMode = 1;
    void* handle = UnrarLibrary().RAROpenArchive(&open);
    if (open.OpenResult != RAR_SUCCESS || !handle) {
      if (handle) UnrarLibrary().RARCloseArchive(handle);
      const int32_t code = open.OpenResult != RAR_SUCCESS ? static_cast<int32_t>(open.OpenResult) : RAR_OPEN_ERROR;
      RaiseError(E_RAISE::Raise, ArcName, "", "0", OutProcessFileError(code));
    }
    TOpenRarArchive closeAtEnd(handle);
    UnrarLibrary().RARSetProcessDataProc(handle, ProcessDataProc);
    UnrarLibrary().RARSetChangeVolProc(handle, ChangeVolProc);
    HeaderData.CmtBuf = nullptr;
    HeaderData.CmtBufSize = 0;
    ExtractEntries(handle);
  } catch (const E_RAISE&) {
    // Reported through OnError before it was raised.
  }
}

void TUnRAR::ExtractEntries(void* Handle) {
  int32_t R = FRun.AfterLibraryCall(UnrarLibrary().RARReadHeader(Handle, &HeaderData));
  while (R == RAR_SUCCESS) {
    if (Cancel() || !ExtractEntry(Handle)) return;
    R = FRun.AfterLibraryCall(UnrarLibrary().RARReadHeader(Handle, &HeaderData));
    if (FRun.AllSelectedBegun()) return;
  }
  FRun.ReportLoopEnd(R, RAR_END_ARCHIVE, OutProcessFileError(R));
}

bool TUnRAR::ExtractEntry(void* Handle) {
  // The loop selects by the whole stored path.
  return FRun.ExtractEntry(Handle, FRun.Mode == 0 ? RAR_EXTRACT : RAR_TEST, HeaderData.Flags & kRarFlagEncrypted,
                           false);
}

bool TUnRAR::GetPW(void* Handle, uint8_t Op) {
  // A failed attempt drops the password and the next one asks again, up to PasswordAttempts, also for
  // the last selected entry: that it has been begun does not use up its attempts.
  return FRun.GetPW(Handle, Op, RAR_SUCCESS, [&](int32_t, bool) -> std::optional<bool> {
    Password.clear();
    return std::nullopt;
  });
}

int32_t TUnRAR::ProcessEntry(void* Handle, const std::string& N) {
  if (FRun.Mode == 0) {
    // The library writes the file below the target it is given, making the directories on the way and
    // following no link below the target; a file of that name is replaced only by a whole entry.
    const std::optional<TOutputPath> path = SplitOutputPath(FileName());
    if (!path) {
      SkipEntry(Handle);
      return RAR_CREATE_ERROR;
    }
    return FRun.AfterLibraryCall(
        UnrarLibrary().RARProcessFile(Handle, Operation, path->Target.c_str(), FileName().c_str()));
  }
  CurrentEntry.USize = HeaderData.UnpSize;
  CurrentEntry.CRC = HeaderData.FileCRC;
  if (!Open_OutFile(*FRun.OutFile, FileName(), N)) {
    SkipEntry(Handle);
    return RAR_CREATE_ERROR;
  }
  FRun.WriteFailed = false;
  const int32_t R = FRun.AfterLibraryCall(UnrarLibrary().RARProcessFile(Handle, Operation, nullptr, nullptr));
  if (!Close_OutFile(*FRun.OutFile, nullptr)) return RAR_CLOSE_ERROR;
  return FRun.WriteFailed ? RAR_WRITE_ERROR : R;
}

int32_t TUnRAR::SkipEntry(void* Handle) {
  Operation = RAR_SKIP;
  // The library writes nothing for a skipped entry; it is given the output path in use all the same.
  const std::string dir = rtl::ExtractFilePath(FileName());
  return FRun.AfterLibraryCall(UnrarLibrary().RARProcessFile(Handle, RAR_SKIP, dir.c_str(), FileName().c_str()));
}

void TUnRAR::SetLibraryPassword(void* Handle) { UnrarLibrary().RARSetPassword(Handle, Password.c_str()); }

bool TUnRAR::DoOnEnd(const std::string& FN, int32_t R) {
  const bool writeFailed = R == RAR_CREATE_ERROR || R == RAR_WRITE_ERROR;
  return FRun.EndEntry(FN, R == RAR_SUCCESS, writeFailed ? Err_msgs::ErrorWritingFile : 0);
}

bool TUnRAR::IsDirectoryEntry() const { return HeaderData.FileAttr & (kAttrDirectory | kAttrUnixDirectory); }

int32_t TUnRAR::OutProcessFileError(int32_t Code) {
  switch (Code) {
    case RAR_END_ARCHIVE: return Err_msgs::EofNotFound;
    case RAR_NO_MEMORY: return Err_msgs::OutOfMemory;
    case RAR_BAD_DATA: return Err_msgs::BadFileHeader;
    case RAR_BAD_ARCHIVE:
    case RAR_UNKNOWN_FORMAT: return Err_msgs::UnsupportedArchiveType;
    case RAR_OPEN_ERROR: return Err_msgs::ErrorOpeningFile;
    case RAR_CREATE_ERROR:
    case RAR_WRITE_ERROR: return Err_msgs::ErrorWritingFile;
    case RAR_CLOSE_ERROR: return Err_msgs::ErrorClosingFile;
    case RAR_READ_ERROR: return Err_msgs::ErrorReadingFile;
    case RAR_BROKEN_CHAIN: return Err_msgs::BrokenVolumeChain;
    case RAR_BAD_PASSWORD: return Err_msgs::InvalidPassword;
    default: return 0;
  }
}

}  // namespace zud
