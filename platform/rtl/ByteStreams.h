// The two ends every decoder of entry data works between: packed bytes are pulled from a source,
// unpacked bytes are pushed into a sink. Both libraries' decoders and the layers under them (volumes,
// decryption) speak only these, so a decoder never knows where its bytes come from or go.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zud::rtl {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Copies up to `size` bytes into `buffer` and returns how many; 0 only at the end of the data. A
  // source that cannot go on (read error, missing volume, wrong key) keeps its own reason and ends: to
  // a decoder, data that end too early are damaged data, and the caller asks the source why.
  virtual std::size_t read(uint8_t* buffer, std::size_t size) = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Takes the next block of unpacked data. The bytes are the decoder's own (its window or buffer),
  // writable because the libraries' data callbacks take a writable pointer; they are valid only during
  // the call. Returns false to stop the decoding; the sink keeps why (a write error, the caller's stop).
  virtual bool write(uint8_t* data, std::size_t size) = 0;
};

}  // namespace zud::rtl
