#include "platform/gui/TransitionPanelWidget.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>

namespace zud::gui {

namespace {
int gStepDelay = 15;
}  // namespace

int TransitionPanelWidget::stepDelay() { return gStepDelay; }
void TransitionPanelWidget::setStepDelay(int milliseconds) { gStepDelay = milliseconds; }

TransitionPanelWidget::TransitionPanelWidget(QWidget* parent) : QWidget(parent) {}

// Borrowed windows go home before the panel goes (Qt would free them with it), so that their owners
// still find and free them.
TransitionPanelWidget::~TransitionPanelWidget() {
  for (const Borrowed* borrowed : {&current_, &arriving_})
    if (borrowed->window) {
      borrowed->window->hide();
      giveBack(*borrowed);
    }
}

bool TransitionPanelWidget::canShow(QWidget* window) const {
  return window != nullptr && window != current_.window && !running_;
}

// The panel and the windows above it remember which of their descendants had the keyboard focus; Qt
// does not clear that memory when the descendant moves out to become a window again, and the stale
// entry is followed when either of them is destroyed later. The focus goes before the window does.
void TransitionPanelWidget::giveBack(const Borrowed& borrowed) {
  if (QWidget* focused = borrowed.window->focusWidget()) focused->clearFocus();
  borrowed.window->setParent(borrowed.formerParent, borrowed.formerFlags);
}

void TransitionPanelWidget::serveMessages() {
  if (gStepDelay <= 0) {
    QCoreApplication::processEvents();
    return;
  }
  QEventLoop wait;
  QTimer::singleShot(gStepDelay, &wait, &QEventLoop::quit);
  wait.exec();
}

void TransitionPanelWidget::show(QWidget* window) {
  if (!canShow(window)) return;
  // The old picture is what the panel shows now, with whatever lies under it when it is empty.
  from_ = parentWidget() ? parentWidget()->grab(geometry()) : grab();
  running_ = true;
  QPointer<TransitionPanelWidget> self(this);
  QPointer<QWidget> incoming(window);

  arriving_ = {incoming, window->parentWidget(), window->windowFlags()};
  // Children cover the panel's own drawing: the frames show only with both windows hidden.
  if (current_.window) current_.window->hide();
  window->hide();
  window->setParent(this, Qt::Widget);
  window->setGeometry(rect());
  to_ = window->grab();

  const int steps = slideEffectSteps(effect_);
  for (int step = 1; step <= steps; ++step) {
    revealed_ = revealedRegion(effect_, size(), step, steps);
    repaint();
    if (observer_) observer_(step, steps);
    if (self) serveMessages();
    if (!self) return;     // the panel went while its transition ran
    if (!incoming) break;  // the window went
  }

  const Borrowed next = arriving_;
  arriving_ = {};
  revealed_ = QRegion();
  from_ = to_ = QPixmap();
  running_ = false;
  if (!incoming) {  // nothing new to show: the previous window stays
    if (current_.window) current_.window->show();
    update();
    return;
  }
  incoming->move(0, 0);
  incoming->show();
  if (current_.window) giveBack(current_);
  current_ = next;
  update();
}

void TransitionPanelWidget::paintEvent(QPaintEvent*) {
  if (!running_) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, from_);
  painter.setClipRegion(revealed_);
  painter.drawPixmap(0, 0, to_);
}

}  // namespace zud::gui
