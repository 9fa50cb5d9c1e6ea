/*
 * Drives curses on standard input and output in both directions. Bytes gathered by readBytes() sit
 * in pending_ until decodePending() turns them into events_, which nextInput() hands out one at a
 * time; present() goes the other way, from composed cells through putCell() and colorPair() to the
 * screen. A signal handler gets no object to work on, so what it needs lives in the single gTty,
 * filled by open() and the constructor before the handlers are installed. restore() undoes the
 * takeover once and clears gTty.active, after which open() no longer refuses.
 */
#include "terminal/curses_terminal.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "core/cp850.h"
#include "core/wrap_lines.h"
#include "terminal/keys.h"
#include "terminal/palette.h"

#undef clear  // curses macros that collide with Terminal's members
#undef scroll

namespace terminal {

namespace {

constexpr char kMouseOn[] = "\033[?1003l\033[?1002h\033[?1006h";  // button events only
constexpr char kMouseOff[] = "\033[?1006l\033[?1002l\033[?1003l\033[?1000l";
// Pushes and pops the title on the terminal's own stack, so the title that stood before the run
// comes back.
constexpr char kTitlePush[] = "\033[22;0t";
constexpr char kTitlePop[] = "\033[23;0t";
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGINT, SIGQUIT, SIGBUS, SIGFPE, SIGILL};
// Hang-up and termination end the run through the program's normal exit (tables closed), so
// their handler only notes the signal and wakes the input wait.
constexpr int kStopSignals[] = {SIGHUP, SIGTERM};

// What the signal handlers need, prepared before they can run (they may only write bytes
// and reset the line discipline).
struct TtyState {
  // Non-null while a terminal is taken over: open() refuses on it, and the fatal handler and the
  // exit hook use it to tell whether there is anything to restore.
  CursesTerminal* active = nullptr;
  bool termiosSaved = false;
  struct termios termios {};
  char reset[256] = {};
  std::size_t resetLength = 0;
  // Read end, then write end; both are -1 when the pipe could not be made, and waits then watch
  // standard input alone.
  int wake[2] = {-1, -1};
  bool atexitRegistered = false;
  bool utf8 = true;
  volatile sig_atomic_t stopSignal = 0;  // the first SIGHUP or SIGTERM received
};
TtyState gTty;

// A steady clock, so setting the system time cannot stretch or cut a wait.
double monotonic() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Bypasses stdout's buffer and uses nothing but write(), so the fatal handler can call it. A short
// write goes on from the first unsent byte and an interrupted one is repeated; after another
// failure the rest is dropped.
void writeAll(const char* bytes, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(STDOUT_FILENO, bytes, n);
    if (w <= 0) {
      if (w < 0 && errno == EINTR) continue;
      return;
    }
    bytes += w;
    n -= static_cast<std::size_t>(w);
  }
}

void onFatalSignal(int sig) {
  if (gTty.active) {
    writeAll(gTty.reset, gTty.resetLength);
    if (gTty.termiosSaved) tcsetattr(STDIN_FILENO, TCSANOW, &gTty.termios);
  }
  // The default action must be back before the raise, so that the process ends with the original
  // signal and its parent sees the true cause.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// The code interrupted by the signal may be about to read errno, so it is put back. A failed write
// is ignored: if the pipe is full, a wake-up is already waiting in it.
void onWinch(int) {
  const int saved = errno;
  if (gTty.wake[1] >= 0) {
    [[maybe_unused]] ssize_t w = ::write(gTty.wake[1], "w", 1);
  }
  errno = saved;
}

void onStopSignal(int sig) {
  const int saved = errno;
  // SIGHUP followed by SIGTERM stays SIGHUP. The value is stored before the pipe is written, so a
  // woken waitReady() finds it set.
  if (gTty.stopSignal == 0) gTty.stopSignal = sig;
  if (gTty.wake[1] >= 0) {
    [[maybe_unused]] ssize_t w = ::write(gTty.wake[1], "s", 1);
  }
  errno = saved;
}

void restoreAtExit() {
  if (gTty.active) gTty.active->restore();
}

// Builds the bytes onFatalSignal() sends, because looking up terminfo and allocating are not
// possible inside a handler. It must run after newterm(), which loads the terminal's entry.
void prepareResetSequence() {
  std::string reset = std::string(kMouseOff) + "\033[0m\033[?25h";
  const char* rmcup = tigetstr(const_cast<char*>("rmcup"));
  // tigetstr() answers null for an absent capability and -1 for a name that is not a string
  // capability; neither may be appended.
  if (rmcup && rmcup != reinterpret_cast<char*>(-1)) reset += rmcup;
  reset += kTitlePop;
  gTty.resetLength = std::min(reset.size(), sizeof gTty.reset);
  std::memcpy(gTty.reset, reset.data(), gTty.resetLength);
}

void installSignals() {
  struct sigaction sa {};
  sa.sa_handler = onWinch;
  sigemptyset(&sa.sa_mask);
  // Reads and writes interrupted by these signals resume by themselves, but poll() is still cut
  // short, which waitReady() allows for.
  sa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &sa, nullptr);
  sa.sa_handler = onStopSignal;
  for (int sig : kStopSignals) sigaction(sig, &sa, nullptr);
  sa.sa_handler = onFatalSignal;
  // The handler is dropped on entry, so a second fault during the restore kills the process
  // instead of entering it again.
  sa.sa_flags = SA_RESETHAND;
  for (int sig : kFatalSignals) sigaction(sig, &sa, nullptr);
}

