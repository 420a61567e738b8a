// Zudbase: the run's work on one entry: the begin decision, copying stored data, progress and
// finishing the output file.
#include <algorithm>
#include <vector>

#include "engine/Err_msgs.h"
#include "engine/Zudbase.h"
#include "engine/Zudmain_Timer.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileRoutines.h"

namespace zud {

bool TUnBase::DoOnBegin(std::string& Name, rtl::TDateTime FileDate, bool& FExists, bool& Extract) {
  TTimerSuspension suspended(*Timer);
  if (OnProgress) ProgressMethod(0, ArchiveProgress);
  // Only a file output can collide with a file on disk; a memory entry never does.
  const bool fileOutput = OutputMethod == faFile || OutputMethod == faFileStream;
  FExists = fileOutput && OutputFileExists(FFileName);
  if (ConfirmOverwrites && FExists) {
    if (OnFileExists)
      OnFileExists(this, FFileName, FileDate, OverwriteMode);
    else
      OverwriteMode = omSkip;  // stays for the following entries and runs
  }
  Extract = false;
  if (FExists && (OverwriteMode == omSkip || FCancel)) return !FCancel;

  ++EntriesBegun;
  std::string working = fileOutput ? FFileName : Name;
  Extract = true;
  auto writeBack = [&] {
    if (Extract) (fileOutput ? FFileName : Name) = working;
  };
  try {
    if (OnBegin) OnBegin(this, working, EntriesBegun, Extract);
    if (Extract && fileOutput && OnRenameCompressedFile) OnRenameCompressedFile(this, working);
  } catch (...) {
    writeBack();
    throw;
  }
  writeBack();
  return !FCancel;
}

void TUnBase::CloseAndSetDate(rtl::TFileRec&, rtl::TStream*, const std::string&, int32_t DosDate, int32_t Attr) {
  if (OutputMethod != faFile) return;
  int32_t date = DosDate;
  if (DateAttribute == daSysDate) date = rtl::DateTimeToFileDate(rtl::Now());
  if (DateAttribute == daMaxFileDate) date = NewestFileDate;
  // A date that cannot be set is no reason to fail the entry; both go on the file just written.
  std::time_t modified = 0;
  std::optional<std::time_t> time;
  if (rtl::FileDateToUnixTime(date, modified)) time = modified;
  const bool readOnly = RestoreFileAttr && Attr != rtl::faArchive && (Attr & rtl::faReadOnly);
  // A close can report a write the system deferred: the file would be incomplete.
  if (!CloseOutputFile(time, readOnly)) DoWriteError();
}

void TUnBase::Unstore(rtl::TFileRec& InFile, rtl::TFileRec& OutFile, uint8_t CRCType, bool Encrypted) {
  constexpr int64_t kBlock = 32768;
  std::vector<uint8_t> buffer(static_cast<std::size_t>(std::clamp<int64_t>(EntryBytesLeft, 0, kBlock) + 1));
  const int64_t total = EntryBytesLeft;
  // ARJ data are decrypted as they are read; the ZIP family's stored data just before they are written.
  const bool decryptOnRead = Encrypted && InSet(ArjCipher_ArcType, FArcType);
  const bool decryptOnWrite = Encrypted && InSet(ZipCipher_ArcType, FArcType);
  while (EntryBytesLeft > 0) {
    auto want = static_cast<int32_t>(std::min(EntryBytesLeft, kBlock));
    int32_t got = ReadMethod(InFile, nullptr, buffer.data(), decryptOnRead, 0, want, dtData);
    if (got <= 0) break;  // the end of the data, or a failed read
    got = std::min(got, want);
    ExtractWriteMethod(OutFile, nullptr, buffer.data(), decryptOnWrite, CRCType, got, dtData);
    EntryBytesLeft -= got;
    BytesLeft -= got;
    DoBranchProgress(total - EntryBytesLeft, total, TotalUnpackedSize);
    if (FCancel) break;
  }
}

void TUnBase::DoBranchProgress(int64_t Done, int64_t Total, int64_t ArchiveTotal) {
  FileProgress = static_cast<uint8_t>(CalcProgress(Done, Total));
  ArchiveProgress = static_cast<uint8_t>(CalcProgress(ArchiveTotal - BytesLeft, ArchiveTotal));
  ProgressMethod(FileProgress, ArchiveProgress);
}

void TUnBase::DoWriteError() { RaiseError(E_RAISE::Raise, FFileName, "", "0", Err_msgs::ErrorWritingFile); }

}  // namespace zud
