#include "platform/gui/Control.h"

#include "platform/gui/DesignValues.h"

namespace zud::gui {

TControl::TControl(rtl::TComponent* owner) : rtl::TComponent(owner) {
  Font.OnChange = [this] { ApplyLook(); };
}

TControl::~TControl() { delete widget_; }

void TControl::SetWidget(QWidget* widget) {
  widget_ = widget;
  ApplyLook();
}

void TControl::SetParentWidget(QWidget* parent) {
  widget_->setParent(parent);
  widget_->setVisible(visible_);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  widget_->setGeometry(left, top, std::max(0, width), std::max(0, height));
}

void TControl::SetVisible(bool visible) {
  visible_ = visible;
  if (widget_->parentWidget()) widget_->setVisible(visible);
}

void TControl::SetColor(TColor color) {
  color_ = color;
  ApplyLook();
}

void TControl::ApplyLook() {
  if (!widget_) return;
  QPalette palette = widget_->palette();
  // Edit areas (fields, lists, combo boxes) draw with Base and Text, everything else with Window and
  // WindowText: a control's Color and font colour are both.
  palette.setColor(QPalette::Window, toQColor(color_));
  palette.setColor(QPalette::Base, toQColor(color_));
  palette.setColor(QPalette::WindowText, toQColor(Font.Color()));
  palette.setColor(QPalette::Text, toQColor(Font.Color()));
  widget_->setPalette(palette);
  widget_->setFont(Font.ToQFont());
}

void TControl::AssignProperty(const DesignProperty& p, const DesignBindings&) {
  const std::string& n = p.name;
  if (n == "Left")
    SetLeft(DesignInt(p));
  else if (n == "Top")
    SetTop(DesignInt(p));
  else if (n == "Width")
    SetBounds(Left(), Top(), DesignInt(p), Height());
  else if (n == "Height")
    SetBounds(Left(), Top(), Width(), DesignInt(p));
  else if (n == "Visible")
    SetVisible(DesignBool(p));
  else if (n == "Enabled")
    SetEnabled(DesignBool(p));
  else if (n == "Color")
    SetColor(DesignColor(p));
  else if (n == "Font.Name")
    Font.SetName(DesignString(p));
  else if (n == "Font.Height")
    Font.SetHeight(DesignInt(p));
  else if (n == "Font.Color")
    Font.SetColor(DesignColor(p));
  else if (n == "Font.Pitch")
    Font.SetPitch(
        DesignEnum<TFontPitch>(p, {{"fpDefault", fpDefault}, {"fpVariable", fpVariable}, {"fpFixed", fpFixed}}));
  else if (n == "Font.Charset")
    Font.SetCharset(static_cast<TFontCharset>(DesignChoice(
        p, {{"ANSI_CHARSET", ANSI_CHARSET}, {"DEFAULT_CHARSET", DEFAULT_CHARSET}, {"OEM_CHARSET", OEM_CHARSET}})));
  else if (n == "Font.Style")
    Font.SetStyle(static_cast<TFontStyles>(DesignFlags(
        p, {{"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}})));
  else if (n == "TabOrder")
    SetTabOrder(DesignInt(p));
  else if (n == "TabStop")  // without a tab stop a control still takes the focus when clicked
    widget_->setFocusPolicy(DesignBool(p) ? Qt::StrongFocus : Qt::ClickFocus);
  else if (n == "Ctl3D")
    DesignBool(p);  // the frames are drawn flat or sunken by each control's own style
  else if (n == "ShowHint")
    DesignBool(p);
  else if (n == "ImeMode")
    widget_->setAttribute(Qt::WA_InputMethodEnabled, DesignChoice(p, {{"imDisable", 0}, {"imDontCare", 1}}) != 0);
  else
    DesignError(p, "no such property");
}

}  // namespace zud::gui
