#include "platform/unrar/RarArchive.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/DateTime.h"
#include "platform/unrar/BlockReader.h"
#include "platform/unrar/EntryDataReader.h"
#include "platform/unrar/EntryOutput.h"
#include "platform/unrar/crypt/DecryptingSource.h"

namespace zud::unrar {
namespace {

void fillRecord(const FileHeader& h, std::size_t nameLength, RARHeaderData& record) {
  std::memcpy(record.FileName, h.name.data(), nameLength);
  record.FileName[nameLength] = '\0';
  record.Flags = h.flags;
  record.PackSize = uint32_t(h.packSize);
  record.UnpSize = uint32_t(h.unpSize);
  record.UnpSize64 = h.unpSize;
  record.HostOS = h.hostOs;
  record.FileCRC = h.fileCrc;
  record.FileTime = h.fileTime;
  record.UnpVer = h.unpVer;
  record.Method = h.method;
  record.FileAttr = h.reportedAttr();
}

// The entry's DOS time; one whose fields form no valid date becomes 1980-01-01 00:00.
std::time_t modificationTime(uint32_t dosTime) {
  constexpr int32_t kFirstDosDay = 0x00210000;
  std::time_t t = 0;
  if (!rtl::FileDateToUnixTime(int32_t(dosTime), t)) rtl::FileDateToUnixTime(kFirstDosDay, t);
  return t;
}

}  // namespace

int RarArchive::open(const std::string& path, std::unique_ptr<RarArchive>& out) {
  std::unique_ptr<RarArchive> archive(new RarArchive());
  if (int r = archive->volumes_.openFirst(path)) return r;
  archive->pos_ = archive->volumes_.firstBlock();
  archive->volumes_.setHeaderKeys(&archive->keys_);
  out = std::move(archive);
  return RAR_SUCCESS;
}

void RarArchive::setPassword(const char* password) { keys_.setPassword(password ? password : ""); }

int RarArchive::readHeader(RARHeaderData& record) {
  if (pending_ && pending_->failed) decoders_.breakChain();
  pending_.reset();
  for (;;) {
    Block block;
    if (int r = volumes_.readBlock(pos_, block)) {
      // Volumes of old sets have no end block to say that another one follows: a volume that ends
      // between two blocks continues in the next one when that is there, and is the last one when not.
      if (r != RAR_END_ARCHIVE || !volumes_.isVolumeSet() || !volumes_.nextIsPresent()) return r;
      if (int next = volumes_.openNext()) return next;
      pos_ = volumes_.firstBlock();
      continue;
    }
    if (block.head.type == kEndArcHead) {
      if (!volumes_.isVolumeSet() || !(block.head.flags & kEndNextVolume)) return RAR_END_ARCHIVE;
      if (int r = volumes_.openNext()) return r;
      pos_ = volumes_.firstBlock();
      continue;
    }
    pos_ = block.next();
    if (block.head.type != kFileHead) continue;

    auto header = parseFileHeader(block.header);
    if (!header) return RAR_BAD_ARCHIVE;
    // A part continued from an earlier volume: its entry was begun (and processed or skipped) there,
    // or the set was opened at a later volume.
    if (header->flags & kFileSplitBefore) continue;
    std::size_t nameLength = std::min(header->name.find('\0'), header->name.size());
    if (nameLength >= sizeof(record.FileName)) return RAR_SMALL_BUFFER;
    fillRecord(*header, nameLength, record);
    bool crcOk = header->crcOk;
    pending_ = Pending{EntryInfo{std::move(*header), std::move(block.header)}, block.dataPos(),
                       volumes_.current().path()};
    return crcOk ? RAR_SUCCESS : RAR_BAD_DATA;
  }
}

int RarArchive::processFile(int operation, const char* destPath, const char* destName) {
  // Only the entry of the last header read: a second call must not touch the data after it, except
  // after a wrong password, when the caller may try another one on the same entry.
  if (!pending_) return RAR_BAD_ARCHIVE;
  int r = processPending(operation, destPath, destName);
  if (r == RAR_BAD_PASSWORD) pending_->failed = true;
  else pending_.reset();
  return r;
}

int RarArchive::processPending(int operation, const char* destPath, const char* destName) {
  const Pending entry = *pending_;  // a callback may read the next header meanwhile
  switch (operation) {
    case RAR_SKIP:
      // A skipped entry of a solid archive is decoded all the same, its data going to the data
      // callback only (the engine counts them for progress).
      if (volumes_.isSolid() && decoders_.decodesWhenSkipped(entry.info.header))
        return decodeEntry(entry, operation, destPath, destName);
      // pos_ already stands after this part; the parts in later volumes are passed over by readHeader.
      return RAR_SUCCESS;
    case RAR_TEST:
    case RAR_EXTRACT:
      return decodeEntry(entry, operation, destPath, destName);
    default:
      return RAR_BAD_ARCHIVE;
  }
}

int RarArchive::decodeEntry(const Pending& entry, int operation, const char* destPath, const char* destName) {
  const FileHeader& header = entry.info.header;
  bool extract = operation == RAR_EXTRACT;
  std::optional<rtl::OutputDestination> destination;
  if (extract) {
    if (!destName || !*destName) return RAR_CREATE_ERROR;
    destination = rtl::SplitDestination(destName, destPath ? destPath : "");
    if (!destination || rtl::OpenOutputTree(outputs_, destination->target) != 0) return RAR_CREATE_ERROR;
  }
  if (header.isDirectory())
    return extract && outputs_->makeDirectories(destination->below) != 0 ? RAR_CREATE_ERROR : RAR_SUCCESS;

  DecoderChoice choice = decoders_.choose(header);
  if (!choice.decoder) return choice.refusal;
  const bool encrypted = header.flags & kFileEncrypted;
  std::unique_ptr<rarcrypt::BlockCipher> cipher;
  if (encrypted) {
    if (!keys_.hasPassword()) return RAR_BAD_PASSWORD;
    cipher = keys_.entryCipher(header.unpVer, header.salt);
    if (!cipher) return RAR_UNKNOWN_FORMAT;
  }
  // A second attempt starts again from the first part.
  if (volumes_.current().path() != entry.volume) {
    if (int r = volumes_.reopen(entry.volume)) return r;
  }

  std::unique_ptr<rtl::OutputFile> file;
  if (extract && outputs_->createFile(destination->below, file) != 0) return RAR_CREATE_ERROR;
  EntryDataReader reader(volumes_, header, entry.dataPos);
  // A stored entry is padded to the cipher's blocks: its data end at UNP_SIZE.
  std::optional<rarcrypt::DecryptingSource> decrypted;
  if (cipher) {
    decrypted.emplace(reader, std::move(cipher), header.method == kMethodStore ? header.unpSize : UINT64_MAX);
  }
  rtl::ByteSource& packed = decrypted ? static_cast<rtl::ByteSource&>(*decrypted) : reader;
  const bool encryptedSolid = encrypted && (header.flags & kFileSolid);
  const bool stateKept = encryptedSolid && decoders_.keepStateBefore(header);
  EntryOutput output(dataProc_, file.get());
  int r = choice.decoder->decode(entry.info, packed, output);
  // The ends' own reasons outrank what the decoder made of data that ended or stopped early.
  if (reader.failure() != RAR_SUCCESS) r = reader.failure();
  else if (output.failure() != RAR_SUCCESS) r = output.failure();
  if (r == RAR_SUCCESS) r = reader.finish();
  pos_ = reader.partEnd();
  if (r == RAR_SUCCESS && (output.count() != header.unpSize || output.crc() != reader.finalCrc())) {
    r = RAR_BAD_DATA;
  }
  // Encrypted data that do not decode or fail their CRC were decrypted with a wrong key.
  if (r == RAR_BAD_DATA && encrypted) {
    // Another password starts from the state before the entry; where that is gone, so is the chain.
    if (stateKept) decoders_.restoreState();
    else if (encryptedSolid) decoders_.breakChain();
    return RAR_BAD_PASSWORD;
  }
  if (r != RAR_SUCCESS) return r;
  if (!file) return RAR_SUCCESS;
  bool readOnly = header.hostOs != kHostUnix && (header.attr & 0x01);
  if (file->finish(modificationTime(header.fileTime), readOnly) != 0) return RAR_WRITE_ERROR;
  return file->commit() == 0 ? RAR_SUCCESS : RAR_CREATE_ERROR;
}

}  // namespace zud::unrar
