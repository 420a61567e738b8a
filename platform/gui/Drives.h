// The drives of the drive box: the mount points a user can open, read from the mount table. Like the
// drives of the system the program was made for, each drive keeps its own current directory while the
// program runs.
#pragma once

#include <string>
#include <vector>

namespace zud::gui {

// Where the mount table is read (normally /proc/self/mountinfo); tests point it at a fixture. Forgets
// the drives' current directories.
void SetMountTable(std::string mountTable);

// The drives' roots in order, read from the mount table at each call: mounted directories that can be
// listed, pseudo file systems (proc, sysfs, cgroups ...) and whatever is mounted below /proc, /sys, /dev
// or in memory below /run left out.
std::vector<std::string> ListDrives();

// The root of the drive holding `path`: the longest root that is `path` or one of its parents; empty
// when none is.
std::string DriveOf(const std::vector<std::string>& drives, const std::string& path);

// True when the directory exists and its entries can be read.
bool CanListDirectory(const std::string& directory);

// A drive's current directory: the process's current directory on its own drive, the root elsewhere,
// until SetDriveDirectory records another.
std::string DriveDirectory(const std::string& root);
void SetDriveDirectory(const std::string& root, const std::string& directory);

}  // namespace zud::gui
