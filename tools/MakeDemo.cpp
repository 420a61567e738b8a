// Makes a demo release: the skin archive Install.dat (its entries deflated and encrypted with the
// password list stored in the main window's design, the music a tune of our own), an NFO text, a release archive in two volumes and a second archive, RAR or
// ACE; the tree an installation of it leaves in its target (for the walk-through to compare); and the
// font file that lies beside the installer.
//
//   make-demo <forms directory> <font file> <rar|ace> <release directory> <expected tree>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gui/DesignText.h"
#include "tests/support/AceRelease.h"
#include "tests/support/RarRelease.h"
#include "tests/support/RawDeflate.h"
#include "tests/support/SkinArchive.h"
#include "tools/DemoFont.h"
#include "tools/DemoSkin.h"
#include "tools/DemoTune.h"

namespace fs = std::filesystem;
using namespace zud;

namespace {

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) throw std::runtime_error("cannot write " + path.string());
}

// The value of a property of one of a design's components.
const gui::DesignValue& designValue(const fs::path& design, const std::string& component, const std::string& property) {
  static std::vector<gui::DesignComponent> parsed;  // keeps the values alive
  parsed.push_back(gui::ParseDesign(readText(design)));
  for (const gui::DesignComponent& child : parsed.back().children) {
    if (child.name != component) continue;
    for (const gui::DesignProperty& p : child.properties)
      if (p.name == property) return p.value;
  }
  throw std::runtime_error(design.string() + ": no " + component + "." + property);
}

// The skin's entries are deflated, as a skin made by an archiver is.
std::pair<uint16_t, std::string> deflateEntry(const std::string& data) {
  const auto packed = test::rawDeflate(reinterpret_cast<const uint8_t*>(data.data()), data.size(), Z_BEST_COMPRESSION);
  return {8, std::string(packed.begin(), packed.end())};
}

uint32_t demoPixel(const std::string& entry, int x, int y) {
  for (const test::SkinPictureName& picture : test::skinPictures())
    if (entry == picture.entry) return demo::demoSkinPixel(entry, picture.width, picture.height, x, y);
  return 0;
}

std::string demoNfo() {
  std::string box = "\xC9";
  box.append(40, '\xCD');
  box += "\xBB\r\n\xBA        demo release of the installer   \xBA\r\n\xC8";
  box.append(40, '\xCD');
  box += "\xBC\r\n";
  return box +
         "\r\n"
         "  Choose a directory in the list on the left, or make a new folder, and press OK.\r\n"
         "  The release archive comes in two volumes, followed by a second archive.\r\n"
         "\r\n"
         "  \xDB\xDB\xB2\xB2\xB1\xB1\xB0\xB0 enjoy \xB0\xB0\xB1\xB1\xB2\xB2\xDB\xDB\r\n";
}

// The installed tree: every file with its contents and the directories that hold none.
void writeExpectedTree(const fs::path& tree, const std::map<std::string, std::string>& files,
                       const std::vector<std::string>& emptyDirectories) {
  fs::remove_all(tree);
  fs::create_directories(tree);
  for (const auto& [name, contents] : files) {
    fs::create_directories((tree / name).parent_path());
    writeBytes(tree / name, contents);
  }
  for (const std::string& name : emptyDirectories) fs::create_directories(tree / name);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string variant = argc == 6 ? argv[3] : "";
  if (variant != "rar" && variant != "ace") {
    std::fprintf(stderr, "usage: make-demo <forms directory> <font file> <rar|ace> <release directory> <expected tree>\n");
    return 2;
  }
  try {
    const fs::path forms = argv[1];
    const fs::path fontFile = argv[2];
    const fs::path release = argv[4];
    const fs::path expected = argv[5];
    setenv("QT_QPA_PLATFORM", "offscreen", 1);  // pictures and font are drawn without a display
    QGuiApplication qt(argc, argv);

    const auto& passwords = designValue(forms / "TForm1.design", "UnZIP1", "Passwords").items;
    if (passwords.empty()) throw std::runtime_error("the main window's design holds no skin password");
    fs::remove_all(release);
    fs::create_directories(release);
    test::Skin skin;
    skin.password = passwords.front();
    skin.pixel = demoPixel;
    skin.module = demo::makeDemoTune();
    skin.pack = deflateEntry;
    writeBytes(release / "Install.dat", test::makeSkinArchive(skin));
    writeBytes(release / "vlek-demo.nfo", demoNfo());
    if (variant == "rar") {
      test::writeRarRelease(release);
      writeExpectedTree(expected, test::rarReleaseFiles(), {});
    } else {
      test::writeAceRelease(release);
      writeExpectedTree(expected, test::aceReleaseFiles(), test::aceReleaseEmptyDirectories());
    }

    const auto font = demo::makeDemoFont(designValue(forms / "TForm4.design", "Memo1", "Font.Name").text);
    writeBytes(fontFile, std::string(font.begin(), font.end()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
