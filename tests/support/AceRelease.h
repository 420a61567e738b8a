// A release as the installer finds it beside Install.dat, in ACE: the release archive in two stored
// volumes (release.ace, release.c00) that record a directory tree with an empty directory, and the
// second archive crack.ace.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zud::test {

void writeAceRelease(const std::filesystem::path& dir);

// What an installation of that release leaves in the target: the files (path below the target,
// contents) and the directories that hold no file.
std::map<std::string, std::string> aceReleaseFiles();
std::vector<std::string> aceReleaseEmptyDirectories();

}  // namespace zud::test
