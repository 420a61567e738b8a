#include "platform/unrar/StoredDecoder.h"

#include <memory>

#include "platform/unrar/unrar.h"

namespace zud::unrar {

int StoredDecoder::decode(const EntryInfo&, rtl::ByteSource& in, rtl::ByteSink& out) {
  auto buffer = std::make_unique_for_overwrite<uint8_t[]>(kBlockSize);
  for (;;) {
    const std::size_t got = in.read(buffer.get(), kBlockSize);
    if (got == 0) return RAR_SUCCESS;
    if (!out.write(buffer.get(), got)) return RAR_BAD_DATA;
  }
}

}  // namespace zud::unrar
