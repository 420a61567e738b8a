// TUnZIP, the ZIP extractor component: lists the entries selected by FileSpec from the central
// directory (or the local headers), then extracts them one by one, testing passwords for encrypted
// entries and judging each by its CRC-32.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Dadizidozu.h"
#include "engine/Zudbase.h"

namespace zud {

class TUnZIP : public TUnBase {
 public:
  explicit TUnZIP(rtl::TComponent* AOwner);

  void ExtractIT(rtl::TFileRec& InFile, rtl::TFileRec& OutFile) override;

  const void* WalkHeader = nullptr;  // the held record image the listing reads, header after header
  int32_t WalkHeaderSize = 0;        // its length

 private:
  // Start of the run: the walk, the listing start and the number of passes; false ends the run.
  bool StartRun(rtl::TFileRec& InFile, int32_t& Passes);
  bool StartSpannedSet(rtl::TFileRec& InFile);
  void ListEntries(rtl::TFileRec& InFile, bool FirstMatchOnly);
  // Reads the next header image of the walk at the input's position; false after a short read or
  // without the walk's signature.
  bool ReadWalkHeader(rtl::TFileRec& InFile, int64_t& BytesRead);
  // Adds the entry of the walk's header to the file list and its totals.
  void ListHeader();
  // Extracts the listed entries; false when the run must end.
  bool ExtractEntries(rtl::TFileRec& InFile, rtl::TFileRec& OutFile);
  // One entry: false when the run must end.
  bool ExtractEntry(rtl::TFileRec& InFile, rtl::TFileRec& OutFile);
  bool TestPasswords(rtl::TFileRec& InFile, int32_t DosDateTime);
  // Opens the output and decodes into it; the outcome is reported by ExtractEntry.
  DecodeOutcome DecodeEntry(rtl::TFileRec& InFile, rtl::TFileRec& OutFile, const std::string& Name,
                            int32_t DosDateTime, bool& DecodingStarted);
  void JudgeEntry(const std::string& Name, bool DecodingStarted);
};

// The entry name of a ZIP header in the system's code page with its separators: UTF-8 names (flag
// bit 11) as they are, every other name converted from the OEM code page.
std::string ZipEntryNameToChar(const std::string& RawName, uint16_t Flags);

}  // namespace zud
