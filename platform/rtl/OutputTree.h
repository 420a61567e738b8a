// The one way extracted directories and files reach the disk. A tree is opened on a target directory
// (symbolic links at and above it are the user's and are followed) and reaches everything below it by
// descriptor, one component at a time, never following a link: a link or a file in the way, planted
// before or during a run, makes the operation fail. The directories met are kept open for the run, so
// no component is looked up twice while it stays in the cache.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/rtl/OutputFile.h"

namespace zud::rtl {

class OutputTree {
 public:
  // Opens the target directory, making its missing levels: 0 with `out` set, or the system's error
  // number.
  static int open(const std::string& target, std::unique_ptr<OutputTree>& out);

  OutputTree(const OutputTree&) = delete;
  OutputTree& operator=(const OutputTree&) = delete;
  ~OutputTree();

  // The target as given to open.
  const std::string& target() const { return target_; }

  // Paths below the target use '/' between components; empty components are passed over, while ".",
  // ".." and a component holding a zero byte are refused (EINVAL), as is a leading '/'.

  // Makes every missing directory of `relativeDir`: 0, or the system's error number.
  int makeDirectories(std::string_view relativeDir);
  // Makes only the last directory of `relativePath`, whose parent must exist: 0 (also when it exists
  // already as a directory), or the system's error number.
  int makeDirectory(std::string_view relativePath);
  // Starts the output of a file at `relativePath`, making its missing directories: 0 with `out` set,
  // or the system's error number (EISDIR for a path that ends in '/' or names a directory).
  int createFile(std::string_view relativePath, std::unique_ptr<OutputFile>& out);

  // What stands at `relativePath`, looked at without following a link, through the directories of the
  // tree (a missing one is not made, and means kNothing): 0 with `found` set, or the system's error
  // number where the tree cannot tell (a link or a file on the way, a path ending in '/'). When the
  // next call is createFile of the same path, it takes this answer instead of looking again.
  enum class Occupant { kNothing, kLink, kDirectory, kOther };
  int lookUp(std::string_view relativePath, Occupant& found);

 private:
  struct Node {
    Node(std::size_t parent, std::string name, std::shared_ptr<Directory> directory)
        : parent(parent), name(std::move(name)), directory(std::move(directory)) {}

    std::size_t parent;
    std::string name;
    std::shared_ptr<Directory> directory;  // null while the node is out of the cache
    // Made by this run where names match only byte for byte: all it holds is what the run put there,
    // so a name the run has not used in it yet is not there, and needs no look-up.
    bool onlyOurs = false;
    std::unordered_set<std::string> used;  // kept where onlyOurs: the names the run has used in it
  };

  OutputTree(std::string target, std::shared_ptr<Directory> root, bool sizeLimited);
  // The open directory of `relativeDir` and its node, its missing levels made when `create` is set.
  int reach(std::string_view relativeDir, bool create, std::shared_ptr<Directory>& out, std::size_t& reached);
  int openNode(std::size_t node, bool create);
  std::size_t child(std::size_t parent, const std::string& name);
  // Notes that the run uses `name` in `node`: true when the node holds only the run's names and this is
  // the first use, so that nothing stands there.
  bool use(std::size_t node, std::string_view name);
  void keepOpen(std::size_t node, std::shared_ptr<Directory> directory);

  std::string target_;
  bool sizeLimited_;  // the process has a file-size limit, as seen when the tree was opened
  std::vector<Node> nodes_;                             // nodes_[0] is the target
  std::unordered_map<std::string, std::size_t> index_;  // parent and name -> node
  std::vector<std::size_t> openNodes_;  // the nodes below the target that hold a directory
  std::string lookedUp_;                // the path of the last lookUp, until the next call
  std::optional<Occupant> lookedUpOccupant_;
};

// A full output path split where the caller's target ends. With `target` given, the path must begin
// with it (a '/' is added to it when missing); without, the target ends at the path's last "/./", the
// mark by which a caller that hands over one path shows where its target ends. Without either, no
// part of the path is the caller's: it is reached from the root (or the current directory). Nothing
// when the path does not begin with the given target.
struct OutputDestination {
  std::string target;
  std::string below;
};
std::optional<OutputDestination> SplitDestination(std::string_view path, std::string_view target = {});

// `tree` left as it is when it is open on `target`, else opened there: 0, or the system's error number.
int OpenOutputTree(std::unique_ptr<OutputTree>& tree, const std::string& target);

}  // namespace zud::rtl
