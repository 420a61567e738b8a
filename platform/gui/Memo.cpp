#include "platform/gui/Memo.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "platform/gui/DesignValues.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"

namespace zud::gui {

namespace {

class MemoWidget : public QPlainTextEdit {
 public:
  explicit MemoWidget(const TMemo& memo) : memo_(memo) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !memo_.WantReturns()) {
      event->ignore();  // the window gets Enter instead
      return;
    }
    // A read-only text scrolls from the keyboard (lines, pages, its two ends); the text view knows all
    // but the ends with Ctrl held.
    const bool toAnEnd = event->key() == Qt::Key_Home || event->key() == Qt::Key_End;
    if (isReadOnly() && toAnEnd && event->modifiers() == Qt::ControlModifier) {
      verticalScrollBar()->triggerAction(event->key() == Qt::Key_Home ? QAbstractSlider::SliderToMinimum
                                                                      : QAbstractSlider::SliderToMaximum);
      return;
    }
    QPlainTextEdit::keyPressEvent(event);
  }

 private:
  const TMemo& memo_;
};

}  // namespace

void TMemoLines::Check(int index) const {
  if (index < 0 || index >= Count()) rtl::RaiseListIndexError(index);
}

std::string TMemoLines::Get(int index) const {
  Check(index);
  return lines_[index];
}

void TMemoLines::Put(int index, const std::string& s) {
  Check(index);
  lines_[index] = s;
  memo_.ShowAll();
}

void TMemoLines::Insert(int index, const std::string& s) {
  if (index < 0 || index > Count()) rtl::RaiseListIndexError(index);
  lines_.insert(lines_.begin() + index, s);
  if (index == Count() - 1)
    memo_.ShowAppended(s);
  else
    memo_.ShowAll();
}

void TMemoLines::Delete(int index) {
  Check(index);
  lines_.erase(lines_.begin() + index);
  memo_.ShowAll();
}

void TMemoLines::Clear() {
  lines_.clear();
  memo_.ShowAll();
}

TMemo::TMemo(rtl::TComponent* owner) : TControl(owner), lines_(*this), text_(new MemoWidget(*this)) {
  color_ = clWindow;
  SetWidget(text_);
}

QString TMemo::Shown(const std::string& line) const {
  return QString::fromStdString(Font.Charset() == OEM_CHARSET ? rtl::OemToUtf8(line) : line);
}

void TMemo::ShowAll() {
  QStringList shown;
  for (int i = 0; i < lines_.Count(); ++i) shown << Shown(lines_.Get(i));
  text_->setPlainText(shown.join('\n'));
  shownCharset_ = Font.Charset();
}

void TMemo::ShowAppended(const std::string& line) {
  if (lines_.Count() == 1)
    text_->setPlainText(Shown(line));
  else
    text_->appendPlainText(Shown(line));
}

void TMemo::ApplyLook() {
  TControl::ApplyLook();
  if (text_ && shownCharset_ != Font.Charset()) ShowAll();  // the same bytes read differently now
}

void TMemo::SetReadOnly(bool readOnly) { text_->setReadOnly(readOnly); }

void TMemo::SetWordWrap(bool wordWrap) {
  text_->setLineWrapMode(wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle scrollBars) {
  const bool vertical = scrollBars == ssVertical || scrollBars == ssBoth;
  const bool horizontal = scrollBars == ssHorizontal || scrollBars == ssBoth;
  text_->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  text_->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetBorderStyle(TBorderStyle style) {
  text_->setFrameShape(style == bsNoBorder ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TMemo::AssignProperty(const DesignProperty& p, const DesignBindings& published) {
  const std::string& n = p.name;
  if (n == "Lines") {
    lines_.Clear();
    for (const std::string& line : DesignLines(p)) lines_.Add(line);
  } else if (n == "ReadOnly")
    SetReadOnly(DesignBool(p));
  else if (n == "WantReturns")
    SetWantReturns(DesignBool(p));
  else if (n == "WordWrap")
    SetWordWrap(DesignBool(p));
  else if (n == "ScrollBars")
    SetScrollBars(DesignEnum<TScrollStyle>(
        p, {{"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical}, {"ssBoth", ssBoth}}));
  else if (n == "BorderStyle")
    SetBorderStyle(DesignEnum<TBorderStyle>(p, {{"bsNone", bsNoBorder}, {"bsSingle", bsSingleBorder}}));
  else
    TControl::AssignProperty(p, published);
}

}  // namespace zud::gui
