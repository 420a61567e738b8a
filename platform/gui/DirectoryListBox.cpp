#include "platform/gui/DirectoryListBox.h"

#include <QApplication>
#include <QListWidget>
#include <QStyle>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/gui/DesignValues.h"
#include "platform/gui/DriveComboBox.h"
#include "platform/gui/Drives.h"

namespace zud::gui {

namespace fs = std::filesystem;

namespace {

constexpr int kIndent = 2;  // spaces per level of the path above the open directory

std::string Normalised(const std::string& directory) {
  std::error_code error;
  std::string path = fs::absolute(directory, error).lexically_normal().string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Hidden directories (names beginning with ".") are left out, as the system the program was made for
// leaves out its hidden ones.
std::vector<std::string> Subdirectories(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (!name.starts_with('.') && it->is_directory(error)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
  });
  return names;
}

}  // namespace

TDirectoryListBox::TDirectoryListBox(rtl::TComponent* owner) : TControl(owner), list_(new QListWidget) {
  color_ = clWindow;
  list_->setUniformItemSizes(true);
  QObject::connect(list_, &QListWidget::itemActivated,
                   [this](QListWidgetItem* item) { SetDirectory(item->data(Qt::UserRole).toString().toStdString()); });
  SetWidget(list_);
  std::error_code error;
  SetDirectory(fs::current_path(error).string());
}

void TDirectoryListBox::SetDirectory(const std::string& directory) {
  const std::string path = Normalised(directory);
  if (path.empty() || path == directory_ || !CanListDirectory(path)) return;
  directory_ = path;
  drive_ = DriveOf(ListDrives(), directory_);
  if (!drive_.empty()) SetDriveDirectory(drive_, directory_);
  Fill();
  // The drive box of the list's window never shows another drive than the one the list is on.
  if (Owner())
    for (int i = 0; i < Owner()->ComponentCount(); ++i)
      if (auto* box = dynamic_cast<TDriveComboBox*>(Owner()->Components(i)); box && box->ShowsDriveOf(this))
        box->ShowDriveOf(directory_);
  RaiseEvent(OnChange, this);
}

void TDirectoryListBox::SetDrive(const std::string& root) { SetDirectory(DriveDirectory(root)); }

void TDirectoryListBox::SetItemHeight(int pixels) {
  itemHeight_ = std::max(1, pixels);
  Fill();
}

std::vector<std::string> TDirectoryListBox::Entries() const {
  std::vector<std::string> entries;
  for (int i = 0; i < list_->count(); ++i)
    entries.push_back(list_->item(i)->data(Qt::UserRole).toString().toStdString());
  return entries;
}

void TDirectoryListBox::Fill() {
  list_->clear();
  const QStyle* style = QApplication::style();
  const QIcon opened = style->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style->standardIcon(QStyle::SP_DirClosedIcon);
  auto add = [&](const std::string& path, const std::string& shown, int level, const QIcon& icon) {
    auto* item = new QListWidgetItem(icon, QString(level * kIndent, ' ') + QString::fromStdString(shown), list_);
    item->setData(Qt::UserRole, QString::fromStdString(path));
    item->setSizeHint(QSize(0, itemHeight_));
    return item;
  };

  // The path from the root down to the open directory, one level per line: the way up always shows,
  // also across the mount points of drives.
  std::vector<std::string> chain{directory_};
  for (fs::path p(directory_); p.has_relative_path();) {
    p = p.parent_path();
    chain.insert(chain.begin(), p.string());
  }
  int level = 0;
  for (const std::string& path : chain) {
    const std::string shown = path == "/" ? path : fs::path(path).filename().string();
    QListWidgetItem* item = add(path, shown, level++, opened);
    if (path == directory_) list_->setCurrentItem(item);
  }
  for (const std::string& name : Subdirectories(directory_))
    add((fs::path(directory_) / name).string(), name, level, closed);
}

void TDirectoryListBox::AssignProperty(const DesignProperty& p, const DesignBindings& published) {
  if (p.name == "ItemHeight")
    SetItemHeight(DesignInt(p));
  else if (p.name == "OnChange")
    OnChange = DesignHandler<TNotifyEvent>(p, published);
  else
    TControl::AssignProperty(p, published);
}

}  // namespace zud::gui
