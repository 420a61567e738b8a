// TUnACE, the ACE extractor component. The ACE library decodes and writes the entries; the component
// walks the volumes' block headers itself to count what FileSpec selects, drives the library over the
// entries with the selection, overwrite, password and CRC rules, and follows its volume changes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Zudbase.h"
#include "engine/Zudbase_Library.h"
#include "engine/Zudunace_Headers.h"
#include "platform/unace/unace.h"

namespace zud {

class TUnACE : public TUnBase {
 public:
  explicit TUnACE(rtl::TComponent* AOwner);
  ~TUnACE() override;

  void ExtractIT(rtl::TFileRec& InFile, rtl::TFileRec& OutFile) override;

  std::string Password;  // tried first for the next encrypted entry; a failed attempt empties it

  // Scan of one volume: adds its selected entries to SelectedCount, ScanTotal and the totals. A volume
  // that cannot be opened is not counted and nothing is reported.
  void GetTotalSize(const std::string& ArchiveName);

  // The library's result code as a message id; 0 when none applies.
  static int32_t OutProcessFileError(int32_t Code);

  // The listing texts follow ScanHeader.
  std::optional<TListedHeader> ListedHeader() const override {
    return TListedHeader{atACE, ScanHeader.HostOS, ScanHeader.Attr};
  }

  AceHeaderData HeaderData{};
  TAceFileHeader ScanHeader;  // the file header the scan read last
  int64_t ArchiveTotal = 0;   // unpacked bytes the by-archive progress runs over
  int64_t ScanTotal = 0;      // unpacked bytes of the scanned selection not yet delivered
  std::string NameBuf;        // the volume in use
  uint8_t Operation = 0;      // 0 skip, 1 test, 2 extract: the library operation in progress

 private:
  friend int AceProcessDataProc(unsigned char* Addr, int Size);
  friend int AceChangeVolProc(char* ArcName, int Mode);
  friend class TLibraryRun<TUnACE>;

  void ExtractFile(const std::string& ArcName, int Mode);
  // Opens ArcName in the library; reports a failure through RaiseError.
  void* OpenLibraryArchive(const std::string& ArcName);
  // The extraction loop; GetPW may replace Handle with a reopened archive.
  void ExtractEntries(void*& Handle);
  // One entry whose header is in HeaderData; false ends the loop.
  bool ExtractEntry(void*& Handle);
  bool GetPW(void*& Handle, uint8_t Op);
  // After a failed password attempt: reopens the volume in use and reads up to the same entry again.
  bool ReturnToEntry(void*& Handle);
  int32_t ProcessEntry(void* Handle, const std::string& N);
  int32_t SkipEntry(void* Handle);
  void SetLibraryPassword(void* Handle);
  int32_t ReadHeader(void* Handle);
  bool DoOnEnd(const std::string& FN, int32_t R);
  bool IsDirectoryEntry() const { return HeaderData.FileAttr & ACE_ATTR_DIRECTORY; }

  TLibraryRun<TUnACE> FRun{*this};  // the run's state and the steps shared with TUnRAR
};

// The extractor the library callbacks act on; cleared when that extractor is destroyed.
extern TUnACE* CurrentAceExtractor;

// The callbacks handed to the library in the open record. Both answer 1 to go on and 0 to stop; no
// exception leaves them.
int AceProcessDataProc(unsigned char* Addr, int Size);
int AceChangeVolProc(char* ArcName, int Mode);

}  // namespace zud
