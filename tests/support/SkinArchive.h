// Skin archives as the installer reads them: the 23 pictures under their fixed names, install.ini and
// a tracker module in one ZIP archive, its entries stored (or packed by a packer the caller gives) and,
// with a password, encrypted with the traditional ZIP cipher.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zud::test {

struct SkinPictureName {
  const char* entry;
  int width;
  int height;
};

// The picture entries with the sizes of the places they are shown in.
const std::vector<SkinPictureName>& skinPictures();

// install.ini with every line the installer reads, each a "key=value" line.
std::vector<std::string> defaultSkinSettings();

struct Skin {
  std::string password;  // empty: the entries are not encrypted
  std::vector<std::string> settings = defaultSkinSettings();
  std::string settingsLineEnd = "\r\n";
  bool music = true;
  std::vector<uint8_t> module;  // the music entry's bytes; empty: the test module
  // Packs an entry's data: its ZIP method and packed bytes. Without a packer the entries are stored.
  std::function<std::pair<uint16_t, std::string>(const std::string& data)> pack;
  std::set<std::string> omitted;  // entry names left out
  // The colour 0xRRGGBB of pixel (x, y) of a picture.
  std::function<uint32_t(const std::string& entry, int x, int y)> pixel = [](const std::string&, int, int) {
    return 0x406080u;
  };
};

// The archive's bytes.
std::string makeSkinArchive(const Skin& skin);

// An entry's data (stored or packed) encrypted with the traditional cipher: the 12-byte header and the
// data; the header's last byte checks the password against the CRC's high byte.
std::string encryptStored(const std::string& plain, uint32_t crc, const std::string& password);

}  // namespace zud::test
