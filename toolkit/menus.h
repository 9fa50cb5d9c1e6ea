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

BarMenu NEWBARMENU();
// action omitted: NRET; column omitted: 1 for the first item, else previous column + width.
void ADDBARITEM(const BarMenu& bar, std::string_view caption,
                std::optional<std::string_view> message = std::nullopt, ItemAction action = {},
                std::optional<bool> enabled = std::nullopt, std::optional<int> row = std::nullopt,
                std::optional<int> column = std::nullopt);
// Runs the bar until Esc on it; answers 0. Chosen actions run inside.
int BARMENU(const BarMenu& bar, std::optional<int> row = std::nullopt, std::optional<int> first = std::nullopt,
            std::optional<MenuColors> colors = std::nullopt);

DownMenu NEWDOWNMENU();
// action omitted: NRET; width, row derive from the previous item; column 3.
void ADDDOWNITEM(const DownMenu& menu, std::string_view caption,
                 std::optional<std::string_view> message = std::nullopt, ItemAction action = {},
                 std::optional<int> width = std::nullopt, std::optional<bool> enabled = std::nullopt,
                 std::optional<int> row = std::nullopt, std::optional<int> column = std::nullopt);
void ADDDOWNSEP(const DownMenu& menu, std::optional<int> width = std::nullopt);
// Answers the previous enabled flag of item n (from 1); stores `enabled` when given.
bool SETDOWNITEM(const DownMenu& menu, int n, std::optional<bool> enabled = std::nullopt);
// Runs a pull-down (and its cascades) at (top, left). Answers -1 when left by Esc from the
// first level, Left or Right; a bar item's number when the mouse was pressed on it.
int DOWNMENU(const DownMenu& menu, std::optional<int> first = std::nullopt, std::optional<int> top = std::nullopt,
             std::optional<int> left = std::nullopt, std::optional<int> parentWidth = std::nullopt,
             std::optional<MenuColors> colors = std::nullopt, std::optional<int> barRow = std::nullopt,
             const BarMenu& bar = nullptr);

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
