// The event wait, the key handler table, the mouse routines and the program's exit.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/windows.h"

namespace toolkit {

// One event of WAITSTATE; field order type, then key or row/column.
struct Event {
  enum Type : int { Key = 1, Press = 2, Release = 3, Drag = 4 };
  int type = Key;
  int key = 0;   // Key
  int row = 0;   // Press, Release, Drag: whole-screen cell
  int col = 0;
  friend bool operator==(const Event&, const Event&) = default;
};

// Blocks until a key (without a handler) or a mouse press, drag or release; handler keys run
// their handler inside the wait and are never reported.
Event WAITSTATE();
// The next key without a handler; 0 when none came. Without a wait it does not wait; with one,
// as long as it says: NINKEY(Wait::Forever), NINKEY(Wait::upTo(0.3)).
using terminal::Wait;
int NINKEY(std::optional<Wait> wait = std::nullopt);

// Key handler table (program-wide). getKeyHandler answers nullptr when none is installed.
// A handler is given the innermost routine marked with ROUTINE (core/call_trace.h), which is
// the routine waiting for the key, with the line of its mark.
void setKeyHandler(int key, KeyHandler handler);
void removeKeyHandler(int key);
const KeyHandler* getKeyHandler(int key);

// Exit sequence. Asked, it puts "Confirma o encerramento ?" and returns when declined, leaving
// colour and cursor as they were; once the operator has already said yes (or nothing is asked)
// it ends the program through the exit hook.
enum class ExitQuestion { Ask, AlreadyAnswered };
void KTEXIT(ExitQuestion question = ExitQuestion::Ask);
void QEXIT(ExitQuestion question = ExitQuestion::Ask);
void NRET();  // the do-nothing action

// Mouse.
struct MouseInfo {
  bool left = false;
  bool right = false;
  int row = 0;
  int col = 0;
};
void KTMOUSEON();
void KTMOUSEOFF();
bool KTMOUSEINI();
MouseInfo KTMOUSEINF();

// Every way out of the program ends here. The default closes every table (data_hooks.h),
// restores the terminal and calls std::exit(code); tests install one that throws. Passing nullptr puts the
// default back.
void setProgramExit(std::function<void(int code)> hook);
[[noreturn]] void programExit(int code);

}  // namespace toolkit
