// What the window needs of the X display beneath SDL: its connection (to wait on), the window
// manager's frame round the window (to fit the desktop with it), the bell, and the loss of the
// display. A lost display does not end the process (Xlib's own way): it is noted, the
// connection is never used again, and the window reports a hang-up so the program's normal
// exit runs. On other video drivers every answer is "nothing".
#pragma once

struct SDL_Window;

namespace terminal {

struct FrameExtents {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// Takes the loss of the window's display over from Xlib. False when the window is not on X.
bool watchDisplay(SDL_Window* window);
// Whether the display was lost since watchDisplay.
bool displayLost();
// While the window closes, losing the display ends the process at once with this exit code
// (the program's exit has closed the tables by then); a negative code ends nothing.
void exitOnDisplayLoss(int code);

// The descriptor of the display connection; -1 when there is none to wait on.
int displayConnection(SDL_Window* window);

// The frame the window manager will put round the window, asked before the window is shown
// (the extended window manager hints' frame extents request); zeros without a window manager
// or when it does not answer in time.
FrameExtents frameExtents(SDL_Window* window);

// The display's bell; false when there is none to ring.
bool ringDisplayBell(SDL_Window* window);

}  // namespace terminal
