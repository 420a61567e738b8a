#include "platform/rtl/Application.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/rtl/Timer.h"

namespace zud::rtl {

TApplication Application;

// Read once: the path is the one the program was started from, as on Windows, and each reading of the
// link costs the kernel a path walk.
std::string TApplication::ExeName() const {
  static const std::string name = [] {
    std::string path(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    path.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return path;
  }();
  return name;
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
  if (messageBox_) return messageBox_(text, caption, flags);
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  return IDOK;
}

void TApplication::ShowException(const std::exception& e) {
  MessageBox(e.what(), Title, MB_OK);
}

void TApplication::DeliverTimerTicks() {
  // A handler may free timers (its own among them), so each one is looked up again before it runs.
  std::vector<TTimer*> snapshot = timers_;
  for (TTimer* timer : snapshot) {
    if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) continue;
    timer->TickIfDue();
  }
}

void ShowMessage(const std::string& text) {
  Application.MessageBox(text, Application.Title, MB_OK);
}

}  // namespace zud::rtl
