#include "tests/support/Md5List.h"

#include <array>
#include <cstdio>
#include <fstream>

#include "tests/support/Fixtures.h"

namespace zud::test {

std::map<std::string, std::string> md5List(const std::string& archive) {
  std::ifstream in(fixturePath(archive + ".md5"));
  std::map<std::string, std::string> sums;
  for (std::string line; std::getline(in, line);)
    if (line.size() > 34) sums[line.substr(34)] = line.substr(0, 32);
  return sums;
}

std::string md5Of(const std::filesystem::path& file) {
  if (!std::filesystem::is_regular_file(file)) return "";
  const std::string command = "md5sum '" + file.string() + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::array<char, 33> sum{};
  const std::size_t got = std::fread(sum.data(), 1, 32, pipe);
  pclose(pipe);
  return std::string(sum.data(), got);
}

}  // namespace zud::test
