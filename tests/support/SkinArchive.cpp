#include "tests/support/SkinArchive.h"

#include "engine/Zudcrypt.h"
#include "platform/rtl/Crc32.h"
#include "tests/support/JpegMaker.h"
#include "tests/support/ModWriter.h"
#include "tests/support/ZipBuilder.h"

#include <tuple>

namespace zud::test {

const std::vector<SkinPictureName>& skinPictures() {
  static const std::vector<SkinPictureName> names = {
      {"Background.jpg", 400, 400},     {"Logo.jpg", 400, 100},
      {"InstallUp.jpg", 75, 27},        {"InstallDown.jpg", 75, 27},
      {"NfoUp.jpg", 75, 27},            {"NfoDown.jpg", 75, 27},
      {"MusicUp.jpg", 75, 27},          {"MusicDown.jpg", 75, 27},
      {"QuitUp.jpg", 75, 27},           {"QuitDown.jpg", 75, 27},
      {"DirListOKUp.jpg", 100, 28},     {"DirListOKDown.jpg", 100, 28},
      {"NewDirUp.jpg", 100, 28},        {"NewDirDown.jpg", 100, 28},
      {"DirListCancelUp.jpg", 100, 28}, {"DirListCancelDown.jpg", 100, 28},
      {"NewDir.jpg", 100, 28},          {"GetDirOKUp.jpg", 100, 28},
      {"GetDirOKDown.jpg", 100, 28},    {"GetDirCancelUp.jpg", 100, 28},
      {"GetDirCancelDown.jpg", 100, 28}, {"DirTexture.jpg", 320, 240},
      {"Progress.jpg", 320, 240},
  };
  return names;
}

std::vector<std::string> defaultSkinSettings() {
  return {
      "[Skin]",
      "FileNameColor=$00FFFFFF",      "ArchiveNameColor=$00C0C0C0", "FileGaugeBack=$00000000",
      "FileGaugeFont=$00FFFFFF",      "FileGaugeSegments=$00008000", "VolumeGaugeBack=$00000000",
      "VolumeGaugeFont=$00FFFFFF",    "VolumeGaugeSegments=$00800000", "DirBack=$00303030",
      "DirFont=$00E0E0E0",            "FirstEffect=8",                "Effect=3",
  };
}

std::string encryptStored(const std::string& plain, uint32_t crc, const std::string& password) {
  std::string header = "demoheader!";
  header += static_cast<char>(crc >> 24);
  seed_keys(password);
  std::string out;
  for (const char c : header + plain) out += static_cast<char>(zencode(static_cast<uint8_t>(c)));
  return out;
}

namespace {

void addEntry(ZipBuilder& zip, const std::string& name, const std::string& data, const Skin& skin) {
  ZipEntry entry;
  entry.name = name;
  entry.crc = rtl::crc32(data.data(), data.size());
  entry.usize = static_cast<uint32_t>(data.size());
  std::tie(entry.method, entry.data) = skin.pack ? skin.pack(data) : std::pair<uint16_t, std::string>{0, data};
  if (!skin.password.empty()) {
    entry.flags = 0x0001;
    entry.data = encryptStored(entry.data, entry.crc, skin.password);
  }
  zip.add(entry);
}

std::string toString(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

std::string makeSkinArchive(const Skin& skin) {
  ZipBuilder zip;
  for (const SkinPictureName& picture : skinPictures()) {
    if (skin.omitted.count(picture.entry)) continue;
    JpegPicture jpeg;
    jpeg.width = picture.width;
    jpeg.height = picture.height;
    jpeg.pixel = [&](int x, int y) { return skin.pixel(picture.entry, x, y); };
    addEntry(zip, picture.entry, toString(makeJpeg(jpeg)), skin);
  }
  if (!skin.omitted.count("install.ini")) {
    std::string ini;
    for (const std::string& line : skin.settings) ini += line + skin.settingsLineEnd;
    addEntry(zip, "install.ini", ini, skin);
  }
  if (skin.music) addEntry(zip, "music.mod", toString(skin.module.empty() ? makeMod() : skin.module), skin);
  return zip.build();
}

}  // namespace zud::test
