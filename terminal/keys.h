// Key codes the whole program speaks: printable characters by their code page 850 code and
// the special keys below (see doc/keys.md).
#pragma once

namespace terminal {

enum Key : int {
  kNoKey = 0,
  kHome = 1, kCtrlRight = 2, kPgDn = 3, kRight = 4, kUp = 5, kEnd = 6, kDel = 7,
  kBackspace = 8, kTab = 9, kCtrlEnd = 23, kCtrlW = 23, kEnter = 13, kCtrlT = 20, kCtrlU = 21,
  kIns = 22, kDown = 24, kCtrlY = 25, kCtrlLeft = 26, kEsc = 27, kF1 = 28, kCtrlHome = 29,
  kCtrlPgDn = 30, kCtrlPgUp = 31, kLeft = 19, kPgUp = 18, kCtrlBackspace = 127,
  kF2 = -1, kF3 = -2, kF4 = -3, kF5 = -4, kF6 = -5, kF7 = -6, kF8 = -7, kF9 = -8, kF10 = -9,
  kShiftTab = 271,
  kAltQ = 272, kAltW = 273, kAltE = 274, kAltR = 275, kAltT = 276, kAltY = 277, kAltU = 278,
  kAltI = 279, kAltO = 280, kAltP = 281,
  kAltA = 286, kAltS = 287, kAltD = 288, kAltF = 289, kAltG = 290, kAltH = 291, kAltJ = 292,
  kAltK = 293, kAltL = 294,
  kAltZ = 300, kAltX = 301, kAltC = 302, kAltV = 303, kAltB = 304, kAltN = 305, kAltM = 306,
  kCtrlUp = 397, kCtrlDown = 401,
};

// Alt-letter code of a letter ('a'..'z' or 'A'..'Z'), 0 for anything else.
int altKey(char letter);

}  // namespace terminal
