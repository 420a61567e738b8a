/*
 * Hands out blocks of whole units from one mapped area, named by references in which 0 means
 * failure. After reserve, restart must lay out the area: the text lies at the bottom, contexts are
 * taken downwards from the top and other blocks upwards from loUnit_, so these two share one gap.
 * Freed blocks go to a list for their size class. When neither gap nor list can serve a request,
 * allocUnitsRare glues neighbours, splits larger blocks or takes space from the text's end.
 */
#include "platform/unrar/rar29/PpmSubAllocator.h"

#include <sys/mman.h>

#include <cstring>

namespace zud::rar29 {

namespace {

// The classes hold 1, 2, 3, 4, then 6, 8, 10, 12, then 15, 18, 21, 24 units, and grow by 4 from
// there.
constexpr std::array<uint8_t, PpmSubAllocator::kClassCount> makeClassToUnits() {
  std::array<uint8_t, PpmSubAllocator::kClassCount> units{};
  unsigned count = 0;
  for (unsigned i = 0; i < units.size(); ++i) {
    count += i < 4 ? 1 : i < 8 ? 2 : i < 12 ? 3 : 4;
    units[i] = static_cast<uint8_t>(count);
  }
  return units;
}

constexpr auto kClassUnits = makeClassToUnits();

// Gives the smallest class that holds a number of units: 5 units go to class 4, which has 6.
constexpr std::array<uint8_t, 128> makeUnitsToClass() {
  std::array<uint8_t, 128> classes{};
  unsigned sizeClass = 0;
  for (unsigned units = 1; units <= classes.size(); ++units) {
    if (kClassUnits[sizeClass] < units) ++sizeClass;
    classes[units - 1] = static_cast<uint8_t>(sizeClass);
  }
  return classes;
}

// A free block while the free blocks are glued together: a stamp where a used block has a non-zero
// count or symbol, its size in units, and the links of the list of all free blocks.
struct __attribute__((may_alias)) FreeBlock {
  uint16_t stamp;
  uint16_t units;
  uint32_t next;
  uint32_t prev;
};
constexpr uint16_t kFreeStamp = 0xFFFF;

}  // namespace

const std::array<uint8_t, PpmSubAllocator::kClassCount> PpmSubAllocator::kClassToUnits = kClassUnits;
const std::array<uint8_t, 128> PpmSubAllocator::kUnitsToClass = makeUnitsToClass();

PpmSubAllocator::PpmSubAllocator() = default;

PpmSubAllocator::~PpmSubAllocator() { release(); }

bool PpmSubAllocator::reserve(uint32_t size) {
  // A mapping of the same size is kept with its old contents, so restart has to follow before new
  // use.
  if (base_ && size == size_) return true;
  release();
  // One spare unit past the end serves as the head of the list of free blocks when they are glued.
  const std::size_t bytes = kAreaStart + std::size_t{size} + kUnitSize;
  void* area = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                    -1, 0);
  if (area == MAP_FAILED) return false;
  base_ = static_cast<uint8_t*>(area);
  mappedBytes_ = bytes;
  size_ = size;
  return true;
}

void PpmSubAllocator::release() {
  if (base_) munmap(base_, mappedBytes_);
  base_ = nullptr;
  mappedBytes_ = 0;
  size_ = 0;
}

void PpmSubAllocator::restart() {
  freeList_.fill(0);
  text_ = kAreaStart;
  hiUnit_ = kAreaStart + size_;
  // The text takes the first eighth of the area, the units the rest.
  loUnit_ = unitsStart_ = hiUnit_ - size_ / 8 / kUnitSize * 7 * kUnitSize;
  // With a count of 0, the first shortage glues the free blocks at once.
  glueCount_ = 0;
}

void PpmSubAllocator::pushFree(uint32_t block, unsigned sizeClass) {
  // The link lies at offset 4, where FreeBlock keeps `next`.
  std::memcpy(at(block) + 4, &freeList_[sizeClass], sizeof(uint32_t));
  freeList_[sizeClass] = block;
}

uint32_t PpmSubAllocator::popFree(unsigned sizeClass) {
  const uint32_t block = freeList_[sizeClass];
  std::memcpy(&freeList_[sizeClass], at(block) + 4, sizeof(uint32_t));
  return block;
}

// Cuts the front of a block to the new class and frees the rest, in two pieces if no class fits
// it: 12 units cut to 3 leave 9, which become 8 and 1.
void PpmSubAllocator::splitBlock(uint32_t block, unsigned oldClass, unsigned newClass) {
  unsigned rest = kClassToUnits[oldClass] - kClassToUnits[newClass];
  uint32_t tail = block + bytesOf(newClass);
  unsigned restClass = classOf(rest);
  if (kClassToUnits[restClass] != rest) {
    --restClass;
    pushFree(tail, restClass);
    tail += bytesOf(restClass);
    rest -= kClassToUnits[restClass];
    restClass = classOf(rest);
  }
  pushFree(tail, restClass);
}