void uninstallSignals() {
  std::signal(SIGWINCH, SIG_DFL);
  for (int sig : kFatalSignals) std::signal(sig, SIG_DFL);
  for (int sig : kStopSignals) std::signal(sig, SIG_DFL);
}

// Code page 850 needs a Unicode locale; the terminal is taken to be UTF-8 when the user's
// locale does not say.
void chooseLocale() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  // Asked again because "C.UTF-8" may not be installed; shownGlyph() then falls back to ASCII.
  gTty.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// What a terminal without Unicode shows instead.
wchar_t asciiFallback(char32_t ch) {
  // Straight lines lie inside the box-drawing range below, so they must be tested first; what
  // remains there, such as corners and junctions, becomes '+'.
  if (ch == U'─' || ch == U'═') return L'-';
  if (ch == U'│' || ch == U'║') return L'|';
  if (ch >= 0x2500 && ch <= 0x257F) return L'+';
  if (ch >= 0x2580 && ch <= 0x259F) return L'#';
  return L'?';
}

// A glyph must fill exactly one column or the rest of the row would shift. Control codes and
// zero-width or double-width characters fail the wcwidth() test and take the fallback.
wchar_t shownGlyph(char32_t ch) {
  if (ch < 0x7F && ch >= 0x20) return static_cast<wchar_t>(ch);
  if (!gTty.utf8 || ::wcwidth(static_cast<wchar_t>(ch)) != 1) return asciiFallback(ch);
  return static_cast<wchar_t>(ch);
}

}  // namespace

std::unique_ptr<CursesTerminal> CursesTerminal::open(std::string& why) {
  if (gTty.active) {
    why = "já há um terminal de texto aberto";
    return nullptr;
  }
  // The locale has to be set before curses starts, since it decides how wide characters are
  // written.
  chooseLocale();
  // Saved before newterm() changes the line settings; restore() and the fatal handler put back
  // this copy. The call fails when standard input is not a terminal, and then nothing is put back.
  gTty.termiosSaved = tcgetattr(STDIN_FILENO, &gTty.termios) == 0;
  // newterm() reports an unknown type by returning null, where initscr() would end the process.
  if (!newterm(nullptr, stdout, stdin)) {
    const char* type = std::getenv("TERM");
    why = type && *type ? "o tipo de terminal \"" + std::string(type) + "\" (TERM) não é conhecido"
                        : "a variável TERM não diz o tipo de terminal";
    return nullptr;
  }
  return std::unique_ptr<CursesTerminal>(new CursesTerminal());
}

