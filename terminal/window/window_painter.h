// Paints the window model on pixels: the main window's cells in their margin, each child
// window above it in opening order with its raised border and its caption bar (the top
// window's in the active colour), every window's decorations over its own client area (3D
// boxes, sunken field boxes, pictures scaled to their cells), the cursor, and the terminal's
// own error box when one is up. What a window above covers is painted over afterwards, so a
// lower window's decoration never shows through.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "terminal/terminal.h"
#include "terminal/wallpaper.h"
#include "terminal/window/cell_font.h"
#include "terminal/window/pixels.h"
#include "terminal/window/window_layout.h"

namespace terminal {

namespace shade {
inline constexpr Rgb kFace{192, 192, 192};
inline constexpr Rgb kLight{255, 255, 255};
inline constexpr Rgb kShadow{128, 128, 128};
inline constexpr Rgb kDark{0, 0, 0};
inline constexpr Rgb kActiveCaption{0, 0, 128};
inline constexpr Rgb kInactiveCaption{128, 128, 128};
}  // namespace shade

struct PaintState {
  bool blinkShown = true;    // with blinking on, whether blinking cells show their text now
  std::string errorMessage;  // the terminal's own error box, code page 850; empty: none
};

// Bevels of `thickness` pixels inside r: raised (light upper and left edges, dark lower and
// right ones) or sunken.
enum class Bevel { Raised, Sunken };
void drawBevel(Pixels& p, const PixelRect& r, Bevel bevel, int thickness);

class WindowPainter {
 public:
  WindowPainter(const CellFont& cells, const CellFont& captions) : cells_(cells), captions_(captions) {}

  // The whole picture; or, given an area, only its pixels (what blinks, at each blink).
  void paint(const Terminal& t, const WindowLayout& l, Pixels& out, const PaintState& state,
             std::optional<PixelRect> area = std::nullopt);

 private:
  void paintFrame(const Terminal& t, int window, const WindowLayout& l, Pixels& out) const;
  void paintCells(const Terminal& t, int window, const WindowLayout& l, Pixels& out, const PaintState& s) const;
  // Whether blinking is on, and, when it is, whether blinking cells show their text now.
  struct Blink {
    bool on = false;
    bool shown = true;
  };
  void paintCell(Pixels& out, int x, int y, std::uint8_t ch, std::uint8_t attr, Blink blink) const;
  void paintDecoration(const Terminal& t, int window, const Decoration& d, const WindowLayout& l, Pixels& out);
  void paintPicture(const Terminal& t, int window, const Decoration& d, const WindowLayout& l, Pixels& out);
  void paintCursor(const Terminal& t, const WindowLayout& l, Pixels& out) const;
  void paintError(const std::string& message, const WindowLayout& l, Pixels& out) const;
  const std::optional<Pixels>& picture(const std::string& file, int width, int height);

  const CellFont& cells_;
  const CellFont& captions_;
  // Scaled pictures by file and size; nothing when the file cannot be read.
  std::map<std::tuple<std::string, int, int>, std::optional<Pixels>> pictures_;
};

// The picture stretched to width x height pixels, each the mean of the source pixels it covers.
Pixels scalePicture(const Image& image, int width, int height);

}  // namespace terminal
