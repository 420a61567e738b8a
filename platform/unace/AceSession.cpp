#include "platform/unace/AceSession.h"

#include <cstring>
#include <memory>
#include <optional>

#include "platform/unace/AceBlockedOutput.h"
#include "platform/unace/AceDecryptingSource.h"
#include "platform/unace/AceError.h"
#include "platform/unace/AceOutputFile.h"

namespace zud::unace {
namespace {

constexpr uint8_t kFirstVersionWithBlowfish = 20;

}  // namespace

AceSession::AceSession(const AceOpenArchiveData& data)
    : archive_(data.ArcName ? data.ArcName : "", data.ChangeVolProc), processData_(data.ProcessDataProc) {}

int AceSession::readHeader(AceHeaderData& header) {
  // An entry of a solid archive that was never processed still feeds the dictionary. Its own failure
  // belongs to that entry; a failure of the walk shows in the next step.
  if (entry_ && !entryProcessed_ && archive_.solid()) {
    try {
      processFile(ACE_SKIP, nullptr);
    } catch (const AceError&) {
    }
  }
  entry_.reset();
  const auto entry = archive_.nextEntry();
  if (!entry) return ACE_END_OF_ARCHIVE;
  entry_ = *entry;
  entryProcessed_ = false;

  std::memset(header.FileName, 0, sizeof header.FileName);
  std::memcpy(header.FileName, entry->name.data(), std::min(entry->name.size(), sizeof header.FileName - 1));
  header.Flags = entry->flags;
  header.UnpSize = static_cast<uint32_t>(entry->origSize);
  header.FileCRC = entry->crc;
  header.FileTime = entry->fileTime;
  header.UnpSize64 = entry->origSize;
  header.FileAttr = entry->attributes;
  return ACE_OK;
}

void AceSession::decodeLz77(const FileHeader& entry, ByteSource& packed, Lz77Output& out) {
  if (!archive_.solid()) lz77_.reset();
  BitReader in(packed);
  lz77_.decode(in, entry.origSize, entry.dictionaryBits(), out);
}

void AceSession::decodeEntry(const FileHeader& entry, EntrySink& sink) {
  // An encrypted entry is read through the cipher, from a fresh start for every entry.
  std::optional<DecryptingSource> decrypted;
  if (entry.flags & kFlagPassword) {
    // Archives made before version 2.0 use a cipher of their own, which this library does not know.
    if (archive_.versionCreated() < kFirstVersionWithBlowfish) fail(ACE_UNSUPPORTED_METHOD);
    if (password_.empty()) fail(ACE_BAD_PASSWORD);
    decrypted.emplace(archive_, password_);
  }
  ByteSource& packed = decrypted ? static_cast<ByteSource&>(*decrypted) : archive_;
  switch (entry.method) {
    case kMethodStored: {
      uint8_t buffer[1 << 16];
      uint64_t left = entry.origSize;
      while (left > 0) {
        const std::size_t got = packed.read(buffer, static_cast<std::size_t>(std::min<uint64_t>(left, sizeof buffer)));
        if (got == 0) fail(ACE_READ_ERROR);
        sink.put(buffer, got);
        left -= got;
      }
      return;
    }
    case kMethodLz77: {
      PlainOutput out(sink);
      return decodeLz77(entry, packed, out);
    }
    case kMethodBlocked: {
      BlockedOutput out(sink);
      return decodeLz77(entry, packed, out);
    }
    default:
      fail(ACE_UNSUPPORTED_METHOD);
  }
}

int AceSession::processFile(int operation, const char* destPath) {
  if (!entry_ || entryProcessed_) return ACE_UNSUPPORTED;
  entryProcessed_ = true;
  const FileHeader& entry = *entry_;
  const bool directory = (entry.attributes & ACE_ATTR_DIRECTORY) != 0;
  if (directory || (operation == ACE_SKIP && !archive_.solid())) return ACE_OK;
  if (operation != ACE_SKIP && operation != ACE_TEST && operation != ACE_EXTRACT) return ACE_UNSUPPORTED;
  if (operation == ACE_EXTRACT && !destPath) return ACE_OPEN_ERROR;

  std::unique_ptr<OutputFile> output;
  if (operation == ACE_EXTRACT) output = std::make_unique<OutputFile>(destPath);
  EntrySink sink(processData_, output.get());
  const bool encrypted = (entry.flags & kFlagPassword) != 0;
  try {
    decodeEntry(entry, sink);
  } catch (const AceError& error) {
    if (error.code == ACE_CRC_ERROR && encrypted) return ACE_BAD_PASSWORD;
    throw;
  }
  if (sink.crc() != entry.crc) return encrypted ? ACE_BAD_PASSWORD : ACE_CRC_ERROR;
  if (output) output->commit(entry.fileTime, entry.attributes);
  return ACE_OK;
}

}  // namespace zud::unace
