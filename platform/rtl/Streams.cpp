#include "platform/rtl/Streams.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/rtl/Exceptions.h"

namespace zud::rtl {

int64_t TStream::Size() {
  int64_t position = Position();
  int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(position, TSeekOrigin::soBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
  if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  int64_t available = Size() - position_;
  if (count <= 0 || available <= 0) return 0;
  int64_t n = std::min(count, available);
  std::memcpy(buffer, data_.get() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  const int64_t end = position_ + count;
  if (end > size_) grow(end, position_);
  if (end > populated_ && count >= kPopulateMinimum) populate(end);
  std::memcpy(data_.get() + position_, buffer, static_cast<std::size_t>(count));
  position_ = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? position_ : Size();
  if (base + offset < 0) return -1;
  position_ = base + offset;
  return position_;
}

void TMemoryStream::SetSize(int64_t size) {
  size = std::max<int64_t>(size, 0);
  if (size > size_)
    grow(size, size);
  else
    size_ = size;
  position_ = std::min(position_, Size());
}

void TMemoryStream::Clear() {
  data_.reset();
  size_ = capacity_ = position_ = populated_ = 0;
}

void TMemoryStream::reserve(int64_t size) {
  if (size <= capacity_) return;
  const int64_t capacity = std::max(size, 2 * capacity_);
  void* block = std::realloc(data_.get(), static_cast<std::size_t>(capacity));
  if (block == nullptr) throw std::bad_alloc();
  static_cast<void>(data_.release());
  data_.reset(static_cast<uint8_t*>(block));
  capacity_ = capacity;
}

void TMemoryStream::populate(int64_t end) {
  static const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const int64_t to = std::min(capacity_, (end + kPopulateStep - 1) / kPopulateStep * kPopulateStep);
  const auto first = reinterpret_cast<uintptr_t>(data_.get() + std::max(populated_, position_)) & ~(page - 1);
  const auto last = reinterpret_cast<uintptr_t>(data_.get() + to);
  // A kernel without it (before 5.14) refuses the call; the pages then fault in one by one.
  ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
  populated_ = to;
}

void TMemoryStream::grow(int64_t size, int64_t zeroUpTo) {
  reserve(size);
  if (zeroUpTo > size_) std::memset(data_.get() + size_, 0, static_cast<std::size_t>(zeroUpTo - size_));
  size_ = size;
}

}  // namespace zud::rtl
