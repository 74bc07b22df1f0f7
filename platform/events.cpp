/*
 * Turns SDL events into the program's own Event records and hands out the waiting and polling
 * calls that produce them. FromSdlEvent fills the fields for each kind it knows and always keeps a
 * byte copy of the whole SDL event in `native`. NotifyEventObservers later copies those bytes back
 * and passes them to the SDL-level observers. WaitEvent, PollEvent and WaitEventLooking all pass
 * through Taken, which frees the heap text of an extended editing event once it has been copied.
 * Mouse positions are mapped into frame coordinates when a window presents through its surface
 * rather than through a renderer.
 */
#include "platform/events.h"

#include <cstring>

#include "platform/event_pump.h"
#include "platform/frame_renderer.h"
#include "platform/input_events.h"
#include "platform/keyboard_state.h"
#include "platform/sdl_events.h"
#include "platform/sdl_window.h"

namespace platform {

namespace {

// FromSdlEvent and NotifyEventObservers copy a whole SDL_Event into and out of `native`, so this
// check stops either copy from running past the array.
static_assert(sizeof(SDL_Event) <= sizeof(Event::native), "the native record holds an SDL event");

// The dialogs' virtual-key code of an SDL key, 0 when it has none.
int DialogVirtualKey(SDL_Keycode k) {
    // Each of the three ranges depends on SDL's keycodes and the VK codes being contiguous, so an
    // offset maps one onto the other: SDLK_c gives 'A' + 2 = 'C', and SDLK_F3 gives VK_F1 + 2.
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
    switch (k) {
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_TAB: return VK_TAB;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_END: return VK_END;
        case SDLK_HOME: return VK_HOME;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_UP: return VK_UP;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_INSERT: return VK_INSERT;
        case SDLK_DELETE: return VK_DELETE;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return VK_CONTROL;
        default: return 0;
    }
}

// A mouse position as a point of the window's frame: SDL's renderer maps it
// so itself, a window that presents through its surface is mapped here.
void WindowPointToFrame(uint32_t windowId, int& x, int& y) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    Window::Parts* parts = PartsOf(w);
    // An unknown window has no Parts, and a window with a renderer gets its coordinates mapped by
    // SDL. In both cases x and y are left untouched.
    if (!parts || SDL_GetRenderer(w)) return;
    WindowSurfaceToFrame(w, parts->frameWidth, parts->frameHeight, x, y);
}

Event::WindowChange ChangeOf(uint8_t id) {
    using C = Event::WindowChange;
    switch (id) {
        case SDL_WINDOWEVENT_SHOWN: return C::Shown;
        case SDL_WINDOWEVENT_HIDDEN: return C::Hidden;
        case SDL_WINDOWEVENT_EXPOSED: return C::Exposed;
        case SDL_WINDOWEVENT_FOCUS_GAINED: return C::FocusGained;
        case SDL_WINDOWEVENT_FOCUS_LOST: return C::FocusLost;
        case SDL_WINDOWEVENT_MINIMIZED: return C::Minimized;
        case SDL_WINDOWEVENT_RESTORED: return C::Restored;
        case SDL_WINDOWEVENT_CLOSE: return C::Close;
        default: return C::Other;
    }
}

Event::Button ButtonOf(uint8_t b) {
    if (b == SDL_BUTTON_LEFT) return Event::Button::Left;
    if (b == SDL_BUTTON_RIGHT) return Event::Button::Right;
    return Event::Button::Other;
}

// An event taken from the queue: an extended editing text belongs to the
// taker and is freed once copied.
bool Taken(bool got, SDL_Event& sdl, Event& e) {
    if (!got) return false;
    e = FromSdlEvent(sdl);
    if (sdl.type == SDL_TEXTEDITING_EXT) {
        SDL_free(sdl.editExt.text);
        sdl.editExt.text = nullptr;
        // `native` was filled before the free and still holds the old text pointer. Overwriting it
        // with the nulled copy means observers never see a freed pointer; `e.text` already owns
        // its own copy of the text.
        std::memcpy(e.native, &sdl, sizeof sdl);
    }
    return true;
}

}  // namespace

