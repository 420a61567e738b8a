// The component side of the ZIP method dispatch: the channel through which the decoding core reads
// the entry's data and writes its output window, the stored copy, and the continuation of a spanned
// set on the next disk.
#include "engine/Dadizidozu_Extract.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>

#include "engine/Dadizidozu.h"
#include "engine/Err_msgs.h"
#include "engine/Zuddiskman.h"
#include "platform/rtl/Exceptions.h"

namespace zud {
namespace {

constexpr uint16_t kEncrypted = 0x0001;
constexpr int32_t kEncryptionHeaderSize = 12;

class ComponentChannel : public EntryChannel {
 public:
  ComponentChannel(TUnBase& unzip, rtl::TFileRec& inFile, rtl::TFileRec& outFile, bool decrypt)
      : unzip_(unzip), inFile_(inFile), outFile_(outFile), decrypt_(decrypt) {}

  // A failed read ends the data; inputFailed() keeps that it was a failure.
  std::size_t read(uint8_t* buffer, std::size_t size) override {
    if (unzip_.Cancel()) return 0;
    int32_t got = 0;
    try {
      got = unzip_.ReadMethod(inFile_, nullptr, buffer, decrypt_, 0, static_cast<int32_t>(size), dtData);
    } catch (const rtl::Exception&) {
      inputFailed_ = true;
    }
    if (got < 0) inputFailed_ = true;
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }

  // A spanned set's disk ended before the entry's data did: the next disk is asked for until the drive
  // holds it, the archive is reopened there and reading goes on from its start.
  std::size_t readFromNextDisk(uint8_t* buffer, std::size_t size) override {
    if (unzip_.ArcType() != atZipMV || unzip_.Cancel()) return 0;
    const std::size_t got = changeDisk() ? read(buffer, size) : 0;
    if (got == 0) unzip_.SetCancel(true);
    return got;
  }

  // Checksummed into Crc32Val on the way out, as the stored copy's bytes are. A refused or partial write
  // (a full disk among them) is the window write's failure.
  bool write(uint8_t* buffer, std::size_t size) override {
    const auto n = static_cast<int32_t>(size);
    try {
      if (unzip_.ExtractWriteMethod(outFile_, nullptr, buffer, false, 32, n, dtData) != n) return false;
    } catch (const rtl::Exception&) {
      return false;
    }
    unzip_.BytesLeft -= n;
    unzip_.EntryBytesLeft -= n;
    const int64_t total = unzip_.CurrentEntry.USize;
    unzip_.DoBranchProgress(total - unzip_.EntryBytesLeft, total, unzip_.TotalUnpackedSize);
    return !unzip_.Cancel();
  }

  bool cancelled() const override { return unzip_.Cancel(); }
  bool inputFailed() const { return inputFailed_; }

 private:
  bool changeDisk() {
    TDiskManager& drive = *unzip_.DiskManager;
    unzip_.VolumeNumber = drive.ZipDiskNumber;
    const int32_t wanted = unzip_.VolumeNumber + 1;
    while (drive.ZipDiskNumber != wanted) {
      unzip_.SetCancel(true);
      if (!unzip_.OnGetZipNextDisk) return false;
      bool cancel = unzip_.Cancel();
      unzip_.OnGetZipNextDisk(&unzip_, std::to_string(wanted), cancel);
      unzip_.SetCancel(cancel);
      if (cancel) return false;
      drive.ExamineDrive();
    }
    return unzip_.ZipDisk_InitializeNextVolume(inFile_);
  }

  TUnBase& unzip_;
  rtl::TFileRec& inFile_;
  rtl::TFileRec& outFile_;
  const bool decrypt_;
  bool inputFailed_ = false;
};

// A write that the output refused: the channel's own short-write report, or a file system that is full
// or will take no more for this file.
bool IsWriteFailure(const rtl::Exception& failure) {
  if (const auto* io = dynamic_cast<const rtl::EInOutError*>(&failure))
    return io->ErrorCode == ENOSPC || io->ErrorCode == EDQUOT || io->ErrorCode == EFBIG;
  const auto* raised = dynamic_cast<const E_RAISE*>(&failure);
  return raised && raised->MessageId() == Err_msgs::ErrorWritingFile;
}

}  // namespace

DecodeOutcome ExtractFile(TUnBase& Unzip, rtl::TFileRec& InFile, rtl::TFileRec& OutFile, const TFileListRec& Rec) {
  Crc32Val = CRC_MASK;
  // Rec may be the very record that CurrentRec points to: the copy is taken before that one is lowered.
  Unzip.CurrentEntry = Rec;
  const TFileListRec& entry = Unzip.CurrentEntry;
  const bool encrypted = (entry.Flags & kEncrypted) != 0;
  const int64_t packedSize = std::max<int64_t>(0, int64_t{entry.CSize} - (encrypted ? kEncryptionHeaderSize : 0));
  const EntryRecord record{static_cast<uint16_t>(entry.Method), entry.Flags, static_cast<uint64_t>(packedSize),
                           entry.USize};
  if (encrypted && Unzip.CurrentRec) Unzip.CurrentRec->CSize = static_cast<uint32_t>(packedSize);
  Unzip.BytesToRead = packedSize;
  Unzip.EntryBytesLeft = record.uncompressedSize;

  if (record.method == 0) {
    // The copy never runs past the entry's own data into the next entry's.
    Unzip.EntryBytesLeft = std::min<int64_t>(record.uncompressedSize, packedSize);
    try {
      Unzip.Unstore(InFile, OutFile, 32, encrypted);
    } catch (const rtl::Exception& failure) {
      // The write channel reports a refused write without OnError; the user must hear of it.
      return {DecodeOutcome::kEntryFailed, IsWriteFailure(failure) ? Err_msgs::ErrorWritingFile : 0};
    }
    return {Unzip.Cancel() ? DecodeOutcome::kRunStopped : DecodeOutcome::kDone, 0};
  }

  ComponentChannel channel(Unzip, InFile, OutFile, encrypted);
  EntryDecoder decoder(channel, record);
  DecodeOutcome outcome = decoder.decode();
  if (outcome.status == DecodeOutcome::kEntryFailed && channel.inputFailed()) outcome.messageId = 0;
  return outcome;
}

}  // namespace zud
