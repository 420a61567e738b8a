// The extractor line below TzudMain: TReadWriteObj (the read and write channel), TZipCommon
// (selection, output, overwrite, progress and error machinery) and TUnBase (the extract driver), with
// the enumerations and event types they share, and ActiveComponent, the extractor whose run is in
// progress.
//
// Where the methods live: Zudbase.cpp the constructors, destructors and property setters;
// Zudbase_Channel.cpp the read and write channel and the output files; Zudbase_Paths.cpp the target
// directory, the output paths and the entry selection; Zudbase_Run.cpp the extraction calls and
// Activate; Zudbase_Entry.cpp DoOnBegin, CloseAndSetDate, Unstore and the progress; Zudbase_Errors.cpp
// RaiseError, RaiseErrorStr and ReportError; Zudbase_Volumes.cpp the volumes; Zudbase_ArcInfo.cpp the
// archive information.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/Zudbase_FileList.h"
#include "engine/Zudmain.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileRecord.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/OutputTree.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

namespace zud {

class TDecompMemoryStream;

// Enumerations; the ordinal is the stored byte.
enum TOverwriteMode : uint8_t { omOverwrite, omSkip };
enum TCpuType : uint8_t { cptAuto, cpt80286, cpt80386, cpt80486 };
enum TDateAttribute : uint8_t { daFileDate, daSysDate, daMaxFileDate };
enum TDataType : uint8_t { dtHeader, dtData };
enum TFileAccessMethod : uint8_t { faFile, faMemoryStream, faFileStream, faUserStream, faPointer, faNul, faSearch, faVerify };

// Events: the first parameter is the sender (the component); "assigned" means not empty.
using rtl::TNotifyEvent;
using TOnBegin = std::function<void(rtl::TObject* Sender, const std::string& FN, int32_t RecNum, bool& Extract)>;
using TOnEnd = std::function<void(rtl::TObject* Sender, const std::string& FN, bool CRC_PASS)>;
using TOnError = std::function<void(rtl::TObject* Sender, const std::string& FN, const std::string& MsgEx,
                                    const std::string& VolumeID, int32_t ECode)>;
using TOnGetPassword =
    std::function<void(rtl::TObject* Sender, const std::string& FN, std::string& Password, bool& TryAgain)>;
using TOnFileExists = std::function<void(rtl::TObject* Sender, const std::string& FN, rtl::TDateTime FileDate,
                                         TOverwriteMode& OverwriteMode)>;
using TOnProgress = std::function<void(rtl::TObject* Sender, uint8_t ProgressByFile, uint8_t ProgressByArchive)>;
using TOnNextVolume = std::function<void(rtl::TObject* Sender, std::string& VolumeName, const std::string& VolumeID,
                                         bool FExists, bool& Cancel)>;
using TOnRenameFile = std::function<void(rtl::TObject* Sender, std::string& Filename)>;
using TOnCorruptZipHeader = std::function<void(rtl::TObject* Sender, uint8_t HeadFlag, bool& Cancel)>;
using TOnElapsedTime = std::function<void(rtl::TObject* Sender, float ElapsedTime)>;
using TOnGetZipFirstDisk = std::function<void(rtl::TObject* Sender, bool& Cancel)>;
using TOnGetZipLastDisk = std::function<void(rtl::TObject* Sender, bool& Cancel)>;
using TOnGetZipNextDisk = std::function<void(rtl::TObject* Sender, const std::string& VolumeName, bool& Cancel)>;

// A volume as the libraries name it: by number or by text.
using TVolumeID = std::variant<int32_t, std::string>;

// The types whose data the channel decrypts: the traditional ZIP cipher, or the ARJ password XOR.
inline constexpr TArcTypeSet ZipCipher_ArcType = ArcTypes({atBh, atBhExe, atJar, atZip, atZipExe, atZipMV});
inline constexpr TArcTypeSet ArjCipher_ArcType = ArcTypes({atArj, atArjExe});

// The channel's method pointers: (file, stream, buffer, decrypt, CRC type, size, data type) -> bytes.
using TReadWriteMethod = std::function<int32_t(rtl::TFileRec& F, rtl::TStream* Stream, void* Buf, bool Decrypt,
                                               uint8_t CRCType, int32_t Size, TDataType DataType)>;
using TProgressMethod = std::function<void(uint8_t ProgressByFile, uint8_t ProgressByArchive)>;

class TReadWriteObj : public TzudMain {
 public:
  explicit TReadWriteObj(rtl::TComponent* AOwner);

