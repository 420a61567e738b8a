// The engine's two libraries: loaded while the program starts, freed when it ends.
#include "engine/Zudloadlib.h"

namespace zud {
namespace {

// Start-up of the units: both libraries are loaded before the program's entry point runs.
[[maybe_unused]] const bool kLoadedAtStartUp = (UnrarLibrary(), UnaceLibrary(), true);

}  // namespace

// Function-local objects: constructed on first use, so no other unit's start-up can find them
// unloaded, and destroyed in the opposite order, the ACE library first.
TUnrarLibrary& UnrarLibrary() {
  static TUnrarLibrary library;
  static const bool loaded = (library.Load(kUnrarLibraryName), true);
  (void)loaded;
  return library;
}

TUnaceLibrary& UnaceLibrary() {
  static TUnaceLibrary library;
  static const bool loaded = (library.Load(kUnaceLibraryName), true);
  (void)loaded;
  return library;
}

}  // namespace zud
