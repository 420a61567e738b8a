// A ZIP entry whose data zlib deflated (method 8), with the plain data's CRC and size.
#pragma once

#include <string>

#include "platform/rtl/Crc32.h"
#include "tests/support/RawDeflate.h"
#include "tests/support/ZipBuilder.h"

namespace zud::test {

inline ZipEntry deflatedEntry(const std::string& name, const std::string& data) {
  const std::vector<uint8_t> packed = rawDeflate(reinterpret_cast<const uint8_t*>(data.data()), data.size(), 6);
  ZipEntry e;
  e.name = name;
  e.data.assign(packed.begin(), packed.end());
  e.method = 8;
  e.crc = rtl::crc32(data.data(), data.size());
  e.usize = static_cast<uint32_t>(data.size());
  return e;
}

}  // namespace zud::test
