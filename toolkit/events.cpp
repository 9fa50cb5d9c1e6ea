/*
 * Merges the terminal's keys and mouse state into one stream of events, and carries the program to
 * its exit. WAITSTATE looks for a key first, then for a mouse change, and sleeps only when both
 * come up empty. NINKEY consumes keys bound in the handler table, while mouse events come from
 * comparing the present state with the button state and cell last kept in kt().
 */
#include "toolkit/events.h"

#include <cstdlib>

#include "core/call_trace.h"
#include "core/cp850.h"
#include "terminal/terminal.h"
#include "toolkit/data_hooks.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"

namespace toolkit {

using namespace core::literals;

namespace {

std::function<void(int)>& exitHook() {
  static std::function<void(int)> hook;
  return hook;
}

[[noreturn]] void defaultProgramExit(int code) {
  closeTables();
  if (terminal::hasTerminal()) terminal::term().restore();
  std::exit(code);
}

// Runs the handler of `key`, if any; answers whether one ran.
bool runHandler(int key) {
  const KeyHandler* found = getKeyHandler(key);
  if (!found) return false;
  // A copy: the handler may remove or replace its own binding.
  const KeyHandler handler = *found;
  std::string routine;
  int line = 0;
  const auto chain = core::callChain();
  if (!chain.empty()) {
    routine = chain.front().routine;
    line = chain.front().line;
  }
  handler(routine, line, "");
  return true;
}

// The event the mouse state yields now, if any (updates the button state and the cell).
std::optional<Event> mouseEvent() {
  auto& s = kt();
  const MouseInfo m = KTMOUSEINF();
  if (m.left || m.right) {
    // State 0 is idle, 2 pressed, 4 dragged, 3 release reported. A press counts only from 0 or 3,
    // so a button held still yields nothing. Pressing at (5,5) and moving to (5,6) gives Press,
    // then Drag; letting go gives one Release.
    if (s.mouseButtonState == 0 || s.mouseButtonState == 3) {
      s.mouseButtonState = 2;
      s.mouseRow = m.row;
      s.mouseCol = m.col;
      return Event{Event::Press, 0, m.row, m.col};
    }
    if (m.row != s.mouseRow || m.col != s.mouseCol) {
      s.mouseButtonState = 4;
      s.mouseRow = m.row;
      s.mouseCol = m.col;
      return Event{Event::Drag, 0, m.row, m.col};
    }
    return std::nullopt;
  }
  if (s.mouseButtonState == 2 || s.mouseButtonState == 4) {
    s.mouseButtonState = 3;
    return Event{Event::Release, 0, m.row, m.col};
  }
  s.mouseButtonState = 0;
  return std::nullopt;
}

}  // namespace

// A key whose handler ran is swallowed and the loop reads again, with the full wait starting over.
// A 0 goes straight back, since it means no key came.
int NINKEY(std::optional<Wait> wait) {
  for (;;) {
    auto& t = terminal::term();
    const int key = wait ? t.readKey(*wait) : t.readKey();
    if (key == 0 || !runHandler(key)) return key;
  }
}

Event WAITSTATE() {
  for (;;) {
    if (const int key = NINKEY(); key != 0) return Event{Event::Key, key, 0, 0};
    if (auto event = mouseEvent()) return *event;
    // Nothing to report: sleep in the terminal until a key or a mouse change arrives.
    terminal::term().waitInput(terminal::Wait::Forever);
  }
}

void setKeyHandler(int key, KeyHandler handler) {
  auto& handlers = kt().keyHandlers;
  for (auto& [k, h] : handlers) {
    if (k == key) {
      h = std::move(handler);
      return;
    }
  }
  handlers.emplace_back(key, std::move(handler));
}

void removeKeyHandler(int key) {
  auto& handlers = kt().keyHandlers;
  std::erase_if(handlers, [key](const auto& entry) { return entry.first == key; });
}

// An entry holding an empty function counts as no handler. The pointer leads into the table
// itself, so copy the handler before anything can change the table.
const KeyHandler* getKeyHandler(int key) {
  for (const auto& [k, h] : kt().keyHandlers)
    if (k == key && h) return &h;
  return nullptr;
}

void KTEXIT(ExitQuestion question) {
  auto& t = terminal::term();
  const std::string color = t.color();
  const int shape = t.cursorShape(), row = t.cursorRow(), col = t.cursorCol();
  if (question == ExitQuestion::Ask && MSGBOX2("Confirma o encerramento ?", {.title = "Saída"_cp, .escButton = 2}) != 1) {
    t.setColor(color);
    t.setCursorShape(shape);
    t.setCursor(row, col);
    return;
  }
  KTMOUSEOFF();
  t.setColor("");
  t.clear();
  t.setCursor(0, 0);
  KTSETMODE(H(), W());
  // Closed before programExit because an installed hook that throws keeps defaultProgramExit, and
  // its own closeTables, from running.
  closeTables();
  t.setBlink(true);
  programExit(0);
}

void QEXIT(ExitQuestion question) { KTEXIT(question); }

void NRET() {}

void KTMOUSEON() { terminal::term().showPointer(true); }
void KTMOUSEOFF() { terminal::term().showPointer(false); }
bool KTMOUSEINI() { return true; }

MouseInfo KTMOUSEINF() {
  const terminal::MouseState m = terminal::term().mouse();
  return MouseInfo{m.left, m.right, m.row, m.col};
}

void setProgramExit(std::function<void(int code)> hook) { exitHook() = std::move(hook); }

void programExit(int code) {
  // A hook that returns falls through to the default exit, which keeps the noreturn promise.
  if (exitHook()) exitHook()(code);
  defaultProgramExit(code);
}

}  // namespace toolkit
