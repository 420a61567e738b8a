#include "engine/Zudbase_MemoryStream.h"

#include "platform/rtl/Utf8.h"

namespace zud {
namespace {

// The longest start of Name within kMaxNameLength bytes that ends between two characters.
std::string CutName(const std::string& Name) {
  std::size_t end = 0;
  for (std::size_t next = 0; next < Name.size();) {
    rtl::NextUtf8(Name, next);
    if (next > TStreamHeader::kMaxNameLength) break;
    end = next;
  }
  return Name.substr(0, end);
}

}  // namespace

bool TDecompMemoryStream::ADDITEM(const TStreamHeader& Header) {
  auto copy = std::make_unique<TStreamHeader>(Header);
  if (copy->FileName.size() > TStreamHeader::kMaxNameLength) copy->FileName = CutName(copy->FileName);
  HeaderList.Add(std::move(copy));
  return true;
}

void TDecompMemoryStream::ClearList() { HeaderList.Clear(); }

void TDecompMemoryStream::ClearMemory() {
  ClearList();
  Clear();
}

}  // namespace zud