CursesTerminal::CursesTerminal() {
  // In raw mode Ctrl-C and Ctrl-Z arrive as bytes for the decoder instead of raising signals.
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // keys are read raw and decoded by KeyDecoder
  scrollok(stdscr, FALSE);
  // Rounds the terminal's count down to a supported depth: 256 colours give 16, 8 give 8, fewer
  // give 0. Zero means no colour pairs, and colorPair() then works with bold and reverse alone;
  // the composer is still given 8.
  if (has_colors() && start_color() == OK) colors_ = COLORS >= 16 ? 16 : COLORS >= 8 ? 8 : 0;
  composer_ = std::make_unique<ScreenComposer>(colors_ >= 16 ? 16 : 8);
  mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
  mouseinterval(0);
  loadTerminfoKeys();
  prepareResetSequence();
  // The pipe and the reset bytes must exist before installSignals(), as a signal may come at once.
  // Non-blocking ends keep a handler from stalling on a full pipe and let the draining loop in
  // waitReady() finish.
  if (pipe2(gTty.wake, O_NONBLOCK | O_CLOEXEC) != 0) gTty.wake[0] = gTty.wake[1] = -1;
  installSignals();
  // Registered once per process; the hook looks at gTty.active, so it also serves a terminal
  // opened later.
  if (!gTty.atexitRegistered) gTty.atexitRegistered = std::atexit(restoreAtExit) == 0;
  gTty.active = this;
  active_ = true;
  refresh();
  // Follows refresh(), so that curses has flushed its own start-up output and these mouse modes
  // are the last ones sent.
  writeAll(kMouseOn, sizeof kMouseOn - 1);
  writeAll(kTitlePush, sizeof kTitlePush - 1);
}

CursesTerminal::~CursesTerminal() {
  restore();
  // Closed only after restore() has removed the handlers that write to the pipe.
  for (int& fd : gTty.wake) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void CursesTerminal::restore() {
  if (!active_) return;
  // Cleared first so that a repeated call, from the destructor or at exit, does nothing.
  active_ = false;
  writeAll(kMouseOff, sizeof kMouseOff - 1);
  mousemask(0, nullptr);
  curs_set(1);
  endwin();
  // Curses output may still be in stdout's buffer, while the title bytes go straight to the
  // descriptor; flushing keeps them in order.
  std::fflush(stdout);
  writeAll(kTitlePop, sizeof kTitlePop - 1);
  if (gTty.termiosSaved) tcsetattr(STDIN_FILENO, TCSANOW, &gTty.termios);
  uninstallSignals();
  // Left until last, so that a fatal signal during the steps before uninstallSignals() still finds
  // a terminal to reset.
  gTty.active = nullptr;
}

void CursesTerminal::beep(int /*hertz*/) {
  if (active_) ::beep();
}

// Sequences the terminal's own entry names, over the decoder's built-in ones.
void CursesTerminal::loadTerminfoKeys() {
  static const std::pair<const char*, int> kNames[] = {
      {"kLFT5", kCtrlLeft}, {"kRIT5", kCtrlRight}, {"kUP5", kCtrlUp},     {"kDN5", kCtrlDown},
      {"kPRV5", kCtrlPgUp}, {"kNXT5", kCtrlPgDn},  {"kHOM5", kCtrlHome},  {"kEND5", kCtrlEnd},
      {"kf1", kF1},         {"kf2", kF2},          {"kf3", kF3},          {"kf4", kF4},
      {"kf5", kF5},         {"kf6", kF6},          {"kf7", kF7},          {"kf8", kF8},
      {"kf9", kF9},         {"kf10", kF10},        {"khome", kHome},      {"kend", kEnd},
      {"kich1", kIns},      {"kdch1", kDel},       {"kpp", kPgUp},        {"knp", kPgDn},
      {"kcbt", kShiftTab},  {"kbs", kBackspace}};
  for (const auto& [name, key] : kNames) {
    const char* seq = tigetstr(const_cast<char*>(name));
    if (!seq || seq == reinterpret_cast<char*>(-1)) continue;
    const std::string s(seq);
    // Only escape sequences, and Backspace's own byte; never a plain character.
    if (s.size() >= 2 && s[0] == '\033') decoder_.addSequence(s, key);
    else if (key == kBackspace && s.size() == 1 && (s[0] == '\b' || s[0] == '\x7f')) decoder_.addSequence(s, key);
  }
}

// ---- Input ------------------------------------------------------------------------------

CursesTerminal::Ready CursesTerminal::waitReady(int timeoutMs) {
  if (gTty.stopSignal != 0) return Ready::HangUp;
  struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {gTty.wake[0], POLLIN, 0}};
  const int n = ::poll(fds, gTty.wake[0] >= 0 ? 2 : 1, timeoutMs);
  // Looked at again because the signal may have come during the wait. One that lands between the
  // first check and poll() has left a byte in the pipe, so poll() returns at once.
  if (gTty.stopSignal != 0) return Ready::HangUp;
  if (n <= 0) return Ready::Timeout;  // timeout, or a signal: the caller checks its clock
  if (gTty.wake[0] >= 0 && (fds[1].revents & POLLIN)) {
    char buf[64];
    // Emptied completely, so several size changes in a row become one Resize.
    while (::read(gTty.wake[0], buf, sizeof buf) > 0) {
    }
    return Ready::Resize;
  }
  if (fds[0].revents & POLLIN) return Ready::Input;
  // Tested after POLLIN, so bytes sent just before the terminal closed are still read.
  if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return Ready::HangUp;
  return Ready::Timeout;
}

