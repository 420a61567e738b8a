#include "platform/rtl/OutputTree.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <tuple>
#include <utility>

namespace zud::rtl {
namespace {

constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Directories the cache keeps open at most; beyond it every node but the target is let go and opened
// again from its parent when next needed, so any depth of path works within a few descriptors.
constexpr std::size_t kMaxOpenDirectories = 64;

// Splits off the components of a relative path one by one, refusing what could leave the directory
// it is taken in or would be cut short by the system.
class Components {
 public:
  explicit Components(std::string_view path) : rest_(path) {}
  // False at the end; `error` is set for a component that is refused.
  bool next(std::string_view& part, int& error) {
    while (!rest_.empty()) {
      const auto slash = rest_.find('/');
      part = rest_.substr(0, slash);
      rest_ = slash == std::string_view::npos ? std::string_view{} : rest_.substr(slash + 1);
      if (part.empty()) continue;
      if (part == "." || part == ".." || part.find('\0') != std::string_view::npos) error = EINVAL;
      return true;
    }
    return false;
  }

 private:
  std::string_view rest_;
};

std::string IndexKey(std::size_t parent, std::string_view name) {
  std::string key(reinterpret_cast<const char*>(&parent), sizeof parent);
  key += name;
  return key;
}

// Opens the directory `name` in `parent` without following a link, first making it when `create` is
// set and it is missing: the descriptor, or -1 with errno set. `made` tells whether this call made it.
int OpenDirectory(int parent, const char* name, bool create, bool& made) {
  made = false;
  int fd = ::openat(parent, name, kDirectoryFlags);
  if (fd >= 0 || errno != ENOENT || !create) return fd;
  if (::mkdirat(parent, name, 0777) == 0) made = true;
  else if (errno != EEXIST) return -1;
  return ::openat(parent, name, kDirectoryFlags);
}

// Whether two names in the directory `name` of `parent` can only be the same name byte for byte: on a
// file system known to compare names so, with no case folding set on the directory. Where it cannot
// tell, false.
bool NamesMatchExactly(int parent, const char* name) {
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct statfs fs {};
  int flags = 0;
  const bool exact = ::fstatfs(fd, &fs) == 0 &&
                     (fs.f_type == EXT4_SUPER_MAGIC || fs.f_type == TMPFS_MAGIC || fs.f_type == BTRFS_SUPER_MAGIC) &&
                     ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) == 0;
  ::close(fd);
  return exact;
}

// Makes the missing levels of the target itself by path: everything at and above the target is the
// user's, links included. One buffer serves every level, cut short in place.
void MakeMissingLevels(std::string path) {
  for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    path[at] = '\0';
    ::mkdir(path.c_str(), 0777);
    path[at] = '/';
  }
  ::mkdir(path.c_str(), 0777);
}

// Only a process with a file-size limit can get its signal; the files of the others are spared the two
// mask calls of every write.
bool HasFileSizeLimit() {
  rlimit limit{};
  return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

}  // namespace

OutputTree::OutputTree(std::string target, std::shared_ptr<Directory> root, bool sizeLimited)
    : target_(std::move(target)), sizeLimited_(sizeLimited) {
  nodes_.emplace_back(0, std::string{}, std::move(root));
}

OutputTree::~OutputTree() = default;

int OutputTree::open(const std::string& target, std::unique_ptr<OutputTree>& out) {
  constexpr int kTargetFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  const char* name = target.empty() ? "." : target.c_str();
  int fd = ::open(name, kTargetFlags);
  if (fd < 0 && errno == ENOENT) {
    MakeMissingLevels(target);
    fd = ::open(name, kTargetFlags);
  }
  if (fd < 0) return errno;
  out.reset(new OutputTree(target, std::make_shared<Directory>(fd), HasFileSizeLimit()));
  return 0;
}

std::size_t OutputTree::child(std::size_t parent, const std::string& name) {
  auto [it, added] = index_.try_emplace(IndexKey(parent, name), nodes_.size());
  if (added) {
    use(parent, name);
    nodes_.emplace_back(parent, name, nullptr);
  }
  return it->second;
}

bool OutputTree::use(std::size_t node, std::string_view name) {
  Node& n = nodes_[node];
  return n.onlyOurs && n.used.emplace(name).second;
}

void OutputTree::keepOpen(std::size_t node, std::shared_ptr<Directory> directory) {
  if (openNodes_.size() >= kMaxOpenDirectories) {
    for (std::size_t open : openNodes_) nodes_[open].directory.reset();
    openNodes_.clear();
  }
  nodes_[node].directory = std::move(directory);
  openNodes_.push_back(node);
}

// Opens a node that is out of the cache, from its nearest open ancestor down.
int OutputTree::openNode(std::size_t node, bool create) {
  std::vector<std::size_t> path;
  for (std::size_t n = node; !nodes_[n].directory; n = nodes_[n].parent) path.push_back(n);
  std::shared_ptr<Directory> at = nodes_[nodes_[path.back()].parent].directory;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    Node& node = nodes_[*it];
    bool made = false;
    const int fd = OpenDirectory(at->fd(), node.name.c_str(), create, made);
    if (fd < 0) return errno;
    // A directory made below one that holds only our names inherits its file system and its case rule.
    if (made) node.onlyOurs = nodes_[node.parent].onlyOurs || NamesMatchExactly(at->fd(), node.name.c_str());
    at = std::make_shared<Directory>(fd);
    keepOpen(*it, at);
  }
  return 0;
}

