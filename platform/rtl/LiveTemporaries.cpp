#include "platform/rtl/LiveTemporaries.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace zud::rtl {
namespace {

struct Temporary {
  int directoryFd;
  std::string name;
  pid_t owner;  // a forked child that exits must not remove its parent's files
};

// Set once the registry is gone at the end of the process (or of the library that holds it), for the
// outputs that static objects may still drop afterwards: they have nothing left to forget.
bool registryGone = false;

struct Registry {
  ~Registry() { registryGone = true; }
  std::mutex lock;
  std::unordered_map<uint64_t, Temporary> live;
  uint64_t nextId = 1;
};

// The exit handler is registered after the registry is made, so it runs before the registry goes.
Registry& registry() {
  static Registry instance;
  static const int removedAtExit = std::atexit(RemoveLiveTemporaries);
  (void)removedAtExit;
  return instance;
}

std::atomic<pid_t> processId{0};

}  // namespace

pid_t CurrentProcessId() {
  static const int refreshedInChild = pthread_atfork(nullptr, nullptr, [] { processId = ::getpid(); });
  (void)refreshedInChild;
  pid_t id = processId.load(std::memory_order_relaxed);
  if (id == 0) processId.store(id = ::getpid(), std::memory_order_relaxed);
  return id;
}

std::string NextTemporaryName(pid_t owner) {
  static std::atomic<unsigned long> counter{0};
  char name[64];
  std::snprintf(name, sizeof name, ".zud-%ld-%lu.part", static_cast<long>(owner), counter++);
  return name;
}

uint64_t RegisterTemporary(int directoryFd, const std::string& name, pid_t owner) {
  if (registryGone) return 0;
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  const uint64_t id = r.nextId++;
  r.live.emplace(id, Temporary{directoryFd, name, owner});
  return id;
}

void ForgetTemporary(uint64_t id) {
  if (registryGone) return;
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  r.live.erase(id);
}

void RemoveLiveTemporaries() {
  if (registryGone) return;
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  const pid_t self = ::getpid();  // asked afresh: whatever made this process, its parent's files stay
  for (auto it = r.live.begin(); it != r.live.end();) {
    if (it->second.owner == self) {
      ::unlinkat(it->second.directoryFd, it->second.name.c_str(), 0);
      it = r.live.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace zud::rtl
