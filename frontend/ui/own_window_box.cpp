#include "frontend/ui/own_window_box.h"

#include "base/app_state.h"
#include "frontend/frontend_services.h"
#include "frontend/ui/canvas.h"
#include "frontend/ui/dialog.h"
#include "frontend/ui/dialog_host.h"
#include "frontend/ui/dialog_window.h"
#include "frontend/ui/message_dialog.h"
#include "platform/cp932.h"
#include "platform/events.h"
#include "platform/frame_mailbox.h"
#include "platform/window.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace ui {
namespace {

constexpr int kFrameW = platform::cFrameMailbox::kWidth;
constexpr int kFrameH = platform::cFrameMailbox::kHeight;

// The dialogs' host for one box: the dialog loop composes its frame as over
// the game window, and this window shows the box's part of it, one pixel of
// the window to one of the frame.
class cOwnWindowHost : public cDialogHost {
public:
    cOwnWindowHost(std::unique_ptr<platform::Window> window, int x, int y, int width, int height)
        : m_window(std::move(window)), m_nX(x), m_nY(y), m_nW(width), m_nH(height),
          m_pixels(static_cast<size_t>(width) * height) {}
    platform::Window* HostWindow() override { return m_window.get(); }
    void ShowFrame(const uint32_t* frame) override {
        for (int row = 0; row < m_nH; ++row)
            std::copy_n(frame + static_cast<size_t>(m_nY + row) * kFrameW + m_nX, m_nW,
                        m_pixels.begin() + static_cast<ptrdiff_t>(row) * m_nW);
        m_window->ShowFrame(m_pixels.data());
    }
    void PresentFrame(bool) override {}  // no game frame goes here
    void WindowToFrame(int& x, int& y) const override {
        x += m_nX;
        y += m_nY;
    }

private:
    std::unique_ptr<platform::Window> m_window;
    int m_nX, m_nY, m_nW, m_nH;
    std::vector<uint32_t> m_pixels;
};

}  // namespace

int UiMessageBoxInItsOwnWindow(const std::string& text, const std::string& caption, int type, int signalAnswer) {
    if (!TemplateFace()) return -1;
    cMessageDialog box(text, caption, type, EnglishSetting() != 0);
    if (signalAnswer) box.m_nSignalAnswer = signalAnswer;
    // Where the dialog loop will draw the box in its frame: the window shows
    // that part (all of it, should a long text make the box larger).
    const cDialogWindow placed(*box.Template(), nullptr);
    const int x = std::clamp(placed.m_nX, 0, kFrameW - 1), y = std::clamp(placed.m_nY, 0, kFrameH - 1);
    const int w = std::min(placed.m_nW, kFrameW - x), h = std::min(placed.m_nH, kFrameH - y);
    std::unique_ptr<platform::Window> window = platform::Window::CreateBox(w, h);
    if (!window) return -1;
    window->SetTitle(platform::Cp932ToUtf8(caption));
    cOwnWindowHost host(std::move(window), x, y, w, h);
    cDialogHost* const previous = DialogHost();
    // The box's window coming and going is no change of the game's.
    const int active = g_bActive.load();
    SetDialogHost(&host);
    host.HostWindow()->Show();
    host.HostWindow()->TakeInputFocus();
    const int r = box.DoModal(0);
    SetDialogHost(previous);
    g_bActive = active;
    // A signal that ended the box is the program's too: the loops after it
    // (the set-up question, the game window's) end on it as on their own.
    if (LastDialogEndedOnASignal()) platform::PushQuitEvent();
    return r;
}

}  // namespace ui
