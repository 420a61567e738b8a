#include "platform/rtl/DynamicLibrary.h"

#include <dlfcn.h>

namespace zud::rtl {

// Functions the library calls are bound at their first call: binding every one at load (the library's
// and those of the libraries it needs) costs more at start-up than the rest of loading. The versions
// the library needs and the data it refers to are still checked at load, so a library built against
// other versions still fails here.
HMODULE LoadLibrary(const std::string& fileName) {
  return ::dlopen(fileName.c_str(), RTLD_LAZY | RTLD_LOCAL);
}

void* GetProcAddress(HMODULE module, const char* name) {
  return module != nullptr ? ::dlsym(module, name) : nullptr;
}

bool FreeLibrary(HMODULE module) {
  return module != nullptr && ::dlclose(module) == 0;
}

}  // namespace zud::rtl
