// Runs an extractor (ZIP, RAR or ACE) on an archive for the tests and records what its events said,
// in the order they came.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Zudbase.h"
#include "platform/rtl/Strings.h"

namespace zud::test {

struct ErrorEvent {
  int32_t id;
  std::string fn;
  std::string msgEx;
  bool operator==(const ErrorEvent&) const = default;
};

struct EndEvent {
  std::string fn;
  bool crcPass;
  bool operator==(const EndEvent&) const = default;
};

struct RunLog {
  std::vector<std::string> events;  // "begin FN", "end FN pass|fail", "error ID FN"
  std::vector<ErrorEvent> errors;
  std::vector<EndEvent> ends;
  std::vector<std::string> begun;  // FN of every OnBegin
  int32_t result = -1;

  std::vector<int32_t> errorIds() const {
    std::vector<int32_t> ids;
    for (const ErrorEvent& e : errors) ids.push_back(e.id);
    return ids;
  }
  std::vector<std::string> ended() const {
    std::vector<std::string> names;
    for (const EndEvent& e : ends) names.push_back(e.fn);
    return names;
  }
  int passed() const {
    int n = 0;
    for (const EndEvent& e : ends) n += e.crcPass;
    return n;
  }
  int failed() const { return static_cast<int>(ends.size()) - passed(); }
};

// An extractor on `archive` selecting `masks` into `target`, its OnBegin, OnEnd and OnError recorded
// in `log`. A test replaces a handler after this call to answer differently or to leave it unset.
inline void prepare(TUnBase& extractor, RunLog& log, const std::string& archive, const std::string& target,
                    const std::vector<std::string>& masks = {"*"}) {
  extractor.ConfirmOverwrites = false;
  extractor.OnError = [&log](rtl::TObject*, const std::string& fn, const std::string& msgEx, const std::string&,
                             int32_t id) {
    log.errors.push_back({id, fn, msgEx});
    log.events.push_back("error " + std::to_string(id) + " " + fn);
  };
  extractor.OnBegin = [&log](rtl::TObject*, const std::string& fn, int32_t, bool&) {
    log.begun.push_back(fn);
    log.events.push_back("begin " + fn);
  };
  extractor.OnEnd = [&log](rtl::TObject*, const std::string& fn, bool pass) {
    log.ends.push_back({fn, pass});
    log.events.push_back("end " + fn + (pass ? " pass" : " fail"));
  };
  extractor.SetArchiveFile(archive);
  rtl::TStringList spec;
  for (const std::string& m : masks) spec.Add(m);
  extractor.SetFileSpec(spec);
  extractor.SetExtractDir(target);
}

// Accepts every volume the extractor asks for, under the name offered.
inline void acceptVolumes(TUnBase& extractor) {
  extractor.OnNextVolume = [](rtl::TObject*, std::string&, const std::string&, bool, bool& cancel) { cancel = false; };
}

// One Extract of a fresh extractor, prepared as above.
template <class TExtractor>
RunLog extractAll(const std::string& archive, const std::string& target,
                  const std::vector<std::string>& masks = {"*"}) {
  RunLog log;
  TExtractor extractor(nullptr);
  prepare(extractor, log, archive, target, masks);
  log.result = extractor.Extract();
  return log;
}

}  // namespace zud::test
