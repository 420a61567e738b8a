#include "platform/gui/WindowCaption.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace zud::gui {

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

}  // namespace

void SetWindowCaption(QWidget* window, const QString& caption) {
  window->setWindowTitle(caption);
  ShowEmptyCaptionAsEmpty(window);
}

// On X11 the title Qt sets is the window's _NET_WM_NAME (WM_NAME stays empty already); other window
// systems keep Qt's title.
void ShowEmptyCaptionAsEmpty(QWidget* window) {
  if (!window->isWindow() || !window->windowTitle().isEmpty() || !window->testAttribute(Qt::WA_WState_Created)) return;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;  // not on an X server (the offscreen platform answers without one)
  const xcb_atom_t name = Atom(connection, "_NET_WM_NAME");
  const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
  if (name == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) return;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), name, utf8, 8, 0,
                      nullptr);
  xcb_flush(connection);
}

}  // namespace zud::gui
