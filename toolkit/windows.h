// Windows, environment records, repaint lists and the desktop, with the toolkit's module state.
//
// Windows nest strictly: RSTENV closes the topmost terminal window whatever record it is given,
// so callers restore records in the reverse order of opening.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/terminal.h"

namespace toolkit {

// What a window or box hands back to its caller; field order is fixed.
struct EnvRecord {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  std::string saved;      // KTSAVESCREEN of the region
  std::string color;      // colour setting when the record was made
  int cursorShape = 0;
  int cursorRow = 0;
  int cursorCol = 0;
  int window = 0;         // terminal window opened for this record; 0 when none
};

// A repaint action draws one decoration of the window it is given.
using PaintAction = std::function<void(int window)>;

// A key handler gets the waiting routine's name and line and a variable name.
using KeyHandler = std::function<void(const std::string& routine, int line, const std::string& var)>;

// Module-wide state of the toolkit. One instance; resetKt() puts it back to its start values.
struct KtState {
  int width = 80;    // W: the layout width of every toolkit formula
  int height = 25;   // H
  bool desktop = false;  // DESKTOP has run; before it, output goes to the plain loading screen
  int lastWindow = 0;                               // LASTWINDOW
  std::vector<std::vector<PaintAction>> repaint;   // per window number, 0 = main window
  std::vector<std::vector<terminal::Rect>> raisedFrames;  // registered by addRaisedFrame
  bool barMessage = true;
  bool moveLeft = false;
  bool moveRight = false;
  bool moving = false;
  int mouseButtonState = 0;  // 0 idle, 2 pressed, 3 released, 4 dragging
  int mouseRow = 0;
  int mouseCol = 0;
  std::vector<std::pair<int, KeyHandler>> keyHandlers;
};

KtState& kt();
void resetKt();

int W();            // screen columns used by the layout formulas
int H();            // screen rows
int LASTWINDOW();   // number of the most recently opened window

// Record of the region with the current colour, cursor shape and position; window 0.
EnvRecord SAVENV(int top, int left, int bottom, int right);
// Closes the topmost window when field 10 is not 0, then restores colour, cursor shape and
// position. The saved cells are not written back.
void RSTENV(const EnvRecord& env);

// Each window's options, named at the call; what is not named keeps the default:
//   WIN(5, 5, 10, 30, {.title = "Movimentos de mercadorias"})
// Box colour, title colour and shadow are accepted and unused.
struct BoxOptions {
  std::string_view boxColor = "N*/W";
  bool shadow = true;
  std::string_view title;   // the window's caption
  bool keepColor = false;   // the caller's colour fills the window instead of bright white
};

struct WindowOptions {
  std::string_view title;
  std::string_view titleColor = "W+/B";
  std::string_view boxColor = "B*/W";
  bool shadow = true;
  bool keepColor = false;
};

// Opens a framed window over (top, left)-(bottom, right) and answers its record. Unless told to
// keep the colour the window opens bright white ("w*/w*") and the caller's colour is put back.
EnvRecord NBOX(int top, int left, int bottom, int right, const BoxOptions& options = {});
// The application's window call: NBOX with the same title, colour and shadow.
EnvRecord WIN(int top, int left, int bottom, int right, const WindowOptions& options = {});

// Repaint table. RSTOBJ makes lists exist up to `window` and empties that one's.
bool RSTOBJ(int window);
bool ADDOBJ(int window, PaintAction action);
// Registers a raised 3D frame over r in the window's list, once per window and rectangle, so
// a button drawn again and again does not grow the list.
void addRaisedFrame(int window, const terminal::Rect& r);
// Runs the window's actions in order (the terminal's repaint handler). Answers 0.
int KTPAINT(int window);
// Makes KTPAINT the current terminal's repaint handler (DESKTOP does it).
void installRepaintHandler();

struct DesktopOptions {
  std::string_view title = "Telvar On-Line xKTib";
  std::string_view titleColor = "W+/BG";
  int columns = 85;
  int rows = 25;
  std::string_view font = "Lucida Console";
};

// Sets up the main window once: size, font, caption, mouse, colours, the fixed lines and the
// wallpaper "fundo1.jpg" over rows 2..H-3.
void DESKTOP(const DesktopOptions& options = {});

}  // namespace toolkit
