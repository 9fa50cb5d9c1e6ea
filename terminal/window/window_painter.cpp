/*
 * Composes the picture from back to front, so that what is drawn later hides what lies below.
 * paint() lays down the background, then goes through the windows from the lowest up, and ends
 * with the cursor and the error box. An area given by the caller becomes the output's clip for the
 * length of one paint, and cells outside it are skipped early. Box decorations go through Clipped,
 * which adds a second limit, the client area of their window. Scaled pictures are kept between
 * paints, so a repaint at the same size does not read the file again.
 */
#include "terminal/window/window_painter.h"

#include <algorithm>

#include "core/cp850.h"

namespace terminal {

namespace {

// A field box is a sunken bevel this many pixels wide round the field's cells.
constexpr int kFieldBoxBevel = 2;

bool overlaps(const PixelRect& a, const PixelRect& b) {
  return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

PixelRect grow(const PixelRect& r, int by) {
  return PixelRect{r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

// Draws on out only inside clip: the decorations of a window stay on its client area.
struct Clipped {
  Pixels& out;
  PixelRect clip;
  void hline(int x0, int x1, int y, Rgb c) {
    for (int x = x0; x < x1; ++x)
      if (clip.contains(x, y)) out.set(x, y, pixelOf(c));
  }
  void vline(int x, int y0, int y1, Rgb c) {
    for (int y = y0; y < y1; ++y)
      if (clip.contains(x, y)) out.set(x, y, pixelOf(c));
  }
  // One ring of a bevel, `inset` pixels inside r.
  void ring(const PixelRect& r, int inset, Rgb upperLeft, Rgb lowerRight) {
    // x1 and y1 are the last pixels inside, not one past. The lower edge is drawn after the left
    // one and takes the lower left corner; the upper right corner keeps the upper left colour,
    // because the right edge starts one pixel down.
    const int x0 = r.x + inset, y0 = r.y + inset, x1 = r.right() - 1 - inset, y1 = r.bottom() - 1 - inset;
    if (x1 < x0 || y1 < y0) return;
    hline(x0, x1 + 1, y0, upperLeft);
    vline(x0, y0, y1 + 1, upperLeft);
    hline(x0, x1 + 1, y1, lowerRight);
    vline(x1, y0 + 1, y1 + 1, lowerRight);
  }
};

void bevel(Clipped& c, const PixelRect& r, Bevel kind, int thickness) {
  const bool raised = kind == Bevel::Raised;
  using namespace shade;
  // Only the first ring has the outer colours; further rings repeat the inner pair. Raised is
  // white and black outside, face and grey inside; sunken is grey and white outside, black and
  // face inside.
  for (int i = 0; i < thickness; ++i) {
    const bool outer = i == 0;
    const Rgb light = outer ? kLight : kFace;
    const Rgb dark = outer ? kDark : kShadow;
    if (raised) c.ring(r, i, light, dark);
    else c.ring(r, i, outer ? kShadow : kDark, outer ? kLight : kFace);
  }
}

}  // namespace

void drawBevel(Pixels& p, const PixelRect& r, Bevel kind, int thickness) {
  Clipped c{p, PixelRect{0, 0, p.width, p.height}};
  bevel(c, r, kind, thickness);
}

Pixels scalePicture(const Image& image, int width, int height) {
  Pixels out(width, height);
  for (int y = 0; y < height; ++y) {
    const int y0 = static_cast<int>(static_cast<long>(y) * image.height / height);
    // This output row covers the source rows from y0 up to, but not including, y1. When enlarging,
    // that range can come out empty, so it is held to at least one: from 4 source pixels to 8,
    // pixel 6 starts at 3 and would also end at 3, and the end becomes 4. This also keeps the
    // divisor n above zero.
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long>(y + 1) * image.height / height));
    for (int x = 0; x < width; ++x) {
      const int x0 = static_cast<int>(static_cast<long>(x) * image.width / width);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long>(x + 1) * image.width / width));
      long r = 0, g = 0, b = 0, n = 0;
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          const Rgb p = image.at(sx, sy);
          r += p.r;
          g += p.g;
          b += p.b;
          ++n;
        }
      out.set(x, y, pixelOf(Rgb{static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n),
                                static_cast<std::uint8_t>(b / n)}));
    }
  }
  return out;
}

