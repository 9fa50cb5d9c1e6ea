/*
 * Shows a desktop error box, then shuts down all of SDL, even when the box failed.
 */
#include "terminal/window/refusal_box.h"

#include <SDL2/SDL.h>

namespace terminal {

bool showRefusalBox(const std::string& title, const std::string& text) {
  const bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
  SDL_Quit();
  return shown;
}

}  // namespace terminal
