// The character-cell terminal the toolkit draws on and reads from.
//
// The window model lives here, shared by both implementations: a main window (number 0)
// covering the whole grid and up to 19 child windows stacked above it, each with its own
// cells over a whole-screen rectangle (its client area) and a caption. Positions are always
// whole-screen cells (main-coordinate mode); output for a cell goes to the topmost open
// window covering it, or to the main window. Closing the top window uncovers what lay beneath.
//
// Decorations (raised and recessed 3D boxes, input-field boxes, images) draw over the cells
// of a window without changing them. A window's decorations are dropped whenever the window
// is repainted (when it opens and when a window above it closes); right after a repaint the
// terminal calls the repaint handler with the window's number (the toolkit's KTPAINT), which
// draws the registered ones again. Repaints happen when the program next reads input, as
// window messages would.
//
// The implementations differ only in where the composed screen goes and where input comes
// from: HeadlessTerminal keeps both in memory for tests, CursesTerminal uses a real terminal.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terminal {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// How long a key read waits: Wait::Forever, until a key comes; Wait::upTo(seconds), at most that
// long on the clock. A read given no Wait takes a pending key or answers 0 at once.
class Wait {
 public:
  static const Wait Forever;
  static constexpr Wait upTo(double seconds) { return Wait(seconds > 0 ? seconds : 0); }
  constexpr bool forever() const { return seconds_ < 0; }
  constexpr double seconds() const { return seconds_; }  // Forever: negative

 private:
  constexpr explicit Wait(double seconds) : seconds_(seconds) {}
  double seconds_;
};
inline constexpr Wait Wait::Forever{-1.0};

struct Rect {
  int top = 0, left = 0, bottom = 0, right = 0;  // inclusive, whole-screen cells
  bool contains(int row, int col) const { return row >= top && row <= bottom && col >= left && col <= right; }
};

enum class DecorationKind { RaisedBox, RecessedBox, FieldBox, Image };

struct Decoration {
  DecorationKind kind;
  Rect rect;              // cells covered (a field box: one row, its width)
  std::string imageFile;  // Image only
};

struct MouseState {
  bool left = false;
  bool right = false;
  int row = 0;
  int col = 0;
};

// One unit of input from a backend.
struct InputEvent {
  enum class Type { None, Key, MouseDown, MouseUp, MouseMove, Resize, HangUp } type = Type::None;
  int key = 0;          // Key; HangUp: the signal that ended the session, 0 when input closed
  int button = 0;       // MouseDown/MouseUp: 1 left, 2 right
  int row = 0, col = 0; // mouse events: whole-screen cell
};

class Terminal {
 public:
  static constexpr int kMaxWindows = 20;  // main window included

  Terminal();
  virtual ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Grid.
  bool setGridSize(int rows, int cols);  // resizes the main window; closes nothing
  int rows() const;
  int cols() const;
  virtual int desktopWidthPixels() const { return 1024; }

  // Colour setting (a colour string, possibly with several entries; see core/color.h).
  std::string setColor(std::string_view setting);  // answers the previous setting
  const std::string& color() const;
  std::uint8_t attr() const;                        // attribute of the standard entry
  // Off: the background's high bit ("*") shows as a bright background; on: as blinking text.
  void setBlink(bool on);
  bool blink() const;
  std::uint8_t attrOf(std::string_view colorPair) const;

  // Cursor (whole-screen position; shape 0 hidden, 1 normal, 2 insert).
  void setCursor(int row, int col);
  int cursorRow() const;
  int cursorCol() const;
  void setCursorShape(int shape);
  int cursorShape() const;

  // Output, code page 850 bytes. The cursor ends after the text; nothing wraps.
  void write(std::string_view text);
  void write(std::string_view text, std::uint8_t attr);
  void writeAt(int row, int col, std::string_view text, std::uint8_t attr);
  void newLine();  // cursor to the start of the next line (the plain screen scrolls up at the bottom)
  void scroll(const Rect& r, int lines);  // lines 0 clears to blanks in the current colour
  void clear();                           // the whole screen, current colour, cursor unchanged
  // frame: "" or "1" single line, "2" double line, or up to nine characters (corners and
  // sides clockwise from the top-left, then a fill character).
  void dispBox(const Rect& r, std::string_view frame, std::uint8_t attr);
  std::string saveRegion(const Rect& r) const;  // two bytes per cell: character, attribute
  void restoreRegion(const Rect& r, std::string_view saved);

