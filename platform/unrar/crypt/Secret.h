// Memory that holds a password or a key: cleared in a way the compiler cannot drop as a dead store,
// and a password buffer that clears itself when it is replaced or freed and is never copied.
#pragma once

#include <string.h>

#include <cstddef>
#include <memory>
#include <string_view>

namespace zud::rarcrypt {

inline void wipe(void* data, std::size_t size) { explicit_bzero(data, size); }

class SecretText {
 public:
  SecretText() = default;
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  ~SecretText() { clear(); }

  void assign(std::string_view text) {
    clear();
    if (text.empty()) return;
    bytes_ = std::make_unique<char[]>(text.size());
    text.copy(bytes_.get(), text.size());
    size_ = text.size();
  }
  void clear() {
    if (bytes_) wipe(bytes_.get(), size_);
    bytes_.reset();
    size_ = 0;
  }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
};

}  // namespace zud::rarcrypt
