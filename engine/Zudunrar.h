// TUnRAR, the RAR extractor component. The RAR library decodes and writes the entries; the component
// walks the archive's block headers itself to count what FileSpec selects, drives the library over
// the entries with the selection, overwrite, password and CRC rules, and follows its volume changes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Zudbase.h"
#include "engine/Zudbase_Library.h"
#include "platform/unrar/unrar.h"

namespace zud {

class TUnRAR : public TUnBase {
 public:
  explicit TUnRAR(rtl::TComponent* AOwner);
  ~TUnRAR() override;

  void ExtractIT(rtl::TFileRec& InFile, rtl::TFileRec& OutFile) override;

  std::string Password;  // tried first for the next encrypted entry; a failed attempt empties it

  // Header walk of one volume (see Zudunrar_Scan.cpp). The walk's state is public like the other
  // fields of the line, for listings and tests.
  bool GetFirstHeader(rtl::TFileRec& F);
  bool GetNextHeader(rtl::TFileRec& F);
  void GetTotalSize(const std::string& ArchiveName);

  // The library's result code as a message id; 0 when none applies.
  static int32_t OutProcessFileError(int32_t Code);

  // The listing texts follow the file header the walk read last (FileHeader).
  std::optional<TListedHeader> ListedHeader() const override;

  int64_t HeaderPos = 0;  // position of the block read last
  int64_t ScanPos = 0;    // where the walk reads the next block
  std::array<uint8_t, 13> MainHeader{};
  std::array<uint8_t, 40> FileHeader{};  // 32 bytes, and the high size halves of a large entry
  std::string ScanName;                  // entry name of the walk's header, as stored
  RARHeaderData HeaderData{};
  int64_t ArchiveTotal = 0;  // unpacked bytes the by-archive progress runs over
  int64_t ScanTotal = 0;     // unpacked bytes of the scanned selection not yet delivered
  std::string NameBuf;       // the volume in use
  uint8_t Operation = 0;     // 0 skip, 1 test, 2 extract: the library operation in progress

 private:
  friend int ProcessDataProc(unsigned char* Addr, int Size);
  friend int ChangeVolProc(char* ArcName, int Mode);
  friend class TLibraryRun<TUnRAR>;

  void ExtractFile(const std::string& ArcName, int Mode);
  // The extraction loop over the library's headers; Handle is the open archive.
  void ExtractEntries(void* Handle);
  // One entry whose header is in HeaderData; false ends the loop.
  bool ExtractEntry(void* Handle);
  bool GetPW(void* Handle, uint8_t Op);
  // Processes the begun entry with Operation; the library's result.
  int32_t ProcessEntry(void* Handle, const std::string& N);
  int32_t SkipEntry(void* Handle);
  void SetLibraryPassword(void* Handle);
  bool DoOnEnd(const std::string& FN, int32_t R);
  bool IsDirectoryEntry() const;

  TLibraryRun<TUnRAR> FRun{*this};  // the run's state and the steps shared with TUnACE
};

// The extractor the library callbacks act on; cleared when that extractor is destroyed.
extern TUnRAR* CurrentRarExtractor;

// The callbacks handed to the library: every block of unpacked data, and every volume change. Both
// answer 1 to go on and 0 to stop; no exception leaves them.
int ProcessDataProc(unsigned char* Addr, int Size);
int ChangeVolProc(char* ArcName, int Mode);

}  // namespace zud
