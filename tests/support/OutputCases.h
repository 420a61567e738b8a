// The cases every writer of extracted files is held to, shared by the disk writer's own tests and the
// ZIP, RAR and ACE suites: an entry named so, or a target prepared so, must land where the case says
// and nowhere else; nothing outside the target changes, a file that is not replaced keeps its bytes and
// no temporary is left. Each suite runs the table through its own archive format.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"

namespace zud::test {

// A directory holding the target "target" and its neighbour "outside", with the bytes of the files a
// case planted, so that the check can tell what changed.
class OutputScene {
 public:
  OutputScene();
  // The target as the extraction gets it (through "link-to-target" for the cases that ask), with '/'.
  std::string targetDir() const { return targetDir_; }
  std::string target(const std::string& relative) const;
  std::string outside(const std::string& relative) const;
  const std::filesystem::path& root() const { return root_.path(); }

  // Planting, before the run.
  void plantFile(const std::string& relative, const std::string& bytes, bool readOnly = false);
  void plantOutsideFile(const std::string& relative, const std::string& bytes);
  void plantLink(const std::string& relative, const std::string& pointsTo);
  void reachTargetThroughLink();
  // Takes the write permission from the directory above the target.
  void lockRoot();

  const std::map<std::string, std::string>& plantedFiles() const { return planted_; }
  const std::map<std::string, std::string>& plantedOutside() const { return plantedOutside_; }
  mode_t rootMode() const { return rootMode_; }

 private:
  TempDir root_;
  std::string targetDir_;
  std::map<std::string, std::string> planted_;
  std::map<std::string, std::string> plantedOutside_;
  mode_t rootMode_;
};

// Another process at work in the target: for its lifetime a thread swaps the target's directory "sub"
// with a link "swap" to the outside folder, as fast as it can.
class SwappingDirectory {
 public:
  explicit SwappingDirectory(const OutputScene& scene);
  ~SwappingDirectory();

 private:
  std::atomic<bool> running_{true};
  std::thread swapper_;
};

// From the call on, the system refuses to open unnamed files to this process and its children, as a file
// system without them does, so that the writer falls back on named temporaries: for a test's child
// process. False when the filter cannot be set.
bool RefuseUnnamedFiles();
// Runs `body` in such a child process; the child's failed checks fail the calling test.
void InChildWithoutUnnamedFiles(const std::function<void()>& body);

struct OutputCase {
  const char* title;
  std::string storedName;  // the entry's name in the archive; may hold a zero byte
  void (*prepare)(OutputScene&);
  // Where the entry's bytes must be found below the target afterwards, or empty: nowhere.
  std::string landsAt;
  bool damaged = false;  // the entry fails its CRC check
  // The relative path the disk writer is handed for this entry, and whether it must take it; empty
  // where the entry never reaches the writer (the engine refuses or cleans the name first).
  std::string writerPath;
};

const std::vector<OutputCase>& OutputCases();

// The bytes every case's entry holds.
inline const std::string kEntryBytes = "the entry's own bytes\n";

// Every check of the table after a run; the failures name the case.
void ExpectOutcome(const OutputCase& c, const OutputScene& scene);

}  // namespace zud::test
