// A native test hook for windowed runs of the game: a probe script imports GameKeyHook_Push and
// presses or releases a key of the player's window, as the keyboard would. The key event goes into
// the window's SDL event queue, so the host's event pump, its key map and Input see it exactly as
// they see a key typed on the X server. The player links SDL dynamically: this library's SDL is
// the player's.

#include <SDL.h>

extern "C" {

// Pushes a key-down (down != 0) or key-up event of the SDL key code `key` (SDLK_j is 'j') to the
// window of the current GL context. Returns 1 when the event is queued; 0 when there is no window
// (a headless run), the key has no scan code, or SDL refused the event.
__attribute__((visibility("default"))) int GameKeyHook_Push(int key, int down)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return 0;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (window == nullptr)
        return 0;
    const SDL_Scancode scancode = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(key));
    if (scancode == SDL_SCANCODE_UNKNOWN)
        return 0;
    SDL_Event event{};
    event.type = down != 0 ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = SDL_GetTicks();
    event.key.windowID = SDL_GetWindowID(window);
    event.key.state = down != 0 ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = 0;
    event.key.keysym.sym = static_cast<SDL_Keycode>(key);
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = KMOD_NONE;
    return SDL_PushEvent(&event) == 1 ? 1 : 0;
}

} // extern "C"
