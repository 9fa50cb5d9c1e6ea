// Message boxes: the wait box (MSGBOX, closed by the caller with RSTENV), the notice box with
// one button (MSGBOX1) and the question box with two (MSGBOX2). Every box is centred by the
// number of lines; the row argument is accepted and ignored.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

EnvRecord MSGBOX(const MessageText& text = {}, std::optional<std::string_view> title = std::nullopt,
                 std::optional<int> row = std::nullopt, std::optional<std::string_view> titleColor = std::nullopt,
                 std::optional<std::string_view> boxColor = std::nullopt,
                 std::optional<std::string_view> textColor = std::nullopt);

void MSGBOX1(const MessageText& text = {}, std::optional<std::string_view> title = std::nullopt,
             std::optional<int> row = std::nullopt, std::optional<std::string_view> caption = std::nullopt,
             std::optional<std::string_view> titleColor = std::nullopt,
             std::optional<std::string_view> boxColor = std::nullopt,
             std::optional<std::string_view> textColor = std::nullopt);

// Answers 1 or 2, the button pressed. First focus above 2 means the last button.
int MSGBOX2(const MessageText& text = {}, std::optional<std::string_view> title = std::nullopt,
            std::optional<int> row = std::nullopt, std::optional<std::string_view> caption1 = std::nullopt,
            std::optional<std::string_view> caption2 = std::nullopt, std::optional<int> firstFocus = std::nullopt,
            std::optional<int> escButton = std::nullopt, std::optional<std::string_view> titleColor = std::nullopt,
            std::optional<std::string_view> boxColor = std::nullopt,
            std::optional<std::string_view> textColor = std::nullopt);

}  // namespace toolkit
