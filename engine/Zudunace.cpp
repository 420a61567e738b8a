// TUnACE: the run body, the extraction loop over the library's headers, the password loop and the
// CRC verdict.
#include "engine/Zudunace.h"

#include <cstring>
#include <optional>
#include <utility>

#include "engine/Err_msgs.h"
#include "engine/Zudloadlib.h"
#include "platform/rtl/FileRoutines.h"
#include "platform/rtl/Paths.h"

namespace zud {
namespace {

// Closes the library's archive however the loop ends; the handle may have been replaced meanwhile.
class TOpenAceArchive {
 public:
  explicit TOpenAceArchive(void* Handle) : Handle(Handle) {}
  ~TOpenAceArchive() {
    if (Handle) UnaceLibrary().ACECloseArchive(Handle);
  }
  TOpenAceArchive(const TOpenAceArchive&) = delete;
  TOpenAceArchive& operator=(const TOpenAceArchive&) = delete;

  void* Handle;
};

// The same entry as the one Wanted describes, read again after the archive was reopened.
bool SameEntry(const AceHeaderData& A, const AceHeaderData& Wanted) {
  return std::strncmp(A.FileName, Wanted.FileName, sizeof A.FileName) == 0 && A.Flags == Wanted.Flags &&
         A.UnpSize64 == Wanted.UnpSize64 && A.FileCRC == Wanted.FileCRC && A.FileTime == Wanted.FileTime &&
         A.FileAttr == Wanted.FileAttr;
}

}  // namespace

TUnACE* CurrentAceExtractor = nullptr;

TUnACE::TUnACE(rtl::TComponent* AOwner) : TUnBase(AOwner) {}

TUnACE::~TUnACE() {
  if (CurrentAceExtractor == this) CurrentAceExtractor = nullptr;
}

void TUnACE::ExtractIT(rtl::TFileRec&, rtl::TFileRec& OutFile) {
  try {
    if (!UnaceLibrary().Loaded) RaiseError(E_RAISE::Raise, ArchiveFile(), "", "0", Err_msgs::AceLibraryNotFound);
    CurrentAceExtractor = this;
    FRun.OutFile = &OutFile;
    ExtractFile(ArchiveFile(), OutputMethod == faFile ? 0 : 1);
  } catch (const std::exception&) {
    // Every failure has been reported where it arose; the run ends quietly.
  }
  FRun.OutFile = nullptr;
  NameBuf.clear();
}

void TUnACE::ExtractFile(const std::string& ArcName, int Mode) {
  try {
    FRun.Start(Mode);
    NameBuf = ArcName;
    TOpenAceArchive archive(OpenLibraryArchive(ArcName));
    HeaderData.Zero1 = 0;
    HeaderData.Zero2 = 0;
    ScanTotal = 0;
    BytesLeft = 0;
    GetTotalSize(ArcName);
    ExtractEntries(archive.Handle);
  } catch (const E_RAISE&) {
    // Reported through OnError before it was raised.
  }
}

void* TUnACE::OpenLibraryArchive(const std::string& ArcName) {
  AceOpenArchiveData open{};
  open.ArcName = ArcName.c_str();
  open.OpenMode = 1;
  open.ChangeVolProc = AceChangeVolProc;
  open.ProcessDataProc = AceProcessDataProc;
  void* handle = UnaceLibrary().ACEOpenArchive(&open);
  if (open.OpenResult == ACE_OK && handle) return handle;
  if (handle) UnaceLibrary().ACECloseArchive(handle);
  const int32_t code = open.OpenResult != ACE_OK ? static_cast<int32_t>(open.OpenResult) : ACE_OPEN_ERROR;
  RaiseError(E_RAISE::Raise, ArcName, "", "0", OutProcessFileError(code));
  return nullptr;
}

void TUnACE::ExtractEntries(void*& Handle) {
  int32_t R = ReadHeader(Handle);
  while (R == ACE_OK) {
    if (Cancel() || !ExtractEntry(Handle)) return;
    // The next header first: it may lie in the next volume, whose scan adds to SelectedCount.
    R = ReadHeader(Handle);
    if (R == ACE_OK && FRun.AllSelectedBegun()) return;
  }
  FRun.ReportLoopEnd(R, ACE_END_OF_ARCHIVE, OutProcessFileError(R));
}

bool TUnACE::ExtractEntry(void*& Handle) {
  return FRun.ExtractEntry(Handle, FRun.Mode == 0 ? ACE_EXTRACT : ACE_TEST, HeaderData.Flags & ACE_FLAG_PASSWORD,
                           true);
}

bool TUnACE::GetPW(void*& Handle, uint8_t Op) {
  return FRun.GetPW(Handle, Op, ACE_OK, [&](int32_t R, bool Last) -> std::optional<bool> {
    if (R == ACE_STOPPED) return true;
    Password.clear();
    // The library has passed the entry: the next attempt needs it again.
    if (!Last && !ReturnToEntry(Handle)) return false;
    return std::nullopt;
  });
}

bool TUnACE::ReturnToEntry(void*& Handle) {
  const AceHeaderData wanted = HeaderData;
  UnaceLibrary().ACECloseArchive(std::exchange(Handle, nullptr));
  Handle = OpenLibraryArchive(NameBuf);
  for (int32_t R = ReadHeader(Handle); R == ACE_OK; R = ReadHeader(Handle)) {
    if (SameEntry(HeaderData, wanted)) return true;
    SkipEntry(Handle);
  }
  return false;
}

int32_t TUnACE::ProcessEntry(void* Handle, const std::string& N) {
  if (FRun.Mode == 0) {
    // The library writes the file below the target, which the "/./" in the path marks (unace.h), making
    // the directories on the way and following no link below the target; a file of that name is
    // replaced only by a whole entry, so it is not deleted beforehand.
    const std::optional<TOutputPath> path = SplitOutputPath(FileName());
    if (!path) {
      SkipEntry(Handle);
      return ACE_WRITE_ERROR;
    }
    const std::string destination = path->Target + "./" + path->Below;
    return FRun.AfterLibraryCall(UnaceLibrary().ACEProcessFile(Handle, Operation, destination.c_str()));
  }
  CurrentEntry.USize = HeaderData.UnpSize64;
  CurrentEntry.CRC = HeaderData.FileCRC ^ CRC_MASK;
  if (!Open_OutFile(*FRun.OutFile, FileName(), N)) {
    SkipEntry(Handle);
    return ACE_WRITE_ERROR;
  }
  FRun.WriteFailed = false;
  const int32_t R = FRun.AfterLibraryCall(UnaceLibrary().ACEProcessFile(Handle, Operation, nullptr));
  if (!Close_OutFile(*FRun.OutFile, nullptr)) return ACE_WRITE_ERROR;
  return FRun.WriteFailed ? ACE_WRITE_ERROR : R;
}

int32_t TUnACE::SkipEntry(void* Handle) {
  Operation = ACE_SKIP;
  return FRun.AfterLibraryCall(UnaceLibrary().ACEProcessFile(Handle, ACE_SKIP, nullptr));
}

void TUnACE::SetLibraryPassword(void* Handle) { UnaceLibrary().ACESetPassword(Handle, Password.c_str()); }

int32_t TUnACE::ReadHeader(void* Handle) {
  return FRun.AfterLibraryCall(UnaceLibrary().ACEReadHeader(Handle, &HeaderData));
}

bool TUnACE::DoOnEnd(const std::string& FN, int32_t R) {
  // An output the library could not create or write is reported by name, as the RAR extractor does.
  const bool outputFailed = R == ACE_OPEN_ERROR || R == ACE_DISK_FULL || R == ACE_WRITE_ERROR;
  return FRun.EndEntry(FN, R == ACE_OK, outputFailed ? OutProcessFileError(R) : 0);
}

int32_t TUnACE::OutProcessFileError(int32_t Code) {
  switch (Code) {
    case ACE_OUT_OF_MEMORY: return Err_msgs::OutOfMemory;
    case ACE_FILE_NOT_FOUND: return Err_msgs::FileNotFound;
    case ACE_DISK_FULL: return Err_msgs::DiskFull;
    case ACE_OPEN_ERROR: return Err_msgs::ErrorOpeningFile;
    case ACE_READ_ERROR: return Err_msgs::ErrorReadingFile;
    case ACE_WRITE_ERROR: return Err_msgs::ErrorWritingFile;
    case ACE_CRC_ERROR: return Err_msgs::CrcCheckFailed;
    case ACE_UNSUPPORTED:
    case ACE_UNSUPPORTED_METHOD: return Err_msgs::UnsupportedArchiveType;
    case ACE_BAD_PASSWORD: return Err_msgs::InvalidPassword;
    case ACE_STOPPED: return Err_msgs::UserAborted;
    default: return 0;
  }
}

}  // namespace zud
