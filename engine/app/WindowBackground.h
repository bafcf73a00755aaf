#pragma once
// The colour a window shows before its program draws into it. On X11 the server paints a window's
// background the moment the window maps, before the first picture of the program arrives; without
// one it shows whatever was on the screen there (a grey or black patch, or the desktop). Other
// systems show a window only with its first picture, and need nothing.
#include "engine/core/Math.h"

struct SDL_Window;

namespace engine {

// Gives `window` (not yet shown) the background `color`. False when the window is not an X11
// one, or X cannot be asked; nothing changes then.
bool SetWindowBackground(SDL_Window* window, Color color);

}  // namespace engine
