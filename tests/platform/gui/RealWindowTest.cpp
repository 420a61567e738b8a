// Runs on a real X server only (CTest starts it under Xvfb); on the offscreen platform it is skipped.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

#include "tests/platform/gui/GuiEnvironment.h"
#include "tests/platform/gui/TestForms.h"

namespace zud::test {
namespace {

class RealWindow : public GuiTest {};

TEST_F(RealWindow, ScreenshotShowsTheWindow) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server (run by CTest under Xvfb)";
  TPlainForm* form = nullptr;
  app->CreateForm(form);
  form->SetBorderStyle(gui::bsNone);
  QWidget* window = form->Widget();
  window->move(100, 120);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->windowHandle()));
  QTest::qWait(200);  // let the server draw the window

  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  const QPoint centre = window->mapToGlobal(window->rect().center());
  EXPECT_EQ(screen.pixel(centre), qRgb(0, 0, 0x80));  // the window's clNavy
  const QPoint beside = window->mapToGlobal(QPoint(window->width() + 20, 0));
  EXPECT_NE(screen.pixel(beside), qRgb(0, 0, 0x80));
}

// The title the window system shows: the caption, and nothing (not the program's name) for an empty one.
TEST_F(RealWindow, TheWindowSystemShowsTheCaptionAndNothingForAnEmptyOne) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server (run by CTest under Xvfb)";
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr);
  xcb_connection_t* connection = x11->connection();
  auto shownTitle = [connection](QWidget* window) {
    const char name[] = "_NET_WM_NAME";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(window->winId()), atom->atom, XCB_ATOM_ANY, 0, 256),
        nullptr);
    std::string title(static_cast<const char*>(xcb_get_property_value(property)),
                      static_cast<size_t>(xcb_get_property_value_length(property)));
    std::free(property);
    std::free(atom);
    return title;
  };
  for (const std::string caption : {"", "VLEK.NFO"}) {
    TPlainForm* form = nullptr;
    app->CreateForm(form);
    form->SetCaption(caption);
    form->SetBorderStyle(gui::bsDialog);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()->windowHandle()));
    EXPECT_EQ(shownTitle(form->Widget()), caption);
    form->SetCaption(caption);  // set again while shown
    QTest::qWait(50);
    EXPECT_EQ(shownTitle(form->Widget()), caption);
  }
}

}  // namespace
}  // namespace zud::test
