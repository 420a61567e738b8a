#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>

#include "platform/gui/DesignLoader.h"
#include "platform/gui/FormWidget.h"
#include "platform/rtl/Exceptions.h"
#include "tests/platform/gui/GuiEnvironment.h"
#include "tests/platform/gui/TestForms.h"

namespace zud::test {
namespace {

class DesignLoader : public GuiTest {
 protected:
  DesignLoader() { RegisterLoadingProbe(); }
};

TEST_F(DesignLoader, BuildsAWindowWithEveryControlClass) {
  TAllControlsForm* form = nullptr;
  app->CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(app->MainForm(), form);
  EXPECT_EQ(form->calls, (std::vector<std::string>{"create", "show"}));

  // The window: client size inside a one-pixel border, caption, dialog frame, stay-on-top, shown.
  QWidget* window = form->Widget();
  EXPECT_EQ(form->ClientWidth(), 400);
  EXPECT_EQ(form->ClientHeight(), 300);
  EXPECT_EQ(window->size(), QSize(402, 302));
  EXPECT_EQ(form->Caption(), "All controls");
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(window->windowType(), Qt::Dialog);
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::black));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // poScreenCenter, within the frame the window system adds once the window is shown
  EXPECT_LE((window->frameGeometry().center() - screen.center()).manhattanLength(), 8);

  // Every component is the window's, in design order, and sits in its field.
  const char* names[] = {"Picture", "NameEdit", "TextMemo", "Drives", "Folders",
                         "Gauge",   "Label",    "Slide",    "Jpeg",   "Probe"};
  ASSERT_EQ(form->ComponentCount(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(form->Components(i)->Name, names[i]);
  ASSERT_TRUE(form->Picture && form->NameEdit && form->TextMemo && form->Drives && form->Folders && form->Gauge &&
              form->Label && form->Slide && form->Jpeg && form->Probe);

  EXPECT_EQ(form->Picture->Widget()->geometry(), QRect(0, 0, 100, 50));
  EXPECT_TRUE(form->Picture->Stretch());
  EXPECT_FALSE(form->Picture->Enabled());
  EXPECT_FALSE(form->Picture->Widget()->isVisible());
  EXPECT_EQ(form->Picture->Widget()->parentWidget(), form->ClientWidget());

  auto* field = static_cast<QLineEdit*>(form->NameEdit->Widget());
  EXPECT_EQ(form->NameEdit->Text(), "typed");
  EXPECT_EQ(field->palette().color(QPalette::Base), QColor(0, 0xFF, 0));
  EXPECT_EQ(field->palette().color(QPalette::Text), QColor(Qt::red));
  EXPECT_EQ(field->font().pixelSize(), 12);

  auto* memo = static_cast<QPlainTextEdit*>(form->TextMemo->Widget());
  ASSERT_EQ(form->TextMemo->Lines()->Count(), 2);
  EXPECT_EQ(form->TextMemo->Lines()->Get(0), "\xC9\xCD\xBB");                              // stored as OEM bytes ...
  EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("\u2554\u2550\u2557\n   plain line"));  // ... shown as CP437
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_FALSE(form->TextMemo->WantReturns());
  EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(memo->focusPolicy(), Qt::ClickFocus);  // no tab stop, but a click gives it the focus
  EXPECT_EQ(memo->frameShape(), QFrame::NoFrame);
  EXPECT_TRUE(memo->font().fixedPitch());
  EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(0xC0, 0xC0, 0xC0));

  EXPECT_EQ(form->Gauge->Percentage(), 30);
  EXPECT_EQ(form->Gauge->Widget()->geometry(), QRect(-1, 61, 323, 41));
  EXPECT_EQ(form->Slide->SlideEffect(), gui::efDripVertical);
  EXPECT_EQ(form->Slide->Widget()->geometry(), QRect(40, 110, 320, 240));

  // Focus order by TabOrder, not by creation: the directory list, the drive box, then the name field.
  std::vector<QWidget*> chain;
  const std::vector<QWidget*> ordered = {form->Folders->Widget(), form->Drives->Widget(), form->NameEdit->Widget()};
  for (QWidget* w = ordered[0]->nextInFocusChain(); w != ordered[0]; w = w->nextInFocusChain())
    if (std::find(ordered.begin(), ordered.end(), w) != ordered.end()) chain.push_back(w);
  EXPECT_EQ(chain, (std::vector<QWidget*>{ordered[1], ordered[2]}));

  EXPECT_EQ(form->Jpeg->Trace_Level, 0);
  EXPECT_TRUE(form->Jpeg->GrayScaleOutput);
  EXPECT_EQ(form->Jpeg->DCTMethod, gui::TDCTMethod::JDCT_FLOAT);

  EXPECT_EQ(form->Probe->value, 7);
  EXPECT_TRUE(form->Probe->loadingWhenSet);
  EXPECT_TRUE(form->Probe->loaded);
  EXPECT_TRUE(form->ComponentState().Empty());
}

TEST_F(DesignLoader, WindowsAreFreedLastFirstEachAfterItsOnDestroy) {
  TAllControlsForm* first = nullptr;
  TAllControlsForm* second = nullptr;
  app->CreateForm(first);
  app->CreateForm(second);
  EXPECT_EQ(app->MainForm(), first);
  std::vector<std::string> order;
  first->OnDestroy = [&](rtl::TObject*) {
    order.push_back("first, second gone: " + std::to_string(app->ComponentCount()));
  };
  second->OnDestroy = [&](rtl::TObject*) { order.push_back("second"); };
  app->DestroyForms();
  EXPECT_EQ(order, (std::vector<std::string>{"second", "first, second gone: 1"}));
  EXPECT_EQ(app->MainForm(), nullptr);
}

TEST_F(DesignLoader, BadDesignsRaiseReadErrorsNamingWhatIsWrong) {
  struct Case {
    const char* design;
    const char* message;
  };
  const Case cases[] = {
      {"W: TPlainForm {\n  Colour = clRed\n}", "line 2: Colour: no such property"},
      {"W: TPlainForm {\n  Color = clPink\n}", "Color: expected a colour"},
      {"W: TPlainForm {\n  BorderStyle = bsRound\n}", "BorderStyle: not one of this property's values"},
      {"W: TPlainForm {\n  BorderIcons = [biClose]\n}", "unknown set member biClose"},
      {"W: TPlainForm {\n  Visible = 1\n}", "Visible: not one of this property's values"},
      {"W: TPlainForm {\n  OnCreate = Missing\n}", "no handler Missing"},
      {"W: TPlainForm {\n  OnClose = FormCreate\n}", "no handler FormCreate of this event's type"},
      {"W: TPlainForm {\n  B: TButton {}\n}", "line 2: class TButton not found"},
      {"W: TPlainForm {\n  Button: TEdit {}\n}", "Button is not a TEdit field"},
      {"W: TPlainForm {\n  P: TLoadingProbe {\n    X: TImage {}\n  }\n}", "P cannot hold components"},
      {"W: TPlainForm {\n  B: TImage {}\n  B: TEdit {}\n}", "line 3: a component named B exists already"},
  };
  for (const Case& c : cases) {
    TPlainForm form(nullptr);
    try {
      gui::LoadDesign(form, c.design);
      ADD_FAILURE() << "accepted: " << c.design;
    } catch (const rtl::EReadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_TRUE(form.ComponentState().Empty()) << "still loading after " << c.design;
  }
  EXPECT_THROW(gui::FindDesign("TNoSuchForm"), rtl::EReadError);
}

}  // namespace
}  // namespace zud::test
