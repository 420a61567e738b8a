// zud-extract zip|rar|ace ARCHIVE DESTDIR [--memory] [--password P]: runs the ZIP, RAR or ACE extractor
// on every entry, prints one line per entry (its first error report with the engine's code and message,
// or its CRC verdict) and exits non-zero when any entry failed. A volume that is not there ends the run.
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "bench/zip/AceMode.h"
#include "bench/zip/RarMode.h"
#include "engine/Err_msgs.h"
#include "engine/Zudbase_MemoryStream.h"
#include "engine/Zudunzip.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: zud-extract zip|rar|ace ARCHIVE DESTDIR [--memory] [--password P]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const bool rarMode = argc >= 2 && std::strcmp(argv[1], "rar") == 0;
  const bool aceMode = argc >= 2 && std::strcmp(argv[1], "ace") == 0;
  if (argc < 4 || (!rarMode && !aceMode && std::strcmp(argv[1], "zip") != 0)) return usage();
  const std::string archive = argv[2], destination = argv[3];
  bool toMemory = false;
  zud::rtl::TStringList passwords;
  for (int i = 4; i < argc; ++i) {
    if (std::strcmp(argv[i], "--memory") == 0)
      toMemory = true;
    else if (std::strcmp(argv[i], "--password") == 0 && i + 1 < argc)
      passwords.Add(argv[++i]);
    else
      return usage();
  }

  bool failed = false;
  try {
    std::unique_ptr<zud::TUnBase> extractor;
    const std::string password = passwords.Count() > 0 ? passwords[0] : std::string();
    if (rarMode) {
      extractor = makeRarExtractor(password);
    } else if (aceMode) {
      extractor = makeAceExtractor(password);
    } else {
      auto zip = std::make_unique<zud::TUnZIP>(nullptr);
      zip->SetPasswords(passwords);
      extractor = std::move(zip);
    }
    zud::TUnBase& unzip = *extractor;
    unzip.ConfirmOverwrites = false;
    // An entry's failure is printed once: its first report, or its verdict when nothing was reported.
    bool entryReported = false;
    unzip.OnBegin = [&](zud::rtl::TObject*, const std::string&, int32_t, bool&) { entryReported = false; };
    unzip.OnError = [&](zud::rtl::TObject*, const std::string& fn, const std::string& msgEx, const std::string&,
                        int32_t code) {
      failed = true;
      if (entryReported) return;
      entryReported = true;
      std::printf("error %d %s: %s%s%s\n", code, zud::LoadStr(code).c_str(), fn.c_str(), msgEx.empty() ? "" : " ",
                  msgEx.c_str());
    };
    unzip.OnEnd = [&](zud::rtl::TObject*, const std::string& fn, bool crcPass) {
      failed = failed || !crcPass;
      if (crcPass || !entryReported) std::printf("%s %s\n", crcPass ? "ok" : "crc-failed", fn.c_str());
      entryReported = false;
    };
    // The engine asks again while the volume is not there: asked once, a missing volume ends the run.
    unzip.OnNextVolume = [](zud::rtl::TObject*, std::string& name, const std::string&, bool exists, bool& cancel) {
      cancel = !exists;
      if (!exists) std::printf("volume missing: %s\n", name.c_str());
    };
    unzip.SetArchiveFile(archive);
    zud::rtl::TStringList all;
    all.Add("*");
    unzip.SetFileSpec(all);
    unzip.SetExtractDir(destination);
    if (toMemory) {
      zud::TDecompMemoryStream stream;
      unzip.ExtractToMemoryStream(&stream);
      std::printf("memory %lld bytes in %d entries\n", static_cast<long long>(stream.Size()), stream.HeaderCount());
    } else {
      unzip.Extract();
    }
  } catch (const std::exception& e) {
    std::printf("failed: %s\n", e.what());
    return 2;
  }
  return failed ? 1 : 0;
}
