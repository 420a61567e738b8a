#include "platform/unace/AceSession.h"

#include <cstring>
#include <memory>
#include <optional>

#include "platform/unace/AceBlockedOutput.h"
#include "platform/unace/AceDecryptingSource.h"
#include "platform/rtl/DateTime.h"
#include "platform/unace/AceResult.h"

namespace zud::unace {
namespace {

constexpr uint8_t kFirstVersionWithBlowfish = 20;

int decodeStored(uint64_t size, rtl::ByteSource& packed, rtl::ByteSink& sink) {
  uint8_t buffer[1 << 16];
  for (uint64_t left = size; left > 0;) {
    const std::size_t got = packed.read(buffer, static_cast<std::size_t>(std::min<uint64_t>(left, sizeof buffer)));
    ACE_CHECK(got != 0, ACE_READ_ERROR);
    ACE_CHECK(sink.write(buffer, got), ACE_STOPPED);
    left -= got;
  }
  return ACE_OK;
}

}  // namespace

AceSession::AceSession(const AceOpenArchiveData& data)
    : archive_(data.ArcName ? data.ArcName : "", data.ChangeVolProc), processData_(data.ProcessDataProc) {}

int AceSession::readHeader(AceHeaderData& header) {
  // An entry of a solid archive that was never processed still feeds the dictionary. Its own failure
  // belongs to that entry; a failure of the walk shows in the next step.
  if (entry_ && !entryProcessed_ && archive_.solid()) processFile(ACE_SKIP, nullptr);
  entry_.reset();
  FileHeader entry;
  if (const int result = archive_.nextEntry(entry); result != ACE_OK) return result;
  entry_ = entry;
  entryProcessed_ = false;

  std::memset(header.FileName, 0, sizeof header.FileName);
  std::memcpy(header.FileName, entry.name.data(), std::min(entry.name.size(), sizeof header.FileName - 1));
  header.Flags = entry.flags;
  header.UnpSize = static_cast<uint32_t>(entry.origSize);
  header.FileCRC = entry.crc;
  header.FileTime = entry.fileTime;
  header.UnpSize64 = entry.origSize;
  header.FileAttr = entry.attributes;
  return ACE_OK;
}

int AceSession::decodeLz77(const FileHeader& entry, rtl::ByteSource& packed, Lz77Output& out) {
  if (!archive_.solid()) lz77_.reset();
  BitReader in(packed);
  return lz77_.decode(in, entry.origSize, entry.dictionaryBits(), out);
}

int AceSession::decode(const FileHeader& entry, rtl::ByteSource& packed, EntrySink& sink) {
  switch (entry.method) {
    case kMethodStored:
      return decodeStored(entry.origSize, packed, sink);
    case kMethodLz77: {
      PlainOutput out(sink);
      return decodeLz77(entry, packed, out);
    }
    case kMethodBlocked: {
      BlockedOutput out(sink);
      return decodeLz77(entry, packed, out);
    }
    default:
      return ACE_UNSUPPORTED_METHOD;
  }
}

// The decoder's result, unless a layer below or the sink stopped it: then their reason.
int AceSession::decodeEntry(const FileHeader& entry, EntrySink& sink) {
  int result = ACE_OK;
  int sourceFailure = ACE_OK;
  if (entry.flags & kFlagPassword) {
    // Archives made before version 2.0 use a cipher of their own, which this library does not know.
    ACE_CHECK(archive_.versionCreated() >= kFirstVersionWithBlowfish, ACE_UNSUPPORTED_METHOD);
    ACE_CHECK(!password_.empty(), ACE_BAD_PASSWORD);
    // An encrypted entry is read through the cipher, from a fresh start for every entry.
    DecryptingSource decrypted(archive_, password_);
    result = decode(entry, decrypted, sink);
    sourceFailure = decrypted.failure();
  } else {
    result = decode(entry, archive_, sink);
  }
  if (archive_.failure() != ACE_OK) return archive_.failure();
  if (sourceFailure != ACE_OK) return sourceFailure;
  if (sink.failure() != ACE_OK) return sink.failure();
  return result;
}

int AceSession::processFile(int operation, const char* destPath) {
  if (!entry_ || entryProcessed_) return ACE_UNSUPPORTED;
  entryProcessed_ = true;
  const FileHeader& entry = *entry_;
  const bool directory = (entry.attributes & ACE_ATTR_DIRECTORY) != 0;
  if (directory || (operation == ACE_SKIP && !archive_.solid())) return ACE_OK;
  if (operation != ACE_SKIP && operation != ACE_TEST && operation != ACE_EXTRACT) return ACE_UNSUPPORTED;
  if (operation == ACE_EXTRACT && !destPath) return ACE_OPEN_ERROR;

  std::unique_ptr<rtl::OutputFile> output;
  if (operation == ACE_EXTRACT) {
    const auto destination = rtl::SplitDestination(destPath);
    if (!destination || rtl::OpenOutputTree(outputs_, destination->target) != 0 ||
        outputs_->createFile(destination->below, output) != 0)
      return ACE_OPEN_ERROR;
  }
  EntrySink sink(processData_, output.get());
  const bool encrypted = (entry.flags & kFlagPassword) != 0;
  int result = decodeEntry(entry, sink);
  if (result == ACE_OK) result = archive_.finishEntry();
  if (result == ACE_OK && sink.crc() != archive_.entryCrc()) result = ACE_CRC_ERROR;
  // Data that decode to nonsense under a wrong key are damage only in appearance.
  if (result == ACE_CRC_ERROR && encrypted) return ACE_BAD_PASSWORD;
  if (result != ACE_OK) return result;
  if (!output) return ACE_OK;
  std::optional<std::time_t> modified;
  if (std::time_t t = 0; rtl::FileDateToUnixTime(static_cast<int32_t>(entry.fileTime), t)) modified = t;
  const bool readOnly = (entry.attributes & 0x01) != 0;
  if (output->finish(modified, readOnly) != 0 || output->commit() != 0) return ACE_WRITE_ERROR;
  return ACE_OK;
}

}  // namespace zud::unace
