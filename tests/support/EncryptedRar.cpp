#include "tests/support/EncryptedRar.h"

#include <algorithm>

#include "platform/unrar/crypt/Rar20Cipher.h"
#include "tests/support/RarEntries.h"
#include "tests/support/RarWriter.h"

namespace zud::test {

void writeEncryptedRar20(const std::filesystem::path& source, const std::vector<std::string>& passwords,
                         uint16_t mainFlags, const std::filesystem::path& out) {
  constexpr uint16_t kEncrypted = 0x0004;
  constexpr uint16_t kSolidAndWindow = 0x00F0;
  RarWriter writer(mainFlags);
  const auto entries = readRarEntries(source);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const RarEntry& e = entries[i];
    Bytes packed = e.packed;
    packed.resize((packed.size() + 15) / 16 * 16, 0);
    rarcrypt::Rar20Cipher(passwords.at(std::min(i, passwords.size() - 1)))
        .encrypt(packed.data(), packed.size());
    writer.file({.name = e.name,
                 .packed = packed,
                 .unpSize = e.unpSize,
                 .fileCrc = e.fileCrc,
                 .unpVer = e.unpVer,
                 .method = e.method,
                 .flags = uint16_t((e.flags & kSolidAndWindow) | kEncrypted)});
  }
  writer.end().save(out);
}

}  // namespace zud::test
