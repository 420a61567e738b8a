#include "platform/unrar/BlockReader.h"

#include "platform/unrar/unrar.h"

namespace zud::unrar {

int readBlock(const VolumeFile& volume, uint64_t pos, Block& block) {
  if (pos == volume.size()) return RAR_END_ARCHIVE;
  if (pos > volume.size()) return RAR_READ_ERROR;
  unsigned char head[kBlockHeadSize];
  auto got = volume.readAt(pos, head, sizeof(head));
  if (!got || *got != sizeof(head)) return RAR_READ_ERROR;
  block.pos = pos;
  block.head = parseBlockHead(head);
  std::size_t minimum = (block.head.flags & kLongBlock) ? kBlockHeadSize + 4 : kBlockHeadSize;
  if (block.head.headSize < minimum) return RAR_BAD_ARCHIVE;
  block.header.resize(block.head.headSize);
  got = volume.readAt(pos, block.header.data(), block.header.size());
  if (!got || *got != block.header.size()) return RAR_READ_ERROR;
  block.storedSize = block.head.headSize;
  block.dataSize = blockDataSize(block.head, block.header);
  return RAR_SUCCESS;
}

int readEncryptedBlock(const VolumeFile& volume, uint64_t pos, rarcrypt::PasswordKeys& keys, Block& block) {
  constexpr std::size_t kAesBlock = 16;
  if (pos == volume.size()) return RAR_END_ARCHIVE;
  rarcrypt::Salt salt;
  auto got = volume.readAt(pos, salt.data(), salt.size());
  if (!got || *got != salt.size()) return RAR_READ_ERROR;
  auto cipher = keys.headerCipher(salt);
  if (!cipher) return RAR_BAD_PASSWORD;

  std::vector<unsigned char> bytes(kAesBlock);
  got = volume.readAt(pos + salt.size(), bytes.data(), bytes.size());
  if (!got || *got != bytes.size()) return RAR_READ_ERROR;
  cipher->decrypt(bytes.data(), bytes.size());
  block.pos = pos;
  block.head = parseBlockHead(bytes.data());
  std::size_t minimum = (block.head.flags & kLongBlock) ? kBlockHeadSize + 4 : kBlockHeadSize;
  if (block.head.headSize < minimum) return RAR_BAD_PASSWORD;
  const std::size_t stored = (block.head.headSize + kAesBlock - 1) / kAesBlock * kAesBlock;
  bytes.resize(stored);
  got = volume.readAt(pos + salt.size() + kAesBlock, bytes.data() + kAesBlock, stored - kAesBlock);
  if (!got || *got != stored - kAesBlock) return RAR_BAD_PASSWORD;
  cipher->decrypt(bytes.data() + kAesBlock, stored - kAesBlock);
  bytes.resize(block.head.headSize);
  if (!headerCrcMatches(bytes)) return RAR_BAD_PASSWORD;
  block.header = std::move(bytes);
  block.storedSize = salt.size() + stored;
  block.dataSize = blockDataSize(block.head, block.header);
  return RAR_SUCCESS;
}

}  // namespace zud::unrar
