// TDirectoryListBox: the open directory with the directories above it up to the root, then the
// directories inside it that are not hidden; double-clicking (or Enter on) an entry opens it. At
// creation it opens the process's current directory.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/Control.h"
#include "platform/gui/Events.h"

class QListWidget;

namespace zud::gui {

class TDirectoryListBox : public TControl {
 public:
  explicit TDirectoryListBox(rtl::TComponent* owner);

  // The open directory: an absolute path without a trailing separator, except "/".
  const std::string& Directory() const { return directory_; }
  // Opens `directory` when it can be listed; otherwise the list stays where it is.
  void SetDirectory(const std::string& directory);

  // The root of the open directory's drive; SetDrive opens that drive's current directory.
  const std::string& Drive() const { return drive_; }
  void SetDrive(const std::string& root);

  void SetItemHeight(int pixels);

  // The directories shown, in list order (for the panels' callers and tests).
  std::vector<std::string> Entries() const;

  TNotifyEvent OnChange;

  void AssignProperty(const DesignProperty& property, const DesignBindings& published) override;

 private:
  void Fill();

  QListWidget* list_;
  std::string directory_;
  std::string drive_;
  int itemHeight_ = 16;
};

}  // namespace zud::gui
