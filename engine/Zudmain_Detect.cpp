// Zudmain: archive type detection: the main sequence, the signature table and the ZIP tests at the
// start of the file and at the fixed self-extractor positions.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/Zudmain.h"
#include "platform/rtl/Drives.h"
#include "platform/rtl/FileRoutines.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SysUtils.h"

namespace zud {
namespace {

constexpr int64_t kWorkBufferSize = 32768;
constexpr int32_t kNoArcDate = 29221;
constexpr int64_t kSmallestArchive = 20;

}  // namespace

int64_t TzudMain::ReadAt(rtl::TFileRec& F, int64_t Pos, void* Buf, int64_t Count) {
  if (Pos < 0 || Pos > ArcFileSize) return -1;
  rtl::Seek(F, Pos);
  return rtl::BlockRead(F, Buf, Count);
}

bool TzudMain::OnSpannedDisk() const {
  return DiskManager->DriveType == dtFloppy && DiskManager->VolumeLabel.find(kZipDiskLabel) != std::string::npos;
}

void TzudMain::GetArchiveDriveInfo() {
  const rtl::MountTableSnapshot mounts;
  std::string path = FArchiveFile;
  if (path.empty() || path.front() != kPathDelim) path = AppendDirTail(rtl::GetCurrentDir()) + path;
  std::string drive = rtl::ExtractFileDrive(path);
  if (drive != DiskManager->Drive()) DiskManager->SetDrive(drive);
}

TArcType TzudMain::TAT(rtl::TFileRec& F, uint8_t IsRaw, uint32_t Sig, int64_t& Offset) {
  uint16_t lo = Sig & 0xFFFF, hi = Sig >> 16;
  auto pick = [IsRaw](TArcType inSelfExtractor, TArcType raw) {
    return IsRaw == 0 ? inSelfExtractor : IsRaw == 1 ? raw : atNA;
  };
  auto loIs = [lo](std::initializer_list<uint16_t> values) {
    return std::find(values.begin(), values.end(), lo) != values.end();
  };
  if (lo == 0x4B50 && hi == 0x0807) {
    HeadFlag = 16;
    GetArchiveDriveInfo();
    if (DiskManager->DriveType != dtFloppy) return atZip;
    return OnSpannedDisk() ? atZipMV : atNA;
  }
  if (lo == 0x4B50 && hi == 0x0201) {
    if (DiskManager->VolumeLabel.find(kZipDiskLabel) == std::string::npos) return atNA;
    GetCentralDirOffset(F);
    return atZipMV;
  }
  if (lo == 0x4B50 && hi == 0x3447) return atNA;
  if (lo == 0x4B50) return pick(atZipExe, atZip);
  if (Sig == 0x4643534D) return pick(atUnsupported, atCab);
  if (Sig == 0x07054842) return pick(atBhExe, atBh);
  if (Sig == 0x8C655D13) return pick(atUnsupported, atMsGZ);
  if (lo == 0x4148) return pick(atUnsupported, atHa);
  if (loIs({0x8B1F, 0x9D1F, 0x9E1F, 0x1E1F, 0x2125, 0xA01F})) return pick(atUnsupported, atGZip);
  if (lo == 0xEA60) return pick(atArjExe, atArj);
  if (lo == 0x4F5A) return pick(atUnsupported, atZoo);
  if (hi == 0x6C2D) return pick(atLhaExe, atLha);
  if (Sig == 0x21726152) return pick(atRarExe, atRar);
  if (loIs({0x0A1A, 0x0B1A})) return pick(atPakExe, atPak);
  if (loIs({0x1E1A, 0x021A})) return pick(atUnsupported, atArc);
  if (loIs({0x081A, 0x091A})) return pick(atArcExe, atArc);
  if (loIs({0x92B7, 0xDFB7})) {
    Offset = 7717;
    return atArcExe;
  }
  return atUnknown;
}

// A ZIP archive at the start of the file, or a self-extractor whose archive begins at one of the
// positions where the known stubs end.
bool TzudMain::IsZipped(rtl::TFileRec& F) {
  FArcType = atZipExe;
  bool found = false;
  if (ArcFileSize > 4) {
    uint8_t sig[4];
    if (ReadAt(F, 0, sig, 4) == 4 && GetLE32(sig) == kLocalSignature) {
      ArchiveOffset = VerifyLocalHdrReverseOrder(F);
      if (ArchiveOffset > 0) {
        FArcType = atZip;
        found = true;
      }
    } else {
      struct StubEnd {
        int64_t position;
        bool verifiesLocal;
      };
      for (StubEnd stub : {StubEnd{7612, true}, StubEnd{15770, true}, StubEnd{25661, false}}) {
        if (ArcFileSize <= stub.position + 4) break;
        if (ReadAt(F, stub.position, sig, 4) == 4 && GetLE32(sig) == kLocalSignature) {
          ArchiveOffset = stub.position;
          if (stub.verifiesLocal) HeadFlag = 16;
          found = true;
          break;
        }
      }
    }
  }
  if (!found) FArcType = atNA;
  return found;
}

void TzudMain::GetArcType() {
  if (FArchiveFile.empty()) {
    FArcType = atNA;
    return;
  }
  FArcType = atFileOpenErr;
  rtl::TFileRec F;
  if (!OpenArchive(F, FArchiveFile)) return;
  try {
    DetectInOpenArchive(F);
  } catch (...) {
    FinishDetection(F);
    throw;
  }
  FinishDetection(F);
}

void TzudMain::DetectInOpenArchive(rtl::TFileRec& F) {
  GetArchiveDriveInfo();
  ArchiveOffset = 1;
  try {
    ArcFileSize = rtl::FileSize(F);
  } catch (const rtl::EInOutError&) {
    return;
  }
  HeadFlag = 0;
  if (ArcFileSize < kSmallestArchive || IsZipped(F)) return;

  // No more than the file holds: the buffer is zeroed, and a small archive would pay for all of it.
  std::vector<uint8_t> head(static_cast<std::size_t>(std::min(ArcFileSize, kWorkBufferSize - 1)));
  int64_t n = ReadAt(F, 0, head.data(), static_cast<int64_t>(head.size()));
  if (n >= 2 && head[0] == 'M' && head[1] == 'Z') {
    SearchSelfExtractor(F, head.data(), n);
    return;
  }

  // The signature stands at the first non-zero byte; one that does not fit in the bytes read is none.
  auto first = std::find_if(head.begin(), head.begin() + n, [](uint8_t b) { return b != 0; });
  int64_t p = first - head.begin();
  FArcType = p + 4 <= n ? TAT(F, 1, GetLE32(head.data() + p), ArchiveOffset) : atUnknown;
  if (FArcType == atJar || FArcType == atZip || FArcType == atZipExe) {
    if (DiskManager->DriveType == dtFloppy) FArcType = atZipMV;
    ArchiveOffset = GetCentralDirOffset(F);
    if (ArchiveOffset == 0) {
      ArchiveOffset = p;
      HeadFlag |= 16;
    }
  } else if (FArcType != atZipMV && n >= 14 && std::memcmp(head.data() + 7, "**ACE**", 7) == 0) {
    FArcType = atACE;
  }
  if (IsValidArcType(FArcType)) return;

  if (OnSpannedDisk()) {
    ArchiveOffset = GetCentralDirOffset(F);
    if (HeadFlag < 16) FArcType = atZipMV;
  } else if (!TestUUE(F) && !TestTAR(F)) {
    ArchiveOffset = GetCentralDirOffset(F);
    if (ArchiveOffset > 0) FArcType = atZip;
  }
}

// Runs on every path that opened the file, also when an exception passes.
void TzudMain::FinishDetection(rtl::TFileRec& F) {
  if (IsValidArcType(FArcType)) {
    if (FArcType == atZip && rtl::AnsiUpperCase(rtl::ExtractFileExt(FArchiveFile)) == ExtArray[17]) FArcType = atJar;
    int32_t age = rtl::FileAge(FArchiveFile);
    ArcDate = age == -1 ? kNoArcDate : age;
  } else {
    ArcDate = kNoArcDate;
  }
  CloseArchive(F);
}

}  // namespace zud
