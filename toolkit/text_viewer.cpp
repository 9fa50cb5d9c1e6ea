#include "toolkit/text_viewer.h"

#include <algorithm>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "core/cp850.h"
#include "core/value.h"
#include "terminal/keys.h"
#include "toolkit/events.h"
#include "toolkit/screen.h"

namespace toolkit {

namespace {

// Puts `run` from `col` of `line`; a blank never hides what an earlier pass printed there.
void overprint(std::string& line, std::size_t col, std::string_view run) {
  if (line.size() < col) line.resize(col, ' ');
  const std::size_t over = std::min(run.size(), line.size() - col);  // over an earlier pass
  for (std::size_t i = 0; i < over; ++i)
    if (run[i] != ' ') line[col + i] = run[i];
  line.append(run.substr(over));
}

// The lines of a text as on paper: each a part of the text itself, or, where a CR printed over
// a line, the line composed of its passes.
struct Layout {
  std::vector<std::string_view> lines;
  std::deque<std::string> composed;  // keeps its strings in place as it grows
};

Layout layOut(std::string_view text) {
  Layout out;
  out.lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  while (true) {
    // One line up to its LF, in passes that each CR starts again from column 0.
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    std::size_t cr = line.find('\r');
    std::string_view first = line.substr(0, cr);
    while (cr != std::string_view::npos && cr + 1 == line.size()) {  // nothing printed over it
      line.remove_suffix(1);
      cr = line.find('\r');
    }
    if (cr == std::string_view::npos) {
      out.lines.push_back(first);
    } else {
      std::string& composed = out.composed.emplace_back();
      for (; cr != std::string_view::npos; line.remove_prefix(cr + 1), cr = line.find('\r'))
        overprint(composed, 0, line.substr(0, cr));
      overprint(composed, 0, line);
      out.lines.push_back(composed);
    }
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  if (out.lines.size() > 1 && out.lines.back().empty()) out.lines.pop_back();
  return out;
}

struct View {
  const std::vector<std::string_view>& lines;
  int rows;
  int width;
  long first = 0;  // first line shown
  long shift = 0;  // first column shown

  long lastFirst() const { return std::max(0L, static_cast<long>(lines.size()) - rows); }
  long widest() const {
    std::size_t w = 0;
    for (std::string_view l : lines) w = std::max(w, l.size());
    return static_cast<long>(w);
  }
};

void draw(const View& v, int top, int left) {
  for (int r = 0; r < v.rows; ++r) {
    const std::size_t n = static_cast<std::size_t>(v.first + r);
    std::string_view line = n < v.lines.size() ? v.lines[n] : std::string_view();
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
  const Layout layout = layOut(text);
  return std::vector<std::string>(layout.lines.begin(), layout.lines.end());
}

void textViewer(std::string_view text, int top, int left, int bottom, int right) {
  const Layout layout = layOut(text);
  View v{layout.lines, bottom - top + 1, right - left + 1};
  const long widest = v.widest();
  for (;;) {
    draw(v, top, left);
    const Event event = WAITSTATE();
    if (event.type == Event::Key && !move(v, event.key, widest)) return;
  }
}

}  // namespace toolkit
