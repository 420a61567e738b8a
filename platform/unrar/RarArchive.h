// One open archive: the walk over its block headers from volume to volume, and the processing (skip,
// test, extract) of the entry whose header was read last.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/rtl/OutputTree.h"
#include "platform/unrar/DecoderDispatch.h"
#include "platform/unrar/EntryDecoder.h"
#include "platform/unrar/VolumeSet.h"
#include "platform/unrar/crypt/PasswordKeys.h"
#include "platform/unrar/unrar.h"

namespace zud::unrar {

class RarArchive {
 public:
  // RAR_SUCCESS with `out` set, or the open result.
  static int open(const std::string& path, std::unique_ptr<RarArchive>& out);

  int readHeader(RARHeaderData& record);
  // destPath and destName as RARProcessFile takes them (unrar.h).
  int processFile(int operation, const char* destPath, const char* destName);

  void setChangeVolProc(RARChangeVolProc proc) { volumes_.setCallback(proc); }
  void setProcessDataProc(RARProcessDataProc proc) { dataProc_ = proc; }
  void setPassword(const char* password);

 private:
  RarArchive() = default;

  // The entry that readHeader returned and processFile has not yet taken (or has to take again).
  struct Pending {
    EntryInfo info;
    uint64_t dataPos = 0;
    std::string volume;  // the volume of its first part
    bool failed = false;  // processed with a wrong password
  };

  int processPending(int operation, const char* destPath, const char* destName);
  int decodeEntry(const Pending& entry, int operation, const char* destPath, const char* destName);

  VolumeSet volumes_;
  uint64_t pos_ = 0;  // the next block in the volume in use
  std::optional<Pending> pending_;
  DecoderSet decoders_;
  RARProcessDataProc dataProc_ = nullptr;
  rarcrypt::PasswordKeys keys_;
  std::unique_ptr<rtl::OutputTree> outputs_;  // the target of the entries extracted, kept while it stays
};

}  // namespace zud::unrar
