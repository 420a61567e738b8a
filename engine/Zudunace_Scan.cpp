// TUnACE: the scan of one volume's file headers that counts the entries FileSpec selects and totals
// their sizes for the end of the extraction loop and the by-archive progress.
#include <algorithm>

#include "engine/Zudunace.h"
#include "engine/Zudunace_Headers.h"

namespace zud {

void TUnACE::GetTotalSize(const std::string& ArchiveName) {
  rtl::TFileRec F;
  if (!OpenArchive(F, ArchiveName)) return;
  struct TCloseAtEnd {
    TUnACE& self;
    rtl::TFileRec& file;
    ~TCloseAtEnd() { self.CloseArchive(file); }
  } closeAtEnd{*this, F};
  // The first volume begins where type detection found the archive data (behind a self-extractor's
  // stub); every later volume begins with its own main header.
  const int64_t start = ArchiveName == ArchiveFile() ? std::max<int64_t>(ArchiveOffset - 1, 0) : 0;
  TAceHeaderReader reader(F, start);
  TAceFileHeader h;
  while (reader.NextFile(h)) {
    ScanHeader = h;
    if (h.IsDirectory() || h.ContinuesFromPrevious() || !CheckWildCard(DoOemToChar(h.Name), true)) continue;
    ++SelectedCount;
    ScanTotal += static_cast<int64_t>(h.OrigSize);
    TotalPackedSize += static_cast<int64_t>(h.PackSize);
    TotalUnpackedSize += static_cast<int64_t>(h.OrigSize);
    if (h.FileTime > static_cast<uint32_t>(NewestFileDate)) NewestFileDate = static_cast<int32_t>(h.FileTime);
  }
}

}  // namespace zud
