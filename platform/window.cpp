#include "platform/window.h"

#include "platform/event_pump.h"
#include "platform/frame_renderer.h"
#include "platform/sdl_message_box.h"
#include "platform/window_message_box.h"
#include "platform/sdl_window.h"
#include "platform/x11_desktop.h"

#include <string>

namespace platform {

namespace {

SDL_Window* CreateSdlWindow(int x, int y, int width, int height, Uint32 flags, const char* x11Type) {
    // The type a window manager reads as the window is made.
    const char* hint = SDL_GetHint(SDL_HINT_X11_WINDOW_TYPE);
    const std::string before = hint ? hint : "";
    if (x11Type) SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, x11Type);
    SDL_Window* w = SDL_CreateWindow("", x, y, width, height, flags);
    if (x11Type) SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, hint ? before.c_str() : nullptr);
    return w;
}

}  // namespace

std::unique_ptr<Window> Window::Create(int x, int y, int width, int height) {
    return Make(CreateSdlWindow(x, y, width, height, SDL_WINDOW_HIDDEN, nullptr), width, height);
}

std::unique_ptr<Window> Window::CreateBox(int width, int height) {
    return Make(CreateSdlWindow(SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS, "_NET_WM_WINDOW_TYPE_DIALOG"),
                width, height);
}

std::unique_ptr<Window> Window::Make(SDL_Window* w, int width, int height) {
    if (!w) return nullptr;
    auto parts = std::make_unique<Parts>();
    parts->window = w;
    parts->frameWidth = width;
    parts->frameHeight = height;
    SDL_SetWindowData(w, kWindowPartsKey, parts.get());
    parts->renderer = CreateHardwareFrameRenderer(w);
    if (parts->renderer) {
        SDL_RenderSetLogicalSize(parts->renderer, width, height);
        SDL_RenderSetIntegerScale(parts->renderer, SDL_TRUE);
        parts->texture = SDL_CreateTexture(parts->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                           width, height);
    }
    // SDL starts with text input on, and an input method would then take the
    // game's keys: it stays off (a text field turns it on while it has focus).
    SDL_StopTextInput();
    SetWaitWindow(w);
    return std::unique_ptr<Window>(new Window(std::move(parts)));
}

Window::Window(std::unique_ptr<Parts> parts) : m_parts(std::move(parts)) {}

Window::~Window() {
    ForgetWaitWindow(m_parts->window);
    if (m_parts->texture) SDL_DestroyTexture(m_parts->texture);
    if (m_parts->renderer) SDL_DestroyRenderer(m_parts->renderer);
    SDL_DestroyWindow(m_parts->window);
}

uint32_t Window::Id() const { return SDL_GetWindowID(m_parts->window); }
bool Window::HasRenderer() const { return m_parts->texture != nullptr; }

void Window::Show() { SDL_ShowWindow(m_parts->window); }
void Window::TakeInputFocus() {
    SDL_RaiseWindow(m_parts->window);
    // Where no window manager hands out the focus, the keyboard would go to
    // whatever window the pointer is over.
    SDL_SetWindowInputFocus(m_parts->window);
}
void Window::SetTitle(const std::string& utf8) { SDL_SetWindowTitle(m_parts->window, utf8.c_str()); }
void Window::SetFullScreen(bool on) {
    // Full screen is the window manager's to give. Where none runs, SDL would
    // still take the window for the screen's size and centre the frame in
    // that, while the window stays where and as large as it was: the frame
    // would be drawn off its corners. The window then stays a window, centred
    // on the screen, and shows the whole frame.
    if (on && !DesktopTakesFullScreen(m_parts->window)) {
        SDL_SetWindowFullscreen(m_parts->window, 0);
        CenterOnDesktop();
        return;
    }
    SDL_SetWindowFullscreen(m_parts->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}
void Window::SetResizable() { SDL_SetWindowResizable(m_parts->window, SDL_TRUE); }
void Window::CenterOnDesktop() {
    SDL_SetWindowPosition(m_parts->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}
void Window::MoveTo(int x, int y) { SDL_SetWindowPosition(m_parts->window, x, y); }
namespace {
// The frame's sizes above and left of the client area as SDL knows them (0
// where no window manager draws a frame, or it has not said yet).
void FrameTopLeft(SDL_Window* w, int& top, int& left) {
    int bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) != 0) top = left = 0;
}
}  // namespace

