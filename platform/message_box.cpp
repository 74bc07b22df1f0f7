/*
 * Routes every message box through the installed IMessageBox service, which by default shows an
 * SDL box with no owner window. While a CapturedMessageBoxes exists, it replaces that service:
 * each box is recorded and answered with a fixed value, and its destructor reinstalls the previous
 * service, so nested captures must end in reverse order.
 */
#include "platform/message_box.h"

#include "platform/sdl_message_box.h"

#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;

int SdlMessageBox(const std::string& text, const std::string& caption, int type) {
    return ShowSdlMessageBox(text, caption, type, nullptr);
}

}  // namespace

IMessageBox& IMessageBox::Real() {
    static cMessageBoxFn box(SdlMessageBox);
    return box;
}

int ShowMessageBoxOs(const std::string& text, const std::string& caption, int type) {
    return Service<IMessageBox>::Get().Show(text, caption, type);
}

CapturedMessageBoxes::CapturedMessageBoxes(int answer) : m_nAnswer(answer) {
    m_prev = Service<IMessageBox>::Install(this);
}

CapturedMessageBoxes::~CapturedMessageBoxes() { Service<IMessageBox>::Install(m_prev); }

int CapturedMessageBoxes::Show(const std::string& text, const std::string& caption, int type) {
    // One mutex shared by all captures guards the record, so boxes shown from several threads are
    // each kept; Boxes returns a copy under it.
    std::lock_guard<std::mutex> lock(g_mutex);
    m_boxes.push_back({text, caption, type});
    return m_nAnswer;
}

std::vector<CapturedMessageBoxes::Box> CapturedMessageBoxes::Boxes() const {
    std::lock_guard<std::mutex> lock(g_mutex);
    return m_boxes;
}

}  // namespace platform