  // Windows.
  // Opens a window above all others over the client area r, caption in code page 850, cells
  // blanked in the current colour; answers its number, or 0 after showing the terminal's own
  // error box ("Too many Windows to open", "Invalid (Row,Col)").
  int openWindow(std::string_view caption, const Rect& r);
  void closeTopWindow();                  // with only the main window: "No more window to close"
  int topWindow() const;                  // 0 when only the main window is open
  int windowCount() const;                // main window included
  Rect windowRect(int window) const;
  std::string windowCaption(int window) const;
  void setMainCaption(std::string_view caption);
  void setFont(std::string_view face, int cellHeight, int cellWidth);
  void setOemCharset();                   // code page 850 glyphs in window 0
  void setMouseMoveReporting(bool on);
  bool mouseMoveReporting() const;
  std::string fontFace() const;
  int fontCellHeight() const;
  int fontCellWidth() const;
  bool oemCharset() const;

  // Decorations.
  void drawRaisedBox(int window, const Rect& r);
  void drawRecessedBox(int window, const Rect& r);
  void drawFieldBox(int window, int row, int col, int width);
  // Tight keeps the image's proportions inside r; stretched fills r whatever its shape.
  enum class ImageFit { Stretched, Tight };
  void drawImage(int window, const Rect& r, std::string_view file, ImageFit fit);
  const std::vector<Decoration>& decorations(int window) const;
  void setRepaintHandler(std::function<void(int window)> handler);
  void repaintAll();                      // marks every window for repaint

  // The composed screen: the topmost window's cell at each position.
  Cell cellAt(int row, int col) const;
  int windowAt(int row, int col) const;   // -1 outside the grid
  Cell windowCell(int window, int row, int col) const;  // a window's own cell, covered or not

  // Keyboard. readKey(): the next pending key or 0 at once; readKey(wait): waits as long as
  // `wait` says (see Wait), 0 when no key came. Taking a key makes it the last key.
  // Mouse actions never arrive as keys, but a read applies them to the mouse state.
  // A waiting read absorbs mouse actions into the mouse state (they are not replayed later);
  // a read that does not wait leaves them queued for waitInput.
  int readKey();
  int readKey(Wait wait);
  bool keyPending();
  int lastKey() const;
  void setLastKey(int key);
  void stuffKeyboard(const std::vector<int>& keys);  // discards pending keys first
  // Queues the keys only when no key is pending, discarding nothing; answers whether it did.
  // What the backend has ready counts as pending, so a key typed just before is never lost.
  bool stuffKeyboardIfIdle(const std::vector<int>& keys);

  // Mouse.
  MouseState mouse() const;
  void showPointer(bool on);
  bool pointerShown() const;

  // Blocks until input arrives (a key becomes pending or the mouse state changes) or the
  // wait runs out (Wait::upTo(0) only looks); applies at most one mouse event, so press and
  // release are seen apart. Runs pending repaints first. Answers whether anything arrived. No
  // busy waiting.
  bool waitInput(Wait wait);
  // Takes in what the backend has ready, without waiting: keys and mouse actions queue for the
  // next reads, and a hang-up runs its handler now. For a program blocked on something else
  // (another station's lock) that must still see a hang-up or a termination request.
  void takeReadyInput();

  // Shows the composed screen now, its pending repaints done (the real terminal redraws what
  // changed). The screen is otherwise shown only when the program reads input; whatever is
  // about to block without reading (a print job, a long copy) brings it up to date first.
  void flush();

  // A short tone of about that pitch where the terminal can make one; a text terminal rings
  // its bell instead.
  virtual void beep(int /*hertz*/) {}

  // Called when the program ends, by any way out: gives the real terminal back.
  virtual void restore() {}

  // What runs when the terminal hangs up (its input is gone). The default restores the
  // terminal and ends the program with exit code 0.
  void setHangUpHandler(std::function<void()> handler);
  // The signal (SIGHUP, SIGTERM) behind the hang-up being handled; 0 when the input closed.
  int hangUpSignal() const;

 protected:
  // The backend's side. nextInput blocks up to the timeout (nullopt: for ever); it answers
  // an event of type None on timeout.
  virtual InputEvent nextInput(std::optional<double> timeoutSeconds) = 0;
  virtual void present() = 0;
  // Hooks for the real terminal's title bar, font and errors shown by the terminal itself.
  virtual void showTerminalError(std::string_view /*message*/) {}
  // What the program is waiting for while nextInput blocks (for diagnostics).
  const std::string& waitReason() const;

 private:
  void runRepaints();
  void presentIfDirty(bool waiting);
  bool pump(std::optional<double> timeout);
  void pumpReady();
  void hangUp(int signal);
  bool applyMouse(const InputEvent& ev);
  bool applyOneMouseChange();
  int takeKey();

  struct Model;
  std::unique_ptr<Model> m_;
};

// The program's terminal (installed once at start-up, or by a test).
Terminal& term();
void setTerminal(Terminal* t);
bool hasTerminal();

}  // namespace terminal
