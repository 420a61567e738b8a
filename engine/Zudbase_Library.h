// The work the RAR and ACE extractors share around their extraction library: the state of one run, one
// entry of the extraction loop, the entry begin, the password loop, the CRC verdict, the callbacks'
// common steps and the exception that a callback keeps until the library call has returned.
// TExtractor is TUnRAR or TUnACE: both have the same fields (HeaderData, Operation, Password,
// ScanTotal, ArchiveTotal, NameBuf) and supply the library's side of an entry (IsDirectoryEntry,
// SkipEntry, ProcessEntry, SetLibraryPassword, GetPW, DoOnEnd).
#pragma once

#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "engine/Err_msgs.h"
#include "engine/Rivavir.h"
#include "engine/Zudbase.h"
#include "engine/Zudmain_Timer.h"

namespace zud {

template <class TExtractor>
class TLibraryRun {
 public:
  explicit TLibraryRun(TExtractor& Owner) : X(Owner) {}
  TLibraryRun(const TLibraryRun&) = delete;
  TLibraryRun& operator=(const TLibraryRun&) = delete;

  // Readies the state for the extraction of one archive; Mode 0 extracts to files, 1 serves every
  // other output.
  void Start(int RunMode) {
    Mode = RunMode;
    SelectedBegun = 0;
    VolumeRefused = false;
    CallbackFailure = nullptr;
  }

  // The library call's result, after an exception that a callback caught is raised again here.
  int32_t AfterLibraryCall(int32_t R) {
    if (CallbackFailure) std::rethrow_exception(std::exchange(CallbackFailure, nullptr));
    return R;
  }

  // Runs a callback's Body inside the library's C frames: an exception is kept for AfterLibraryCall
  // and the library is told to stop.
  template <class TBody>
  int Guarded(TBody&& Body) {
    try {
      return Body();
    } catch (...) {
      CallbackFailure = std::current_exception();
      return 0;
    }
  }

  // One entry of the extraction loop, whose header is in HeaderData: passed over when it is a
  // directory or FileSpec does not select it (NameOnly: only the name parts are matched), encrypted or
  // not; through the password loop when Encrypted; else begun and processed with Op. False ends the
  // loop.
  bool ExtractEntry(void*& Handle, uint8_t Op, bool Encrypted, bool NameOnly) {
    X.Operation = Op;
    X.BytesToRead = static_cast<int64_t>(X.HeaderData.UnpSize64);
    const std::string N = DoOemToChar(X.HeaderData.FileName);
    if (X.IsDirectoryEntry() || !X.CheckWildCard(N, NameOnly)) {
      X.SkipEntry(Handle);
      return true;
    }
    if (Encrypted) {
      if (X.GetPW(Handle, Op)) return true;
      X.FFileSpec->Clear();
      X.RaiseErrorStr(X.FileName(), "", "0", Err_msgs::InvalidPassword);
      return false;
    }
    bool counted = false;
    if (!BeginEntry(N, counted)) {
      X.SkipEntry(Handle);
      return true;
    }
    return X.DoOnEnd(N, X.ProcessEntry(Handle, N));
  }

  // The password loop for the encrypted entry in HeaderData, Op the operation it is processed with
  // and Ok the library's success. AfterFailure (R, Last) follows an attempt the library failed with R
  // (Last: no attempt follows): a value is GetPW's result, none lets the next attempt begin. True
  // when the entry has been dealt with; false when no password was accepted.
  template <class TAfterFailure>
  bool GetPW(void*& Handle, uint8_t Op, int32_t Ok, TAfterFailure&& AfterFailure) {
    X.SetFilename(X.HeaderData.FileName);
    if (!X.OnGetPassword || X.PasswordAttempts <= 0) return false;
    const std::string N = DoOemToChar(X.HeaderData.FileName);
    bool counted = false;
    int32_t attempts = 0;
    try {
      while (attempts < X.PasswordAttempts) {
        if (X.Password.empty()) {
          bool tryAgain = true;
          {
            TTimerSuspension suspended(*X.Timer);
            X.OnGetPassword(&X, X.FileName(), X.Password, tryAgain);
          }
          if (!tryAgain) return false;
          if (X.Password.empty()) continue;  // nothing to try: the handler is asked again, uncounted
        }
        const bool last = ++attempts == X.PasswordAttempts;
        X.SetLibraryPassword(Handle);
        int32_t R = Ok;
        if (!BeginEntry(N, counted)) {
          R = X.SkipEntry(Handle);
        } else {
          X.Operation = Op;
          R = X.ProcessEntry(Handle, N);
          if ((R == Ok || last) && !X.DoOnEnd(N, R)) return true;
        }
        if (R == Ok) return true;
        if (const std::optional<bool> result = AfterFailure(R, last)) return *result;
      }
    } catch (const std::exception&) {
      return false;
    }
    return false;
  }