  virtual int32_t ReadProc(rtl::TFileRec& F, rtl::TStream* Stream, void* Buf, bool Decrypt, uint8_t CRCType,
                           int32_t Size, TDataType DataType);
  virtual int32_t CompressWriteProc(rtl::TFileRec& F, rtl::TStream* Stream, void* Buf, bool Encrypt,
                                    uint8_t CRCType, int32_t Size, TDataType DataType);
  virtual int32_t ExtractWriteProc(rtl::TFileRec& F, rtl::TStream* Stream, void* Buf, bool Decrypt,
                                   uint8_t CRCType, int32_t Size, TDataType DataType);

  // Writes Size bytes to the output of OutputMethod (lone line feeds as CR LF in TextMode) and adds
  // entry data to the CRC register of CRCType; the number of input bytes written. An output that takes
  // fewer raises E_RAISE 25136 at once, without OnError.
  int32_t WriteData(rtl::TFileRec& F, const void* Buf, rtl::TStream* Stream, uint8_t CRCType, int32_t Size,
                    TDataType DataType);
  // Decrypts Size bytes in place by the scheme of ArcType; nothing unless Decrypt.
  void UpdateEncryptBuffer(bool Decrypt, void* Buf, int32_t Size);
  // Adds Size bytes to Crc16Val (CRCType 16) or Crc32Val (32); nothing for Size <= 0.
  void UpdateCrcBuffer(uint8_t CRCType, const void* Buf, int32_t Size);

  bool TextMode = false;                    // newline conversion on write
  rtl::TStream* UserStream = nullptr;       // the caller's stream (faUserStream)
  TDecompMemoryStream* MemStream = nullptr; // the caller's memory stream (faMemoryStream)
  uint8_t* MemPointer = nullptr;            // faPointer
  TFileAccessMethod OutputMethod = faFile;
  TFileAccessMethod InputMethod = faFile;
  TProgressMethod ProgressMethod;
  // The run bodies and decoders read and write only through these; each calls the object's own
  // virtual operation when it runs, so a descendant's override is the one taken.
  TReadWriteMethod ReadMethod;
  TReadWriteMethod ExtractWriteMethod;
  TReadWriteMethod CompressWriteMethod;

 protected:
  // The file output of the entry in progress (faFile), until it is committed or dropped.
  std::unique_ptr<rtl::OutputFile> FOutputFile;
};

class TZipCommon : public TReadWriteObj {
 public:
  explicit TZipCommon(rtl::TComponent* AOwner);
  ~TZipCommon() override;

  virtual void SetFilename(const std::string& Value);
  // SetFilename for a name already in the system's code page with its separators.
  void SetFilenameFromChar(const std::string& Value);
  virtual std::string GetNextVolumeName(const std::string& Name, int32_t Number);
  virtual rtl::TDateTime ConvertDate(int32_t DosDateTime);
  virtual bool Open_OutFile(rtl::TFileRec& F, const std::string& FileName, const std::string& EntryName);
  // Closes the output of one entry; false when the output could not be closed.
  bool Close_OutFile(rtl::TFileRec& F, rtl::TStream* Stream);
  // A file output: gives it its time (when known) and read-only state and closes it; false when the
  // close failed. Then, once the entry is judged, SettleOutputFile puts it under its name when the
  // entry came out whole (false when that fails) or drops it, which leaves the file that stood there
  // untouched; DropOutputFile drops one that no verdict took.
  bool CloseOutputFile(std::optional<std::time_t> Modified, bool ReadOnly);
  bool SettleOutputFile(bool Whole);
  void DropOutputFile();
  [[noreturn]] virtual void RaiseError(TExceptClass ExceptClass, const std::string& FN, const std::string& MsgEx,
                                       const std::string& VolumeID, int32_t ECode);
  virtual void RaiseErrorStr(const std::string& FN, const std::string& MsgEx, const std::string& VolumeID,
                             int32_t ECode);
  // RaiseError's report without its exception, for a failure that ends one entry and not the run.
  void ReportError(const std::string& FN, const std::string& MsgEx, const std::string& VolumeID, int32_t ECode);

  // The default ProgressMethod: serves the message queue once, then raises OnProgress.
  void RetProgress(uint8_t ProgressByFile, uint8_t ProgressByArchive);