bool CursesTerminal::readBytes() {
  char buf[4096];
  const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
  if (n > 0) {
    pending_.append(buf, static_cast<std::size_t>(n));
    lastByteAt_ = monotonic();
    return true;
  }
  // Zero bytes is end of input, a hang-up. An interrupted or empty read counts as success with
  // nothing added.
  return n < 0 && (errno == EINTR || errno == EAGAIN);
}

void CursesTerminal::decodePending(KeyDecoder::MoreBytes more) {
  DecodeResult r = decoder_.decode(pending_, more);
  events_.insert(events_.end(), r.events.begin(), r.events.end());
  // With None no more bytes are awaited, so whatever the decoder did not use is dropped as well;
  // otherwise an unfinished sequence stays for the next read.
  pending_.erase(0, more == KeyDecoder::MoreBytes::None ? pending_.size() : r.consumed);
}

// Returns a queued event first, then a hang-up, and only then waits. Without a timeout it waits
// for ever; when the time runs out it returns an empty event. Bytes of an unfinished sequence
// survive that and are finished by a later call.
InputEvent CursesTerminal::nextInput(std::optional<double> timeoutSeconds) {
  const double start = monotonic();
  bool polled = false;  // even a read that does not wait looks at the terminal once
  for (;;) {
    if (!events_.empty()) {
      InputEvent ev = events_.front();
      events_.pop_front();
      return ev;
    }
    // hungUp_ is never cleared, so once queued events are used up each later call answers HangUp
    // without waiting.
    if (gTty.stopSignal != 0) hungUp_ = true;
    if (hungUp_) return hangUpEvent();
    const double now = monotonic();
    int waitMs = -1;
    if (timeoutSeconds) {
      const double left = start + *timeoutSeconds - now;
      if (left <= 0 && polled) return InputEvent{};
      // Rounded up, since 0.4 ms cut down to 0 would spin through poll() until the deadline.
      waitMs = std::max(0, static_cast<int>(std::ceil(left * 1000)));
    }
    if (!pending_.empty()) {
      // With ESC read at 10.000 s and the clock at 10.010 s, 15 ms remain; a caller's 100 ms wait
      // is shortened to 15, and the next pass decodes ESC as a key of its own.
      const double escLeft = lastByteAt_ + kEscapeDelayMs / 1000.0 - now;
      if (escLeft <= 0) {
        decodePending(KeyDecoder::MoreBytes::None);
        continue;
      }
      const int e = static_cast<int>(std::ceil(escLeft * 1000));
      waitMs = waitMs < 0 ? e : std::min(waitMs, e);
    }
    const Ready ready = waitReady(waitMs);
    polled = true;
    switch (ready) {
      case Ready::Resize: handleResize(); return InputEvent{InputEvent::Type::Resize};
      case Ready::HangUp: hungUp_ = true; break;
      case Ready::Input:
        if (!readBytes()) hungUp_ = true;
        else decodePending(KeyDecoder::MoreBytes::MayFollow);
        break;
      case Ready::Timeout: break;
    }
  }
}

