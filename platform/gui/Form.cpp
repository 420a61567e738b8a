#include "platform/gui/Form.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <map>
#include <vector>

#include "platform/gui/Application.h"
#include "platform/gui/DesignLoader.h"
#include "platform/gui/DesignValues.h"
#include "platform/gui/FormWidget.h"
#include "platform/gui/WindowCaption.h"

namespace zud::gui {

TForm::TForm(rtl::TComponent* owner) : TControl(owner), window_(new FormWidget(*this)) {
  SetWidget(window_);
  TControl::SetVisible(false);  // a window appears only when asked to
  ApplyWindowFlags();
}

// The components go first, while the window that holds their widgets still exists.
TForm::~TForm() { DestroyComponents(); }

void TForm::Create(std::string_view design) {
  LoadDesign(*this, design);
  RaiseEvent(OnCreate, this);
  if (Visible()) Show();
}

void TForm::Destroying() {
  if (destroying_) return;
  destroying_ = true;
  RaiseEvent(OnDestroy, this);
}

QWidget* TForm::ClientWidget() const { return window_->client(); }

void TForm::Show() {
  TControl::SetVisible(true);
  QWidget* window = Widget();
  if (window->isWindow() && !placed_) {
    placed_ = true;
    if (position_ == poScreenCenter)
      if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(window->pos() + screen->geometry().center() - window->frameGeometry().center());
  }
  if (window->isWindow() && windowState_ == wsMaximized)
    window->showMaximized();
  else
    window->show();
}

void TForm::Hide() {
  TControl::SetVisible(false);
  Widget()->hide();
}

void TForm::SetVisible(bool visible) {
  if (ComponentState().Contains(rtl::TComponentStateFlag::csLoading)) {
    TControl::SetVisible(visible);  // noted only; CreateForm shows the window once it is built
    return;
  }
  visible ? Show() : Hide();
}

void TForm::Shown() { RaiseEvent(OnShow, this); }

void TForm::Close() {
  TCloseAction action = caHide;
  if (!RaiseEvent(OnClose, this, action) || action == caNone) return;
  if (Application && Application->MainForm() == this)
    Application->Terminate();
  else
    Hide();
}

std::string TForm::Caption() const { return Widget()->windowTitle().toStdString(); }
void TForm::SetCaption(const std::string& caption) { SetWindowCaption(Widget(), QString::fromStdString(caption)); }

void TForm::SetBorderStyle(TFormBorderStyle style) {
  borderStyle_ = style;
  ApplyWindowFlags();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  borderIcons_ = icons;
  ApplyWindowFlags();
}

void TForm::SetFormStyle(TFormStyle style) {
  formStyle_ = style;
  ApplyWindowFlags();
}

void TForm::SetBorderWidth(int pixels) { window_->setBorderWidth(pixels); }
void TForm::SetClientSize(int width, int height) { window_->setClientSize(width, height); }
int TForm::ClientWidth() const { return window_->clientSize().width(); }
int TForm::ClientHeight() const { return window_->clientSize().height(); }

// Only a top-level window has a frame; a window borrowed into a panel keeps its flags for its return.
void TForm::ApplyWindowFlags() {
  QWidget* window = Widget();
  if (!window->isWindow()) return;
  Qt::WindowFlags flags = borderStyle_ == bsDialog ? Qt::Dialog : Qt::Window;
  if (borderStyle_ == bsNone) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (borderIcons_ & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (borderStyle_ != bsDialog) {
      if (borderIcons_ & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
      if (borderIcons_ & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
    }
  }
  if (formStyle_ == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  const bool wasVisible = window->isVisible();
  window->setWindowFlags(flags);
  if (wasVisible) window->show();
}

void TForm::ApplyLook() {
  TControl::ApplyLook();
  if (window_) window_->client()->setPalette(Widget()->palette());
}

void TForm::Loaded() {
  TControl::Loaded();
  std::map<QWidget*, std::vector<TControl*>> byParent;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* control = dynamic_cast<TControl*>(Components(i)); control && control->TabOrder() >= 0)
      byParent[control->Widget()->parentWidget()].push_back(control);
  for (auto& [parent, controls] : byParent) {
    std::stable_sort(controls.begin(), controls.end(),
                     [](const TControl* x, const TControl* y) { return x->TabOrder() < y->TabOrder(); });
    for (size_t i = 1; i < controls.size(); ++i) QWidget::setTabOrder(controls[i - 1]->Widget(), controls[i]->Widget());
  }
}

void TForm::AssignProperty(const DesignProperty& p, const DesignBindings& published) {
  const std::string& n = p.name;
  if (n == "Caption")
    SetCaption(DesignString(p));
  else if (n == "ClientWidth")
    SetClientSize(DesignInt(p), ClientHeight());
  else if (n == "ClientHeight")
    SetClientSize(ClientWidth(), DesignInt(p));
  else if (n == "BorderStyle")
    SetBorderStyle(DesignEnum<TFormBorderStyle>(p, {{"bsNone", bsNone},
                                                    {"bsSingle", bsSingle},
                                                    {"bsSizeable", bsSizeable},
                                                    {"bsDialog", bsDialog},
                                                    {"bsToolWindow", bsToolWindow},
                                                    {"bsSizeToolWin", bsSizeToolWin}}));
  else if (n == "BorderIcons")
    SetBorderIcons(static_cast<TBorderIcons>(DesignFlags(
        p,
        {{"biSystemMenu", biSystemMenu}, {"biMinimize", biMinimize}, {"biMaximize", biMaximize}, {"biHelp", biHelp}})));
  else if (n == "BorderWidth")
    SetBorderWidth(DesignInt(p));
  else if (n == "Position")
    SetPosition(DesignEnum<TPosition>(
        p, {{"poDesigned", poDesigned}, {"poDefault", poDefault}, {"poScreenCenter", poScreenCenter}}));
  else if (n == "FormStyle")
    SetFormStyle(DesignEnum<TFormStyle>(p, {{"fsNormal", fsNormal}, {"fsStayOnTop", fsStayOnTop}}));
  else if (n == "WindowState")
    SetWindowState(DesignEnum<TWindowState>(
        p, {{"wsNormal", wsNormal}, {"wsMinimized", wsMinimized}, {"wsMaximized", wsMaximized}}));
  else if (n == "Scaled")
    DesignBool(p);  // windows are laid out in pixels, as designed
  else if (n == "OnCreate")
    OnCreate = DesignHandler<TNotifyEvent>(p, published);
  else if (n == "OnDestroy")
    OnDestroy = DesignHandler<TNotifyEvent>(p, published);
  else if (n == "OnShow")
    OnShow = DesignHandler<TNotifyEvent>(p, published);
  else if (n == "OnClose")
    OnClose = DesignHandler<TCloseEvent>(p, published);
  else
    TControl::AssignProperty(p, published);
}

}  // namespace zud::gui
