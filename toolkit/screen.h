// Thin output wrappers over the terminal: the KT screen primitives, plus the colour and cursor
// helpers the application uses between them. Positions are whole-screen cells; text is code
// page 850.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"

namespace toolkit {

// Scrolls the region by `lines` (negative: down); lines omitted or 0 clears it to blanks in the
// current colour. Omitted corners default to the whole screen.
void KTSCROLL(std::optional<int> top = std::nullopt, std::optional<int> left = std::nullopt,
              std::optional<int> bottom = std::nullopt, std::optional<int> right = std::nullopt,
              std::optional<int> lines = std::nullopt);

// Sets the terminal's grid size; true when the terminal accepted it.
bool KTSETMODE(int rows, int columns);

// Cells of the region, two bytes per cell row by row: character, then attribute.
std::string KTSAVESCREEN(int top, int left, int bottom, int right);
void KTRESTSCREEN(int top, int left, int bottom, int right, std::string_view saved);

// New line, then one to five values separated by one blank; any other count writes nothing.
void KTQOUT(const std::vector<core::Value>& values);
// The values one after the other at the cursor, no new line, no separator.
void KTQQOUT(const std::vector<core::Value>& values);

// The value in its natural form at the cursor, in `color` (omitted: the current colour); the
// cursor ends after it. Shows the mouse pointer afterwards.
void KTDEVOUT(const core::Value& value, std::optional<std::string_view> color = std::nullopt);
// As KTDEVOUT, the value first formatted by the picture (core::transform).
void KTDEVOUTPI(const core::Value& value, std::string_view picture,
                std::optional<std::string_view> color = std::nullopt);

// Character box: frame "1" single line, "2" double line, or up to nine characters (corners and
// sides clockwise from the top-left, then the fill). Colour omitted: the current colour.
void KTDISPBOX(int top, int left, int bottom, int right, std::string_view frame,
               std::optional<std::string_view> color = std::nullopt);
void KTDISPBOX(int top, int left, int bottom, int right, int frame,
               std::optional<std::string_view> color = std::nullopt);

// Before DESKTOP, on the plain loading screen, shows what was written at once: the loading
// lines are written while the tables open and the start-up checks run, with no key read in
// between. On the desktop the terminal shows the screen when the program next waits for input,
// a whole screenful at a time. The output wrappers above call it after writing.
void showOnPlainScreen();

// Writes the text from the whole-screen cell (row, col) in a colour pair such as "N*/W", in
// whichever window covers each cell; the colour setting stays as it is, the cursor ends after it.
void writeIn(int row, int col, std::string_view text, std::string_view color);

// Colour setting: answers the previous setting; with an argument, makes it current.
std::string SETCOLOR(std::optional<std::string_view> setting = std::nullopt);
// Cursor position (whole-screen cell) and shape (0 hidden, 1 normal, 2 insert).
void SETPOS(int row, int col);
int ROW();
int COL();
// Answers the previous shape; with an argument, sets it.
int SETCURSOR(std::optional<int> shape = std::nullopt);

}  // namespace toolkit
