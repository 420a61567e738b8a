#include "platform/unrar/EntryOutput.h"

#include <algorithm>
#include <climits>

#include "platform/rtl/Crc32.h"

namespace zud::unrar {

bool EntryOutput::write(uint8_t* data, std::size_t size) {
  crcRegister_ = rtl::crc32Update(crcRegister_, data, size);
  count_ += size;
  if (file_ && file_->write(data, size) != 0) {
    failure_ = RAR_WRITE_ERROR;
    return false;
  }
  if (!callback_) return true;
  // The callback takes an int size: larger blocks go in pieces.
  while (size > 0) {
    std::size_t piece = std::min<std::size_t>(size, INT_MAX);
    if (callback_(data, int(piece)) == 0) {
      failure_ = RAR_BROKEN_CHAIN;
      return false;
    }
    data += piece;
    size -= piece;
  }
  return true;
}

}  // namespace zud::unrar
