// The SDL objects behind a platform::Window, for the platform's own code
// and for tests that look at the window itself.
#pragma once
#include <SDL.h>

#include "platform/window.h"

namespace platform {

struct Window::Parts {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int frameWidth = 0, frameHeight = 0;
};

inline SDL_Window* SdlWindowOf(const Window* w) { return w ? w->parts().window : nullptr; }

// The parts of the platform::Window an SDL window belongs to (null: none).
inline constexpr const char* kWindowPartsKey = "tovaro.window";
inline Window::Parts* PartsOf(SDL_Window* w) {
    return w ? static_cast<Window::Parts*>(SDL_GetWindowData(w, kWindowPartsKey)) : nullptr;
}

}  // namespace platform
