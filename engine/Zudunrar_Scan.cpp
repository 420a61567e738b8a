// TUnRAR: the walk over a volume's block headers (RAR 1.5 to 4.x layout) that counts the entries
// FileSpec selects and totals their unpacked sizes before the library extracts them. The archive is
// only read: the library itself reports plain attributes for entries made on Unix hosts.
#include <algorithm>
#include <limits>

#include "engine/Err_msgs.h"
#include "engine/Zudtypes.h"
#include "engine/Zudunrar.h"
#include "platform/rtl/FileRecord.h"

namespace zud {
namespace {

constexpr int64_t kMarkerSize = 7;
constexpr int64_t kMainHeaderSize = 13;
constexpr int64_t kFileHeaderSize = 32;
constexpr int64_t kLargeSizesSize = 8;  // the high halves of PACK_SIZE and UNP_SIZE
constexpr uint8_t kFileHeadType = 0x74;
constexpr uint16_t kLongBlock = 0x8000, kSkipIfUnknown = 0x4000, kLargeSizes = 0x0100, kSplitBefore = 0x0001;
constexpr uint8_t kUnixHost = 3;
constexpr uint32_t kAttrDirectory = 0x10, kAttrArchive = 0x20, kModeDirectory = 0x4000;

// Fields of the file-header buffer.
uint16_t HeadFlags(const uint8_t* H) { return GetLE16(H + 3); }
uint16_t HeadSize(const uint8_t* H) { return GetLE16(H + 5); }
uint64_t PackSize(const uint8_t* H) {
  const uint64_t high = HeadFlags(H) & kLargeSizes ? GetLE32(H + 32) : 0;
  return high << 32 | GetLE32(H + 7);
}
uint64_t UnpSize(const uint8_t* H) {
  const uint64_t high = HeadFlags(H) & kLargeSizes ? GetLE32(H + 36) : 0;
  return high << 32 | GetLE32(H + 11);
}
uint32_t FileTime(const uint8_t* H) { return GetLE32(H + 20); }
uint8_t HostOS(const uint8_t* H) { return H[15]; }
uint32_t Attr(const uint8_t* H) { return GetLE32(H + 28); }

// The attribute the entry has for the selection: a Unix mode becomes a plain file or directory.
uint32_t EntryAttr(const uint8_t* H) {
  const uint32_t attr = Attr(H);
  if (HostOS(H) != kUnixHost) return attr;
  return attr & kModeDirectory ? kAttrDirectory : kAttrArchive;
}

}  // namespace

// The first volume begins where type detection found the archive data (behind a self-extractor's
// stub); every later volume begins with its marker.
bool TUnRAR::GetFirstHeader(rtl::TFileRec& F) {
  const int64_t start = NameBuf == ArchiveFile() ? std::max<int64_t>(StartOffset - 1, 0) : 0;
  ScanPos = start + kMarkerSize;
  rtl::Seek(F, ScanPos);
  MainHeader.fill(0);
  const int64_t got = rtl::BlockRead(F, MainHeader.data(), kMainHeaderSize);
  ScanPos += got;
  if (got < kMainHeaderSize) RaiseError(E_RAISE::Raise, ActiveVolume, "", "0", Err_msgs::ErrorReadingFile);
  const uint16_t size = GetLE16(MainHeader.data() + 5);
  if (size > kMainHeaderSize) ScanPos += size - kMainHeaderSize;
  return GetNextHeader(F);
}

bool TUnRAR::GetNextHeader(rtl::TFileRec& F) {
  try {
    // Each volume is walked to its own end; every step moves forward by at least one byte.
    const int64_t volumeEnd = rtl::FileSize(F);
    while (ScanPos < volumeEnd) {
      rtl::Seek(F, ScanPos);
      HeaderPos = ScanPos;
      FileHeader.fill(0);
      const uint8_t* h = FileHeader.data();
      ScanPos += rtl::BlockRead(F, FileHeader.data(), kFileHeaderSize);
      if (!(HeadFlags(h) & kLongBlock) || HeadSize(h) == 0) return false;
      if (HeadFlags(h) & kSkipIfUnknown || h[2] != kFileHeadType) {
        ScanPos = HeaderPos + HeadSize(h) + GetLE32(h + 7);
        continue;
      }
      if (HeadFlags(h) & kLargeSizes) ScanPos += rtl::BlockRead(F, FileHeader.data() + kFileHeaderSize, kLargeSizesSize);
      ScanName.assign(GetLE16(h + 26), '\0');
      ScanName.resize(static_cast<std::size_t>(rtl::BlockRead(F, ScanName.data(), static_cast<int64_t>(ScanName.size()))));
      ScanPos += static_cast<int64_t>(ScanName.size());
      ScanName.resize(std::min(ScanName.size(), ScanName.find('\0')));  // the OEM name before a Unicode one
      ScanPos = std::max(ScanPos, HeaderPos + HeadSize(h));
      ScanPos += static_cast<int64_t>(std::min<uint64_t>(PackSize(h), std::numeric_limits<int64_t>::max() - ScanPos));
      if (!(EntryAttr(h) & kAttrDirectory) && CheckWildCard(DoOemToChar(ScanName), true)) return true;
    }
  } catch (const std::exception&) {
    // A read error ends the walk; what was found so far counts.
  }
  return false;
}

std::optional<TZipCommon::TListedHeader> TUnRAR::ListedHeader() const {
  return TListedHeader{atRar, HostOS(FileHeader.data()), Attr(FileHeader.data())};
}

void TUnRAR::GetTotalSize(const std::string& ArchiveName) {
  TotalPackedSize = 0;
  TotalUnpackedSize = 0;
  rtl::TFileRec F;
  if (!OpenArchive(F, ArchiveName)) RaiseError(E_RAISE::Raise, ActiveVolume, "", "0", Err_msgs::ErrorOpeningFile);
  struct TCloseAtEnd {
    TUnRAR& self;
    rtl::TFileRec& file;
    ~TCloseAtEnd() { self.CloseArchive(file); }
  } closeAtEnd{*this, F};
  const uint8_t* h = FileHeader.data();
  for (bool found = GetFirstHeader(F); found; found = GetNextHeader(F)) {
    if (HeadFlags(h) & kSplitBefore) continue;  // counted with the volume where the entry begins
    ++SelectedCount;
    ScanTotal += static_cast<int64_t>(UnpSize(h));
    TotalPackedSize += static_cast<int64_t>(PackSize(h));
    TotalUnpackedSize += static_cast<int64_t>(UnpSize(h));
    if (FileTime(h) > static_cast<uint32_t>(NewestFileDate)) NewestFileDate = static_cast<int32_t>(FileTime(h));
  }
}

}  // namespace zud
