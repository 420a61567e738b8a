#include "engine/Zudmain.h"

#include <algorithm>

#include "engine/Zuddiskman.h"
#include "engine/Zudmain_FileAttr.h"
#include "engine/Zudmain_Timer.h"

namespace zud {

TzudMain::TzudMain(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {
  DiskManager = std::make_unique<TDiskManager>(nullptr);
  FileAttribute = std::make_unique<TzudFileAttr>();
  Timer = std::make_unique<TzudTimer>();
  FPasswords = std::make_unique<rtl::TStringList>();
}

TzudMain::~TzudMain() {
  FPasswords.reset();
  Timer.reset();
  DiskManager.reset();
  FileAttribute.reset();
}

// The value is ignored: the type always comes from the archive's contents.
void TzudMain::SetArcType(TArcType) { GetArcType(); }

void TzudMain::SetZipCmntBufSize(int32_t Value) {
  FZipCmntBufSize = std::clamp(Value, 2000, 32767);
}

void TzudMain::SetPasswords(const rtl::TStrings& Value) {
  FPasswords->Assign(Value);
}

}  // namespace zud
