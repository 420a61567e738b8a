// The seven exported functions. Each checks its handle and arguments, and no exception leaves it.
#include <new>

#include "platform/unrar/HandleTable.h"
#include "platform/unrar/unrar.h"

using zud::unrar::RarArchive;

namespace {

// Runs `body`, turning an exception into `onException`.
template <typename Body>
int guarded(int onException, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return RAR_NO_MEMORY;
  } catch (...) {
    return onException;
  }
}

}  // namespace

extern "C" {

void* RAROpenArchive(RAROpenArchiveData* data) {
  if (!data) return nullptr;
  void* handle = nullptr;
  data->OpenResult = unsigned(guarded(RAR_OPEN_ERROR, [&] {
    if (!data->ArcName) return int(RAR_OPEN_ERROR);
    std::unique_ptr<RarArchive> archive;
    if (int r = RarArchive::open(data->ArcName, archive)) return r;
    handle = zud::unrar::addArchive(std::move(archive));
    return int(RAR_SUCCESS);
  }));
  return handle;
}

int RARCloseArchive(void* handle) {
  return guarded(RAR_CLOSE_ERROR,
                 [&] { return zud::unrar::removeArchive(handle) ? RAR_SUCCESS : RAR_CLOSE_ERROR; });
}

int RARReadHeader(void* handle, RARHeaderData* header) {
  return guarded(RAR_BAD_ARCHIVE, [&] {
    auto archive = zud::unrar::findArchive(handle);
    if (!archive || !header) return int(RAR_BAD_ARCHIVE);
    return archive->readHeader(*header);
  });
}

int RARProcessFile(void* handle, int operation, const char* destPath, const char* destName) {
  return guarded(RAR_BAD_ARCHIVE, [&] {
    auto archive = zud::unrar::findArchive(handle);
    if (!archive) return int(RAR_BAD_ARCHIVE);
    return archive->processFile(operation, destPath, destName);
  });
}

void RARSetChangeVolProc(void* handle, RARChangeVolProc proc) {
  guarded(0, [&] {
    if (auto archive = zud::unrar::findArchive(handle)) archive->setChangeVolProc(proc);
    return 0;
  });
}

void RARSetProcessDataProc(void* handle, RARProcessDataProc proc) {
  guarded(0, [&] {
    if (auto archive = zud::unrar::findArchive(handle)) archive->setProcessDataProc(proc);
    return 0;
  });
}

void RARSetPassword(void* handle, const char* password) {
  guarded(0, [&] {
    if (auto archive = zud::unrar::findArchive(handle)) archive->setPassword(password);
    return 0;
  });
}

}  // extern "C"
