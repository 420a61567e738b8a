// Taking a library's functions by name, and the fallbacks that stand in for a library not loaded.
#include "engine/Zudloadlib.h"

#include "platform/rtl/Application.h"
#include "platform/rtl/Paths.h"

namespace zud {
namespace {

// Fallbacks: they take the arguments of the function they stand for and return a fixed value.
void* NoRarOpen(RAROpenArchiveData* Data) {
  Data->OpenResult = RAR_OPEN_ERROR;
  return nullptr;
}
int NoRarClose(void*) { return 0; }
int NoRarReadHeader(void*, RARHeaderData*) { return RAR_BAD_DATA; }
int NoRarProcessFile(void*, int, const char*, const char*) { return RAR_BAD_ARCHIVE; }
void NoRarSetChangeVolProc(void*, RARChangeVolProc) {}
void NoRarSetProcessDataProc(void*, RARProcessDataProc) {}
void NoRarSetPassword(void*, const char*) {}

void* NoAceOpen(AceOpenArchiveData*) { return nullptr; }
int NoAceClose(void*) { return 0; }
int NoAceReadHeader(void*, AceHeaderData*) { return ACE_CRC_ERROR; }
int NoAceProcessFile(void*, int, const char*) { return ACE_UNSUPPORTED; }
void NoAceSetPassword(void*, const char*) {}

// Takes the function of that export name; false when the library does not export it.
template <class Function>
bool Take(rtl::HMODULE Handle, const char* Name, Function& Target) {
  void* address = rtl::GetProcAddress(Handle, Name);
  if (address) Target = reinterpret_cast<Function>(address);
  return address != nullptr;
}

}  // namespace

rtl::HMODULE MyLoadLibrary(const std::string& Name) {
  return rtl::LoadLibrary(rtl::ExtractFilePath(rtl::Application.ExeName()) + Name);
}

bool TUnrarLibrary::TakeFunctions(rtl::HMODULE h) {
  return Take(h, "RAROpenArchive", RAROpenArchive) && Take(h, "RARCloseArchive", RARCloseArchive) &&
         Take(h, "RARReadHeader", RARReadHeader) && Take(h, "RARProcessFile", RARProcessFile) &&
         Take(h, "RARSetChangeVolProc", RARSetChangeVolProc) &&
         Take(h, "RARSetProcessDataProc", RARSetProcessDataProc) && Take(h, "RARSetPassword", RARSetPassword);
}

void TUnrarLibrary::UseFallbacks() {
  RAROpenArchive = NoRarOpen;
  RARCloseArchive = NoRarClose;
  RARReadHeader = NoRarReadHeader;
  RARProcessFile = NoRarProcessFile;
  RARSetChangeVolProc = NoRarSetChangeVolProc;
  RARSetProcessDataProc = NoRarSetProcessDataProc;
  RARSetPassword = NoRarSetPassword;
}

bool TUnaceLibrary::TakeFunctions(rtl::HMODULE h) {
  return Take(h, "ACEOpenArchive", ACEOpenArchive) && Take(h, "ACECloseArchive", ACECloseArchive) &&
         Take(h, "ACEReadHeader", ACEReadHeader) && Take(h, "ACEProcessFile", ACEProcessFile) &&
         Take(h, "ACESetPassword", ACESetPassword);
}

void TUnaceLibrary::UseFallbacks() {
  ACEOpenArchive = NoAceOpen;
  ACECloseArchive = NoAceClose;
  ACEReadHeader = NoAceReadHeader;
  ACEProcessFile = NoAceProcessFile;
  ACESetPassword = NoAceSetPassword;
}

}  // namespace zud
