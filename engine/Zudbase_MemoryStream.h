// TDecompMemoryStream: the target of ExtractToMemoryStream. The entries are written one after the
// other into the memory stream; one TStreamHeader per entry tells where its data begin, how long they
// are and what the entry was called.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/List.h"
#include "platform/rtl/Streams.h"

namespace zud {

struct TStreamHeader {
  static constexpr std::size_t kMaxNameLength = 255;  // a short string
  uint32_t FileDate = 0;                              // not set by the extraction
  uint32_t FileSize = 0;                              // the entry's uncompressed size as listed
  int64_t FileOffset = 0;                             // the stream position of the entry's first byte
  std::string FileName;                               // at most kMaxNameLength bytes, whole characters
};

class TDecompMemoryStream : public rtl::TMemoryStream {
 public:
  // Appends a copy of Header, its name cut to kMaxNameLength bytes at a character boundary; always
  // true.
  bool ADDITEM(const TStreamHeader& Header);
  // Releases the headers; the data stay.
  void ClearList();
  // Releases the headers and the data: size and position 0.
  void ClearMemory();

  int32_t HeaderCount() const { return HeaderList.Count(); }
  // Header values by index (0-based); an index outside the list raises EListError.
  int64_t GetFileOffset(int32_t Index) const { return HeaderList[Index]->FileOffset; }
  uint32_t GetFileDate(int32_t Index) const { return HeaderList[Index]->FileDate; }
  uint32_t GetFileSize(int32_t Index) const { return HeaderList[Index]->FileSize; }
  std::string GetFileName(int32_t Index) const { return HeaderList[Index]->FileName; }

  const int32_t RecSize = sizeof(TStreamHeader);
  rtl::TList<std::unique_ptr<TStreamHeader>> HeaderList;
};

}  // namespace zud
