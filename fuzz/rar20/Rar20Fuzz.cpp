// Arbitrary RAR 2.0 streams through the decoder, one entry or two of a solid archive.
#include "fuzz/SolidStreamFuzz.h"
#include "platform/unrar/rar20/Rar20Decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  zud::rar20::Decoder decoder;
  return zud::fuzz::fuzzSolidStream(data, size, [&](auto& source, uint64_t unpacked, unsigned, bool solid, auto& sink) {
    return decoder.decode(source, unpacked, solid, sink) == zud::rar20::Status::Ok;
  });
}
