#include "bench/zip/AceMode.h"

#include "engine/Zudunace.h"

std::unique_ptr<zud::TUnBase> makeAceExtractor(const std::string& password) {
  auto ace = std::make_unique<zud::TUnACE>(nullptr);
  if (!password.empty()) {
    // A failed attempt empties the extractor's password, so the next question would repeat it: one try.
    ace->PasswordAttempts = 1;
    ace->OnGetPassword = [password](zud::rtl::TObject*, const std::string&, std::string& answer, bool&) {
      answer = password;
    };
  }
  return ace;
}
