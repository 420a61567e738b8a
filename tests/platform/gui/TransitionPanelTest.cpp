#include "platform/gui/TransitionPanel.h"

#include <QTest>

#include "tests/platform/gui/GuiEnvironment.h"
#include "tests/platform/gui/TestForms.h"

namespace zud::test {
namespace {

// A 320 x 240 panel in a window of its own, and two windows to slide in: A red, B green.
class TransitionPanel : public GuiTest {
 protected:
  TransitionPanel() : owner(nullptr) {
    host.resize(400, 300);
    FillBackground(host, Qt::blue);
    panel = new gui::TTransitionPanel(&owner);
    panel->SetParentWidget(&host);
    panel->SetBounds(40, 50, 320, 240);
    host.show();
    app->CreateForm(a);
    app->CreateForm(b);
    a->SetColor(gui::clRed);
    b->SetColor(gui::clLime);
    panel->Panel()->setStepObserver([this](int step, int steps) {
      ++stepsSeen;
      if (onStep) onStep(step, steps);
    });
  }

  rtl::TComponent owner;
  QWidget host;
  gui::TTransitionPanel* panel = nullptr;
  TPlainForm* a = nullptr;
  TPlainForm* b = nullptr;
  int stepsSeen = 0;
  std::function<void(int, int)> onStep;
};

TEST_F(TransitionPanel, ShowsOneWindowAtATimeAndGivesThePreviousOneBack) {
  panel->Show(nullptr);
  EXPECT_EQ(stepsSeen, 0);
  EXPECT_EQ(panel->Panel()->shownWindow(), nullptr);

  panel->Show(a);
  EXPECT_GT(stepsSeen, 0);
  EXPECT_EQ(a->BorderStyle(), gui::bsNone);
  EXPECT_EQ(a->Widget()->parentWidget(), panel->Widget());
  EXPECT_EQ(a->Widget()->geometry(), QRect(0, 0, 320, 240));
  EXPECT_TRUE(a->Widget()->isVisible());
  EXPECT_EQ(Pixels(&host).pixel(50, 60), qRgb(255, 0, 0));

  stepsSeen = 0;
  panel->Show(a);  // already shown
  EXPECT_EQ(stepsSeen, 0);

  // A Show during a transition is ignored; Show returns only when its transition is complete.
  onStep = [this](int, int) {
    EXPECT_TRUE(panel->Panel()->transitionRunning());
    panel->Show(a);
  };
  panel->Show(b);
  EXPECT_EQ(stepsSeen, gui::slideEffectSteps(panel->SlideEffect()));
  EXPECT_FALSE(panel->Panel()->transitionRunning());
  EXPECT_EQ(panel->Panel()->shownWindow(), b->Widget());
  EXPECT_FALSE(a->Widget()->isVisible());
  EXPECT_EQ(a->Widget()->parentWidget(), nullptr);  // back to being a window of its own
  EXPECT_TRUE(a->Widget()->isWindow());
  EXPECT_EQ(Pixels(&host).pixel(50, 60), qRgb(0, 255, 0));

  onStep = nullptr;
  panel->Show(a);  // a window that went back can come again
  EXPECT_EQ(a->Widget()->parentWidget(), panel->Widget());
  EXPECT_EQ(b->Widget()->parentWidget(), nullptr);
}

TEST_F(TransitionPanel, TheFirstWindowIsDrawnInOverWhatLiesUnderThePanel) {
  panel->SetSlideEffect(gui::efLeftRightDoppelInOut);
  QImage halfway;
  onStep = [&](int step, int steps) {
    if (step == steps / 2) halfway = Pixels(panel->Widget());
  };
  panel->Show(a);
  ASSERT_FALSE(halfway.isNull());
  EXPECT_EQ(halfway.pixel(10, 120), qRgb(255, 0, 0));
  EXPECT_EQ(halfway.pixel(100, 120), qRgb(0, 0, 255));  // the host's blue, not yet covered
}

TEST_F(TransitionPanel, EveryEffectDrawsItsHalfwayFrameAsItsNameSays) {
  struct Probe {
    int x, y;
    bool incoming;
  };
  struct Case {
    gui::TSlideEffect effect;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {gui::efVerticalInterlace, {{0, 10, true}, {0, 230, false}, {1, 230, true}, {1, 10, false}}},
      {gui::efHorizontalInterlace, {{10, 0, true}, {310, 0, false}, {310, 1, true}, {10, 1, false}}},
      {gui::efLeftRightDoppelInOut, {{10, 120, true}, {100, 120, false}, {170, 120, true}, {250, 120, false}}},
      {gui::efRightLeftDoppelInOut, {{100, 120, true}, {10, 120, false}, {250, 120, true}, {170, 120, false}}},
      {gui::efTopBottomDoppelInOut, {{160, 10, true}, {160, 80, false}, {160, 130, true}, {160, 200, false}}},
      {gui::efBottomTopDoppelInOut, {{160, 80, true}, {160, 10, false}, {160, 200, true}, {160, 130, false}}},
      {gui::efBitBlt, {{0, 0, true}, {319, 239, true}}},
      {gui::efDripVertical, {{4, 0, true}, {300, 0, true}, {4, 239, false}, {300, 239, false}}},
      {gui::efDripHorizontal, {{0, 4, true}, {0, 230, true}, {319, 4, false}, {319, 230, false}}},
  };
  for (const Case& c : cases) {
    panel->Show(a);
    panel->SetSlideEffect(c.effect);
    QImage halfway;
    onStep = [&](int step, int steps) {
      if (step == std::max(1, steps / 2)) halfway = Pixels(panel->Widget());
    };
    panel->Show(b);
    onStep = nullptr;
    ASSERT_FALSE(halfway.isNull()) << c.effect;
    for (const Probe& p : c.probes)
      EXPECT_EQ(halfway.pixel(p.x, p.y), p.incoming ? qRgb(0, 255, 0) : qRgb(255, 0, 0))
          << "effect " << c.effect << " at " << p.x << "," << p.y;
    EXPECT_EQ(Pixels(panel->Widget()).pixel(160, 120), qRgb(0, 255, 0));
  }
}

// The user clicks into a field of the window shown and types; the window then leaves the panel. The
// window and the panel can afterwards be freed in the order the shutdown frees them.
TEST_F(TransitionPanel, AWindowThatHadTheKeyboardFocusLeavesNothingOfItBehind) {
  RegisterLoadingProbe();
  TAllControlsForm* withField = nullptr;
  app->CreateForm(withField);
  panel->Show(withField);
  host.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  QWidget* field = withField->NameEdit->Widget();
  QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(field->hasFocus());
  withField->NameEdit->SetText("");
  QTest::keyClicks(field, "typed");
  EXPECT_EQ(withField->NameEdit->Text(), "typed");

  panel->Show(a);
  EXPECT_FALSE(field->hasFocus());
  EXPECT_EQ(host.focusWidget(), nullptr);
  delete withField;
  delete panel;
  EXPECT_EQ(host.focusWidget(), nullptr);
}

TEST_F(TransitionPanel, AWindowFreedDuringItsTransitionLeavesThePreviousOneShown) {
  panel->Show(a);
  onStep = [this](int, int) {
    TPlainForm* going = b;
    onStep = nullptr;
    delete going;
  };
  panel->Show(b);
  EXPECT_EQ(panel->Panel()->shownWindow(), a->Widget());
  EXPECT_TRUE(a->Widget()->isVisible());
  EXPECT_FALSE(panel->Panel()->transitionRunning());
}

}  // namespace
}  // namespace zud::test

namespace zud::test {
namespace {

TEST_F(TransitionPanel, APanelFreedDuringATransitionGivesBothWindowsBack) {
  panel->Show(a);
  onStep = [this](int, int) {
    gui::TTransitionPanel* going = panel;
    onStep = nullptr;
    delete going;
  };
  panel->Show(b);
  for (TPlainForm* form : {a, b}) {
    ASSERT_NE(form->Widget(), nullptr);
    EXPECT_TRUE(form->Widget()->isWindow());
    EXPECT_FALSE(form->Widget()->isVisible());
  }
}

}  // namespace
}  // namespace zud::test
