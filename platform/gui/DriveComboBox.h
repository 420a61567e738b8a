// TDriveComboBox: the drives (mount points) to choose from, read again whenever the box opens, showing
// the drive of the directory list it is linked to (before any link, the list of its own window) and at
// creation the drive of the process's current directory. Every selection raises OnChange; a linked
// directory list then opens the selected drive's current directory.
#pragma once

#include <QPointer>
#include <string>
#include <vector>

#include "platform/gui/Control.h"
#include "platform/gui/Drives.h"
#include "platform/gui/Events.h"

class QComboBox;

namespace zud::gui {

class TDirectoryListBox;

class TDriveComboBox : public TControl {
 public:
  explicit TDriveComboBox(rtl::TComponent* owner);

  const std::string& Drive() const { return drive_; }
  const std::vector<std::string>& Drives() const { return drives_; }

  // Selects a drive as the user does: OnChange, then the linked list follows. Unknown roots are ignored.
  void SelectDrive(const std::string& root);

  // Links a directory list (null unlinks), which then follows every selection.
  void SetDirList(TDirectoryListBox* list);
  // True when the box shows the drive of `list`: the list it is linked to, or before any link a list
  // of its own window.
  bool ShowsDriveOf(const TDirectoryListBox* list) const;

  // Shows the drive holding `directory`, where a directory list has gone; raises nothing.
  void ShowDriveOf(const std::string& directory);
  // Reads the drives again, keeping the drive shown.
  void ReadDrives();

  TNotifyEvent OnChange;

  void AssignProperty(const DesignProperty& property, const DesignBindings& published) override;

 protected:
  void ApplyLook() override;

 private:
  void ShowDrive(const std::string& root);

  QComboBox* box_;
  std::vector<std::string> drives_;
  std::string drive_;
  TDirectoryListBox* dirList_ = nullptr;
  QPointer<QWidget> dirListWidget_;  // tells whether the linked list still exists
};

}  // namespace zud::gui
