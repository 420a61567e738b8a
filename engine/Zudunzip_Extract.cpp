// TUnZIP: the extraction of the listed entries: local header, begin events, password sequence, output
// and decoding, CRC verdict.
#include <cstring>
#include <exception>

#include "engine/Dadizidozu_Extract.h"
#include "engine/Err_msgs.h"
#include "engine/Rivavir.h"
#include "engine/Zudcrypt.h"
#include "engine/Zudmain_Timer.h"
#include "engine/Zudtypes.h"
#include "engine/Zudunzip.h"

namespace zud {
namespace {

constexpr uint8_t kEncryptionHeaderSize = 12;

int32_t LocalDosDateTime(const TLocal& h) { return static_cast<int32_t>(uint32_t{h.ModDate} << 16 | h.ModTime); }

}  // namespace

bool TUnZIP::ExtractEntries(rtl::TFileRec& InFile, rtl::TFileRec& OutFile) {
  for (int32_t i = 0; i < FileList->Count(); ++i) {
    if (Cancel()) return false;
    CurrentRec = &(*FileList)[i];
    if (!ExtractEntry(InFile, OutFile)) return false;
  }
  return true;
}

bool TUnZIP::ExtractEntry(rtl::TFileRec& InFile, rtl::TFileRec& OutFile) {
  const TFileListRec& rec = *CurrentRec;
  rtl::Seek(InFile, rec.Offset);
  uint8_t image[TLocal::kSize];
  // A short read must not leave an earlier header in place of this entry's.
  const bool whole = ReadMethod(InFile, nullptr, image, false, 0, TLocal::kSize, dtHeader) == TLocal::kSize;
  if (whole) LocalHeader.Decode(image);
  if (!whole || LocalHeader.Signature != kLocalSignature) {
    RaiseErrorStr("", "", "0", Err_msgs::InconsistentLocalHeader);
    return true;
  }
  const TLocal local = LocalHeader;
  const int32_t dosDateTime = LocalDosDateTime(local);
  int64_t namePos = int64_t{rec.Offset} + TLocal::kSize;
  std::string name;
  ReadFilename_DefinedLen(InFile, namePos, local.NameLength, name);
  SetFilenameFromChar(ZipEntryNameToChar(name, local.Flags));

  bool exists = false;
  bool extract = false;
  if (!DoOnBegin(name, ConvertDate(dosDateTime), exists, extract)) return false;
  if (!extract) {
    BytesLeft -= rec.USize;
    DoBranchProgress(0, 0, TotalUnpackedSize);
    return true;
  }

  bool decodingStarted = false;
  bool passwordOK = true;
  DecodeOutcome outcome;
  try {
    rtl::Seek(InFile, namePos + local.ExtraLength);
    if (local.Flags & kFlagEncrypted) passwordOK = TestPasswords(InFile, dosDateTime);
    if (passwordOK) {
      try {
        outcome = DecodeEntry(InFile, OutFile, name, dosDateTime, decodingStarted);
      } catch (const std::exception&) {
        // An event handler's exception, or a failing close of the output, ends only this entry.
        outcome = {DecodeOutcome::kEntryFailed, 0};
      }
    }
  } catch (...) {
    JudgeEntry(name, decodingStarted);
    throw;
  }
  // The one place where the outcome of an entry's output and decoding becomes the engine's report.
  if (outcome.status == DecodeOutcome::kEntryFailed && outcome.messageId != 0)
    ReportError(FileName(), "", "0", outcome.messageId);
  if (!passwordOK && OnGetPassword) {
    RaiseErrorStr(FileName(), "", "0", Err_msgs::PasswordFailed);
    JudgeEntry(name, decodingStarted);
    return false;
  }
  JudgeEntry(name, decodingStarted);
  return outcome.status != DecodeOutcome::kRunStopped;
}

bool TUnZIP::TestPasswords(rtl::TFileRec& InFile, int32_t DosDateTime) {
  TTimerSuspension suspended(*Timer);
  // Bytes 12..23 keep the header as read; each test decrypts it into bytes 0..11.
  uint8_t work[2 * kEncryptionHeaderSize] = {};
  ReadMethod(InFile, nullptr, work + kEncryptionHeaderSize, false, 0, kEncryptionHeaderSize, dtHeader);
  const TLocal& local = LocalHeader;
  auto fits = [&](const std::string& password) {
    return decrypt_pw(work, kEncryptionHeaderSize, local.Flags, static_cast<int32_t>(local.CRC), DosDateTime,
                      password);
  };
  if (fits(CurrentPassword)) return true;
  for (int i = 0; i < Passwords().Count(); ++i) {
    CurrentPassword = Passwords()[i];
    if (fits(CurrentPassword)) return true;
  }
  if (!OnGetPassword) {
    RaiseErrorStr(FileName(), "OnGetPassword", "0", Err_msgs::RequiredEventNotAssigned);
    return false;
  }
  bool tryAgain = true;
  for (int32_t attempt = 0; attempt < PasswordAttempts; ++attempt) {
    OnGetPassword(this, FileName(), CurrentPassword, tryAgain);
    if (!tryAgain) return false;
    if (fits(CurrentPassword)) {
      Passwords().Insert(0, CurrentPassword);
      return true;
    }
    CurrentPassword.clear();
    RaiseErrorStr(FileName(), "", "0", Err_msgs::InvalidPassword);
  }
  return false;
}

DecodeOutcome TUnZIP::DecodeEntry(rtl::TFileRec& InFile, rtl::TFileRec& OutFile, const std::string& Name,
                                  int32_t DosDateTime, bool& DecodingStarted) {
  if (!Open_OutFile(OutFile, FileName(), Name)) return {DecodeOutcome::kEntryFailed, Err_msgs::ErrorOpeningFile};
  DecodingStarted = true;
  DecodeOutcome outcome;
  try {
    outcome = ExtractFile(*this, InFile, OutFile, *CurrentRec);
  } catch (...) {
    CloseAndSetDate(OutFile, nullptr, FileName(), DosDateTime, static_cast<int32_t>(CurrentRec->ExtAttr));
    throw;
  }
  CloseAndSetDate(OutFile, nullptr, FileName(), DosDateTime, static_cast<int32_t>(CurrentRec->ExtAttr));
  return outcome;
}

void TUnZIP::JudgeEntry(const std::string& Name, bool DecodingStarted) {
  // A local header whose entry keeps its sizes and CRC in a descriptor after the data holds zeros in
  // their place: listed from the local headers, such an entry has nothing to be checked against.
  const bool unverifiable = WalkHeaderSize == TLocal::kSize && (CurrentRec->Flags & kFlagDataDescriptor);
  const bool crcMatches = DecodingStarted && !unverifiable && (Crc32Val ^ CRC_MASK) == CurrentRec->CRC;
  bool crcPass = crcMatches;
  if (OutputMethod == faFile) {
    // A file takes its name only once its entry has proved whole; a failed one leaves the file that
    // stood there as it was.
    if (!SettleOutputFile(crcMatches) && crcMatches) {
      RaiseErrorStr(FileName(), "", "0", Err_msgs::ErrorOpeningFile);
      crcPass = false;
    }
  }
  if (OnEnd) {
    TTimerSuspension suspended(*Timer);
    OnEnd(this, OutputMethod == faFile ? FileName() : Name, crcPass);
  } else if (DecodingStarted && !crcMatches) {
    RaiseErrorStr(Name, "", "0", Err_msgs::CrcCheckFailed);
  }
}

}  // namespace zud
