// The memory of a PPMd variant H model: one area that holds the model's text (the symbols seen,
// growing up from the start) and its units of 12 bytes (contexts and arrays of states) handed out by
// size class from free lists. The area is reserved, not written: pages become resident only as the
// model grows, so a large model for a small entry costs what the model uses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zud::rar29 {

class PpmSubAllocator {
 public:
  static constexpr uint32_t kUnitSize = 12;
  // Size classes of 1 to 128 units: 4 classes step 1, 4 step 2, 4 step 3, 26 step 4.
  static constexpr unsigned kClassCount = 38;

  PpmSubAllocator();
  ~PpmSubAllocator();
  PpmSubAllocator(const PpmSubAllocator&) = delete;
  PpmSubAllocator& operator=(const PpmSubAllocator&) = delete;

  // Reserves `size` bytes for the model (kept when the size is the same); false when the address
  // space cannot be had.
  bool reserve(uint32_t size);
  void release();

  // Empties the area: no text, no units, every free list empty.
  void restart();

  // References are offsets into the area; 0 is never a valid one.
  uint8_t* at(uint32_t ref) const { return base_ + ref; }
  uint32_t ref(const void* pointer) const {
    return static_cast<uint32_t>(static_cast<const uint8_t*>(pointer) - base_);
  }

  uint32_t text() const { return text_; }
  uint32_t unitsStart() const { return unitsStart_; }
  // Appends a symbol to the text; false when the text has reached the units (the model restarts).
  bool appendText(uint8_t symbol) {
    base_[text_++] = symbol;
    return text_ < unitsStart_;
  }
  void dropLastText() { --text_; }

  // Each returns 0 when the memory is used up.
  uint32_t allocContext();
  uint32_t allocUnits(unsigned units);
  // Moves `units` units to a block one unit larger unless their class already has room.
  uint32_t expandUnits(uint32_t block, unsigned units);
  uint32_t shrinkUnits(uint32_t block, unsigned oldUnits, unsigned newUnits);
  void freeUnits(uint32_t block, unsigned units) { pushFree(block, classOf(units)); }

 private:
  static constexpr uint32_t kAreaStart = kUnitSize;

  static unsigned classOf(unsigned units) { return kUnitsToClass[units - 1]; }
  static uint32_t bytesOf(unsigned sizeClass) { return kClassToUnits[sizeClass] * kUnitSize; }

  void pushFree(uint32_t block, unsigned sizeClass);
  uint32_t popFree(unsigned sizeClass);
  void splitBlock(uint32_t block, unsigned oldClass, unsigned newClass);
  void glueFreeBlocks();
  uint32_t allocUnitsRare(unsigned sizeClass);

  static const std::array<uint8_t, kClassCount> kClassToUnits;
  static const std::array<uint8_t, 128> kUnitsToClass;

  uint8_t* base_ = nullptr;
  std::size_t mappedBytes_ = 0;
  uint32_t size_ = 0;
  uint32_t text_ = 0;
  uint32_t unitsStart_ = 0;
  uint32_t loUnit_ = 0;
  uint32_t hiUnit_ = 0;
  unsigned glueCount_ = 0;
  std::array<uint32_t, kClassCount> freeList_{};
};

}  // namespace zud::rar29
