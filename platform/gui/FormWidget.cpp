#include "platform/gui/FormWidget.h"

#include <QCloseEvent>

#include "platform/gui/Form.h"
#include "platform/gui/WindowCaption.h"

namespace zud::gui {

FormWidget::FormWidget(TForm& form) : form_(form), client_(new QWidget(this)) {
  setAutoFillBackground(true);
  client_->setAutoFillBackground(true);
}

void FormWidget::setBorderWidth(int pixels) {
  const QSize client = clientSize();
  borderWidth_ = std::max(0, pixels);
  setClientSize(client.width(), client.height());
}

QSize FormWidget::clientSize() const {
  return QSize(std::max(0, width() - 2 * borderWidth_), std::max(0, height() - 2 * borderWidth_));
}

void FormWidget::setClientSize(int width, int height) {
  resize(width + 2 * borderWidth_, height + 2 * borderWidth_);
  placeClient();
}

void FormWidget::placeClient() {
  client_->setGeometry(rect().adjusted(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_));
}

void FormWidget::resizeEvent(QResizeEvent*) { placeClient(); }

// The form decides what closing means; Qt's own close never happens.
void FormWidget::closeEvent(QCloseEvent* event) {
  event->ignore();
  form_.Close();
}

void FormWidget::showEvent(QShowEvent* event) {
  ShowEmptyCaptionAsEmpty(this);
  if (!event->spontaneous()) form_.Shown();
}

}  // namespace zud::gui