// The key field carries the signal number, or 0 when the input itself closed, which is how a
// handler can tell them apart.
InputEvent CursesTerminal::hangUpEvent() const {
  InputEvent ev{InputEvent::Type::HangUp};
  ev.key = gTty.stopSignal;
  return ev;
}

void CursesTerminal::handleResize() {
  struct winsize ws {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resize_term(ws.ws_row, ws.ws_col);
  // The terminal's contents are unknown after a resize, so the next update repaints the whole
  // screen instead of the differences, even if the size query failed.
  werase(stdscr);
  clearok(curscr, TRUE);
}

// ---- Output -----------------------------------------------------------------------------

void CursesTerminal::present() {
  if (!active_) return;
  waitForSize();
  draw();
}

// A screen too small for the grid says so and waits for the user to enlarge it.
void CursesTerminal::waitForSize() {
  const auto tooSmall = [&] {
    // The minimum applies even to a smaller grid, while a larger one raises it: a grid of 30 rows
    // needs 30 lines, one of 20 still needs 25.
    return LINES < std::max(rows(), kMinRows) || COLS < std::max(cols(), kMinCols);
  };
  if (!tooSmall()) return;
  // A hang-up ends the wait too; otherwise a closed terminal would never let present() return.
  while (tooSmall() && !hungUp_) {
    drawTooSmall();
    switch (waitReady(-1)) {
      case Ready::Resize: handleResize(); break;
      case Ready::HangUp: hungUp_ = true; break;
      case Ready::Input:  // kept for when the screen is big enough, in the order typed
        if (!readBytes()) hungUp_ = true;
        break;
      case Ready::Timeout: break;
    }
  }
  werase(stdscr);
  clearok(curscr, TRUE);
}

void CursesTerminal::drawTooSmall() {
  werase(stdscr);
  char sizes[160];
  std::snprintf(sizes, sizeof sizes, "O terminal tem %d colunas x %d linhas; o estoque precisa de %d x %d.", COLS,
                LINES, std::max(cols(), kMinCols), std::max(rows(), kMinRows));
  int row = 0;
  for (const char* text : {static_cast<const char*>(sizes), "Aumente a janela do terminal para continuar."})
    for (const std::string& line : core::wrapLines(text, COLS)) mvaddnstr(row++, 0, line.c_str(), COLS);
  curs_set(0);
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesTerminal::draw() {
  // Cells come row by row, so with 85 columns row 2, column 3 is cell 173.
  const std::vector<ShownCell> cells = composer_->compose(*this);
  for (int r = 0; r < rows(); ++r)
    for (int c = 0; c < cols(); ++c) putCell(r, c, cells[static_cast<std::size_t>(r) * cols() + c]);
  if (!errorMessage_.empty()) drawError();
  const int row = cursorRow(), col = cursorCol();
  // The cursor is hidden under the error box and whenever its position lies outside the grid,
  // where wmove() would have no valid target.
  const bool visible = cursorShape() != 0 && errorMessage_.empty() && row >= 0 && row < rows() &&
                       col >= 0 && col < cols();
  curs_set(visible ? (cursorShape() == 2 ? 2 : 1) : 0);
  if (visible) wmove(stdscr, row, col);
  wnoutrefresh(stdscr);
  doupdate();
  updateTitle();
}

void CursesTerminal::putCell(int row, int col, const ShownCell& shown) {
  ShownCell cell = shown;
  attr_t a = A_NORMAL;
  // With blinking on, the background's high bit blinks the text over the dark background.
  if (blink() && (cell.attr & 0x80)) {
    // The bit is removed before the colours are chosen: 0xF0 becomes 0x70 with blink, not a bright
    // background.
    cell.attr &= 0x7F;
    a |= A_BLINK;
  }
  bool bold = false, reverse = cell.reverse;
  const int pair = colorPair(cell.attr, bold, reverse);
  if (bold) a |= A_BOLD;
  if (reverse) a |= A_REVERSE;
  if (cell.underline) a |= A_UNDERLINE;
  // Text drawn in its own background colour is meant to be unseen (the hidden brackets of a
  // dark button); a terminal that shows bright colours as bold would reveal it.
  const bool hidden = (cell.attr & 0x0F) == (cell.attr >> 4) && !cell.underline;
  const wchar_t text[2] = {hidden ? L' ' : shownGlyph(cell.ch), L'\0'};
  cchar_t cc;
  setcchar(&cc, text, a, static_cast<short>(pair), nullptr);
  mvwadd_wch(stdscr, row, col, &cc);
}

// Pairs are made as colours are first used; the program uses few of the 256 combinations.
int CursesTerminal::colorPair(std::uint8_t attr, bool& bold, bool& reverse) {
  const TextColors tc = textColors(attr, colors_);
  // Bold adds to the caller's flag, but reverse toggles it: a cell already reversed whose colours
  // also ask for reverse is drawn normally.
  bold = bold || tc.bold;
  reverse = reverse != tc.reverse;
  if (colors_ == 0) return 0;
  const auto key = std::make_pair(tc.fg, tc.bg);
  auto it = pairs_.find(key);
  if (it != pairs_.end()) return it->second;
  // Numbering starts at 1 because curses keeps pair 0 for the default colours. The 32767 limit
  // keeps the number within the short that init_pair() and setcchar() take.
  if (nextPair_ >= COLOR_PAIRS || nextPair_ > 32767 || init_pair(static_cast<short>(nextPair_), static_cast<short>(tc.fg), static_cast<short>(tc.bg)) != OK) {
    reverse = reverse != (((attr >> 4) & 7) >= 7);  // out of pairs: light backgrounds still show light
    return 0;
  }
  pairs_.emplace(key, nextPair_);
  return nextPair_++;
}

void CursesTerminal::updateTitle() {
  const std::string caption = ScreenComposer::title(*this);
  // Compared before conversion, so an unchanged caption sends nothing on each redraw.
  if (caption == title_) return;
  title_ = caption;
  std::string text = core::cp850ToUtf8(caption);
  // A control byte such as BEL or ESC inside the caption would end the title sequence early. The
  // unsigned cast keeps UTF-8 bytes from 0x80 up, which could otherwise count as negative.
  std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  const std::string osc = "\033]2;" + text + "\007";
  writeAll(osc.data(), osc.size());
}

// ---- The terminal's own error box -------------------------------------------------------

void CursesTerminal::showTerminalError(std::string_view message) {
  if (!active_) return;
  errorMessage_ = std::string(message);
  present();
  for (;;) {
    InputEvent ev = nextInput(std::nullopt);
    if (ev.type == InputEvent::Type::Resize) present();
    if (ev.type == InputEvent::Type::Key || ev.type == InputEvent::Type::MouseDown ||
        ev.type == InputEvent::Type::HangUp)
      break;
  }
  // The box used up the hang-up, so it is put back ahead of queued input for the program's next
  // read to see.
  if (hungUp_) events_.push_front(hangUpEvent());
  errorMessage_.clear();
  present();
}

void CursesTerminal::drawError() {
  const std::string ok = "[ OK ]";
  // The message is code page 850, one byte per cell, so its size is its width. Six more cells hold
  // the borders and two blanks on each side: 20 characters make a box 26 wide.
  const int width = static_cast<int>(std::max(errorMessage_.size(), ok.size())) + 6;
  const int height = 5;
  const int top = (rows() - height) / 2, left = core::centredColumn(cols(), width);
  const std::uint8_t attr = 0x4F;  // bright white on red
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width && left + c < cols(); ++c) {
      const bool border = r == 0 || r == height - 1 || c == 0 || c == width - 1;
      char32_t ch = U' ';
      if (border) ch = r == 0 || r == height - 1 ? U'─' : U'│';
      if (r == 0 && c == 0) ch = U'┌';
      if (r == 0 && c == width - 1) ch = U'┐';
      if (r == height - 1 && c == 0) ch = U'└';
      if (r == height - 1 && c == width - 1) ch = U'┘';
      putCell(top + r, left + c, ShownCell{ch, attr});
    }
  const auto text = [&](int row, const std::string& s) {
    const int start = left + core::centredColumn(width, static_cast<int>(s.size()));
    for (std::size_t i = 0; i < s.size(); ++i)
      putCell(row, start + static_cast<int>(i), ShownCell{core::cp850ToUnicode(static_cast<unsigned char>(s[i])), attr});
  };
  text(top + 1, errorMessage_);
  text(top + 3, ok);
}

}  // namespace terminal
