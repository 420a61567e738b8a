// The ".md5" lists beside the fixture archives, and the MD5 of an extracted file to hold them against.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace zud::test {

// name -> MD5 from the fixture's "<archive>.md5" list (names with '/').
std::map<std::string, std::string> md5List(const std::string& archive);
// The MD5 of `file` in hexadecimal ("" when it cannot be read).
std::string md5Of(const std::filesystem::path& file);

}  // namespace zud::test
