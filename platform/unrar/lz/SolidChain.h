// What the RAR decoders share about the end of one entry and the solid entries that build on it.
#pragma once

namespace zud::lz {

// How decoding one entry ended.
enum class Status {
  Ok,             // exactly the declared unpacked size went to the sink
  BadData,        // the packed data is damaged or ends too early
  Stopped,        // the sink asked to stop
  UnknownFilter,  // RAR 2.9 data ask for a filter program that is not one of the standard ones
};

// A solid entry continues the state the entry before it left behind, which is whole only when that
// entry decoded to its end; after anything else the chain stays broken until a non-solid entry.
class SolidChain {
 public:
  // Opens an entry: a non-solid one first calls `restart`, which starts the state afresh. False for a
  // solid entry on a broken chain. The chain counts as broken until close().
  template <class Restart>
  bool open(bool solid, Restart&& restart) {
    if (!solid) {
      restart();
    } else if (!whole_) {
      return false;
    }
    whole_ = false;
    return true;
  }

  // The entry decoded whole: the next solid entry may continue from it.
  void close() { whole_ = true; }
  // What followed the entry's data spoiled the state after all.
  void breakOff() { whole_ = false; }

 private:
  bool whole_ = true;
};

}  // namespace zud::lz