void WindowPainter::paint(const Terminal& t, const WindowLayout& l, Pixels& out, const PaintState& state,
                          std::optional<PixelRect> area) {
  // A buffer of a new size has nothing painted on it yet, so painting only the area would leave
  // the rest without its picture.
  if (out.width != l.width() || out.height != l.height()) {
    out = Pixels(l.width(), l.height());
    area.reset();
  }
  if (area) out.setClip(*area);
  out.fill(PixelRect{0, 0, out.width, out.height}, pixelOf(shade::kFace));
  out.fill(l.area(), pixelOf(paletteColor(0)));  // room for cells the grid does not have: blank
  drawBevel(out, grow(l.area(), 2), Bevel::Sunken, 2);
  for (int w = 0; w <= t.topWindow(); ++w) {
    if (w > 0) paintFrame(t, w, l, out);
    paintCells(t, w, l, out, state);
    for (const Decoration& d : t.decorations(w)) paintDecoration(t, w, d, l, out);
  }
  paintCursor(t, l, out);
  if (!state.errorMessage.empty()) paintError(state.errorMessage, l, out);
  // The clip is kept in the caller's buffer, so it must not outlast this paint: the next one
  // without an area would still be confined to it.
  out.clearClip();
}

void WindowPainter::paintFrame(const Terminal& t, int window, const WindowLayout& l, Pixels& out) const {
  const Rect client = t.windowRect(window);
  const PixelRect frame = l.frame(client);
  // This fills the client area as well, so the window's cells must be painted after its frame.
  out.fill(frame, pixelOf(shade::kFace));
  drawBevel(out, frame, Bevel::Raised, 2);
  const PixelRect bar = l.captionBar(client);
  if (bar.height <= 0) return;  // a window on the first row: its caption is in the title
  const bool active = window == t.topWindow();
  out.fill(bar, pixelOf(active ? shade::kActiveCaption : shade::kInactiveCaption));
  const std::string caption = t.windowCaption(window);
  const int cw = captions_.cellWidth();
  // Two pixels stay free at either side, and a caption that is too long loses its end: a bar 279
  // pixels wide holds 39 characters of 7 pixels.
  const int fit = std::min(static_cast<int>(caption.size()), std::max(0, (bar.width - 4) / cw));
  int x = bar.x + (bar.width - fit * cw) / 2;
  const int y = bar.y + (bar.height - captions_.cellHeight() + 1) / 2;
  for (int i = 0; i < fit; ++i, x += cw)
    out.blend(captions_.glyph(static_cast<unsigned char>(caption[i])), x, y, active ? shade::kLight : shade::kFace);
}

void WindowPainter::paintCells(const Terminal& t, int window, const WindowLayout& l, Pixels& out,
                               const PaintState& s) const {
  const Rect r = t.windowRect(window);
  const bool blinking = t.blink();
  for (int row = std::max(r.top, 0); row <= std::min(r.bottom, l.rows - 1); ++row)
    for (int col = std::max(r.left, 0); col <= std::min(r.right, l.cols - 1); ++col) {
      const PixelRect p = l.cells(Rect{row, col, row, col});
      if (!overlaps(p, out.clip())) continue;
      const Cell c = t.windowCell(window, row, col);
      paintCell(out, p.x, p.y, c.ch, c.attr, {.on = blinking, .shown = s.blinkShown});
    }
}

void WindowPainter::paintCell(Pixels& out, int x, int y, std::uint8_t ch, std::uint8_t attr, Blink blink) const {
  // The upper four bits are the background, the lower four the text. 0x9F is colour 15 on 9 or,
  // with blinking on, blinking 15 on 1.
  int bg = attr >> 4;
  const bool blinks = blink.on && (bg & 8);
  if (blink.on) bg &= 7;  // with blinking on, the high bit blinks the text instead
  out.fill(PixelRect{x, y, cells_.cellWidth(), cells_.cellHeight()}, pixelOf(paletteColor(bg)));
  if (blinks && !blink.shown) return;
  out.blend(cells_.glyph(ch), x, y, paletteColor(attr & 15));
}

void WindowPainter::paintDecoration(const Terminal& t, int window, const Decoration& d, const WindowLayout& l,
                                    Pixels& out) {
  const PixelRect client = window == 0 ? l.grid() : l.cells(t.windowRect(window));
  Clipped c{out, client};
  const PixelRect cells = l.cells(d.rect);
  switch (d.kind) {
    case DecorationKind::RaisedBox: bevel(c, cells, Bevel::Raised, 2); break;
    case DecorationKind::RecessedBox: bevel(c, cells, Bevel::Sunken, 2); break;
    // The bevel is grown outwards so that the field's own cells stay whole. It takes 2 pixels from
    // the cells around them, except where the client area ends.
    case DecorationKind::FieldBox: bevel(c, grow(cells, kFieldBoxBevel), Bevel::Sunken, kFieldBoxBevel); break;
    case DecorationKind::Image: paintPicture(t, window, d, l, out); break;
  }
}

