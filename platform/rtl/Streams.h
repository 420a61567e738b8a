// Streams: a position in a sequence of bytes that can be read, written and sought. Positions and
// sizes are 64-bit. TMemoryStream holds its bytes in memory.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/rtl/Classes.h"

namespace zud::rtl {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
 public:
  // Read and Write move up to `count` bytes and report how many moved (fewer at the end of the data).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // The new position, or -1 (position unchanged) when it would lie before the start.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  virtual int64_t Size();
  virtual void SetSize(int64_t size) = 0;

  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t position) { Seek(position, TSeekOrigin::soBeginning); }

  // All `count` bytes or EReadError "Stream read error" / EWriteError "Stream write error".
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
};

// The bytes live in one block from malloc that grows by realloc: the growth of a large stream moves no
// bytes (the C library remaps the pages) and the bytes a write adds are not filled first. A large write
// makes the pages it is about to fill present in one call instead of taking one page fault each, which
// is most of the cost of filling a large stream.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return size_; }
  // Bytes a larger size adds are zero.
  void SetSize(int64_t size) override;

  // The first byte; valid until the size changes.
  uint8_t* Memory() { return data_.get(); }
  const uint8_t* Memory() const { return data_.get(); }
  // Releases the memory; size and position become 0.
  void Clear();

 private:
  struct Free {
    void operator()(uint8_t* block) const { std::free(block); }
  };
  // Makes room for `size` bytes at least, doubling the block as it grows; std::bad_alloc without memory.
  void reserve(int64_t size);
  // Sets the size, zeroing the bytes from the old size up to `zeroUpTo`.
  void grow(int64_t size, int64_t zeroUpTo);
  // Makes the pages present from the position (or the end of those made present before) up to `end`
  // rounded up to the next step within the block: at most one step past the data is held early.
  void populate(int64_t end);

  // Writes shorter than this leave their pages to fault in (a step costs one system call).
  static constexpr int64_t kPopulateMinimum = 16384;
  static constexpr int64_t kPopulateStep = int64_t{1} << 20;

  std::unique_ptr<uint8_t, Free> data_;
  int64_t size_ = 0;
  int64_t capacity_ = 0;
  int64_t position_ = 0;
  int64_t populated_ = 0;  // the pages below were made present
};

}  // namespace zud::rtl
