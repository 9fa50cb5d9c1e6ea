/*
 * Opens the panel window, draws its fixed texts and hands the button set to PROCBUTTON until the
 * answer is the way out. Other answers merely redraw the same track line.
 */
#include "shell/cd_player.h"

#include <string>

#include "core/call_trace.h"
#include "core/cp850.h"
#include "terminal/terminal.h"
#include "toolkit/buttons.h"
#include "toolkit/windows.h"

namespace shell {

namespace {

constexpr int kTrack = 1;  // the panel plays nothing, so the track never changes
// The answer for "Voltar", which is the sixth button added in panelButtons; a button inserted
// before it shifts this number, and the loop would then end at the wrong button.
constexpr int kBack = 6;

void showTrack() {
  auto& t = terminal::term();
  t.writeAt(10, 24, "Faixa: " + core::padLeft(std::to_string(kTrack), 10), t.attr());
}

toolkit::ButtonSet panelButtons() {
  const std::string play(1, char(16)), stop(1, char(254));
  toolkit::ButtonSet set = toolkit::NEWBUTTON();
  toolkit::ADDBUTTON(set, 7, 7, 8, play);
  toolkit::ADDBUTTON(set, 7, 15, 8, stop);
  toolkit::ADDBUTTON(set, 7, 23, 8, std::string(2, char(17)));
  toolkit::ADDBUTTON(set, 7, 31, 8, play + play);
  toolkit::ADDBUTTON(set, 7, 39, 8, stop + stop);
  toolkit::ADDBUTTON(set, 10, 7, 12, "Voltar");
  return set;
}

}  // namespace

void CDPLAYER() {
  ROUTINE("CDPLAYER");
  toolkit::EnvRecord env = toolkit::WIN(5, 6, 12, 48, {.title = "CD - player"});
  auto& t = terminal::term();
  t.writeAt(11, 30, "Movaris CD-play", t.attr());
  const toolkit::ButtonSet buttons = panelButtons();
  do {
    showTrack();
  } while (toolkit::PROCBUTTON(buttons, 2) != kBack);  // grey buttons
  // Pairs with the WIN call above: env must live until here for the window to be taken down.
  toolkit::RSTENV(env);
}

}  // namespace shell
