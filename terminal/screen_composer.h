// What a text terminal shows for the window model: the composed cells, each child window's
// frame in the cells around its client area (never on the grid's last two rows, the desktop's
// message line and bottom line), and the decorations in text form (field boxes underlined, a
// pressed one-row frame reversed, larger frames as lines over blank cells, pictures as
// coloured half blocks or a shaded pattern when the file is missing, over every cell of their
// window they cover: text a screen left on the wallpaper does not show).
//
// Captions: one rule for every child window. The caption sits centred in the top side of the
// frame; a window whose top side is off the screen (its client area starts on row 0) has its
// caption shown in the terminal's title, after the main window's caption (title()).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "terminal/terminal.h"

namespace terminal {

struct ShownCell {
  char32_t ch = U' ';
  std::uint8_t attr = 0x07;
  bool underline = false;
  bool reverse = false;
  friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

class ScreenComposer {
 public:
  // colors: how many colours pictures may use (16, or 8 on a poorer terminal).
  explicit ScreenComposer(int colors = 16) : colors_(colors) {}

  // rows() x cols() cells, row by row.
  std::vector<ShownCell> compose(const Terminal& t);

  // The terminal's title: the main window's caption, then " - " and the caption of the
  // topmost window that cannot show it in its frame, when there is one.
  static std::string title(const Terminal& t);

 private:
  struct Layers;
  void drawFrame(const Terminal& t, int window, Layers& l) const;
  static bool captionInFrame(const Terminal& t, int window);
  void drawCaption(const Terminal& t, int window, const Rect& frame, Layers& l) const;
  void drawDecoration(int window, const Decoration& d, Layers& l);
  void drawBoxLines(const Rect& r, int window, Layers& l) const;
  const std::vector<std::uint8_t>* picture(const Decoration& d);

  int colors_;
  // Decoded pictures by file and cell size; an empty vector when the file cannot be read.
  std::map<std::tuple<std::string, int, int>, std::vector<std::uint8_t>> pictures_;
};

}  // namespace terminal
