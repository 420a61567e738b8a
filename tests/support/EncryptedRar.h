// Encrypted RAR 2.0 archives for tests: the entries of a RAR 2.0 fixture written again with their data
// encrypted by the RAR 2.0 cipher (no such archive with a solid chain is at hand).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zud::test {

// Writes the entries of `source` into `out`, the i-th one encrypted under passwords[i] (the last
// password serves the entries after it), each padded to the cipher's 16-byte blocks. The main header
// gets `mainFlags` (0x08 solid); the entries keep their solid and window flags.
void writeEncryptedRar20(const std::filesystem::path& source, const std::vector<std::string>& passwords,
                         uint16_t mainFlags, const std::filesystem::path& out);

}  // namespace zud::test
