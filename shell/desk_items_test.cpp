// The about box and the CD panel, on the headless terminal.
#include <gtest/gtest.h>

#include <string>

#include "shell/about_box.h"
#include "shell/cd_player.h"
#include "terminal/keys.h"
#include "testing/screen_fixture.h"

namespace shell {
namespace {

using DeskItemsTest = testkit::ScreenTest;

TEST_F(DeskItemsTest, AboutBoxNamesTheProgramAndItsDataFolderAndClosesAtAKey) {
  std::string caption, rows;
  int windows = 0;
  term.checkpoint([&] {
    caption = term.windowCaption(term.topWindow());
    rows = term.row(5) + "|" + term.row(7) + "|" + term.row(8) + "|" + term.row(9) + "|" + term.row(19);
    windows = term.windowCount();
  });
  term.key('x');
  SOBRE();
  EXPECT_EQ(caption, "Controle de estoque 1.05");
  EXPECT_EQ(windows, 2);
  EXPECT_NE(rows.find("Telvar On-Line"), std::string::npos);
  EXPECT_NE(rows.find("estoque - Controle de estoque"), std::string::npos);
  EXPECT_NE(rows.find("Versão 1.05"), std::string::npos);
  EXPECT_NE(rows.find("Dados: /"), std::string::npos);
  EXPECT_NE(rows.find("/dados"), std::string::npos);
  EXPECT_NE(rows.find("- Programa especial para rede Quintara 01 -"), std::string::npos);
  EXPECT_EQ(term.windowCount(), 1);
}

// The box closes as the button goes down; the release is left to what the screen shows next.
TEST_F(DeskItemsTest, AboutBoxClosesAtAClickToo) {
  term.press(10, 10);
  SOBRE();
  EXPECT_EQ(term.windowCount(), 1);
}

TEST_F(DeskItemsTest, CdPanelButtonsChangeNothingAndOnlyVoltarLeaves) {
  std::string before, after;
  int windowsAfterEsc = 0;
  term.checkpoint([&] { before = term.row(10) + term.row(11); });
  for (int col : {9, 17, 25, 33, 41}) term.click(7, col);  // the five play buttons
  term.key(terminal::kEsc).checkpoint([&] {
    after = term.row(10) + term.row(11);
    windowsAfterEsc = term.windowCount();
  });
  term.key('v');
  CDPLAYER();
  EXPECT_NE(before.find("Faixa:          1"), std::string::npos);
  EXPECT_NE(before.find("Movaris CD-play"), std::string::npos);
  EXPECT_EQ(after, before);
  EXPECT_EQ(windowsAfterEsc, 2);
  EXPECT_EQ(term.windowCount(), 1);
}

// The panel's buttons are grey (colour set 2): dark text on light grey, the hot key white.
TEST_F(DeskItemsTest, CdPanelButtonsAreGrey) {
  std::uint8_t text = 0, hotKey = 0;
  term.checkpoint([&] {
    const int v = static_cast<int>(term.row(10).find("Voltar"));
    text = term.attrAt(10, v + 1);
    hotKey = term.attrAt(10, v);
  });
  term.key('v');
  CDPLAYER();
  EXPECT_EQ(text, term.attrOf("N/W"));
  EXPECT_EQ(hotKey, term.attrOf("W+/W"));
}

}  // namespace
}  // namespace shell
