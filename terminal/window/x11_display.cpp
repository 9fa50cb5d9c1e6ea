#include "terminal/window/x11_display.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>
#include <vector>

namespace terminal {

namespace {

volatile sig_atomic_t gLost = 0;
volatile sig_atomic_t gExitCode = -1;

struct X11Window {
  Display* display = nullptr;
  Window window = 0;
};

X11Window x11Of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  return {info.info.x11.display, info.info.x11.window};
}

void lost() {
  gLost = 1;
  if (gExitCode >= 0) _exit(gExitCode);
}

// Xlib calls the first and then the second; when both return, the connection is marked dead
// and every later call on it returns at once.
int onIOError(Display*) {
  lost();
  return 0;
}
void onIOErrorExit(Display*, void*) { lost(); }

// The 32-bit items of a window property; empty when the window does not have it.
std::vector<long> cardinals(Display* d, Window w, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom atom = XInternAtom(d, name, False);
  std::vector<long> out;
  if (XGetWindowProperty(d, w, atom, 0, 16, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 32)
    out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
  if (data) XFree(data);
  return out;
}

}  // namespace

bool watchDisplay(SDL_Window* window) {
  const X11Window x = x11Of(window);
  if (!x.display) return false;
  gLost = 0;
  XSetIOErrorHandler(onIOError);
  XSetIOErrorExitHandler(x.display, onIOErrorExit, nullptr);
  return true;
}

bool displayLost() { return gLost != 0; }
void exitOnDisplayLoss(int code) { gExitCode = code; }

int displayConnection(SDL_Window* window) {
  const X11Window x = x11Of(window);
  return x.display && !gLost ? ConnectionNumber(x.display) : -1;
}

FrameExtents frameExtents(SDL_Window* window) {
  const X11Window x = x11Of(window);
  if (!x.display || gLost) return {};
  Display* d = x.display;
  const Window root = DefaultRootWindow(d);
  if (cardinals(d, root, "_NET_SUPPORTING_WM_CHECK").empty()) return {};  // no window manager
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = x.window;
  e.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
  e.xclient.format = 32;
  XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  // The manager answers by setting the property; its event mask is SDL's, so look for it. A busy
  // machine may keep the manager from answering for a while: the window is placed only once.
  for (int i = 0; i < 200 && !gLost; ++i) {
    XSync(d, False);
    const std::vector<long> v = cardinals(d, x.window, "_NET_FRAME_EXTENTS");
    if (v.size() >= 4) return FrameExtents{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
    usleep(10000);
  }
  return {};
}

bool ringDisplayBell(SDL_Window* window) {
  const X11Window x = x11Of(window);
  if (!x.display || gLost) return false;
  XBell(x.display, 0);
  XFlush(x.display);
  return true;
}

}  // namespace terminal
