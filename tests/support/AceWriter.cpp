#include "tests/support/AceWriter.h"

#include <fstream>

#include "platform/rtl/Crc32.h"

namespace zud::test {
namespace {

void put(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

uint32_t AceWriter::aceCrc(std::string_view data) {
  return rtl::crc32Update(0xFFFFFFFFu, data.data(), data.size());
}

AceWriter::AceWriter(uint16_t mainFlags, uint8_t volumeNumber, uint8_t host) {
  std::string body;
  put(body, 0, 1);  // main header
  put(body, mainFlags, 2);
  body += "**ACE**";
  put(body, 20, 1);  // version to extract
  put(body, 20, 1);  // version created
  put(body, host, 1);
  put(body, volumeNumber, 1);
  put(body, 0x5A2B6C3D, 4);
  body.append(8, '\0');
  block(body, {});
}

void AceWriter::block(const std::string& body, std::string_view dataArea) {
  put(bytes_, aceCrc(body) & 0xFFFF, 2);
  put(bytes_, body.size(), 2);
  bytes_ += body;
  bytes_.append(dataArea);
}

AceWriter& AceWriter::file(const Entry& entry) {
  const int sizeBytes = entry.header64 ? 8 : 4;
  std::string body;
  put(body, entry.header64 ? 3 : 1, 1);
  put(body, 0x0001 | entry.flags, 2);
  put(body, entry.data.size(), sizeBytes);
  put(body, entry.origSize == UINT64_MAX ? entry.data.size() : entry.origSize, sizeBytes);
  put(body, entry.fileTime, 4);
  put(body, entry.attributes, 4);
  put(body, entry.crc ? entry.crc : aceCrc(entry.data), 4);
  put(body, entry.method, 1);
  put(body, 0, 1);
  put(body, 0x000A, 2);
  put(body, 0, 2);
  put(body, entry.name.size(), 2);
  body += entry.name;
  block(body, entry.data);
  return *this;
}

AceWriter& AceWriter::directory(const std::string& name) {
  return file(Entry{.name = name, .data = {}, .crc = 0xFFFFFFFFu, .attributes = 0x10});
}

AceWriter& AceWriter::recovery(std::size_t dataSize) {
  std::string body;
  put(body, 2, 1);
  put(body, 0x0001, 2);
  put(body, dataSize, 4);
  body += "**ACE**";
  block(body, std::string(dataSize, '\x5A'));
  return *this;
}

AceWriter& AceWriter::raw(std::string_view bytes) {
  bytes_.append(bytes);
  return *this;
}

void AceWriter::save(const std::filesystem::path& path) const {
  std::ofstream(path, std::ios::binary).write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
}

}  // namespace zud::test
