/*
 * Opens and closes toolkit windows on the current terminal and remembers, per window number, the
 * actions that redraw their decorations. NBOX records the caller's settings, opens the window and
 * empties the lists of its number; callers then register actions, which the terminal's repaint
 * handler runs through KTPAINT. RSTENV closes the window and puts the settings back. All of it
 * shares one KtState, and DESKTOP prepares that state and main window 0, so a terminal must be set
 * before it is called.
 */
#include "toolkit/windows.h"

#include <algorithm>
#include <cmath>

#include "core/cp850.h"
#include "terminal/terminal.h"
#include "toolkit/events.h"
#include "toolkit/form_reader.h"
#include "toolkit/screen.h"

namespace toolkit {

namespace {

// Built on first use, so it does not depend on the order in which other files' statics are
// initialised.
KtState& stateInstance() {
  static KtState s;
  return s;
}

// Cell width of the desktop font for a desktop `pixels` wide and `columns` cells.
std::pair<int, int> fontCell(int pixels, int columns) {
  // Answers height first, then width. The widest band divides 1024 whatever the real width and
  // cuts the fraction: 85 columns give 12. The other two round: 799 / 85 = 9.4 gives 9, 640 / 85 =
  // 7.5 gives 8. `columns` must not be 0.
  if (pixels > 1023) return {29, 1024 / columns};
  if (pixels > 799) return {22, static_cast<int>(std::lround(799.0 / columns))};
  return {18, static_cast<int>(std::lround(640.0 / columns))};
}

}  // namespace

KtState& kt() { return stateInstance(); }
// Assigns over the same object, so a reference from kt() stays valid, but references into its
// lists do not.
void resetKt() { stateInstance() = KtState{}; }

int W() { return kt().width; }
int H() { return kt().height; }
int LASTWINDOW() { return kt().lastWindow; }

EnvRecord SAVENV(int top, int left, int bottom, int right) {
  auto& t = terminal::term();
  EnvRecord env;
  env.top = top;
  env.left = left;
  env.bottom = bottom;
  env.right = right;
  env.saved = KTSAVESCREEN(top, left, bottom, right);
  env.color = t.color();
  env.cursorShape = t.cursorShape();
  env.cursorRow = t.cursorRow();
  env.cursorCol = t.cursorCol();
  env.window = 0;
  return env;
}

// The repaint list of the closed window stays behind; NBOX empties it when the number is used
// again.
void RSTENV(const EnvRecord& env) {
  auto& t = terminal::term();
  if (env.window != 0) t.closeTopWindow();
  t.setColor(env.color);
  t.setCursorShape(env.cursorShape);
  t.setCursor(env.cursorRow, env.cursorCol);
}

EnvRecord NBOX(int top, int left, int bottom, int right, const BoxOptions& options) {
  auto& t = terminal::term();
  // Taken before the colour changes, so the record holds the caller's colour. Its region is larger
  // than the window: 5,5 to 10,30 is recorded as 5,5 to 11,32.
  EnvRecord env = SAVENV(top, left, bottom + 1, right + 2);
  std::string remembered;
  // setColor answers the previous setting, kept for putting back; the new one must be in force
  // when the window opens, as it fills the window.
  if (!options.keepColor) remembered = t.setColor("w*/w*");
  env.window = t.openWindow(options.title, {top, left, bottom, right});
  // A refused window answers 0, and the main window's list is emptied like any other: the
  // record then restores colour and cursor only.
  RSTOBJ(env.window);
  kt().lastWindow = env.window;
  if (!options.keepColor) t.setColor(remembered);
  return env;
}

EnvRecord WIN(int top, int left, int bottom, int right, const WindowOptions& options) {
  return NBOX(top, left, bottom, right,
              {.boxColor = options.boxColor, .shadow = options.shadow, .title = options.title,
               .keepColor = options.keepColor});
}

bool RSTOBJ(int window) {
  auto& s = kt();
  if (window < 0) return true;
  if (static_cast<int>(s.repaint.size()) <= window) s.repaint.resize(window + 1);
  s.repaint[window].clear();
  // Both lists must be emptied together. A rectangle left here would make addRaisedFrame take the
  // frame of a later window with this number as already registered, and it would not be drawn.
  if (window < static_cast<int>(s.raisedFrames.size())) s.raisedFrames[window].clear();
  return true;
}

void addRaisedFrame(int window, const terminal::Rect& r) {
  auto& s = kt();
  if (window < 0) return;
  if (static_cast<int>(s.raisedFrames.size()) <= window) s.raisedFrames.resize(window + 1);
  auto& frames = s.raisedFrames[window];
  const auto same = [&r](const terminal::Rect& f) {
    return f.top == r.top && f.left == r.left && f.bottom == r.bottom && f.right == r.right;
  };
  if (std::any_of(frames.begin(), frames.end(), same)) return;
  frames.push_back(r);
  // The rectangle is captured by value, since the action runs at later repaints, when the caller's
  // `r` may be gone.
  ADDOBJ(window, [r](int w) { terminal::term().drawRaisedBox(w, r); });
}

bool ADDOBJ(int window, PaintAction action) {
  auto& lists = kt().repaint;
  if (window < 0) return true;
  if (static_cast<int>(lists.size()) <= window) lists.resize(window + 1);
  lists[window].push_back(std::move(action));
  return true;
}

int KTPAINT(int window) {
  const auto& lists = kt().repaint;
  if (window < 0 || window >= static_cast<int>(lists.size())) return 0;
  // A copy: an action may register further actions while the list runs.
  const std::vector<PaintAction> actions = lists[window];
  // Actions added meanwhile go to the stored list and run from the next repaint on.
  for (const auto& action : actions) action(window);
  return 0;
}

void installRepaintHandler() {
  // Captures nothing and looks the lists up at each call, so it keeps working after resetKt().
  terminal::term().setRepaintHandler([](int window) { KTPAINT(window); });
}

void DESKTOP(const DesktopOptions& options) {
  auto& t = terminal::term();
  auto& s = kt();
  const std::string_view caption = options.title;
  const std::string_view captionColor = options.titleColor;
  s.width = options.columns;
  s.height = options.rows;
  s.desktop = true;
  s.lastWindow = 0;
  t.setOemCharset();
  KTSETMODE(s.height, s.width);
  const auto [cellHeight, cellWidth] = fontCell(t.desktopWidthPixels(), s.width);
  t.setFont(options.font, cellHeight, cellWidth);
  t.setMainCaption(caption);
  t.setMouseMoveReporting(true);
  installRepaintHandler();
  KTMOUSEINI();
  KTMOUSEON();
  t.setBlink(false);
  t.setColor("W+/W");
  t.clear();
  t.setCursor(0, 0);
  KTGETMOVTO(std::nullopt);  // no form field is pending across the switch to the desktop
  const std::string blanks(s.width, ' ');
  writeIn(0, 0, core::padCentred(caption, s.width), captionColor);
  writeIn(s.height - 1, 0, blanks, captionColor);
  writeIn(1, 0, blanks, "N*/W");
  writeIn(s.height - 2, 0, blanks, "N*/W");
  // Emptied first, so that calling DESKTOP again does not register the wallpaper twice.
  RSTOBJ(0);
  // Copied for the action below, which keeps these sizes even if the state changes later.
  const int width = s.width, height = s.height;
  ADDOBJ(0, [width, height](int window) {
    terminal::term().drawImage(window, {2, 0, height - 3, width}, "fundo1.jpg",
                                 terminal::Terminal::ImageFit::Stretched);
  });
  t.repaintAll();
}

}  // namespace toolkit
