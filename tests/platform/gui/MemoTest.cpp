#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include "platform/gui/FontTable.h"
#include "platform/gui/Memo.h"
#include "platform/rtl/Exceptions.h"
#include "tests/platform/gui/GuiEnvironment.h"
#include "tests/platform/gui/TestForms.h"
#include "tests/support/FonWriter.h"
#include "tests/support/TempDir.h"

namespace zud::test {
namespace {

class Memo : public GuiTest {
 protected:
  Memo() : owner(nullptr), memo(new gui::TMemo(&owner)) {}
  rtl::TComponent owner;
  gui::TMemo* memo;
};

QString Shown(gui::TMemo* memo) { return static_cast<QPlainTextEdit*>(memo->Widget())->toPlainText(); }

TEST_F(Memo, LinesShowAtOnceAndOemBytesAsTheirCharacters) {
  memo->Lines()->Add("caf\x82");
  memo->Lines()->Add("second");
  EXPECT_EQ(Shown(memo), QString("caf\x82\nsecond"));  // not OEM yet: the bytes are text as they are
  memo->Font.SetCharset(gui::OEM_CHARSET);
  EXPECT_EQ(Shown(memo), QString::fromUtf8("caf\u00e9\nsecond"));
  memo->Lines()->Put(1, "\xDB");
  memo->Lines()->Insert(0, "top");
  EXPECT_EQ(Shown(memo), QString::fromUtf8("top\ncaf\u00e9\n\u2588"));
  memo->Lines()->Delete(1);
  EXPECT_EQ(Shown(memo), QString::fromUtf8("top\n\u2588"));
  memo->Lines()->SetText("one\r\ntwo");
  EXPECT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(Shown(memo), QString("one\ntwo"));
  EXPECT_THROW(memo->Lines()->Get(2), rtl::EListError);
  memo->Lines()->Clear();
  EXPECT_EQ(Shown(memo), QString());
}

// Each glyph of the test face spells its byte in row 2 and the inverted byte in row 5.
uint16_t GlyphRow(uint8_t character, int row) {
  return static_cast<uint16_t>(row == 2 ? character << 8 : row == 5 ? static_cast<uint8_t>(~character) << 8 : 0);
}

TEST_F(Memo, OemTextIsDrawnWithTheGlyphsOfTheFontFile) {
  TempDir dir;
  FonFace face;
  face.family = "Zud Memo Face";
  face.rowBits = GlyphRow;
  const std::vector<uint8_t> fon = makeFon({face});
  const std::string path = dir.write("memo.fon", std::string(fon.begin(), fon.end()));
  ASSERT_EQ(gui::AddFontResource(path), 1);

  memo->SetParentWidget(nullptr);
  memo->SetBounds(0, 0, 200, 60);
  memo->SetColor(gui::clWhite);
  memo->SetBorderStyle(gui::bsNoBorder);
  memo->Font.SetName(face.family);
  memo->Font.SetHeight(-12);
  memo->Font.SetCharset(gui::OEM_CHARSET);
  memo->Font.SetColor(gui::clBlack);
  const std::string oem = "\xC9\xB1\xDB\x41";
  memo->Lines()->Add(oem);
  const QImage pixels = Pixels(memo->Widget());

  // Wherever the line starts, every glyph must show its own two rows there.
  auto matchesAt = [&](int left, int top) {
    for (size_t i = 0; i < oem.size(); ++i)
      for (int row : {2, 5})
        for (int column = 0; column < 8; ++column) {
          const bool ink = GlyphRow(static_cast<uint8_t>(oem[i]), row) & (0x8000 >> column);
          const bool black = pixels.pixel(left + static_cast<int>(i) * 8 + column, top + row) == qRgb(0, 0, 0);
          if (ink != black) return false;
        }
    return true;
  };
  bool found = false;
  for (int top = 0; top < 20 && !found; ++top)
    for (int left = 0; left < 20 && !found; ++left) found = matchesAt(left, top);
  EXPECT_TRUE(found);
  EXPECT_TRUE(gui::RemoveFontResource(path));
}

// A memo as the NFO viewer's design makes it: read-only, no tab stop. A click gives it the focus; the
// keys then scroll it.
TEST_F(Memo, AReadOnlyTextClickedIntoScrollsFromTheKeyboard) {
  RegisterLoadingProbe();
  TAllControlsForm* form = nullptr;
  app->CreateForm(form);
  gui::TMemo* viewer = form->TextMemo;
  for (int i = 0; i < 200; ++i) viewer->Lines()->Add("line " + std::to_string(i));
  form->Show();
  auto* text = static_cast<QPlainTextEdit*>(viewer->Widget());
  form->Widget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
  EXPECT_FALSE(text->hasFocus());
  QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_TRUE(text->hasFocus());

  QScrollBar* bar = text->verticalScrollBar();
  const int end = bar->maximum();
  const int page = bar->pageStep();
  ASSERT_GT(end, 2 * page);
  bar->setValue(0);
  struct Press {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int position;  // of the scroll bar afterwards
  };
  const Press presses[] = {
      {Qt::Key_PageDown, {}, page},         {Qt::Key_Down, {}, page + 1},
      {Qt::Key_Up, {}, page},               {Qt::Key_PageUp, {}, 0},
      {Qt::Key_End, {}, end},               {Qt::Key_Home, {}, 0},
      {Qt::Key_End, Qt::ControlModifier, end}, {Qt::Key_Home, Qt::ControlModifier, 0},
  };
  for (const Press& press : presses) {
    QTest::keyClick(text, press.key, press.modifiers);
    EXPECT_EQ(bar->value(), press.position) << "key " << press.key << " modifiers " << press.modifiers;
  }
}

}  // namespace
}  // namespace zud::test
