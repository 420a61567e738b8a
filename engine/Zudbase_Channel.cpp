// Zudbase: the read and write channel. Every byte an extractor reads from its archive and writes to an
// output passes here: decryption and checksums on the way, newline conversion, the write-count check,
// and the opening and closing of one entry's output for every access kind.
#include <cerrno>
#include <cstring>

#include "engine/Err_msgs.h"
#include "engine/Zudbase.h"
#include "engine/Zudbase_MemoryStream.h"
#include "engine/Zudcrypt.h"
#include "engine/Zudmain_TempFileStream.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileRoutines.h"
#include "platform/rtl/Paths.h"

namespace zud {
namespace {

// A stream read; the class library's read error becomes -1, which every caller takes as the end.
int32_t readStream(rtl::TStream* stream, void* buf, int32_t size) {
  if (!stream) return -1;
  try {
    return static_cast<int32_t>(stream->Read(buf, size));
  } catch (const rtl::EReadError&) {
    return -1;
  }
}

}  // namespace

int32_t TReadWriteObj::ReadProc(rtl::TFileRec& F, rtl::TStream* Stream, void* Buf, bool Decrypt, uint8_t CRCType,
                                int32_t Size, TDataType) {
  if (Size <= 0) return 0;
  int32_t got = 0;
  switch (InputMethod) {
    case faFile: got = static_cast<int32_t>(rtl::BlockRead(F, Buf, Size)); break;
    case faMemoryStream: got = readStream(MemStream, Buf, Size); break;
    case faFileStream: got = readStream(Stream, Buf, Size); break;
    case faUserStream: got = readStream(UserStream, Buf, Size); break;
    case faPointer:
      if (!MemPointer) return -1;
      std::memcpy(Buf, MemPointer, static_cast<std::size_t>(Size));
      MemPointer += Size;
      got = Size;
      break;
    case faNul:
    case faSearch:
    case faVerify: break;
  }
  UpdateEncryptBuffer(Decrypt, Buf, got);
  UpdateCrcBuffer(CRCType, Buf, got);
  return got;
}

int32_t TReadWriteObj::CompressWriteProc(rtl::TFileRec& F, rtl::TStream* Stream, void* Buf, bool Encrypt,
                                         uint8_t CRCType, int32_t Size, TDataType DataType) {
  if (Encrypt && DataType == dtData && InSet(ZipCipher_ArcType, FArcType)) {
    auto* p = static_cast<uint8_t*>(Buf);
    for (int32_t i = 0; i < Size; ++i) p[i] = zencode(p[i]);
  }
  return WriteData(F, Buf, Stream, CRCType, Size, DataType);
}

int32_t TReadWriteObj::ExtractWriteProc(rtl::TFileRec& F, rtl::TStream* Stream, void* Buf, bool Decrypt,
                                        uint8_t CRCType, int32_t Size, TDataType DataType) {
  if (Decrypt && DataType == dtData && InSet(ZipCipher_ArcType, FArcType) && Size > 0)
    zdecode_buf(static_cast<uint8_t*>(Buf), Size);
  return WriteData(F, Buf, Stream, CRCType, Size, DataType);
}

int32_t TReadWriteObj::WriteData(rtl::TFileRec& F, const void* Buf, rtl::TStream* Stream, uint8_t CRCType,
                                 int32_t Size, TDataType DataType) {
  if (Size <= 0) return 0;
  // Every piece must go whole; the first that does not ends the write with 25136.
  auto put = [&](const void* p, int64_t n) {
    if (n == 0) return;
    int64_t taken = 0;
    switch (OutputMethod) {
      case faFile:
        if (int error = FOutputFile ? FOutputFile->write(p, static_cast<std::size_t>(n)) : EBADF)
          throw rtl::EInOutError(rtl::SysErrorMessage(error) + ": \"" + F.Name + "\"", error);
        taken = n;
        break;
      case faMemoryStream: taken = MemStream ? MemStream->Write(p, n) : 0; break;
      case faFileStream: {
        rtl::TStream* target = Stream ? Stream : TempStream.get();
        taken = target ? target->Write(p, n) : 0;
        break;
      }
      case faUserStream: taken = UserStream ? UserStream->Write(p, n) : 0; break;
      case faPointer: break;
      case faNul:
      case faSearch:
      case faVerify: taken = n; break;  // discarded but counted, so a test extraction reaches its CRC verdict
    }
    if (taken != n) E_RAISE::Raise(Err_msgs::ErrorWritingFile);
  };

  const auto* bytes = static_cast<const char*>(Buf);
  int32_t lineStart = 0;
  if (TextMode) {
    for (int32_t i = 0; i < Size; ++i) {
      if (bytes[i] != '\n' || (i > 0 && bytes[i - 1] == '\r')) continue;
      put(bytes + lineStart, i - lineStart);
      put("\r\n", 2);
      lineStart = i + 1;
    }
  }
  put(bytes + lineStart, Size - lineStart);
  if (DataType == dtData) UpdateCrcBuffer(CRCType, Buf, Size);
  return Size;
}

void TReadWriteObj::UpdateEncryptBuffer(bool Decrypt, void* Buf, int32_t Size) {
  if (!Decrypt || Size <= 0) return;
  auto* p = static_cast<uint8_t*>(Buf);
  if (InSet(ZipCipher_ArcType, FArcType)) {
    zdecode_buf(p, Size);
  } else if (InSet(ArjCipher_ArcType, FArcType) && !CurrentPassword.empty()) {
    for (int32_t i = 0; i < Size; ++i) {
      if (PasswordCharPos < 1 || PasswordCharPos > CurrentPassword.size()) PasswordCharPos = 1;
      p[i] ^= static_cast<uint8_t>(CurrentPassword[PasswordCharPos - 1]);
      ++PasswordCharPos;
    }
  }
}

void TReadWriteObj::UpdateCrcBuffer(uint8_t CRCType, const void* Buf, int32_t Size) {
  if (Size <= 0) return;
  if (CRCType == 16) crc16_buf(Buf, Size, Crc16Val);
  if (CRCType == 32) crc32_buf(Buf, Size, Crc32Val);
}

bool TZipCommon::OutputFileExists(const std::string& Path) {
  using Occupant = rtl::OutputTree::Occupant;
  const std::optional<TOutputPath> path = FOutputTree ? SplitOutputPath(Path) : std::nullopt;
  Occupant found = Occupant::kNothing;
  if (path && FOutputTree->target() == path->Target && FOutputTree->lookUp(path->Below, found) == 0 &&
      found != Occupant::kLink)
    return found == Occupant::kOther;
  return rtl::FileExists(Path);
}

bool TZipCommon::Open_OutFile(rtl::TFileRec& F, const std::string& FileName, const std::string& EntryName) {
  if (FileName.empty()) return false;
  switch (OutputMethod) {
    case faFile: {
      FOutputFile.reset();
      const std::optional<TOutputPath> path = SplitOutputPath(FileName);
      if (!path) return false;
      F.Name = FileName;
      return rtl::OpenOutputTree(FOutputTree, path->Target) == 0 &&
             FOutputTree->createFile(path->Below, FOutputFile) == 0;
    }
    case faMemoryStream: {
      if (!MemStream) return false;
      TStreamHeader header;
      header.FileSize = CurrentRec ? CurrentRec->USize : 0;
      header.FileOffset = MemStream->Position();
      header.FileName = EntryName;
      return MemStream->ADDITEM(header);
    }
    case faFileStream:
      try {
        TempStream = std::make_unique<TTempFileStream>();
        return true;
      } catch (const rtl::EStreamError&) {
        return false;
      }
    case faUserStream: return UserStream != nullptr;
    case faPointer: return false;
    case faNul:
    case faSearch:
    case faVerify: return true;
  }
  return false;
}

bool TZipCommon::Close_OutFile(rtl::TFileRec&, rtl::TStream*) {
  switch (OutputMethod) {
    case faFile: return CloseOutputFile(std::nullopt, false);
    case faFileStream: TempStream.reset(); return true;
    case faPointer: return false;
    case faMemoryStream:
    case faUserStream:
    case faNul:
    case faSearch:
    case faVerify: return true;
  }
  return false;
}

bool TZipCommon::CloseOutputFile(std::optional<std::time_t> Modified, bool ReadOnly) {
  return FOutputFile && FOutputFile->finish(Modified, ReadOnly) == 0;
}

bool TZipCommon::SettleOutputFile(bool Whole) {
  const bool placed = Whole && FOutputFile && FOutputFile->commit() == 0;
  FOutputFile.reset();
  return placed;
}

void TZipCommon::DropOutputFile() { FOutputFile.reset(); }

}  // namespace zud
