// Window captions as the window system shows them. Qt shows the program's name in place of an empty
// caption; here a window whose caption is empty shows none.
#pragma once

#include <QString>

class QWidget;

namespace zud::gui {

void SetWindowCaption(QWidget* window, const QString& caption);

// Called once the window system's window exists (when the window is shown): Qt gives it its title then.
void ShowEmptyCaptionAsEmpty(QWidget* window);

}  // namespace zud::gui
