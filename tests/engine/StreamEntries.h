// The entries that an extraction left in a memory stream, by name, for comparing with the files that
// the same entries give on disk.
#pragma once

#include <algorithm>
#include <map>
#include <string>

#include "engine/Zudbase_MemoryStream.h"

namespace zud::test {

// Every entry's bytes under its name, with '/' separators.
inline std::map<std::string, std::string> streamEntries(TDecompMemoryStream& stream) {
  std::map<std::string, std::string> entries;
  const auto* data = reinterpret_cast<const char*>(stream.Memory());
  for (int32_t i = 0; i < stream.HeaderCount(); ++i) {
    const int64_t begin = stream.GetFileOffset(i);
    const int64_t end = i + 1 < stream.HeaderCount() ? stream.GetFileOffset(i + 1) : stream.Size();
    std::string name = stream.GetFileName(i);
    std::replace(name.begin(), name.end(), '\\', '/');
    entries[name] = std::string(data + begin, static_cast<std::size_t>(end - begin));
  }
  return entries;
}

}  // namespace zud::test
