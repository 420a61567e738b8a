// The two extraction libraries, loaded once from the executable's directory while the program starts
// and freed when it ends. A library that cannot be loaded (or lacks one of its functions) leaves its
// flag False and fallbacks in place of its functions; the extractors test the flag before any call.
// The test suites and the hand-run drivers load the libraries through the same two records.
#pragma once

#include <string>

#include "platform/rtl/DynamicLibrary.h"
#include "platform/unace/unace.h"
#include "platform/unrar/unrar.h"

namespace zud {

// Loads the library Name from the directory of the running executable; nullptr on failure.
rtl::HMODULE MyLoadLibrary(const std::string& Name);

// What the two records share: the library's handle and flag, loading it by name or by path, and
// freeing it. `Record` takes its functions from a loaded library (TakeFunctions) and puts the
// fallbacks in their place (UseFallbacks).
template <class Record>
struct TLibraryRecord {
  rtl::HMODULE Handle = nullptr;
  bool Loaded = false;

  // Frees what is loaded, then loads Name by MyLoadLibrary and takes the functions by name.
  void Load(const std::string& Name) {
    Free();
    Attach(MyLoadLibrary(Name));
  }
  // As Load, from Path as given (the drivers that name the library on their command line).
  void LoadFile(const std::string& Path) {
    Free();
    Attach(rtl::LoadLibrary(Path));
  }
  // Frees the library; the fallbacks take the functions' place.
  void Free() {
    if (Handle) rtl::FreeLibrary(Handle);
    Handle = nullptr;
    Loaded = false;
    static_cast<Record&>(*this).UseFallbacks();
  }

 private:
  // A library that lacks one of the functions is freed again and counts as not found.
  void Attach(rtl::HMODULE Library) {
    if (!Library) return;
    Handle = Library;
    if (static_cast<Record&>(*this).TakeFunctions(Library)) Loaded = true;
    else Free();
  }
};

// The functions of one library, each typed by the library's own declaration.
struct TUnrarLibrary : TLibraryRecord<TUnrarLibrary> {
  decltype(&::RAROpenArchive) RAROpenArchive;
  decltype(&::RARCloseArchive) RARCloseArchive;
  decltype(&::RARReadHeader) RARReadHeader;
  decltype(&::RARProcessFile) RARProcessFile;
  decltype(&::RARSetChangeVolProc) RARSetChangeVolProc;
  decltype(&::RARSetProcessDataProc) RARSetProcessDataProc;
  decltype(&::RARSetPassword) RARSetPassword;

  TUnrarLibrary() { Free(); }
  ~TUnrarLibrary() { Free(); }
  TUnrarLibrary(const TUnrarLibrary&) = delete;
  TUnrarLibrary& operator=(const TUnrarLibrary&) = delete;

 private:
  friend TLibraryRecord<TUnrarLibrary>;
  bool TakeFunctions(rtl::HMODULE Library);
  void UseFallbacks();
};

struct TUnaceLibrary : TLibraryRecord<TUnaceLibrary> {
  decltype(&::ACEOpenArchive) ACEOpenArchive;
  decltype(&::ACECloseArchive) ACECloseArchive;
  decltype(&::ACEReadHeader) ACEReadHeader;
  decltype(&::ACEProcessFile) ACEProcessFile;
  decltype(&::ACESetPassword) ACESetPassword;

  TUnaceLibrary() { Free(); }
  ~TUnaceLibrary() { Free(); }
  TUnaceLibrary(const TUnaceLibrary&) = delete;
  TUnaceLibrary& operator=(const TUnaceLibrary&) = delete;

 private:
  friend TLibraryRecord<TUnaceLibrary>;
  bool TakeFunctions(rtl::HMODULE Library);
  void UseFallbacks();
};

inline constexpr const char* kUnrarLibraryName = "libunrar.so";
inline constexpr const char* kUnaceLibraryName = "libunace.so";

// Loaded at start-up, the RAR library first; freed at the end in the opposite order. Defined in a
// unit of their own, so that a program which only uses the records above loads nothing at start-up.
TUnrarLibrary& UnrarLibrary();
TUnaceLibrary& UnaceLibrary();

}  // namespace zud
