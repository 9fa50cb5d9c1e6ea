// kt_demo: the screen toolkit on a real terminal, to try by hand. A menu bar with pull-downs
// (one with a cascading sub-menu), message boxes and a row of push buttons; Alt-C and Esc on
// the bar ask to leave.
#include <cstdio>
#include <memory>
#include <string>

#include "core/cp850.h"
#include "terminal/curses_terminal.h"
#include "terminal/keys.h"
#include "toolkit/buttons.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

using namespace core::literals;
using namespace toolkit;

namespace {

void showAnswer() {
  const int answer = MSGBOX2("Gostou da demonstração ?"_cp);
  DWNMSG(answer == 1 ? "Resposta: Sim" : "Resposta: Não"_cp);
}

// MSGBOX given lines hands back the record of the screen beneath, and the box stays up during the
// NINKEY wait of at most two seconds, until RSTENV.
void waitBox() {
  const EnvRecord env = MSGBOX(std::vector<std::string>{"Trabalhando...", "(dois segundos)"});
  NINKEY(Wait::upTo(2.0));
  RSTENV(env);
}

void buttonRow() {
  const EnvRecord env = WIN(6, 10, 14, 70, {.title = "Botões"_cp});
  SETPOS(8, 14);
  KTDEVOUT("Escolha um botão (Tab, setas, letra ou mouse):"_cp, "N*/W");
  ButtonSet set = NEWBUTTON();
  // Buttons start 15 columns apart and the first three are 14 wide, which leaves a one-column gap;
  // the last covers columns 57 to 68, inside the window's right edge at 70.
  ADDBUTTON(set, 11, 12, 14, "&Primeiro", {.message = "O primeiro botão"_cp});
  ADDBUTTON(set, 11, 27, 14, "&Segundo", {.message = "O segundo botão (desabilitado)"_cp, .enabled = false});
  ADDBUTTON(set, 11, 42, 14, "&Terceiro", {.message = "O terceiro botão"_cp});
  ADDBUTTON(set, 11, 57, 12, "&Voltar", {.message = "Fecha a janela", .escape = true});
  const int pressed = PROCBUTTON(set, 1);
  RSTENV(env);
  DWNMSG(std::string("Botão pressionado: "_cp) + std::to_string(pressed));
}

// Builds the menus from the inside out: an item's action holds a shared pointer to its pull-down,
// so a pull-down has to exist before the item that opens it, and the returned bar keeps them all
// alive.
BarMenu buildMenus() {
  DownMenu sub = NEWDOWNMENU();
  ADDDOWNITEM(sub, "Item &1", {.message = "Primeiro item do sub-menu"});
  ADDDOWNITEM(sub, "Item &2", {.message = "Segundo item do sub-menu"});

  DownMenu boxes = NEWDOWNMENU();
  ADDDOWNITEM(boxes, "&Aviso",
              {.message = "Caixa com um botão", .action = Action([] { MSGBOX1("Isto é um aviso."_cp); })});
  ADDDOWNITEM(boxes, "&Pergunta", {.message = "Caixa com dois botões"_cp, .action = Action(showAnswer)});
  ADDDOWNITEM(boxes, "A&guarde", {.message = "Caixa de espera", .action = Action(waitBox)});
  ADDDOWNSEP(boxes);
  ADDDOWNITEM(boxes, "&Sub-menu", {.message = "Abre um sub-menu", .action = sub});
  ADDDOWNITEM(boxes, "&Desabilitado", {.message = "Item que não roda"_cp});
  // Separators count as items: "Aviso" is 1, the separator 4, "Sub-menu" 5 and "Desabilitado" 6.
  SETDOWNITEM(boxes, 6, ItemState::Disabled);

  DownMenu leave = NEWDOWNMENU();
  ADDDOWNITEM(leave, "Sai&r", {.message = "Abandona o programa", .action = Action([] {
                if (MSGBOX2("Deseja realmente sair do programa ?") == 1) QEXIT(ExitQuestion::AlreadyAnswered);
              })});

  BarMenu bar = NEWBARMENU();
  ADDBARITEM(bar, "&Caixas", {.message = "Caixas de mensagem e sub-menu", .action = boxes});
  ADDBARITEM(bar, "&Botões"_cp, {.message = "Uma fileira de botões"_cp, .action = Action(buttonRow)});
  ADDBARITEM(bar, "&Sair", {.message = "Sai da demonstração"_cp, .action = leave});
  return bar;
}

// The handler takes itself out while KTEXIT runs, so a second Alt-C during its question does not
// start another one; it goes back in if KTEXIT returns.
void askToLeave(const std::string&, int, const std::string&) {
  removeKeyHandler(terminal::kAltC);
  KTEXIT();
  setKeyHandler(terminal::kAltC, askToLeave);
}

}  // namespace

int main() {
  std::string why;
  const std::unique_ptr<terminal::CursesTerminal> text = terminal::CursesTerminal::open(why);
  if (!text) {
    std::fprintf(stderr, "kt_demo: %s\n", why.c_str());
    return 1;
  }
  terminal::CursesTerminal& screen = *text;
  // Has to come before the first toolkit call, since the toolkit draws and reads through the
  // terminal set here.
  terminal::setTerminal(&screen);
  DESKTOP({.title = "Demonstração do toolkit"_cp, .font = "Times News Roman"});
  SETCOLOR("n/w*");
  setKeyHandler(terminal::kAltC, askToLeave);
  const BarMenu bar = buildMenus();
  SETCURSOR(0);
  // BARMENU comes back when Esc is pressed on the bar itself; an answer other than 1 opens the bar
  // again.
  for (;;) {
    BARMENU(bar);
    if (screen.lastKey() == terminal::kEsc && MSGBOX2("Deseja realmente sair do programa ?") == 1)
      QEXIT(ExitQuestion::AlreadyAnswered);
  }
}
