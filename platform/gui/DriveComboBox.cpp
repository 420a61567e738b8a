#include "platform/gui/DriveComboBox.h"

#include <QComboBox>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>

#include "platform/gui/DesignValues.h"
#include "platform/gui/DirectoryListBox.h"

namespace zud::gui {

namespace {

// Mounts come and go while the program runs: the list is read again each time it is opened.
class DriveBox : public QComboBox {
 public:
  explicit DriveBox(std::function<void()> beforeOpening) : beforeOpening_(std::move(beforeOpening)) {}

  void showPopup() override {
    beforeOpening_();
    QComboBox::showPopup();
  }

 private:
  std::function<void()> beforeOpening_;
};

}  // namespace

TDriveComboBox::TDriveComboBox(rtl::TComponent* owner)
    : TControl(owner), box_(new DriveBox([this] { ReadDrives(); })) {
  color_ = clWindow;
  std::error_code error;
  ShowDriveOf(std::filesystem::current_path(error).string());
  QObject::connect(box_, &QComboBox::activated, [this](int index) {
    if (index >= 0 && static_cast<size_t>(index) < drives_.size()) SelectDrive(drives_[index]);
  });
  SetWidget(box_);
}

void TDriveComboBox::ReadDrives() {
  drives_ = ListDrives();
  box_->clear();
  for (const std::string& root : drives_) box_->addItem(QString::fromStdString(root));
  ShowDrive(drive_);
}

void TDriveComboBox::ShowDrive(const std::string& root) {
  drive_ = root;
  const auto shown = std::find(drives_.begin(), drives_.end(), drive_);
  box_->setCurrentIndex(shown == drives_.end() ? -1 : static_cast<int>(shown - drives_.begin()));
}

void TDriveComboBox::ShowDriveOf(const std::string& directory) {
  ReadDrives();
  ShowDrive(DriveOf(drives_, directory));
}

void TDriveComboBox::SelectDrive(const std::string& root) {
  if (std::find(drives_.begin(), drives_.end(), root) == drives_.end()) return;
  ShowDrive(root);
  // The handler may link the list only now; the list follows afterwards, so even the first selection
  // moves it.
  RaiseEvent(OnChange, this);
  if (dirList_ && dirListWidget_) dirList_->SetDrive(drive_);
}

void TDriveComboBox::SetDirList(TDirectoryListBox* list) {
  dirList_ = list;
  dirListWidget_ = list ? list->Widget() : nullptr;
}

bool TDriveComboBox::ShowsDriveOf(const TDirectoryListBox* list) const {
  if (dirList_ && dirListWidget_) return dirList_ == list;
  return list->Owner() == Owner();
}

// The style draws a combo box's face as a shaded button whatever its palette says; drawn flat in the
// control's colours, the drive box looks like the list and the field beside it.
void TDriveComboBox::ApplyLook() {
  TControl::ApplyLook();
  box_->setStyleSheet(
      QString("QComboBox { background-color: %1; color: %2; border: 1px solid palette(mid); padding-left: 2px; }")
          .arg(toQColor(color_).name(), toQColor(Font.Color()).name()));
}

void TDriveComboBox::AssignProperty(const DesignProperty& p, const DesignBindings& published) {
  if (p.name == "OnChange")
    OnChange = DesignHandler<TNotifyEvent>(p, published);
  else
    TControl::AssignProperty(p, published);
}

}  // namespace zud::gui