int OutputTree::reach(std::string_view relativeDir, bool create, std::shared_ptr<Directory>& out,
                      std::size_t& reached) {
  if (!relativeDir.empty() && relativeDir.front() == '/') return EINVAL;
  std::size_t node = 0;
  Components parts(relativeDir);
  std::string_view part;
  int error = 0;
  while (parts.next(part, error)) {
    if (error) return error;
    node = child(node, std::string(part));
  }
  if (!nodes_[node].directory) {
    if (int r = openNode(node, create)) return r;
  }
  out = nodes_[node].directory;
  reached = node;
  return 0;
}

int OutputTree::makeDirectories(std::string_view relativeDir) {
  lookedUpOccupant_.reset();
  std::shared_ptr<Directory> directory;
  std::size_t node = 0;
  return reach(relativeDir, true, directory, node);
}

namespace {

// The directory part (up to the last '/') and the last component of a relative path.
std::pair<std::string_view, std::string_view> SplitLast(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return {{}, path};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

bool IsRefusedName(std::string_view name) {
  return name.empty() || name == "." || name == ".." || name.find('\0') != std::string_view::npos;
}

// The directory part and the name of a path that names a file: 0, or EISDIR for a path that ends in
// '/' and EINVAL for a refused name.
int SplitFilePath(std::string_view path, std::string_view& dir, std::string_view& name) {
  if (path.empty() || path.back() == '/') return EISDIR;
  std::tie(dir, name) = SplitLast(path);
  return IsRefusedName(name) ? EINVAL : 0;
}

// What stands under `name` in the directory `directoryFd`, a link not followed: 0 with `found` set
// (kNothing where nothing does), or the system's error number.
int OccupantAt(int directoryFd, const char* name, OutputTree::Occupant& found) {
  struct stat st {};
  if (::fstatat(directoryFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return errno;
    found = OutputTree::Occupant::kNothing;
  } else if (S_ISLNK(st.st_mode)) {
    found = OutputTree::Occupant::kLink;
  } else {
    found = S_ISDIR(st.st_mode) ? OutputTree::Occupant::kDirectory : OutputTree::Occupant::kOther;
  }
  return 0;
}

}  // namespace

int OutputTree::makeDirectory(std::string_view relativePath) {
  lookedUpOccupant_.reset();
  const auto [dir, name] = SplitLast(relativePath);
  if (IsRefusedName(name)) return EINVAL;
  std::shared_ptr<Directory> parent;
  std::size_t node = 0;
  if (int r = reach(dir, false, parent, node)) return r;
  const std::string leaf(name);
  use(node, leaf);
  if (::mkdirat(parent->fd(), leaf.c_str(), 0777) == 0) return 0;
  const int r = errno;
  Occupant found = Occupant::kNothing;
  if (r == EEXIST && OccupantAt(parent->fd(), leaf.c_str(), found) == 0 && found == Occupant::kDirectory) return 0;
  return r;
}

int OutputTree::lookUp(std::string_view relativePath, Occupant& found) {
  lookedUpOccupant_.reset();
  std::string_view dir, name;
  if (int r = SplitFilePath(relativePath, dir, name)) return r;
  std::shared_ptr<Directory> parent;
  std::size_t node = 0;
  if (int r = reach(dir, false, parent, node)) {
    if (r != ENOENT) return r;
    found = Occupant::kNothing;
  } else if (use(node, name)) {
    found = Occupant::kNothing;
  } else if (int r = OccupantAt(parent->fd(), std::string(name).c_str(), found)) {
    return r;
  }
  lookedUp_.assign(relativePath);
  lookedUpOccupant_ = found;
  return 0;
}

int OutputTree::createFile(std::string_view relativePath, std::unique_ptr<OutputFile>& out) {
  std::optional<Occupant> lookedUp;
  if (lookedUpOccupant_ && lookedUp_ == relativePath) lookedUp = lookedUpOccupant_;
  lookedUpOccupant_.reset();
  std::string_view dir, name;
  if (int r = SplitFilePath(relativePath, dir, name)) return r;
  std::shared_ptr<Directory> parent;
  std::size_t node = 0;
  if (int r = reach(dir, true, parent, node)) return r;
  std::string leaf(name);
  if (!lookedUp && use(node, leaf)) lookedUp = Occupant::kNothing;
  // A directory under the final name would only show when the file is put there, after all the work.
  Occupant found = Occupant::kNothing;
  if (!lookedUp && OccupantAt(parent->fd(), leaf.c_str(), found) == 0) lookedUp = found;
  if (lookedUp == Occupant::kDirectory) return EISDIR;
  return OutputFile::create(std::move(parent), std::move(leaf), sizeLimited_, out);
}

std::optional<OutputDestination> SplitDestination(std::string_view path, std::string_view target) {
  if (!target.empty()) {
    std::string base(target);
    if (base.back() != '/') base += '/';
    if (path.substr(0, base.size()) != base) return std::nullopt;
    std::string below(path.substr(base.size()));
    return OutputDestination{std::move(base), std::move(below)};
  }
  if (const auto mark = path.rfind("/./"); mark != std::string_view::npos)
    return OutputDestination{std::string(path.substr(0, mark + 1)), std::string(path.substr(mark + 3))};
  if (!path.empty() && path.front() == '/') return OutputDestination{"/", std::string(path.substr(1))};
  return OutputDestination{{}, std::string(path)};
}

int OpenOutputTree(std::unique_ptr<OutputTree>& tree, const std::string& target) {
  if (tree && tree->target() == target) return 0;
  tree.reset();
  return OutputTree::open(target, tree);
}

}  // namespace zud::rtl
