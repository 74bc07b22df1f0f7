/*
 * Runs modal dialogs inside the game window. A registry maps template ids to templates, and
 * RunDialogBox builds a cDialogWindow from one and runs its own event loop until that window ends.
 * Nested loops share one Session: the outermost loop captures the game frame as the base and saves
 * the cursor count, and each loop pushes its window on the stack. Compose paints every stacked
 * window over the base and hands the result to the dialog host. Program wake-ups taken during a
 * loop are posted again when it ends, and cDialog wraps the loop in DoModal and routes messages to
 * its bound controls.
 */
#include "frontend/ui/dialog.h"

#include "base/app_state.h"
#include "frontend/ui/dialog_host.h"
#include "frontend/ui/canvas.h"
#include "frontend/ui/controls.h"
#include "frontend/ui/ui_look.h"
#include "frontend/ui/ui_messages.h"
#include "media/gfx/dd_init.h"
#include "platform/events.h"
#include "platform/frame_mailbox.h"
#include "platform/service.h"
#include "platform/window.h"


#include <algorithm>
#include <atomic>
#include <map>

namespace ui {
namespace {

// Built on first use, so a registration made from another static initialiser still finds a
// constructed map.
std::map<int, DialogTemplate>& Templates() {
    static std::map<int, DialogTemplate> templates;
    return templates;
}

// Set by InstallKeyboardHook and cleared by UnhookKeyboardHooks; DoModal reads it first so it can
// put the flag back as it found it.
bool g_bHookInstalled = false;
// Atomic, and read and cleared in one exchange by TakeQuitSignal, so a note made between the read
// and the clear is not lost.
std::atomic<bool> g_bQuitSignal{false};

// The state shared by nested dialog loops.
struct Session {
    // Filled by the outermost loop with kW*kH pixels; nested loops reuse it, so inner dialogs are
    // painted over the same game frame.
    std::vector<uint32_t> base;      // the game frame under the dialogs
    std::vector<uint32_t> composed;  // as last shown
    // Innermost dialog last; Compose paints in this order, so later dialogs cover earlier ones.
    std::vector<cDialogWindow*> stack;
    // Set on a Quit event and reset only when an outermost loop starts, so it stays true through
    // every nested loop and is what LastDialogEndedOnASignal reports.
    bool signalled = false;
    // The cursor count from before the outermost loop forced it to zero or more; it is restored
    // when that loop ends.
    int savedCursorCount = 0;
};
Session g_session;

constexpr int kW = platform::cFrameMailbox::kWidth;
constexpr int kH = platform::cFrameMailbox::kHeight;

// The cursor shows while the count is zero or more.
void ApplyCursorCount() { platform::ShowCursor(g_nCursorCount >= 0); }

// Rebuilds the frame from the base each time, so nothing from an earlier paint stays behind;
// nothing is shown without a host.
void Compose() {
    g_session.composed = g_session.base;
    auto face = TemplateFace();
    cCanvas c(g_session.composed.data(), kW, kH);
    for (cDialogWindow* w : g_session.stack) w->Paint(c, *face);
    if (cDialogHost* host = DialogHost()) host->ShowFrame(g_session.composed.data());
}

// Text input is on only while a text entry has the focus, at its box.
void RefreshTextInput(cDialogWindow* top) {
    // All zero unless the top window reports a focused text entry's box, in which case text input
    // starts at that box, else it stops.
    int x = 0, y = 0, w = 0, h = 0;
    if (top && top->EditBox(&x, &y, &w, &h))
        platform::StartTextInput(DialogHostWindow(), x, y, w, h);
    else
        platform::StopTextInput();
}

// Program wake-ups that a dialog loop took off the queue; they are posted again when the loop ends
// so the main loop still receives them.
struct Swallowed {
    bool request = false, frame = false, close = false;
};

// Program events are only recorded and reach neither the observers nor the window. Every other
// event goes to the event observers first, then to the window, with mouse positions converted to
// frame coordinates.
void HandleEvent(cDialogWindow& win, const platform::Event& e, Swallowed& sw) {
    using Kind = platform::Event::Kind;
    if (e.kind == Kind::Program) {
        switch (e.program) {
            case platform::UserEvent::Close: sw.close = true; break;
            case platform::UserEvent::Request: sw.request = true; break;
            case platform::UserEvent::Frame: sw.frame = true; break;
        }
        return;
    }
    platform::NotifyEventObservers(e);
    const platform::Window* main = DialogHostWindow();
    int fx = e.x, fy = e.y;
    // Without a host, window coordinates are used unchanged as frame coordinates.
    if (cDialogHost* host = DialogHost()) host->WindowToFrame(fx, fy);
    switch (e.kind) {
        case Kind::Quit:
            NoteQuitSignal();
            // The session flag makes every open loop send UM_SIGNALCLOSE to its window, and
            // sw.close reposts a Close event once the loop ends.
            g_session.signalled = true;
            sw.close = true;
            break;
        case Kind::Window:
            // Only events of the main window count; window events of any other window are ignored.
            if (!main || e.windowId != main->Id()) break;
            // The close box reaches the dialog as WM_CLOSE.
            if (e.change == platform::Event::WindowChange::Close) win.Send(WM_CLOSE);
            g_bActive = NextActiveState(g_bActive.load(), e);
            break;
        case Kind::KeyDown:
            SetKeyHeld(e.key, true);
            // Ctrl is tracked from each key event's modifier flag: it is held by a key-down that
            // has the flag and released by a key-up that lacks it.
            if (e.ctrl) SetKeyHeld(VK_CONTROL, true);
            if (e.key) win.KeyDown(e.key, e.shift, e.ctrl);
            break;
        case Kind::KeyUp:
            SetKeyHeld(e.key, false);
            if (!e.ctrl) SetKeyHeld(VK_CONTROL, false);
            if (e.key) win.KeyUp(e.key);
            break;
        case Kind::TextInput:
            win.TextInput(e.text.c_str());
            break;
        case Kind::TextEditing:
            win.TextEditing(e.text.c_str());
            break;
        case Kind::MouseDown:
            // Only the left button reaches the window; two or more clicks count as a double click.
            if (e.button == platform::Event::Button::Left) win.MouseDown(fx, fy, e.clicks >= 2);
            break;
        case Kind::MouseUp:
            if (e.button == platform::Event::Button::Left) win.MouseUp(fx, fy);
            break;
        case Kind::MouseMotion:
            win.MouseMove(fx, fy);
            break;
        case Kind::MouseWheel:
            win.MouseWheel(e.wheel);
            break;
        default:
            break;
    }
}

// The modal loop of one dialog window; its result, or -1 when it cannot show.
int RunDialogBox(const DialogTemplate* t, DlgProc proc) {
    // With no template, font face or host window it returns -1 before any session state changes.
    auto face = TemplateFace();
    if (!t || !face || !DialogHostWindow()) return -1;
    // The first dialog of a nesting sets up the session and tears it down.
    const bool outer = g_session.stack.empty();
    if (outer) {
        // Uses the waiting frame if there is one, else the last one shown, else a plain
        // kFrameBackground fill.
        const uint32_t* px = platform::FrameMailbox().Take();
        if (!px) px = platform::FrameMailbox().Last();
        if (px)
            g_session.base.assign(px, px + static_cast<size_t>(kW) * kH);
        else
            g_session.base.assign(static_cast<size_t>(kW) * kH, kFrameBackground);
        g_session.signalled = false;
        // The count is raised to zero so the cursor shows during the dialog; for example, a count
        // of -2 becomes 0 and is set back to -2 at the end.
        g_session.savedCursorCount = g_nCursorCount;
        while (g_nCursorCount < 0) ++g_nCursorCount;
        ApplyCursorCount();
        platform::AskForLongCompositionText();
    }
    // A minimised main window is restored so the dialog can be seen.
    if (DialogHostWindow()->Minimized()) DialogHostWindow()->Restore();

    cDialogWindow win(*t, proc);
    // win lives on this function's stack and is popped before the function returns; pushing it
    // before WM_INITDIALOG puts it in every compose from its first message on.
    g_session.stack.push_back(&win);
    win.Send(WM_INITDIALOG, 0, 0);
    RefreshTextInput(&win);
    Swallowed sw;
    // dirty starts true so the first idle pass shows the dialog; signalSent limits the close
    // request to one per loop.
    bool dirty = true, signalSent = false;
    while (!win.m_bEnded) {
        // A Quit seen in this loop or a nested one ends this loop too: UM_SIGNALCLOSE is sent
        // once, then the loop runs on until the window ends.
        if (g_session.signalled && !signalSent) {
            signalSent = true;
            win.Send(UM_SIGNALCLOSE);
            continue;
        }
        platform::Event e;
        bool got = platform::PollEvent(e);
        // With no event waiting, it repaints once if anything changed. Otherwise it calls an
        // installed IModalIdle and looks again after 1 ms, or without one waits up to 100 ms for
        // an event.
        if (!got) {
            if (dirty) {
                Compose();
                dirty = false;
                continue;
            }
            if (IModalIdle* idle = Service<IModalIdle>::Find()) {
                idle->Idle();
                platform::DelayMs(1);
                continue;
            }
            got = platform::WaitEventLooking(e, 100);
            // On a timeout the loop starts over, which only rechecks the signal and the end flag.
            if (!got) continue;
        }
        HandleEvent(win, e, sw);
        RefreshTextInput(&win);
        // Any handled event may change what is drawn, so the next idle pass recomposes.
        dirty = true;
    }
    // Sent while the window is still on the stack.
    win.Send(WM_DESTROY);
    g_session.stack.pop_back();
    // Text input follows the dialog now on top, or stops when none is left.
    RefreshTextInput(g_session.stack.empty() ? nullptr : g_session.stack.back());
    // Each swallowed kind is posted at most once, however many were taken, in request, frame,
    // close order.
    if (sw.request) platform::PushProgramEvent(platform::UserEvent::Request);
    if (sw.frame) platform::PushProgramEvent(platform::UserEvent::Frame);
    if (sw.close) platform::PushProgramEvent(platform::UserEvent::Close);
    // The outermost loop restores the cursor count and has the host show the game frame again; an
    // inner loop repaints the dialogs still open.
    if (outer) {
        g_nCursorCount = g_session.savedCursorCount;
        ApplyCursorCount();
        if (cDialogHost* host = DialogHost()) host->PresentFrame(true);
    } else {
        Compose();
    }
    // The result stored in the window when it ended.
    return win.m_nResult;
}

}  // namespace

// A later registration under the same id replaces the earlier template.
void RegisterDialogTemplate(int id, DialogTemplate t) { Templates()[id] = std::move(t); }

const DialogTemplate* FindDialogTemplate(int id) {
    auto it = Templates().find(id);
    // Points into the map, so a later registration under the same id changes what it points at.
    return it == Templates().end() ? nullptr : &it->second;
}

bool KeyboardHookInstalled() { return g_bHookInstalled; }
void UnhookKeyboardHooks() { g_bHookInstalled = false; }

const std::vector<uint32_t>& ComposedFrame() { return g_session.composed; }
int OpenDialogCount() { return static_cast<int>(g_session.stack.size()); }

void NoteQuitSignal() { g_bQuitSignal = true; }
// True when a signal was noted since the last call; the note is cleared either way.
bool TakeQuitSignal() { return g_bQuitSignal.exchange(false); }
// Keeps the value the last loop left until another outermost loop starts.
bool LastDialogEndedOnASignal() { return g_session.signalled; }

cDialog::cDialog(int templateId, cWindow* owner, DlgProc proc) : m_lpOwner(owner) {
    m_bDialog = 1;
    m_nTemplateId = templateId;
    m_lpfnDlgProc = proc;
    // No requested position until one is set.
    m_nReqX = m_nReqY = kNoPosition;
    SetLayout(0, 0, 100, 100, 640, 480, 0);
}

cDialog::~cDialog() = default;

// Returns 0 at once when this object already has a window. Otherwise Close(0) clears the result
// and the bound controls, the loop runs, and the window pointer is cleared afterwards. The hook
// flag is turned off again only if it was off before, so a dialog opened from another dialog
// leaves the outer dialog's hook in place.
int cDialog::DoModal(int /*options: always 0, nothing is registered to hide*/) {
    if (m_hWnd) return 0;
    Close(0);
    const bool hadHook = KeyboardHookInstalled();
    int r = RunDialogBox(Template(), m_lpfnDlgProc);
    m_hWnd = nullptr;
    if (!hadHook) UnhookKeyboardHooks();
    return r;
}

// Clearing the bound controls stops keys, notifications and scrolls from reaching them; the window
// is ended only when one exists.
void cDialog::Close(int result) {
    m_nResult = result;
    m_vecBound.clear();
    if (m_hWnd) EndDialog(m_hWnd, result);
}

intptr_t cDialog::WndProc(cDialogWindow* hwnd, unsigned msg, uintptr_t wParam, intptr_t lParam) {
    return DialogProc(hwnd, msg, wParam, lParam);
}

// The base window handles the message first and its result is what is returned; the switch only
// adds the dialog's own handling.
intptr_t cDialog::DialogProc(cDialogWindow* hwnd, unsigned msg, uintptr_t wParam, intptr_t lParam) {
    intptr_t r = cWindow::WndProc(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_INITDIALOG:
            OnInitDialog(wParam, lParam);
            break;
        case UM_MIRRORKEY:
            // A mirrored key is handled as a WM_KEYDOWN with the same parameters.
            hwnd->Send(WM_KEYDOWN, wParam, lParam);
            break;
        case WM_KEYDOWN: {
            // Walks a copy, because a control's OnKey may change m_vecBound, for example through
            // Close, which clears it.
            std::vector<cControl*> bound = m_vecBound;
            for (cControl* c : bound) c->OnKey(static_cast<int>(wParam), lParam, KeyHeld(VK_CONTROL));
            break;
        }
        case WM_NOTIFY:
            // The first control that takes the notification ends the search.
            for (cControl* c : m_vecBound)
                if (c->OnNotify(wParam, lParam)) break;
            break;
        case WM_HSCROLL:
        case WM_VSCROLL:
            for (cControl* c : m_vecBound)
                if (c->OnScroll(static_cast<int>(LoWord(wParam)), lParam)) break;
            break;
        default:
            break;
    }
    return r;
}

// Returns 1 for WM_DESTROY, and for WM_CLOSE and UM_SIGNALCLOSE, which both close with result 0;
// for any other message it returns 1 only when WndProc returned non-zero.
intptr_t cDialog::OnDialogMessage(cDialogWindow* hwnd, unsigned msg, uintptr_t wParam, intptr_t lParam) {
    intptr_t r = WndProc(hwnd, msg, wParam, lParam);
    if (msg == WM_DESTROY) return 1;
    if (msg == WM_CLOSE || msg == UM_SIGNALCLOSE) {
        Close(0);
        return 1;
    }
    return r != 0 ? 1 : 0;
}

// Starts with no bound controls and links the window back to this object, then styles, places and
// hooks it.
void cDialog::OnInitDialog(uintptr_t, intptr_t) {
    m_vecBound.clear();
    if (m_hWnd) m_hWnd->m_lpDlgClass = this;
    RefreshStyle();
    PlaceWindow();
    InstallKeyboardHook(m_hWnd, 0);
}

// Always returns true; the window is left pointing at m_Hook, a member of this dialog.
bool cDialog::InstallKeyboardHook(cDialogWindow* hwnd, int flag) {
    m_Hook.m_hWnd = hwnd;
    m_Hook.m_nFlag = flag;
    if (hwnd) hwnd->m_lpHook = &m_Hook;
    g_bHookInstalled = true;
    return true;
}

}  // namespace ui
