/*
 * Pins down both routes from the keyboard to key codes: a table of presses with modifiers for
 * keyOfPress, and short UTF-8 strings for keysOfText. No window or event loop is needed, since
 * both functions work on plain values.
 */
#include "terminal/window/sdl_keys.h"

#include <SDL2/SDL_keyboard.h>

#include <gtest/gtest.h>

#include "terminal/keys.h"

namespace terminal {
namespace {

TEST(SdlKeysTest, KeyPressesBecomeTheProgramsKeyCodes) {
  // The unmodified case carries Num Lock, which must make no difference outside the keypad.
  const Uint16 none = KMOD_NUM, ctrl = KMOD_LCTRL | KMOD_NUM, alt = KMOD_LALT, shift = KMOD_LSHIFT;
  // An expected code of 0 means the press is left to the text, as for a plain or shifted letter,
  // Alt with a digit, or keypad 8 with Num Lock on. F11 gives 0 because the table lacks it, while
  // Ctrl-Insert falls back to the plain Insert code.
  struct Case {
    SDL_Keycode key;
    Uint16 mods;
    int code;
  } cases[] = {
      {SDLK_RETURN, none, kEnter},        {SDLK_KP_ENTER, none, kEnter},     {SDLK_ESCAPE, none, kEsc},
      {SDLK_UP, none, kUp},               {SDLK_DOWN, none, kDown},          {SDLK_LEFT, none, kLeft},
      {SDLK_RIGHT, none, kRight},         {SDLK_HOME, none, kHome},          {SDLK_END, none, kEnd},
      {SDLK_PAGEUP, none, kPgUp},         {SDLK_PAGEDOWN, none, kPgDn},      {SDLK_INSERT, none, kIns},
      {SDLK_DELETE, none, kDel},          {SDLK_BACKSPACE, none, kBackspace},
      {SDLK_TAB, none, kTab},             {SDLK_TAB, shift, kShiftTab},
      {SDLK_F1, none, kF1},               {SDLK_F2, none, kF2},              {SDLK_F5, none, kF5},
      {SDLK_F10, none, kF10},             {SDLK_F11, none, 0},
      {SDLK_LEFT, ctrl, kCtrlLeft},       {SDLK_RIGHT, ctrl, kCtrlRight},    {SDLK_UP, ctrl, kCtrlUp},
      {SDLK_DOWN, ctrl, kCtrlDown},       {SDLK_HOME, ctrl, kCtrlHome},      {SDLK_END, ctrl, kCtrlEnd},
      {SDLK_PAGEUP, ctrl, kCtrlPgUp},     {SDLK_PAGEDOWN, ctrl, kCtrlPgDn},  {SDLK_BACKSPACE, ctrl, kCtrlBackspace},
      {SDLK_INSERT, ctrl, kIns},
      {SDLK_c, alt, kAltC},               {SDLK_q, alt, kAltQ},              {SDLK_m, KMOD_RALT, kAltM},
      {SDLK_a, ctrl, 1},                  {SDLK_t, ctrl, kCtrlT},            {SDLK_y, ctrl, kCtrlY},
      {SDLK_a, none, 0},                  {SDLK_a, shift, 0},                {SDLK_1, alt, 0},
      {SDLK_KP_8, 0, kUp},                {SDLK_KP_0, 0, kIns},              {SDLK_KP_8, KMOD_NUM, 0},
  };
  // The key name and modifiers in the message identify the failing row.
  for (const Case& c : cases) EXPECT_EQ(keyOfPress(c.key, c.mods), c.code) << SDL_GetKeyName(c.key) << " mods " << c.mods;
}

TEST(SdlKeysTest, TypedTextBecomesCodePage850CodesAndWhatThePageLacksIsDropped) {
  EXPECT_EQ(keysOfText("a"), std::vector<int>{'a'});
  EXPECT_EQ(keysOfText("?"), std::vector<int>{'?'});
  // Two UTF-8 bytes must become a single code, the character's place in code page 850.
  EXPECT_EQ(keysOfText("ç"), std::vector<int>{135});
  EXPECT_EQ(keysOfText("Ã"), std::vector<int>{199});
  EXPECT_EQ(keysOfText("€"), std::vector<int>{});  // not in code page 850
  // A typed question mark survives between accented letters, though the same code from a failed
  // conversion is dropped.
  EXPECT_EQ(keysOfText("é?ñ"), (std::vector<int>{130, '?', 164}));
  EXPECT_EQ(keysOfText("☺"), std::vector<int>{});  // a pictogram never poses as a control key
}

}  // namespace
}  // namespace terminal
