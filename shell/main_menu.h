// The program's spine: MAIN runs from start to end. It makes the run-wide settings, shows the
// loading screen, opens the tables, binds the global keys, builds the desktop and the whole
// menu tree, and loops on the menu bar until the user confirms leaving. SAI and ALTC are the
// two exit routines the menu and the Alt-C key run.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "toolkit/menus.h"

namespace shell {

// The program's name: the desktop's title line and the title of its window from the start.
inline constexpr std::string_view kProgramTitle = "Movaris - Controle de estoque";

// The routines the menu items run, by the system's name ("SAIDAS", "DATABROWSE1", "BACKUP").
// An item whose routine is not part of the program yet runs NRET.
using Routines = std::map<std::string, toolkit::Action>;
Routines standardRoutines();

// The bar and the seven pull-downs, built once and kept for the whole run.
struct MenuTree {
  toolkit::BarMenu bar;
  toolkit::DownMenu cad, mov, util, config, fora, imp, dataconf;
};

// Builds the tree in the fixed order of the items. Every routine named by an item must be in
// `routines`.
MenuTree buildMenuTree(const Routines& routines);

// Module-wide state: the routines MAIN wires into the tree (tests replace entries to see which
// item ran) and the tree MAIN built.
struct ShellState {
  Routines routines = standardRoutines();
  MenuTree tree;
};
ShellState& shellState();
void resetShell();

// The loading phase on the plain screen: run-wide settings, the red title row, the loading
// messages, the tables opened and the global keys bound. MAIN runs it first.
void startUp();

// Never returns: the program ends inside the toolkit's exit or the error handler.
[[noreturn]] void MAIN();

// Asks "Deseja realmente sair do programa ?" and ends the program on "Sim".
void SAI();
// Alt-C: asks the toolkit's own exit question with its binding removed, so a second Alt-C
// inside the question does nothing; binds itself again when the user declines.
void ALTC();

}  // namespace shell