Event FromSdlEvent(const SDL_Event& s) {
    Event e;
    std::memcpy(e.native, &s, sizeof s);
    e.hasNative = true;
    // The program's event type is registered at run time and cannot be a case label, so it is
    // checked before the switch. A value of 0 means it has not been registered yet, and then no
    // SDL type is compared against it.
    const uint32_t programType = ProgramEventType();
    if (programType != 0 && s.type == programType) {
        e.kind = Event::Kind::Program;
        e.program = static_cast<UserEvent>(s.user.code);
        return e;
    }
    switch (s.type) {
        case SDL_QUIT: e.kind = Event::Kind::Quit; break;
        case SDL_WINDOWEVENT:
            e.kind = Event::Kind::Window;
            e.windowId = s.window.windowID;
            e.change = ChangeOf(s.window.event);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            e.kind = s.type == SDL_KEYDOWN ? Event::Kind::KeyDown : Event::Kind::KeyUp;
            e.key = DialogVirtualKey(s.key.keysym.sym);
            e.shift = (s.key.keysym.mod & KMOD_SHIFT) != 0;
            e.ctrl = (s.key.keysym.mod & KMOD_CTRL) != 0;
            break;
        case SDL_TEXTINPUT:
            e.kind = Event::Kind::TextInput;
            e.text = s.text.text;
            break;
        case SDL_TEXTEDITING:
            e.kind = Event::Kind::TextEditing;
            e.text = s.edit.text;
            break;
        case SDL_TEXTEDITING_EXT:
            e.kind = Event::Kind::TextEditing;
            // A null extended text becomes an empty string, because building a std::string from a
            // null pointer is not allowed.
            e.text = s.editExt.text ? s.editExt.text : "";
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            e.kind = s.type == SDL_MOUSEBUTTONDOWN ? Event::Kind::MouseDown : Event::Kind::MouseUp;
            e.button = ButtonOf(s.button.button);
            e.x = s.button.x;
            e.y = s.button.y;
            WindowPointToFrame(s.button.windowID, e.x, e.y);
            e.clicks = s.button.clicks;
            break;
        case SDL_MOUSEMOTION:
            e.kind = Event::Kind::MouseMotion;
            e.x = s.motion.x;
            e.y = s.motion.y;
            WindowPointToFrame(s.motion.windowID, e.x, e.y);
            break;
        case SDL_MOUSEWHEEL:
            e.kind = Event::Kind::MouseWheel;
            // A flipped wheel reports its steps negated, so they are negated back. With y = 1 and
            // the flipped flag, `wheel` becomes -1, which keeps positive meaning away from the
            // user.
            e.wheel = s.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -s.wheel.y : s.wheel.y;
            break;
        default: break;
    }
    return e;
}

bool WaitEvent(Event& e, int timeoutMs) {
    SDL_Event s;
    return Taken(WaitSdlEvent(s, timeoutMs), s, e);
}

bool PollEvent(Event& e) {
    SDL_Event s;
    return Taken(SDL_PollEvent(&s) != 0, s, e);
}

bool WaitEventLooking(Event& e, int timeoutMs) {
    SDL_Event s;
    return Taken(WaitSdlEventLooking(s, timeoutMs), s, e);
}

void DelayMs(int ms) { SDL_Delay(static_cast<Uint32>(ms)); }

void AskForLongCompositionText() { SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1"); }

void NotifyEventObservers(const Event& e) {
    // A default-built Event, or one not made from SDL, has no native record, so nothing is passed
    // on for it.
    if (!e.hasNative) return;
    SDL_Event s;
    std::memcpy(&s, e.native, sizeof s);
    NotifySdlEventObservers(s);
}

void ConnectInputDevices() {
    // The joysticks are opened before the observer is added, so the input layer only receives
    // events once its devices exist.
    InitInputDevices();
    AddSdlEventObserver(HandleInputEvent);
}

void DisconnectInputDevices() { ShutdownInputDevices(); }

}  // namespace platform
