// Zudbase: archive information for listings and displays: type names, method names, ratios,
// attribute strings, the known extensions and the entry date.
#include <array>
#include <map>

#include "engine/Zudbase.h"
#include "engine/Zudmain_Convert.h"
#include "platform/rtl/Paths.h"

namespace zud {
namespace {

// Ten characters each; the tenth of "MsGZ" is a tab.
constexpr std::array<const char*, kArcTypeCount> ArcTypeNames = {
    "Not avail.", "Unsupport.", "File Error", "Unknown   ", "ACE       ", "ARC       ", "ARC SFX   ",
    "ARJ       ", "ARJ SFX   ", "BH        ", "BH  SFX   ", "CAB       ", "GZip      ", "HA        ",
    "Java JAR  ", "LHA       ", "LHA SFX   ", "LZH       ", "LZH SFX   ", "MsGZ     \t", "PAK       ",
    "PAK SFX   ", "RAR       ", "RAR SFX   ", "TAR       ", "UUE       ", "ZIP       ", "ZIP SFX   ",
    "Zip MVol  ", "ZOO       "};

constexpr uint32_t kAttrDirectory = 0x10;
constexpr uint8_t kUnixHost = 3;

using MethodNames = std::map<int, const char*>;

std::string Lookup(const MethodNames& names, int Method) {
  auto it = names.find(Method);
  return it == names.end() ? "Unknown" : it->second;
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return i == a.size() && b[i] == '\0';
}

}  // namespace

std::string TZipCommon::ArcTypeName() const {
  return FArcType < kArcTypeCount ? ArcTypeNames[FArcType] : ArcTypeNames[atUnknown];
}

int32_t TZipCommon::IsArchiveExt(const std::string& Ext) const {
  for (std::size_t i = 0; i < ExtArray.size(); ++i)
    if (EqualIgnoringCase(Ext, ExtArray[i])) return static_cast<int32_t>(i);
  return -1;
}

std::string TZipCommon::GetDeflateMethodStr(uint16_t Flags) const {
  bool bit1 = Flags & 2, bit2 = Flags & 4;
  if (bit1 && bit2) return "DeflateS";
  if (bit2) return "DeflateF";
  if (bit1) return "DeflateX";
  return "DeflateN";
}

// The headers of the ARC, ARJ and GZip listers are not held by this layer; their directory and magic
// cases name the method "Unknown".
std::string TZipCommon::GetCompressionMethodStr(uint16_t Method, uint16_t Flags) const {
  switch (FArcType) {
    case atACE:
      return Lookup({{0, "Fastest"}, {1, "Fast"}, {2, "Normal"}, {3, "Good"}, {4, "Best"}, {5, "Lzw"}}, Method);
    case atArc:
    case atArcExe:
      return Lookup({{1, "Stored"}, {2, "Stored"}, {3, "Packed"}, {4, "Squeezed"}, {5, "crunched"}, {6, "crunched"},
                     {7, "crunched"}, {8, "Crunched"}, {9, "Squashed"}, {10, "Pack10"}, {11, "Pack11"},
                     {12, "Pack12"}},
                    Method);
    case atArj:
    case atArjExe:
      return Lookup({{0, "Stored"}, {1, "Most"}, {2, "2nd Most"}, {3, "2nd Fast"}, {4, "Fastest"}}, Method);
    case atBh:
    case atBhExe:
      if (Method == 8) return GetDeflateMethodStr(Flags);
      return Lookup({{0, "Stored"}, {1, "Fused"}, {2, "Deflate"}}, Method);
    case atCab:
      return Lookup({{0, "Stored"}, {1, "MsZIP"}, {2, "Quantum"}, {3, "Lzx"}}, Method & 0x0F);
    case atGZip:
      return Lookup({{0, "Stored"}, {8, "Deflate"}, {144, "LzwMAGIC"}}, Method);
    case atHa:
      return Lookup({{0, "Cpy"}, {1, "Asc"}, {2, "HSC"}, {14, "Dir"}, {15, "Special"}}, Method);
    case atJar:
    case atZip:
    case atZipExe:
    case atZipMV:
      if (Method == 8) return GetDeflateMethodStr(Flags);
      if (Method > 8 && (CentralHeader.ExtAttr & 0x10)) return "Dir";
      return Lookup({{0, "Stored"}, {1, "Shrunk"}, {2, "Reduce-1"}, {3, "Reduce-2"}, {4, "Reduce-3"},
                     {5, "Reduce-4"}, {6, "Imploded"}, {7, "Tokened"}},
                    Method);
    case atLha:
    case atLhaExe:
    case atLzh:
    case atLzhExe:
      return Lookup({{'0', "Stored"}, {'1', "Frozen-1"}, {'2', "Frozen-2"}, {'3', "Frozen-3"}, {'4', "Frozen-4"},
                     {'5', "Frozen-5"}, {'6', "Frozen-6"}},
                    Method);
    case atPak:
    case atPakExe:
      return Lookup({{1, "Stored"}, {2, "Stored"}, {3, "RLE"}, {4, "Squeezed"}, {5, "FIXEDLEN"}, {6, "FIXEDLEN"},
                     {7, "FIXEDLEN"}, {8, "VARIBLE"}, {9, "VARIBLE"}, {10, "Crushed"}, {11, "Distill"}},
                    Method);
    case atRar:
    case atRarExe: {
      if (Method < '0' || Method > '5') {
        const std::optional<TListedHeader> header = ListedHeader();
        return header && header->Format == atRar && (header->Attr & kAttrDirectory) ? "Dir" : "Unknown";
      }
      return Lookup({{'0', "Stored"}, {'1', "Fastest"}, {'2', "Fast"}, {'3', "Normal"}, {'4', "Good"}, {'5', "Best"}},
                    Method);
    }
    case atTar:
      if (Method == 0) return "Tarred";
      return rtl::ExtractFileName(FFileName).empty() ? "Dir" : "Unknown";
    case atZoo:
      return Lookup({{0, "Stored"}, {1, "Fastest"}, {2, "Greatest"}}, Method);
    default:
      return "Unknown";
  }
}

uint8_t TZipCommon::CalcRatio(int64_t Compressed, int64_t Uncompressed) const {
  if (Compressed == 0 || Uncompressed == 0 || Uncompressed <= Compressed) return 0;
  if (Uncompressed - Compressed > 100000) {
    Compressed /= 100;
    Uncompressed /= 100;
  }
  int64_t ratio = (Uncompressed - Compressed) * 100 / Uncompressed;
  return static_cast<uint8_t>(ratio == 0 ? 1 : ratio);
}

std::string TZipCommon::WinAttrToString(uint32_t Attr, char Fill) const {
  std::string s(4, Fill);
  if (Attr & 0x10) s[0] = 'd';
  if (Attr & 0x08) s[0] = 'v';
  if (Attr & 0x20) s[0] = 'a';
  if (Attr & 0x01) s[1] = 'r';
  if (Attr & 0x04) s[2] = 's';
  if (Attr & 0x02) s[3] = 'h';
  return s;
}

std::string TZipCommon::FileAttrToString(uint32_t Attr, char Fill) const {
  if (!IsArcValid(FArcType)) return {};
  const std::optional<TListedHeader> header = ListedHeader();
  const TArcType format = FArcType == atRarExe ? atRar : FArcType;
  if (header && header->Format == format && header->HostOS == kUnixHost)
    return UnixAttrToString(static_cast<int32_t>(Attr), Fill);
  return WinAttrToString(Attr, Fill);
}

uint16_t TZipCommon::SetDeflateBitFlag(uint16_t Flags) const {
  switch (CompressionLevel) {
    case 1: return Flags | 6;
    case 2: return Flags | 4;
    case 9: return Flags | 2;
    default: return Flags;
  }
}

rtl::TDateTime TZipCommon::ConvertDate(int32_t DosDateTime) { return zudConvertDate(DosDateTime); }

}  // namespace zud