  // Reports the CRC verdict of the entry just processed, whose converted name is FN. CrcPass is the
  // library's success, for every output: the library checks the whole entry's CRC itself. The
  // engine's register cannot stand in for it, since the header of a split entry's first part carries
  // only that part's CRC, and a failed call never passes, whatever the register holds. WriteErrorId,
  // when not 0, reports an output that could not be written, not only a failed check. False ends the
  // extraction loop.
  bool EndEntry(const std::string& FN, bool CrcPass, int32_t WriteErrorId) {
    if (WriteErrorId != 0) X.RaiseErrorStr(X.FileName(), "", "0", WriteErrorId);
    if (X.OnEnd) {
      TTimerSuspension suspended(*X.Timer);
      X.OnEnd(&X, X.OutputMethod == faFile ? X.FileName() : FN, CrcPass);
    } else if (!CrcPass) {
      X.RaiseErrorStr(X.FileName(), "", "0", Err_msgs::CrcCheckFailed);
    }
    return CrcPass;
  }

  // Every entry that the scans counted has been begun. A count of 0 is no selection to end at: the
  // scans could not count (headers they cannot read, names the library shortens), so the loop goes
  // over every entry.
  bool AllSelectedBegun() const { return X.SelectedCount > 0 && SelectedBegun >= X.SelectedCount; }

  // After the extraction loop ended on the header result R: the end of the archive, or damage, which
  // is reported (MessageId), never taken for the end. A refused volume has been reported where it was
  // refused.
  void ReportLoopEnd(int32_t R, int32_t EndOfArchive, int32_t MessageId) {
    if (R != EndOfArchive && !VolumeRefused && MessageId != 0) X.RaiseErrorStr(X.ActiveVolume, "", "0", MessageId);
  }

  // The data callback's work for Size bytes at Addr; Skipping: the library passes over an entry.
  // Answers 1 to go on, 0 to stop.
  int DeliverData(unsigned char* Addr, int Size, bool Skipping) {
    return Guarded([&] {
      if (X.BytesLeft <= 0) {
        X.ProgressMethod(0, 0);
        X.ArchiveTotal = X.ScanTotal;
        X.BytesLeft = X.ScanTotal;
      }
      if (Skipping) {
        X.BytesLeft -= Size;
        X.DoBranchProgress(0, 0, X.ArchiveTotal);
        return 1;
      }
      if (ActiveComponent && ActiveComponent->Cancel()) return 0;
      X.BytesToRead -= Size;
      X.BytesLeft -= Size;
      X.ScanTotal -= Size;
      const auto entrySize = static_cast<int64_t>(X.HeaderData.UnpSize64);
      X.DoBranchProgress(entrySize - X.BytesToRead, entrySize, X.ArchiveTotal);
      if (X.OutputMethod != faFile) {
        try {
          X.ExtractWriteMethod(*OutFile, nullptr, Addr, false, 32, Size, dtData);
        } catch (const E_RAISE&) {
          // A refused or partial write (a full disk): the entry fails as a write error.
          WriteFailed = true;
          return 0;
        }
      }
      return 1;
    });
  }

  // The volume callback's common step: asks OnNextVolume for the volume after the one in ArcName, the
  // library's buffer of BufferSize bytes. True when the handler named one; its name is then in the
  // buffer, NameBuf and ActiveVolume. False marks the volume refused.
  bool AcceptNextVolume(char* ArcName, std::size_t BufferSize) {
    std::string name = ArcName;
    bool accepted = false;
    if (X.OnNextVolume && X.GetNextVolume(name, X.VolumeNumber)) {
      // The new name goes back into the library's buffer, which must hold it with its zero.
      if (name.size() < BufferSize) {
        std::memcpy(ArcName, name.c_str(), name.size() + 1);
        accepted = true;
      } else {
        X.RaiseErrorStr(name, "", std::to_string(X.VolumeNumber), Err_msgs::InvalidFileName);
      }
    }
    if (!accepted) {
      VolumeRefused = true;
      return false;
    }
    X.NameBuf = ArcName;
    X.ActiveVolume = ArcName;
    return true;
  }

  int Mode = 0;  // 0 files, 1 every other output
  rtl::TFileRec* OutFile = nullptr;
  int32_t SelectedBegun = 0;   // selected entries begun, each once however many passwords it took
  bool VolumeRefused = false;  // the volume callback answered 0: the library's failure is expected
  bool WriteFailed = false;    // the output of the entry in progress refused its data

 private:
  // SetFilename and DoOnBegin for the entry in HeaderData, whose converted name is N; true when it is
  // to be processed. Counted tells whether the entry has been counted in SelectedBegun.
  bool BeginEntry(const std::string& N, bool& Counted) {
    Crc32Val = CRC_MASK;
    X.SetFilename(X.HeaderData.FileName);
    std::string name = N;
    bool exists = false, extract = false;
    const int32_t begunBefore = X.EntriesBegun;
    X.DoOnBegin(name, X.ConvertDate(static_cast<int32_t>(X.HeaderData.FileTime)), exists, extract);
    // Every password attempt begins the entry again; the end of the selection counts it once.
    if (!Counted && X.EntriesBegun > begunBefore) {
      Counted = true;
      ++SelectedBegun;
    }
    return extract;
  }

  TExtractor& X;
  std::exception_ptr CallbackFailure;
};

}  // namespace zud
