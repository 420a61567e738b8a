#include "bench/zip/RarMode.h"

#include "engine/Zudunrar.h"

std::unique_ptr<zud::TUnBase> makeRarExtractor(const std::string& password) {
  auto rar = std::make_unique<zud::TUnRAR>(nullptr);
  if (!password.empty()) {
    rar->OnGetPassword = [password, offered = false](zud::rtl::TObject*, const std::string&, std::string& answer,
                                                     bool& tryAgain) mutable {
      answer = offered ? std::string() : password;
      tryAgain = !offered;
      offered = true;
    };
  }
  return rar;
}