  // Entry selection: FileSpec selects (NameOnly compares only the name parts), ExcludeSpec leaves out.
  bool CheckWildCard(const std::string& Name, bool NameOnly);
  // True when more than one entry may match Masks.
  bool IsWildCard(const rtl::TStrings& Masks);
  // True when Name matches one of the ExcludeSpec masks expanded into output paths.
  bool FileInExcludeList(const std::string& Name);
  // Path split into the target directory (ExtractDir from the root, with its separator) and the part
  // below it, or nothing when Path does not lie below ExtractDir. Outputs are written only there, by
  // the disk writer, which follows no symbolic link below the target.
  struct TOutputPath {
    std::string Target;
    std::string Below;
  };
  std::optional<TOutputPath> SplitOutputPath(const std::string& Path) const;
  // True for an existing entry at the output path Path that is not a directory (a link is followed).
  // The run's disk writer answers where it holds the target already, and its file output of the same
  // path then needs no look of its own.
  bool OutputFileExists(const std::string& Path);

  // Archive information for listings and displays.
  bool IsArcValid(TArcType T) const { return IsValidArcType(T); }
  bool IsArcDecompressable(TArcType T) const { return InSet(Decompress_ArcType, T); }
  bool IsArcVerifyable(TArcType T) const { return InSet(Verify_ArcType, T); }
  bool IsArcSearchable(TArcType T) const { return InSet(Search_ArcType, T); }
  bool IsArcCompressable(TArcType T) const { return InSet(Compress_ArcType | Encode_ArcType, T); }
  // The ten-character name of ArcType.
  std::string ArcTypeName() const;
  // The index of Ext (with its dot, any case) in ExtArray, or -1.
  int32_t IsArchiveExt(const std::string& Ext) const;
  std::string GetCompressionMethodStr(uint16_t Method, uint16_t Flags) const;
  std::string GetDeflateMethodStr(uint16_t Flags) const;
  // The percentage saved; a saving below one percent still shows as 1.
  uint8_t CalcRatio(int64_t Compressed, int64_t Uncompressed) const;
  // Four characters: d/v/a, r, s, h; Fill where an attribute is absent.
  std::string WinAttrToString(uint32_t Attr, char Fill) const;
  // Unix mode text when the RAR or ACE file header held for listings says it was made on a Unix
  // host, else WinAttrToString; empty for an invalid ArcType.
  std::string FileAttrToString(uint32_t Attr, char Fill) const;
  // The RAR or ACE file header that the component holds for the listing texts: its format (atRar or
  // atACE), host system (3 Unix) and attribute word. This layer holds none.
  struct TListedHeader {
    TArcType Format;
    uint8_t HostOS;
    uint32_t Attr;
  };
  virtual std::optional<TListedHeader> ListedHeader() const { return std::nullopt; }
  // The shell's icon index and file type name have no meaning on this system: -1 and "".
  int32_t ImageIndex() const { return -1; }
  std::string GetFileType(const std::string&) const { return {}; }
  uint16_t SetDeflateBitFlag(uint16_t Flags) const;

  // Volumes. GetNextVolume asks OnNextVolume for the volume; true when the handler named an existing
  // file. DoGetNextVolume also reopens F on that volume.
  bool GetNextVolume(std::string& VolumeName, const TVolumeID& VolumeID);
  bool DoGetNextVolume(rtl::TFileRec& F, std::string& VolumeName);
  // ZIP sets spanned over removable disks labelled "PKBACK# " and the disk number.
  bool ZipDisk_InitializeSpanning(rtl::TFileRec& F, std::string& DiskLabel, int32_t& DiskNumber);
  bool ZipDisk_GetLast(rtl::TFileRec& F);
  bool ZipDisk_GetFirst(rtl::TFileRec& F);
  bool ZipDisk_InitializeNextVolume(rtl::TFileRec& F);
  bool ZipDisk_GetCentralDir(rtl::TFileRec& F);

  rtl::TStrings& ExcludeSpec() { return *FExcludeSpec; }
  // Both normalise the lines of Value in place, then take a copy of them.
  void SetExcludeSpec(rtl::TStrings& Value);
  rtl::TStrings& FileSpec() { return *FFileSpec; }
  void SetFileSpec(rtl::TStrings& Value);
  const std::string& ExtractDir() const { return FExtractDir; }
  void SetExtractDir(const std::string& Value);
  bool Cancel() const { return FCancel; }
  // Serves the message queue once after the change, so that the interface can follow a handler that
  // cancels from a button.
  void SetCancel(bool Value);
  // The output path of the entry in progress.
  const std::string& FileName() const { return FFileName; }

