// One open archive behind a handle: the walk, the entry whose header was returned last, the password
// and the decoder state that a solid archive carries from entry to entry.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/rtl/ByteStreams.h"
#include "platform/rtl/OutputTree.h"
#include "platform/unace/AceArchive.h"
#include "platform/unace/AceEntrySink.h"
#include "platform/unace/AceLz77.h"
#include "platform/unace/unace.h"

namespace zud::unace {

class AceSession {
 public:
  explicit AceSession(const AceOpenArchiveData& data);

  // Opens the archive: ACE_OK or the reason it cannot be opened.
  int open() { return archive_.open(); }
  int readHeader(AceHeaderData& header);
  int processFile(int operation, const char* destPath);
  void setPassword(const char* password) { password_ = password ? password : ""; }

 private:
  int decodeEntry(const FileHeader& entry, EntrySink& sink);
  int decode(const FileHeader& entry, rtl::ByteSource& packed, EntrySink& sink);
  int decodeLz77(const FileHeader& entry, rtl::ByteSource& packed, Lz77Output& out);

  AceArchive archive_;
  AceProcessDataProc processData_;
  std::optional<FileHeader> entry_;
  bool entryProcessed_ = true;
  std::string password_;
  Lz77Decoder lz77_;
  std::unique_ptr<rtl::OutputTree> outputs_;  // the target of the entries extracted, kept while it stays
};

}  // namespace zud::unace
