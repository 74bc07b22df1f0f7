// The main thread's SDL event pump lets other modules see every SDL event
// (keyboard, joystick, window focus, ...). Observers run on the main thread,
// before the main window handles the event, in the order they were added.
// Focus changes arrive as SDL_WINDOWEVENT_FOCUS_GAINED / _FOCUS_LOST.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <functional>

#include "platform/events.h"

namespace platform {

void AddSdlEventObserver(std::function<void(const SDL_Event&)> observer);
void NotifySdlEventObservers(const SDL_Event& event);
void ClearSdlEventObservers();  // tests

// Waits up to timeoutMs (< 0: without end) for an SDL event; false when none
// came. The program's own events wake it at once also under the dummy and
// offscreen video drivers, which SDL would otherwise poll every millisecond.
bool WaitSdlEvent(SDL_Event& e, int timeoutMs);
// The same, where the dummy and offscreen drivers look at the queue every
// millisecond (SDL's own wait).
bool WaitSdlEventLooking(SDL_Event& e, int timeoutMs);
// The windows whose desktop connection the waits look at (each window of the
// program, from its making to its end; the newest one that is left).
void SetWaitWindow(SDL_Window* window);
void ForgetWaitWindow(SDL_Window* window);

}  // namespace platform

using platform::AddSdlEventObserver;
