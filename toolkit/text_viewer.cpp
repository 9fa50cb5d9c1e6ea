#include "toolkit/text_viewer.h"

#include <algorithm>

#include "core/cp850.h"
#include "core/value.h"
#include "toolkit/events.h"
#include "toolkit/screen.h"
#include "toolkit/terminal/keys.h"

namespace toolkit {

namespace {

// Puts `c` at `col` of `line`; a blank never hides what an earlier pass printed there.
void overprint(std::string& line, std::size_t col, char c) {
  if (line.size() <= col) line.resize(col + 1, ' ');
  if (c != ' ') line[col] = c;
}

struct View {
  const std::vector<std::string>& lines;
  int rows;
  int width;
  long first = 0;  // first line shown
  long shift = 0;  // first column shown

  long lastFirst() const { return std::max(0L, static_cast<long>(lines.size()) - rows); }
  long widest() const {
    std::size_t w = 0;
    for (const std::string& l : lines) w = std::max(w, l.size());
    return static_cast<long>(w);
  }
};

void draw(const View& v, int top, int left) {
  for (int r = 0; r < v.rows; ++r) {
    const std::size_t n = static_cast<std::size_t>(v.first + r);
    std::string_view line = n < v.lines.size() ? std::string_view(v.lines[n]) : std::string_view();
    line = static_cast<long>(line.size()) > v.shift ? line.substr(static_cast<std::size_t>(v.shift)) : std::string_view();
    SETPOS(top + r, left);
    KTDEVOUT(core::Value(core::padRight(line, static_cast<std::size_t>(v.width))));
  }
}

// Answers false when the key leaves the viewer.
bool move(View& v, int key, long widest) {
  using namespace terminal;
  switch (key) {
    case kEsc: return false;
    case kUp: v.first -= 1; break;
    case kDown: v.first += 1; break;
    case kPgUp: v.first -= v.rows; break;
    case kPgDn: v.first += v.rows; break;
    case kHome: case kCtrlPgUp: v.first = 0; v.shift = 0; break;
    case kEnd: case kCtrlPgDn: v.first = v.lastFirst(); break;
    case kLeft: v.shift -= 1; break;
    case kRight: v.shift += 1; break;
    default: break;
  }
  v.first = std::clamp(v.first, 0L, v.lastFirst());
  v.shift = std::clamp(v.shift, 0L, std::max(0L, widest - v.width));
  return true;
}

}  // namespace

std::vector<std::string> textLines(std::string_view text) {
  std::vector<std::string> lines(1);
  std::size_t col = 0;
  for (char c : text) {
    if (c == '\n') {
      lines.emplace_back();
      col = 0;
    } else if (c == '\r') {
      col = 0;
    } else {
      overprint(lines.back(), col++, c);
    }
  }
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

void textViewer(std::string_view text, int top, int left, int bottom, int right) {
  const std::vector<std::string> lines = textLines(text);
  View v{lines, bottom - top + 1, right - left + 1};
  const long widest = v.widest();
  for (;;) {
    draw(v, top, left);
    const Event event = WAITSTATE();
    if (event.type == Event::Key && !move(v, event.key, widest)) return;
  }
}

}  // namespace toolkit
