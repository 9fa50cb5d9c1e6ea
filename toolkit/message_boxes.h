// Message boxes: the wait box (MSGBOX, closed by the caller with RSTENV), the notice box with
// one button (MSGBOX1) and the question box with two (MSGBOX2). Every box is centred by the
// number of lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cp850.h"
#include "toolkit/windows.h"

namespace toolkit {

// One text or a list of texts, one per line.
struct MessageText {
  std::vector<std::string> lines;
  MessageText() : lines{""} {}
  MessageText(const char* text) : lines{text} {}
  MessageText(std::string_view text) : lines{std::string(text)} {}
  MessageText(const std::string& text) : lines{text} {}
  MessageText(std::vector<std::string> list) : lines(std::move(list)) {}
};

namespace box_texts {
using namespace core::literals;
inline constexpr std::string_view kAttention = "Atenção!"_cp;
inline constexpr std::string_view kNo = "&Não"_cp;
}  // namespace box_texts

// Each box's options, named at the call; what is not named keeps the box's default:
//   MSGBOX2("Confirma o encerramento ?", {.title = "Saída"_cp, .escButton = 2})
// The colours are accepted and, as for every window, only the text colour shows.
struct WaitBoxOptions {
  std::string_view title = "Aguarde";
  std::string_view titleColor = "W+*/B";
  std::string_view boxColor = "B+*/W";
  std::string_view textColor = "N*/W";
};

struct NoticeBoxOptions {
  std::string_view title = box_texts::kAttention;
  std::string_view caption = "&OK";
  std::string_view titleColor = "W+*/R";
  std::string_view boxColor = "R+*/W";
  std::string_view textColor = "N*/W";
};

struct QuestionBoxOptions {
  std::string_view title = box_texts::kAttention;
  std::string_view caption1 = "&Sim";
  std::string_view caption2 = box_texts::kNo;
  int firstFocus = 1;  // above 2: the last button
  int escButton = 2;   // the button Esc presses
  std::string_view titleColor = "W+*/R";
  std::string_view boxColor = "R+*/W";
  std::string_view textColor = "N*/W";
};

// Opens the wait box, shows it on the terminal at once, and returns; the caller closes it with
// RSTENV.
EnvRecord MSGBOX(const MessageText& text = {}, const WaitBoxOptions& options = {});

// Shows the notice until its button is pressed (Esc presses it too).
void MSGBOX1(const MessageText& text = {}, const NoticeBoxOptions& options = {});

// Answers 1 or 2, the button pressed.
int MSGBOX2(const MessageText& text = {}, const QuestionBoxOptions& options = {});

}  // namespace toolkit
