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

// The functions of one library, each typed by the library's own declaration.
struct TUnrarLibrary {
  rtl::HMODULE Handle = nullptr;
  bool Loaded = false;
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

  // Frees what is loaded, then loads Name by MyLoadLibrary and takes the functions by name.
  void Load(const std::string& Name);
  // As Load, from Path as given (the drivers that name the library on their command line).
  void LoadFile(const std::string& Path);
  // Frees the library; the fallbacks take the functions' place.
  void Free();

 private:
  void TakeFunctions(rtl::HMODULE Library);
};

struct TUnaceLibrary {
  rtl::HMODULE Handle = nullptr;
  bool Loaded = false;
  decltype(&::ACEOpenArchive) ACEOpenArchive;
  decltype(&::ACECloseArchive) ACECloseArchive;
  decltype(&::ACEReadHeader) ACEReadHeader;
  decltype(&::ACEProcessFile) ACEProcessFile;
  decltype(&::ACESetPassword) ACESetPassword;

  TUnaceLibrary() { Free(); }
  ~TUnaceLibrary() { Free(); }
  TUnaceLibrary(const TUnaceLibrary&) = delete;
  TUnaceLibrary& operator=(const TUnaceLibrary&) = delete;

  void Load(const std::string& Name);
  void LoadFile(const std::string& Path);
  void Free();

 private:
  void TakeFunctions(rtl::HMODULE Library);
};

inline constexpr const char* kUnrarLibraryName = "libunrar.so";
inline constexpr const char* kUnaceLibraryName = "libunace.so";

// Loaded at start-up, the RAR library first; freed at the end in the opposite order. Defined in a
// unit of their own, so that a program which only uses the records above loads nothing at start-up.
TUnrarLibrary& UnrarLibrary();
TUnaceLibrary& UnaceLibrary();

}  // namespace zud