void Window::FrameOrigin(int& x, int& y) const {
    int top = 0, left = 0;
    FrameTopLeft(m_parts->window, top, left);
    SDL_GetWindowPosition(m_parts->window, &x, &y);
    x -= left;
    y -= top;
}
void Window::MoveFrameTo(int x, int y) {
    // SDL moves the X window to the place asked less the frame it knows of,
    // and a window manager puts the frame's corner where the X window is
    // moved to: the X window goes to (x, y) whether or not SDL has heard of
    // the frame yet (a hidden window has none so far).
    int top = 0, left = 0;
    FrameTopLeft(m_parts->window, top, left);
    SDL_SetWindowPosition(m_parts->window, x + left, y + top);
}
void Window::SetClientSize(int width, int height) { SDL_SetWindowSize(m_parts->window, width, height); }
void Window::Maximize() { SDL_MaximizeWindow(m_parts->window); }
void Window::Restore() { SDL_RestoreWindow(m_parts->window); }

WindowRect Window::Placement() const {
    WindowRect r;
    SDL_GetWindowPosition(m_parts->window, &r.x, &r.y);
    SDL_GetWindowSize(m_parts->window, &r.width, &r.height);
    return r;
}
bool Window::Shown() const { return (SDL_GetWindowFlags(m_parts->window) & SDL_WINDOW_SHOWN) != 0; }
bool Window::Minimized() const { return (SDL_GetWindowFlags(m_parts->window) & SDL_WINDOW_MINIMIZED) != 0; }
bool Window::Maximized() const { return (SDL_GetWindowFlags(m_parts->window) & SDL_WINDOW_MAXIMIZED) != 0; }
bool Window::HasInputFocus() const { return (SDL_GetWindowFlags(m_parts->window) & SDL_WINDOW_INPUT_FOCUS) != 0; }

WindowRect WorkAreaOf(const Window* w, WindowRect fallback) {
    int display = w ? SDL_GetWindowDisplayIndex(SdlWindowOf(w)) : 0;
    if (display < 0) display = 0;
    SDL_Rect r{fallback.x, fallback.y, fallback.width, fallback.height};
    if (SDL_GetDisplayUsableBounds(display, &r) != 0) SDL_GetDisplayBounds(display, &r);
    return {r.x, r.y, r.w, r.h};
}

void Window::ShowFrame(const uint32_t* pixels) {
    Parts& p = *m_parts;
    if (!p.texture) {
        PresentToWindowSurface(p.window, pixels, p.frameWidth, p.frameHeight);
        return;
    }
    SDL_UpdateTexture(p.texture, nullptr, pixels, p.frameWidth * 4);
    SDL_SetRenderDrawColor(p.renderer, 0, 0, 0, 255);
    SDL_RenderClear(p.renderer);
    SDL_RenderCopy(p.renderer, p.texture, nullptr, nullptr);
    SDL_RenderPresent(p.renderer);
}

void Window::FrameToWindow(int x, int y, int& wx, int& wy) const {
    wx = x;
    wy = y;
    if (SDL_Renderer* r = SDL_GetRenderer(m_parts->window))
        SDL_RenderLogicalToWindow(r, static_cast<float>(x), static_cast<float>(y), &wx, &wy);
    else
        FrameToWindowSurface(m_parts->window, m_parts->frameWidth, m_parts->frameHeight, wx, wy);
}

void Window::WarpMouse(int frameX, int frameY) {
    int wx = 0, wy = 0;
    FrameToWindow(frameX, frameY, wx, wy);
    SDL_WarpMouseInWindow(m_parts->window, wx, wy);
}

void StartTextInput(const Window* w, int x, int y, int width, int height) {
    if (!SDL_IsTextInputActive()) SDL_StartTextInput();
    SDL_Rect r{x, y, width, height};
    if (w) {
        int x2 = 0, y2 = 0;
        w->FrameToWindow(x, y, r.x, r.y);
        w->FrameToWindow(x + width, y + height, x2, y2);
        r.w = x2 - r.x;
        r.h = y2 - r.y;
    }
    SDL_SetTextInputRect(&r);
}

void StopTextInput() {
    if (SDL_IsTextInputActive()) SDL_StopTextInput();
}

int ShowWindowMessageBox(const std::string& text, const std::string& caption, int type, const Window* owner) {
    // SDL centres a box across its owner from the owner's place in its
    // parent, taken as a place on the screen once more: right only where a
    // window manager has put the owner in a frame of its own. Elsewhere, and
    // before the owner shows, the box goes without one, centred across the
    // screen.
    SDL_Window* w = SdlWindowOf(owner);
    if (w && (!owner->Shown() || !WindowManagerRuns(w))) w = nullptr;
    return ShowSdlMessageBox(text, caption, type, w);
}

void ShowCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

}  // namespace platform
