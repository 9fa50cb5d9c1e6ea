/*
 * Translates SDL input along two routes that must not overlap. keyOfPress handles presses through
 * a table of special keys plus Ctrl and Alt letters, and returns 0 for the rest; keysOfText turns
 * the typed text into code page 850 codes.
 */
#include "terminal/window/sdl_keys.h"

#include "core/cp850.h"
#include "terminal/keys.h"

namespace terminal {

namespace {

struct Special {
  SDL_Keycode key;
  int plain;
  int ctrl;  // 0: the plain code with Ctrl too
};

constexpr Special kSpecials[] = {
    {SDLK_UP, kUp, kCtrlUp},           {SDLK_DOWN, kDown, kCtrlDown},
    {SDLK_LEFT, kLeft, kCtrlLeft},     {SDLK_RIGHT, kRight, kCtrlRight},
    {SDLK_HOME, kHome, kCtrlHome},     {SDLK_END, kEnd, kCtrlEnd},
    {SDLK_PAGEUP, kPgUp, kCtrlPgUp},   {SDLK_PAGEDOWN, kPgDn, kCtrlPgDn},
    {SDLK_INSERT, kIns, 0},            {SDLK_DELETE, kDel, 0},
    {SDLK_BACKSPACE, kBackspace, kCtrlBackspace},
    {SDLK_RETURN, kEnter, 0},          {SDLK_KP_ENTER, kEnter, 0},
    {SDLK_ESCAPE, kEsc, 0},
    {SDLK_F1, kF1, 0},  {SDLK_F2, kF2, 0},  {SDLK_F3, kF3, 0},  {SDLK_F4, kF4, 0},  {SDLK_F5, kF5, 0},
    {SDLK_F6, kF6, 0},  {SDLK_F7, kF7, 0},  {SDLK_F8, kF8, 0},  {SDLK_F9, kF9, 0},  {SDLK_F10, kF10, 0},
};

// The keypad's navigation keys when Num Lock is off (with it on they type digits).
SDL_Keycode keypadNavigation(SDL_Keycode key) {
  switch (key) {
    case SDLK_KP_8: return SDLK_UP;
    case SDLK_KP_2: return SDLK_DOWN;
    case SDLK_KP_4: return SDLK_LEFT;
    case SDLK_KP_6: return SDLK_RIGHT;
    case SDLK_KP_7: return SDLK_HOME;
    case SDLK_KP_1: return SDLK_END;
    case SDLK_KP_9: return SDLK_PAGEUP;
    case SDLK_KP_3: return SDLK_PAGEDOWN;
    case SDLK_KP_0: return SDLK_INSERT;
    case SDLK_KP_PERIOD: return SDLK_DELETE;
    default: return key;
  }
}

}  // namespace

int keyOfPress(SDL_Keycode key, Uint16 mods) {
  const bool ctrl = mods & KMOD_CTRL, alt = mods & KMOD_ALT, shift = mods & KMOD_SHIFT;
  // This comes before the table lookup, so keypad 8 without Num Lock is found as the up arrow.
  // With Num Lock it matches nothing and gives 0, leaving the digit to the text.
  if (!(mods & KMOD_NUM)) key = keypadNavigation(key);
  // Tab stays out of the table because its second code depends on Shift, not Ctrl.
  if (key == SDLK_TAB) return shift ? kShiftTab : kTab;
  for (const Special& s : kSpecials)
    if (s.key == key) return ctrl && s.ctrl ? s.ctrl : s.plain;
  const bool letter = key >= SDLK_a && key <= SDLK_z;
  // Ctrl and Alt together match neither letter rule, so the press gives 0 and any text it produces
  // counts.
  if (letter && alt && !ctrl) return altKey(static_cast<char>(key));
  // Letters number from 1: Ctrl-A is 1, Ctrl-Z is 26.
  if (letter && ctrl && !alt) return static_cast<int>(key - SDLK_a + 1);
  return 0;
}

std::vector<int> keysOfText(std::string_view utf8) {
  std::vector<int> out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    // At least one byte is taken each time, so malformed text cannot stall the loop.
    std::size_t n = 1;  // one character: a lead byte and its continuation bytes
    while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
    const std::string_view one = utf8.substr(i, n);
    i += n;
    const std::string b = core::utf8ToCp850(one);
    if (b.size() != 1) continue;
    const auto code = static_cast<unsigned char>(b[0]);
    // A '?' that did not come from a typed "?" marks a failed conversion. Codes below 0x20 are
    // dropped because they would read as control keys.
    if (code < 0x20 || code == 0x7F || (code == '?' && one != "?")) continue;  // not in the page
    out.push_back(code);
  }
  return out;
}

}  // namespace terminal
