// Push buttons: a set of buttons with 3D frames and one modal loop that answers the number of
// the button pressed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

// Button; field order is fixed.
struct Button {
  std::string caption;                 // with its "&"
  std::optional<std::string> message;
  std::function<void()> action;
  bool enabled = true;
  bool escape = false;                 // the button Esc presses
  int row = 0;
  int col = 0;                         // the frame starts one column to the right
  char hotKey = 0;
  int width = 0;
};
using ButtonSet = std::shared_ptr<std::vector<Button>>;

ButtonSet NEWBUTTON();
// A button's options, named at the call; what is not named keeps the default:
//   ADDBUTTON(set, 11, 57, 12, "&Voltar", {.message = "Fecha a janela", .escape = true})
struct ButtonOptions {
  std::optional<std::string_view> message;  // shown on the message line while focused
  bool escape = false;                      // the button Esc presses
  std::function<void()> action;             // omitted: NRET
  bool enabled = true;
};

// A caption without "&" gets one in front.
void ADDBUTTON(const ButtonSet& set, int row, int col, int width, std::string_view caption,
               const ButtonOptions& options = {});
// Draws every button normal. Colour set 1 dark buttons, 2 grey buttons.
void SHOWBUTTON(const ButtonSet& set, int colorSet = 1);
// Runs the loop until a button is pressed; answers its number (from 1). The set needs at least
// one enabled button.
int PROCBUTTON(const ButtonSet& set, std::optional<int> colorSet = std::nullopt,
               std::optional<int> first = std::nullopt);

}  // namespace toolkit
