#include "engine/Zudunace_Headers.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "engine/Zudtypes.h"

namespace zud {
namespace {

constexpr uint8_t kMainHeader = 0, kFileHeader32 = 1, kFileHeader64 = 3;
constexpr uint16_t kHasDataArea = 0x0001;
constexpr int64_t kBlockPrefix = 4;   // HEAD_CRC and HEAD_SIZE
constexpr int64_t kBlockHeader = 7;   // and HEAD_TYPE, HEAD_FLAGS
constexpr std::size_t kMainHostOffset = 16;  // behind the signature and the two versions
constexpr char kSignature[] = "**ACE**";

uint64_t GetLE64(const uint8_t* P) { return uint64_t{GetLE32(P + 4)} << 32 | GetLE32(P); }

}  // namespace

TAceHeaderReader::TAceHeaderReader(rtl::TFileRec& File, int64_t Start) : F(File), FPos(Start), FEnd(0) {}

bool TAceHeaderReader::NextFile(TAceFileHeader& Header) {
  try {
    if (!FMainHeaderRead) {
      FEnd = rtl::FileSize(F);
      FMainHeaderRead = true;
      if (!ReadBlock() || FBlock[4] != kMainHeader || FBlock.size() < kBlockHeader + 7 ||
          std::memcmp(FBlock.data() + kBlockHeader, kSignature, 7) != 0)
        return false;
      if (FBlock.size() > kMainHostOffset) FHostOS = FBlock[kMainHostOffset];
      FPos += static_cast<int64_t>(FBlock.size());
    }
    while (FPos >= 0 && ReadBlock()) {
      const bool fileHeader = FBlock[4] == kFileHeader32 || FBlock[4] == kFileHeader64;
      if (fileHeader && !ParseFileHeader(Header)) break;
      FPos = NextBlockPos();
      if (fileHeader) return true;
    }
  } catch (const std::exception&) {
    // An unreadable volume ends the walk; what was found so far stands.
  }
  FPos = -1;
  return false;
}

bool TAceHeaderReader::ReadBlock() {
  if (FPos < 0 || FEnd - FPos < kBlockHeader) return false;
  FBlock.assign(kBlockHeader, 0);
  rtl::Seek(F, FPos);
  if (rtl::BlockRead(F, FBlock.data(), kBlockHeader) < kBlockHeader) return false;
  const int64_t size = kBlockPrefix + GetLE16(FBlock.data() + 2);
  if (size < kBlockHeader || size > FEnd - FPos) return false;
  FBlock.resize(static_cast<std::size_t>(size));
  const int64_t rest = size - kBlockHeader;
  return rtl::BlockRead(F, FBlock.data() + kBlockHeader, rest) == rest;
}

int64_t TAceHeaderReader::NextBlockPos() const {
  const uint8_t type = FBlock[4];
  const uint16_t flags = GetLE16(FBlock.data() + 5);
  uint64_t data = 0;
  if (type == kFileHeader32 || type == kFileHeader64 || (flags & kHasDataArea)) {
    const int width = type >= kFileHeader64 ? 8 : 4;
    if (FBlock.size() < static_cast<std::size_t>(kBlockHeader + width)) return -1;
    data = width == 8 ? GetLE64(FBlock.data() + kBlockHeader) : GetLE32(FBlock.data() + kBlockHeader);
  }
  const int64_t afterHeader = FPos + static_cast<int64_t>(FBlock.size());
  if (data > static_cast<uint64_t>(FEnd - afterHeader)) return FEnd;  // runs past the file: the walk ends
  return afterHeader + static_cast<int64_t>(data);
}

bool TAceHeaderReader::ParseFileHeader(TAceFileHeader& Header) const {
  const uint8_t* h = FBlock.data();
  const bool wide = h[4] == kFileHeader64;
  const std::size_t fixed = wide ? 43 : 35;  // up to the name
  if (FBlock.size() < fixed) return false;
  const std::size_t sizes = wide ? 16 : 8;
  Header.Flags = GetLE16(h + 5);
  Header.PackSize = wide ? GetLE64(h + 7) : GetLE32(h + 7);
  Header.OrigSize = wide ? GetLE64(h + 15) : GetLE32(h + 11);
  Header.FileTime = GetLE32(h + 7 + sizes);
  Header.Attr = GetLE32(h + 11 + sizes);
  Header.HostOS = FHostOS;
  const std::size_t nameSize = GetLE16(h + fixed - 2);
  if (FBlock.size() - fixed < nameSize) return false;
  Header.Name.assign(reinterpret_cast<const char*>(h + fixed), nameSize);
  Header.Name.resize(std::min(Header.Name.size(), Header.Name.find('\0')));
  return true;
}

}  // namespace zud
