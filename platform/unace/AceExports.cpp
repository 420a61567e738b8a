// The five exported functions. Handles are checked against the set of open sessions, so a closed or
// foreign handle gives an error, never a crash; no exception leaves these functions.
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/unace/AceSession.h"
#include "platform/unace/unace.h"

namespace {

using zud::unace::AceSession;

std::mutex sessionsLock;
std::unordered_map<void*, std::unique_ptr<AceSession>>& sessions() {
  static std::unordered_map<void*, std::unique_ptr<AceSession>> open;
  return open;
}

AceSession* find(void* handle) {
  std::lock_guard lock(sessionsLock);
  const auto it = sessions().find(handle);
  return it == sessions().end() ? nullptr : it->second.get();
}

template <typename Body>
int guarded(Body body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return ACE_OUT_OF_MEMORY;
  } catch (...) {
    return ACE_READ_ERROR;
  }
}

}  // namespace

extern "C" {

ZUD_UNACE_API void* ACEOpenArchive(AceOpenArchiveData* data) {
  if (!data) return nullptr;
  void* handle = nullptr;
  data->OpenResult = static_cast<uint32_t>(guarded([&]() -> int {
    auto session = std::make_unique<AceSession>(*data);
    if (const int result = session->open(); result != ACE_OK) return result;
    handle = session.get();
    std::lock_guard lock(sessionsLock);
    sessions().emplace(handle, std::move(session));
    return ACE_OK;
  }));
  return handle;
}

ZUD_UNACE_API int ACECloseArchive(void* handle) {
  return guarded([&]() -> int {
    std::unique_ptr<AceSession> closing;
    std::lock_guard lock(sessionsLock);
    const auto it = sessions().find(handle);
    if (it == sessions().end()) return ACE_READ_ERROR;
    closing = std::move(it->second);
    sessions().erase(it);
    return ACE_OK;
  });
}

ZUD_UNACE_API int ACEReadHeader(void* handle, AceHeaderData* header) {
  return guarded([&]() -> int {
    AceSession* session = find(handle);
    if (!session || !header) return ACE_READ_ERROR;
    return session->readHeader(*header);
  });
}

ZUD_UNACE_API int ACEProcessFile(void* handle, int operation, const char* destPath) {
  return guarded([&]() -> int {
    AceSession* session = find(handle);
    if (!session) return ACE_READ_ERROR;
    return session->processFile(operation, destPath);
  });
}

ZUD_UNACE_API void ACESetPassword(void* handle, const char* password) {
  guarded([&]() -> int {
    if (AceSession* session = find(handle)) session->setPassword(password);
    return ACE_OK;
  });
}
}