  bool ConfirmOverwrites = true;
  TOnCorruptZipHeader OnCorruptZipHeader;
  TOnElapsedTime OnElapsedTime;
  TOnError OnError;
  TOnGetPassword OnGetPassword;
  TOnGetZipFirstDisk OnGetZipFirstDisk;
  TOnGetZipLastDisk OnGetZipLastDisk;
  TOnGetZipNextDisk OnGetZipNextDisk;
  TOnNextVolume OnNextVolume;
  TOnProgress OnProgress;
  TOnRenameFile OnRenameCompressedFile;
  TNotifyEvent OnActivate;
  TOnBegin OnBegin;
  TNotifyEvent OnDeactivate;
  TOnEnd OnEnd;
  TOnFileExists OnFileExists;
  TDateAttribute DateAttribute = daFileDate;
  int32_t NewestFileDate = 0;  // DOS date-time of the newest selected entry
  TOverwriteMode OverwriteMode = omOverwrite;
  uint8_t FileProgress = 0;
  uint8_t ArchiveProgress = 0;
  int64_t EntryBytesLeft = 0;  // bytes of the current entry still to be written
  TFileListRec CurrentEntry;
  TFileListRec* CurrentRec = nullptr;  // the record of the entry in progress
  uint8_t CompressionLevel = 0;        // of the compressing components; the extractors never set it

 protected:
  std::unique_ptr<rtl::TStringList> FExcludeSpec;
  std::string FExtractDir;
  std::unique_ptr<rtl::TStringList> FFileSpec;
  bool FCancel = false;
  std::string FFileName;
  // The writer of the run's file outputs, kept while the target stays the same.
  std::unique_ptr<rtl::OutputTree> FOutputTree;
};

class TUnBase : public TZipCommon {
 public:
  explicit TUnBase(rtl::TComponent* AOwner);
  ~TUnBase() override;

  // The public extraction calls: each chooses the channel's input and output and runs Activate; the
  // result is the number of entries begun. A failure before the run body leaves as E_RAISE.
  int32_t Extract();
  int32_t ExtractToMemoryStream(TDecompMemoryStream* Stream);
  // Only the entry FileName, into the caller's stream.
  int32_t ExtractToFileStream(const std::string& FileName, rtl::TFileStream* Stream);
  // Refused entry by entry: there is no bound for the memory behind P.
  int32_t ExtractToPointer(const std::string& FileName, void* P);
  // Test extractions: the data are decoded and checked, then discarded.
  int32_t ExtractToSearch();
  int32_t ExtractToVerify();
  int32_t ExtractToNul();

  // The common run of every extraction call: resets the run's state, checks and opens the archive,
  // raises OnActivate, runs ExtractIT, reports the elapsed time and cleans up. ArchiveFile keeps its
  // value; an exception reaches the caller after the clean-up.
  int32_t Activate();

  // The per-entry decision, after SetFilename built FileName: the overwrite question for an existing
  // output file, the count in EntriesBegun and the begin and rename events. FExists tells whether the
  // output file exists; Extract is False for an entry that must be skipped (its output exists and is
  // not to be replaced, or OnBegin declined it). The result is not Cancel.
  bool DoOnBegin(std::string& Name, rtl::TDateTime FileDate, bool& FExists, bool& Extract);
  // Finishes one output file: sets its date by DateAttribute and, with RestoreFileAttr, its read-only
  // attribute, then closes it (a failing close is a write error). Nothing for outputs other than
  // files. The file takes its name only when the entry's verdict commits it.
  void CloseAndSetDate(rtl::TFileRec& OutFile, rtl::TStream* Stream, const std::string& FileName, int32_t DosDate,
                       int32_t Attr);
  // Copies the EntryBytesLeft stored bytes of one entry from InFile to OutFile in blocks, decrypting as
  // the archive type needs and reporting progress after every block; stops early at the end of the data
  // or on Cancel.
  void Unstore(rtl::TFileRec& InFile, rtl::TFileRec& OutFile, uint8_t CRCType, bool Encrypted);
  // FileProgress and ArchiveProgress from the bytes done, reported through ProgressMethod.
  void DoBranchProgress(int64_t Done, int64_t Total, int64_t ArchiveTotal);
  // E_RAISE 25136 for FileName, through RaiseError.
  void DoWriteError();

  // The format-specific run body; the base does nothing.
  virtual void ExtractIT(rtl::TFileRec& InFile, rtl::TFileRec& OutFile);

  bool RestoreFileAttr = true;
  TCpuType CpuType = cptAuto;  // a run turns cpt80486 into cptAuto; nothing else reads it
  int32_t SelectedCount = 0;   // entries selected by the RAR and ACE header walks

 private:
  // Steps of Activate after the run's state is reset.
  void RunArchive();
  void RunBody(rtl::TFileRec& InFile, rtl::TFileRec& OutFile);
};

// The extractor whose run is in progress, or none. A destroyed extractor never stays here.
extern TZipCommon* ActiveComponent;

}  // namespace zud
