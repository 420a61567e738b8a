#include "tests/support/AceRelease.h"

#include "tests/support/AceWriter.h"

namespace zud::test {

namespace {

std::string demoData() {
  std::string data;
  for (int i = 0; i < 2000; ++i) data += "line " + std::to_string(i) + " of the ACE demo data\r\n";
  return data;
}

const char kReadme[] = "Installed by the ACE demo release.\r\n";
const char kPatch[] = "The second archive's file.\r\n";

}  // namespace

void writeAceRelease(const std::filesystem::path& dir) {
  const std::string data = demoData();
  const std::size_t half = data.size() / 2;  // the entry runs on into the next volume
  const uint32_t crc = AceWriter::aceCrc(data);
  AceWriter(AceWriter::kMultiVolume, 0)
      .directory("docs")
      .file({.name = "docs\\readme.txt", .data = kReadme})
      .directory("docs\\empty")
      .directory("data")
      .file({.name = "data\\demo.dat", .data = std::string_view(data).substr(0, half), .origSize = data.size(),
             .crc = crc, .flags = AceWriter::kContinuedAfter})
      .save(dir / "release.ace");
  AceWriter(AceWriter::kMultiVolume, 1)
      .file({.name = "data\\demo.dat", .data = std::string_view(data).substr(half), .origSize = data.size(),
             .crc = crc, .flags = AceWriter::kContinuedBefore})
      .save(dir / "release.c00");
  AceWriter().file({.name = "patch.txt", .data = kPatch}).save(dir / "crack.ace");
}

std::map<std::string, std::string> aceReleaseFiles() {
  return {{"docs/readme.txt", kReadme}, {"data/demo.dat", demoData()}, {"patch.txt", kPatch}};
}

std::vector<std::string> aceReleaseEmptyDirectories() { return {"docs/empty"}; }

}  // namespace zud::test
