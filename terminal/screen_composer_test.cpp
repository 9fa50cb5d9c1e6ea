#include "terminal/screen_composer.h"

#include <gtest/gtest.h>

#include "terminal/headless_terminal.h"

namespace terminal {
namespace {

class ScreenComposerTest : public ::testing::Test {
 protected:
  ScreenComposerTest() {
    t.setGridSize(25, 85);
    t.setBlink(false);
  }
  // The shown row as UTF-8, from column col, len cells.
  std::string shown(int row, int col, int len) {
    auto cells = composer.compose(t);
    std::u32string s;
    for (int c = col; c < col + len; ++c) s.push_back(cells[row * 85 + c].ch);
    std::string out;
    for (char32_t ch : s) {
      if (ch < 0x80) out.push_back(static_cast<char>(ch));
      else if (ch < 0x800) { out.push_back(static_cast<char>(0xC0 | (ch >> 6))); out.push_back(static_cast<char>(0x80 | (ch & 0x3F))); }
      else { out.push_back(static_cast<char>(0xE0 | (ch >> 12))); out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F))); out.push_back(static_cast<char>(0x80 | (ch & 0x3F))); }
    }
    return out;
  }
  ShownCell at(int row, int col) { return composer.compose(t)[row * 85 + col]; }

  HeadlessTerminal t;
  ScreenComposer composer;
};

TEST_F(ScreenComposerTest, ChildWindowsShowFramedWithTheirCaptionsAndTheTopOneDouble) {
  t.setColor("n/w*");
  t.openWindow("Lower", Rect{3, 10, 6, 30});
  t.openWindow("Top", Rect{5, 20, 8, 40});
  EXPECT_EQ(shown(2, 9, 23), "┌─────── Lower ───────┐");
  EXPECT_EQ(shown(4, 19, 23), "╔════════ Top ════════╗");  // over the lower window's cells
  EXPECT_EQ(shown(7, 9, 12), "└─────────║ ");  // the lower frame runs under the top window
  EXPECT_EQ(at(4, 29).attr, 0x0F);              // the top caption stands out
  EXPECT_EQ(at(2, 17).attr, 0xF0);
}

// Windows reaching row 22 or 23 (the note screens and their goods list) leave the message line
// and the bottom line to the desktop; a caption with no top side on screen goes to the title.
TEST_F(ScreenComposerTest, FramesNeverCoverTheLastTwoRowsAndCaptionsWithoutATopSideGoToTheTitle) {
  t.setMainCaption("Movaris");
  t.writeAt(23, 0, "F1-Alterar", 0xF0);
  t.writeAt(24, 0, "rodape", 0x3F);
  t.openWindow("Saida", Rect{0, 0, 22, 78});
  EXPECT_EQ(shown(23, 0, 10), "F1-Alterar");
  EXPECT_EQ(shown(22, 79, 1), "║");
  EXPECT_EQ(t.title(), "Movaris - Saida");
  t.openWindow("", Rect{10, 1, 23, 77});
  t.writeAt(23, 1, "CAFE", 0x4F);  // the list's search text, in the list's own cells
  EXPECT_EQ(shown(23, 0, 6), "FCAFE ");  // nor its side
  EXPECT_EQ(shown(24, 0, 10), "rodape    ");
  EXPECT_EQ(t.title(), "Movaris - Saida");
  t.closeTopWindow();
  t.closeTopWindow();
  EXPECT_EQ(t.title(), "Movaris");
  t.openWindow("Movimentos", Rect{5, 5, 10, 30});
  EXPECT_EQ(shown(4, 4, 28), "╔═══════ Movimentos ═══════╗");
  EXPECT_EQ(t.title(), "Movaris");
}

// Before the desktop blinking is on, and a window opened in "w*/w*" has cells that hide their
// text: its frame and caption must still show.
TEST_F(ScreenComposerTest, FrameAndCaptionShowOverCellsThatHideTheirText) {
  t.setBlink(true);
  t.setColor("w*/w*");
  t.openWindow("Erro !!!", Rect{11, 2, 17, 77});
  const ShownCell corner = at(10, 1);
  EXPECT_EQ(corner.ch, U'╔');
  EXPECT_NE(corner.attr & 0x0F, corner.attr >> 4);
  EXPECT_EQ(shown(10, 35, 10), " Erro !!! ");
  EXPECT_NE(at(10, 36).attr & 0x0F, at(10, 36).attr >> 4);
}

TEST_F(ScreenComposerTest, CodesOneToFiveShowAsReversedKeyCaps) {
  t.writeAt(20, 4, " \x01 - Novo / \x05 - Movimento", 0xF0);
  EXPECT_EQ(shown(20, 4, 25), " 1 - Novo / 5 - Movimento");
  EXPECT_TRUE(at(20, 5).reverse);
  EXPECT_FALSE(at(20, 7).reverse);
  EXPECT_EQ(t.cellAt(20, 5).ch, 1);  // the stored byte stays the code
}

TEST_F(ScreenComposerTest, DecorationsInTextForm) {
  t.setColor("W+/W");
  t.clear();
  t.writeAt(5, 2, "texto", t.attr());
  t.drawImage(0, Rect{2, 0, 22, 85}, "/nonexistent/fundo1.jpg", Terminal::ImageFit::Stretched);
  t.setColor("n/w*");
  const int w = t.openWindow("", Rect{10, 10, 14, 40});
  t.writeAt(11, 12, "abc", 0xF0);
  t.drawFieldBox(w, 11, 12, 5);
  t.drawFieldBox(0, 3, 3, 2);
  t.drawRecessedBox(w, Rect{13, 12, 13, 14});
  t.drawRaisedBox(w, Rect{12, 20, 14, 30});

  EXPECT_EQ(shown(5, 0, 8), "░░░░░░░░");  // the picture's stand-in covers text left under it
  EXPECT_EQ(shown(12, 10, 2), "  ");      // and never shows through a window
  EXPECT_TRUE(at(11, 16).underline);
  EXPECT_FALSE(at(11, 17).underline);
  EXPECT_TRUE(at(3, 4).underline);
  EXPECT_TRUE(at(13, 12).reverse);
  EXPECT_FALSE(at(12, 12).reverse);
  EXPECT_EQ(shown(12, 20, 11), "┌─────────┐");
  EXPECT_EQ(shown(13, 20, 1), "│");

  // A repaint drops them all.
  t.repaintAll();
  t.keyPending();
  EXPECT_FALSE(at(11, 16).underline);
  EXPECT_EQ(shown(5, 0, 2), "  ");
}

}  // namespace
}  // namespace terminal