// The picture lies over the pixels of every cell it covers: what a screen left written on the
// wallpaper never shows.
void WindowPainter::paintPicture(const Terminal& t, int window, const Decoration& d, const WindowLayout& l,
                                 Pixels& out) {
  // The picture is scaled to the full rectangle, even where that runs past the window, and the
  // loops then copy only the cells inside. Columns 0 to 85 on an 85-column grid give a picture 86
  // cells wide whose last column is not drawn.
  const PixelRect area = l.cells(d.rect);
  if (area.width <= 0 || area.height <= 0) return;
  const std::optional<Pixels>& pic = picture(d.imageFile, area.width, area.height);
  if (!pic) return;
  const Rect client = window == 0 ? Rect{0, 0, l.rows - 1, l.cols - 1} : t.windowRect(window);
  for (int row = std::max(d.rect.top, client.top); row <= std::min(d.rect.bottom, client.bottom); ++row)
    for (int col = std::max(d.rect.left, client.left); col <= std::min(d.rect.right, client.right); ++col) {
      const PixelRect p = l.cells(Rect{row, col, row, col});
      if (!overlaps(p, out.clip())) continue;
      for (int y = p.y; y < p.bottom(); ++y)
        for (int x = p.x; x < p.right(); ++x) out.set(x, y, pic->at(x - area.x, y - area.y));
    }
}

void WindowPainter::paintCursor(const Terminal& t, const WindowLayout& l, Pixels& out) const {
  const int shape = t.cursorShape(), row = t.cursorRow(), col = t.cursorCol();
  if (shape == 0 || row < 0 || col < 0 || row >= l.rows || col >= l.cols) return;
  const PixelRect p = l.cells(Rect{row, col, row, col});
  // Above the pixels a field box on the row below takes from this cell.
  const int foot = p.bottom() - kFieldBoxBevel;
  // A cell 22 high gets a bar of 2 pixels or a block of 11, in the text colour of the cell it
  // stands on.
  const int height = shape == 2 ? p.height / 2 : std::max(2, p.height / 8);
  out.fill(PixelRect{p.x, foot - height, p.width, height}, pixelOf(paletteColor(t.cellAt(row, col).attr & 15)));
}

// A small window of its own in the middle of the grid: the message and an OK, white on red.
void WindowPainter::paintError(const std::string& message, const WindowLayout& l, Pixels& out) const {
  const std::string ok = "[ OK ]";
  // Six columns more than the longer text, but no wider than the grid: a message of 24 characters
  // makes a box of 30.
  const int width = std::min(l.cols, static_cast<int>(std::max(message.size(), ok.size())) + 6);
  const int top = (l.rows - 5) / 2, left = core::centredColumn(l.cols, width);
  const Rect box{top, left, top + 4, left + width - 1};
  constexpr std::uint8_t kAttr = 0x4F;
  for (int r = box.top; r <= box.bottom; ++r)
    for (int c = box.left; c <= box.right; ++c) {
      const PixelRect p = l.cells(Rect{r, c, r, c});
      paintCell(out, p.x, p.y, ' ', kAttr, {});
    }
  auto text = [&](int row, const std::string& s) {
    const int start = left + core::centredColumn(width, static_cast<int>(s.size()));
    for (std::size_t i = 0; i < s.size() && start + static_cast<int>(i) <= box.right; ++i) {
      const PixelRect p = l.cells(Rect{row, start + static_cast<int>(i), row, start + static_cast<int>(i)});
      paintCell(out, p.x, p.y, static_cast<std::uint8_t>(s[i]), kAttr, {});
    }
  };
  text(top + 1, message);
  text(top + 3, ok);
  // Drawn after the cells, whose background would cover it.
  drawBevel(out, l.cells(box), Bevel::Raised, 2);
}

const std::optional<Pixels>& WindowPainter::picture(const std::string& file, int width, int height) {
  auto key = std::make_tuple(file, width, height);
  auto it = pictures_.find(key);
  if (it == pictures_.end()) {
    std::optional<Image> image = loadJpeg(file);
    std::optional<Pixels> scaled;
    if (image) scaled = scalePicture(*image, width, height);
    // A failed load is stored too, so an unreadable file is tried once for each size and not at
    // every paint. The reference returned stays valid when more pictures are added, since std::map
    // does not move its elements.
    it = pictures_.emplace(std::move(key), std::move(scaled)).first;
  }
  return it->second;
}

}  // namespace terminal
