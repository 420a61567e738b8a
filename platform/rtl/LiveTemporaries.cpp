#include "platform/rtl/LiveTemporaries.h"

#include <fcntl.h>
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

struct Registry {
  std::mutex lock;
  std::unordered_map<uint64_t, Temporary> live;
  uint64_t nextId = 1;
};

// Never destroyed, so that the exit handler finds it whatever order the static objects go in.
Registry& registry() {
  static Registry* const instance = [] {
    auto* r = new Registry;
    std::atexit(RemoveLiveTemporaries);
    return r;
  }();
  return *instance;
}

}  // namespace

std::string NextTemporaryName() {
  static std::atomic<unsigned long> counter{0};
  char name[64];
  std::snprintf(name, sizeof name, ".zud-%ld-%lu.part", static_cast<long>(::getpid()), counter++);
  return name;
}

uint64_t RegisterTemporary(int directoryFd, const std::string& name) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  const uint64_t id = r.nextId++;
  r.live.emplace(id, Temporary{directoryFd, name, ::getpid()});
  return id;
}

void ForgetTemporary(uint64_t id) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  r.live.erase(id);
}

void RemoveLiveTemporaries() {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  const pid_t self = ::getpid();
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
