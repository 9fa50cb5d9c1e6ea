#include "terminal/screen_composer.h"

#include <algorithm>

#include "core/cp850.h"
#include "terminal/wallpaper.h"

namespace terminal {

namespace {

struct Lines {
  char32_t topLeft, horizontal, topRight, vertical, bottomRight, bottomLeft;
};
constexpr Lines kSingle{U'┌', U'─', U'┐', U'│', U'┘', U'└'};
constexpr Lines kDouble{U'╔', U'═', U'╗', U'║', U'╝', U'╚'};
constexpr char32_t kUpperHalf = U'▀';
constexpr char32_t kShade = U'░';

char32_t glyph(std::uint8_t ch) { return ch == 0 ? U' ' : core::cp850ToUnicode(ch); }

// Codes 1 to 5 stand for the keys F1 to F5 (the goods register's help line); a text terminal
// draws their pictograms as faces and suits, so they show as key caps: the digit, reversed.
ShownCell shownCellOf(const Cell& cell) {
  if (cell.ch >= 1 && cell.ch <= 5) return ShownCell{static_cast<char32_t>(U'0' + cell.ch), cell.attr, false, true};
  return ShownCell{glyph(cell.ch), cell.attr};
}

// The bottom two rows of the grid are the desktop's message line and bottom line: no frame
// ever covers them.
constexpr int kRowsNeverFramed = 2;

// Window cells may hide their text (bright white on bright white, or any colour on itself
// while blinking is on); a frame drawn in that colour would vanish with it. A frame never
// blinks.
std::uint8_t frameAttr(std::uint8_t client, bool blinking) {
  if (blinking) client &= 0x7F;
  const int fg = client & 0x0F, bg = client >> 4;
  if (fg != bg) return client;
  const int base = bg & 7;
  const bool light = base == 2 || base == 3 || base == 6 || base == 7 || bg >= 8;
  return static_cast<std::uint8_t>((bg << 4) | (light ? 0x0 : 0xF));
}

std::uint8_t swapNibbles(std::uint8_t a) { return static_cast<std::uint8_t>((a << 4) | (a >> 4)); }

char32_t lineAt(const Rect& r, int row, int col, const Lines& s) {
  const bool top = row == r.top, bottom = row == r.bottom, left = col == r.left, right = col == r.right;
  if (top && left) return s.topLeft;
  if (top && right) return s.topRight;
  if (bottom && left) return s.bottomLeft;
  if (bottom && right) return s.bottomRight;
  return top || bottom ? s.horizontal : s.vertical;
}

}  // namespace

struct ScreenComposer::Layers {
  int rows, cols;
  std::vector<ShownCell> cells;
  std::vector<int> layer;     // window whose client cell or frame shows
  std::vector<bool> isFrame;  // the cell shows that window's frame
  bool inGrid(int r, int c) const { return r >= 0 && r < rows && c >= 0 && c < cols; }
  int index(int r, int c) const { return r * cols + c; }
};

std::vector<ShownCell> ScreenComposer::compose(const Terminal& t) {
  Layers l{t.rows(), t.cols(), {}, {}, {}};
  const std::size_t n = static_cast<std::size_t>(l.rows) * l.cols;
  l.cells.resize(n);
  l.layer.resize(n);
  l.isFrame.assign(n, false);
  for (int r = 0; r < l.rows; ++r)
    for (int c = 0; c < l.cols; ++c) {
      const Cell cell = t.cellAt(r, c);
      l.cells[l.index(r, c)] = shownCellOf(cell);
      l.layer[l.index(r, c)] = t.windowAt(r, c);
    }
  for (int w = 1; w <= t.topWindow(); ++w) drawFrame(t, w, l);
  for (int w = 0; w <= t.topWindow(); ++w)
    for (const Decoration& d : t.decorations(w)) drawDecoration(w, d, l);
  return std::move(l.cells);
}

// The frame goes round the client area, over lower windows only, and above the message line.
void ScreenComposer::drawFrame(const Terminal& t, int window, Layers& l) const {
  const Rect client = t.windowRect(window);
  const Rect frame{client.top - 1, client.left - 1, client.bottom + 1, client.right + 1};
  const std::uint8_t attr = frameAttr(t.windowCell(window, client.top, client.left).attr, t.blink());
  const Lines& style = window == t.topWindow() ? kDouble : kSingle;
  const int lastFramedRow = l.rows - 1 - kRowsNeverFramed;
  for (int r = frame.top; r <= std::min(frame.bottom, lastFramedRow); ++r)
    for (int c = frame.left; c <= frame.right; ++c) {
      if (client.contains(r, c) || !l.inGrid(r, c)) continue;
      const int i = l.index(r, c);
      if (l.layer[i] >= window) continue;
      l.cells[i] = ShownCell{lineAt(frame, r, c, style), attr};
      l.layer[i] = window;
      l.isFrame[i] = true;
    }
  drawCaption(t, window, frame, l);
}

// Centred in the top side; a window whose top side is off the screen shows its caption in the
// terminal's title instead (title()).
void ScreenComposer::drawCaption(const Terminal& t, int window, const Rect& frame, Layers& l) const {
  const std::string caption = t.windowCaption(window);
  const int room = frame.right - frame.left - 1;
  if (caption.empty() || room < 3 || !captionInFrame(t, window)) return;
  const std::string text = " " + caption.substr(0, room - 2) + " ";
  const int row = frame.top;
  const int start = frame.left + 1 + core::centredColumn(room, static_cast<int>(text.size()));
  for (int k = 0; k < static_cast<int>(text.size()); ++k) {
    const int c = start + k;
    if (!l.inGrid(row, c) || l.layer[l.index(row, c)] != window) continue;
    ShownCell& cell = l.cells[l.index(row, c)];
    const auto ch = static_cast<std::uint8_t>(text[k]);
    cell.ch = glyph(ch);
    if (window == t.topWindow()) cell.attr = swapNibbles(cell.attr);
  }
}

bool ScreenComposer::captionInFrame(const Terminal& t, int window) {
  return t.windowRect(window).top >= 1;
}

std::string ScreenComposer::title(const Terminal& t) {
  std::string title = t.windowCaption(0);
  for (int w = t.topWindow(); w >= 1; --w) {
    const std::string caption = t.windowCaption(w);
    if (caption.empty() || captionInFrame(t, w)) continue;
    if (!title.empty()) title += " - ";
    return title + caption;
  }
  return title;
}

void ScreenComposer::drawDecoration(int window, const Decoration& d, Layers& l) {
  const Rect& r = d.rect;
  const bool oneRow = r.top == r.bottom;
  const std::vector<std::uint8_t>* pic = d.kind == DecorationKind::Image ? picture(d) : nullptr;
  if (!oneRow && (d.kind == DecorationKind::RaisedBox || d.kind == DecorationKind::RecessedBox)) {
    drawBoxLines(r, window, l);
    return;
  }
  const int width = r.right - r.left + 1;
  for (int row = std::max(r.top, 0); row <= std::min(r.bottom, l.rows - 1); ++row)
    for (int col = std::max(r.left, 0); col <= std::min(r.right, l.cols - 1); ++col) {
      const int i = l.index(row, col);
      if (l.layer[i] != window || l.isFrame[i]) continue;
      ShownCell& cell = l.cells[i];
      switch (d.kind) {
        case DecorationKind::FieldBox: cell.underline = true; break;
        case DecorationKind::RecessedBox: cell.reverse = true; break;
        case DecorationKind::RaisedBox: break;
        case DecorationKind::Image:  // over every cell it covers, as on pixels
          if (pic && !pic->empty()) {
            cell.ch = kUpperHalf;
            cell.attr = (*pic)[(row - r.top) * width + (col - r.left)];
          } else {
            cell.ch = kShade;
          }
          break;
      }
    }
}

// A frame over several rows shows as lines where its border crosses blank cells.
void ScreenComposer::drawBoxLines(const Rect& r, int window, Layers& l) const {
  for (int row = r.top; row <= r.bottom; ++row)
    for (int col = r.left; col <= r.right; ++col) {
      const bool border = row == r.top || row == r.bottom || col == r.left || col == r.right;
      if (!border || !l.inGrid(row, col)) continue;
      const int i = l.index(row, col);
      if (l.layer[i] != window || l.isFrame[i] || l.cells[i].ch != U' ') continue;
      l.cells[i].ch = lineAt(r, row, col, kSingle);
    }
}

const std::vector<std::uint8_t>* ScreenComposer::picture(const Decoration& d) {
  const int rows = d.rect.bottom - d.rect.top + 1, cols = d.rect.right - d.rect.left + 1;
  if (rows <= 0 || cols <= 0) return nullptr;
  auto key = std::make_tuple(d.imageFile, rows, cols);
  auto it = pictures_.find(key);
  if (it == pictures_.end()) {
    std::optional<Image> image = loadJpeg(d.imageFile);
    std::vector<std::uint8_t> cells = image ? halfBlockCells(*image, rows, cols, colors_) : std::vector<std::uint8_t>{};
    it = pictures_.emplace(std::move(key), std::move(cells)).first;
  }
  return &it->second;
}

}  // namespace terminal
