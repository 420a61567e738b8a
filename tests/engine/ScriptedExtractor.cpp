#include "tests/engine/ScriptedExtractor.h"

#include <algorithm>

#include "engine/Err_msgs.h"
#include "engine/Zudcrypt.h"
#include "engine/Zudmain_Convert.h"

namespace zud::test {

ZipEntry storedEntry(const std::string& name, const std::string& data, uint32_t dosDateTime, uint32_t extAttr) {
  ZipEntry e;
  e.name = name;
  e.data = data;
  e.modTime = static_cast<uint16_t>(dosDateTime & 0xFFFF);
  e.modDate = static_cast<uint16_t>(dosDateTime >> 16);
  e.extAttr = extAttr;
  return e;
}

ScriptedRun::ScriptedRun(std::initializer_list<std::pair<std::string, std::string>> files)
    : ScriptedRun([&] {
        std::vector<ZipEntry> entries;
        for (const auto& [name, data] : files) entries.push_back(storedEntry(name, data, 0x00210000));
        return entries;
      }()) {}

ScriptedRun::ScriptedRun(const std::vector<ZipEntry>& entries) : outDir(dir.dirWithSlash() + "out/") {
  ZipBuilder zip;
  for (const ZipEntry& e : entries) zip.add(e);
  archive = dir.write("a.zip", zip.build());
  x.SetArchiveFile(archive);
  x.FileSpec().Add("*");
  x.SetExtractDir(outDir);
}

void TScriptedExtractor::ExtractIT(rtl::TFileRec& InFile, rtl::TFileRec& OutFile) {
  Verdicts.clear();
  if (BeforeEntries && !BeforeEntries(InFile, OutFile)) return;
  std::vector<ZipEntryData> selected;
  for (ZipEntryData& e : readZipEntries(ArchiveFile())) {
    if (!CheckWildCard(e.name, false)) continue;
    TotalUnpackedSize += static_cast<int64_t>(e.uncompressedSize);
    TotalPackedSize += static_cast<int64_t>(e.packed.size());
    NewestFileDate = std::max(NewestFileDate, static_cast<int32_t>(e.dosDateTime));
    selected.push_back(std::move(e));
  }
  BytesLeft = TotalUnpackedSize;

  constexpr int kHeader = 12;
  for (const ZipEntryData& e : selected) {
    SetFilename(e.name);
    std::string name = e.name;
    bool exists = false, extract = false;
    if (!DoOnBegin(name, zudConvertDate(static_cast<int32_t>(e.dosDateTime)), exists, extract)) break;
    if (!extract) continue;
    const auto packedSize = static_cast<uint32_t>(e.packed.size());
    CurrentEntry = TFileListRec{e.flags, e.method, 0, packedSize, static_cast<uint32_t>(e.uncompressedSize), e.crc,
                                e.externalAttr};
    rtl::Seek(InFile, e.dataOffset);
    const bool encrypted = (e.flags & 1) != 0;
    if (encrypted) {
      uint8_t work[2 * kHeader];
      ReadMethod(InFile, nullptr, work + kHeader, false, 0, kHeader, dtData);
      auto fits = [&](const std::string& password) {
        return decrypt_pw(work, kHeader, e.flags, static_cast<int32_t>(e.crc), static_cast<int32_t>(e.dosDateTime),
                          password);
      };
      bool fitted = fits(CurrentPassword);
      for (int i = 0; !fitted && i < Passwords().Count(); ++i) fitted = fits(CurrentPassword = Passwords()[i]);
      if (!fitted) {
        RaiseErrorStr(FileName(), "", "0", Err_msgs::PasswordFailed);
        continue;
      }
    }
    if (!Open_OutFile(OutFile, FileName(), name))
      RaiseError(E_RAISE::Raise, FileName(), "", "0", Err_msgs::ErrorOpeningFile);
    Crc32Val = CRC_MASK;
    EntryBytesLeft = int64_t{packedSize} - (encrypted ? kHeader : 0);
    Unstore(InFile, OutFile, 32, encrypted);
    CloseAndSetDate(OutFile, nullptr, FileName(), static_cast<int32_t>(e.dosDateTime),
                    static_cast<int32_t>(e.externalAttr));
    const bool pass = (Crc32Val ^ CRC_MASK) == e.crc;
    if (OutputMethod == faFile) SettleOutputFile(pass);
    Verdicts.push_back({name, pass});
    if (OnEnd) OnEnd(this, OutputMethod == faFile ? FileName() : name, pass);
  }
}

}  // namespace zud::test