void PpmSubAllocator::glueFreeBlocks() {
  // allocUnitsRare counts this down only when it reaches its last resort, so gluing, which visits
  // every free block, stays rare.
  glueCount_ = 255;
  auto block = [this](uint32_t ref) { return reinterpret_cast<FreeBlock*>(at(ref)); };
  auto unlink = [&](uint32_t ref) {
    block(block(ref)->prev)->next = block(ref)->next;
    block(block(ref)->next)->prev = block(ref)->prev;
  };

  const uint32_t head = kAreaStart + size_;
  block(head)->stamp = 0;
  block(head)->next = block(head)->prev = head;
  // The unused gap between the low and the high units ends any run of free blocks below it.
  if (loUnit_ != hiUnit_) block(loUnit_)->stamp = 0;

  for (unsigned sizeClass = 0; sizeClass < kClassCount; ++sizeClass) {
    while (freeList_[sizeClass] != 0) {
      // popFree has to read the link before `next` overwrites it.
      const uint32_t ref = popFree(sizeClass);
      FreeBlock* free = block(ref);
      free->next = block(head)->next;
      free->prev = head;
      block(block(head)->next)->prev = ref;
      block(head)->next = ref;
      free->stamp = kFreeStamp;
      free->units = kClassToUnits[sizeClass];
    }
  }

  // Each free block swallows the free blocks that follow it in memory.
  for (uint32_t ref = block(head)->next; ref != head; ref = block(ref)->next) {
    for (;;) {
      const uint32_t following = ref + block(ref)->units * kUnitSize;
      if (block(following)->stamp != kFreeStamp) break;
      // The sum must fit the 16-bit units field.
      if (block(ref)->units + block(following)->units >= 0x10000) break;
      unlink(following);
      block(ref)->units = static_cast<uint16_t>(block(ref)->units + block(following)->units);
    }
  }

  // The glued blocks go back to the free lists, cut into sizes the classes have.
  while (block(head)->next != head) {
    uint32_t ref = block(head)->next;
    unlink(ref);
    unsigned units = block(ref)->units;
    for (; units > 128; units -= 128, ref += 128 * kUnitSize) pushFree(ref, kClassCount - 1);
    unsigned sizeClass = classOf(units);
    if (kClassToUnits[sizeClass] != units) {
      --sizeClass;
      // Classes are at most 4 units apart, so the rest is 1 to 3 units, and class rest - 1 holds
      // exactly that many.
      const unsigned rest = units - kClassToUnits[sizeClass];
      pushFree(ref + (units - rest) * kUnitSize, rest - 1);
    }
    pushFree(ref, sizeClass);
  }
}

uint32_t PpmSubAllocator::allocUnitsRare(unsigned sizeClass) {
  if (glueCount_ == 0) {
    glueFreeBlocks();
    if (freeList_[sizeClass] != 0) return popFree(sizeClass);
  }
  for (unsigned larger = sizeClass + 1; larger < kClassCount; ++larger) {
    if (freeList_[larger] != 0) {
      const uint32_t block = popFree(larger);
      splitBlock(block, larger, sizeClass);
      return block;
    }
  }
  --glueCount_;
  // Last resort: the top of the text's part of the area.
  const uint32_t bytes = bytesOf(sizeClass);
  // The text keeps at least one byte below unitsStart_.
  if (unitsStart_ - text_ <= bytes) return 0;
  unitsStart_ -= bytes;
  return unitsStart_;
}

uint32_t PpmSubAllocator::allocContext() {
  if (hiUnit_ != loUnit_) return hiUnit_ -= kUnitSize;
  if (freeList_[0] != 0) return popFree(0);
  return allocUnitsRare(0);
}

uint32_t PpmSubAllocator::allocUnits(unsigned units) {
  const unsigned sizeClass = classOf(units);
  if (freeList_[sizeClass] != 0) return popFree(sizeClass);
  const uint32_t bytes = bytesOf(sizeClass);
  if (bytes <= hiUnit_ - loUnit_) {
    const uint32_t block = loUnit_;
    loUnit_ += bytes;
    return block;
  }
  return allocUnitsRare(sizeClass);
}

// Makes room for one more unit. Going from 5 to 6 units stays in the same class and keeps the
// block, while 4 to 5 moves it. On failure the result is 0 and the old block remains in use.
uint32_t PpmSubAllocator::expandUnits(uint32_t block, unsigned units) {
  const unsigned oldClass = classOf(units);
  if (oldClass == classOf(units + 1)) return block;
  const uint32_t moved = allocUnits(units + 1);
  if (moved != 0) {
    std::memcpy(at(moved), at(block), units * kUnitSize);
    pushFree(block, oldClass);
  }
  return moved;
}

uint32_t PpmSubAllocator::shrinkUnits(uint32_t block, unsigned oldUnits, unsigned newUnits) {
  const unsigned oldClass = classOf(oldUnits);
  const unsigned newClass = classOf(newUnits);
  if (oldClass == newClass) return block;
  // A free block of the right size is preferred, as it lets the old block return whole; otherwise
  // the block is cut in place.
  if (freeList_[newClass] != 0) {
    const uint32_t moved = popFree(newClass);
    std::memcpy(at(moved), at(block), newUnits * kUnitSize);
    pushFree(block, oldClass);
    return moved;
  }
  splitBlock(block, oldClass, newClass);
  return block;
}

}  // namespace zud::rar29
