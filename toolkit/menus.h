// Menu bar and pull-down menus. Menus are built once and kept; a pull-down is shared by the
// items that open it. Item rows, columns and widths are rewritten each time a menu opens.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace toolkit {

struct DownItem;
using DownMenu = std::shared_ptr<std::vector<DownItem>>;
using Action = std::function<void()>;
// What an item does: nothing (a separator), run a routine, or open a pull-down.
using ItemAction = std::variant<std::monostate, Action, DownMenu>;

// Bar item; field order is fixed.
struct BarItem {
  std::string caption;                 // with its "&"
  std::optional<std::string> message;
  ItemAction action;
  bool enabled = true;
  char hotKey = 0;                     // the character after the first "&"
  int row = 1;
  int col = 1;
  int width = 0;                       // caption length (with "&") + 1
};
using BarMenu = std::shared_ptr<std::vector<BarItem>>;

// Pull-down item; field order is fixed.
struct DownItem {
  std::string caption;                 // with its "&"; empty for a separator
  std::optional<std::string> message;
  ItemAction action;
  bool enabled = true;
  char hotKey = 0;                     // 0 for a separator
  int row = 3;
  int col = 3;
  bool ticked = false;
  bool separator = false;
  int width = 0;
};

// Ten colour strings: item text normal/disabled, focused/focused-disabled, hot key focused,
// normal, focused-disabled, normal-disabled, pull-down box, message line.
using MenuColors = std::array<std::string, 10>;
MenuColors MENUCOLORS();

// Each call's options, named at the call; what is not named keeps the default:
//   ADDDOWNITEM(menu, "&Backup", {.message = "Cria e restaura...", .action = routine})
//   DOWNMENU(menu, {.top = 5, .left = 45})
struct BarItemOptions {
  std::optional<std::string_view> message;  // shown on the message line while focused
  ItemAction action;                        // omitted: NRET
  bool enabled = true;
  int row = 1;
  std::optional<int> column;  // omitted: 1 for the first item, else previous column + width
};

struct BarMenuOptions {
  int row = 1;
  int first = 1;  // the item focused at the start
  MenuColors colors = MENUCOLORS();
};

struct DownItemOptions {
  std::optional<std::string_view> message;  // shown on the message line while focused
  ItemAction action;                        // omitted: NRET
  std::optional<int> width;  // omitted: the larger of the previous width and caption + 4
  bool enabled = true;
  std::optional<int> row;    // omitted: 3 for the first item, else the previous row + 1
  int column = 3;
};

struct DownMenuOptions {
  int first = 1;  // the item focused at the start
  int top = 3;
  int left = 3;
  int parentWidth = 0;
  MenuColors colors = MENUCOLORS();
  int barRow = -1;   // the bar's row when opened from a bar; -1 none
  BarMenu bar;       // the bar it was opened from, for the mouse; none when empty
};

enum class ItemState { Disabled, Enabled };

BarMenu NEWBARMENU();
void ADDBARITEM(const BarMenu& bar, std::string_view caption, const BarItemOptions& options = {});
// Runs the bar until Esc on it; answers 0. Chosen actions run inside.
int BARMENU(const BarMenu& bar, const BarMenuOptions& options = {});

DownMenu NEWDOWNMENU();
void ADDDOWNITEM(const DownMenu& menu, std::string_view caption, const DownItemOptions& options = {});
void ADDDOWNSEP(const DownMenu& menu, std::optional<int> width = std::nullopt);
// Answers the previous state of item n (from 1; Disabled when there is none); stores `state`
// when given.
ItemState SETDOWNITEM(const DownMenu& menu, int n, std::optional<ItemState> state = std::nullopt);
// Runs a pull-down (and its cascades). Answers -1 when left by Esc from the first level, Left
// or Right; a bar item's number when the mouse was pressed on it.
int DOWNMENU(const DownMenu& menu, const DownMenuOptions& options = {});

// The caption without its first "&".
std::string TEXTMENU(std::string_view caption);
// Writes the text centred over W columns on the message line (row H-2). Answers true.
bool DWNMSG(std::string_view text, std::optional<std::string_view> color = std::nullopt);

// Module-wide switches: each answers the current value and stores the argument when given.
bool SETBARMSG(std::optional<bool> on = std::nullopt);
bool SETMOVLEFT(std::optional<bool> on = std::nullopt);
bool SETMOVRIGH(std::optional<bool> on = std::nullopt);
bool SETMOVFLAG(std::optional<bool> on = std::nullopt);

}  // namespace toolkit
