/*
 * Runs a dialog's controls without a window system. The constructor scales a template into cWidget
 * items, and the event loop feeds keys, text input and mouse events into KeyDown, TextInput,
 * MouseDown and the related handlers. These move the focus, edit text and lists, and report
 * changes to the dialog procedure through Send as WM_COMMAND notifications. Focus is an index into
 * m_vecItems, and radio buttons and arrow moves stay within groups, each starting at an item with
 * kStyleGroup. Text is CP932 throughout, and UTF-8 from the platform clipboard and input method is
 * converted one character at a time.
 */
#include "frontend/ui/dialog_window.h"

#include "frontend/ui/canvas.h"
#include "frontend/ui/dialog.h"
#include "frontend/ui/ui_look.h"
#include "frontend/ui/ui_messages.h"
#include "frontend/ui/window.h"
#include "platform/clipboard.h"
#include "platform/cp932.h"

#include <iconv.h>

#include <algorithm>
#include <mutex>

namespace ui {
namespace {

// Held state per virtual-key code, 0 to 255; KeyHeld and SetKeyHeld ignore codes outside that
// range.
bool g_keys[256] = {};
std::mutex g_clipMutex;
// CP932 text kept in the process when the platform clipboard refuses a write, and returned only
// when a platform read fails; both sides take g_clipMutex.
std::string g_clipFallback;

// Keys the keyboard hook receives as UM_MIRRORKEY instead of WM_KEYDOWN (see the end of KeyDown).
bool IsMirrorKey(int vk) {
    return vk == VK_SPACE || (vk >= VK_LEFT && vk <= VK_DOWN) || vk == VK_DELETE || (vk >= VK_F1 && vk <= VK_F8);
}

// Start of the unit before / after pos: a two-byte character, CR LF, or a byte.
int PrevPos(const std::string& s, int pos) {
    // CP932 cannot be walked backwards, since a trail byte can look like a lead or single byte, so
    // the scan starts at 0 and keeps the start of the last unit before pos. For "a\r\nb" and pos 3
    // the units start at 0 and 1, so 1 is returned and Backspace removes CR LF together; pos 0
    // gives 0.
    int i = 0, last = 0;
    while (i < pos && i < static_cast<int>(s.size())) {
        last = i;
        if (s[i] == '\r' && i + 1 < static_cast<int>(s.size()) && s[i + 1] == '\n')
            i += 2;
        else
            i += static_cast<int>(platform::Cp932CharLen(s, i));
    }
    return last;
}

int NextPos(const std::string& s, int pos) {
    // At or past the end the caret stays at the end.
    if (pos >= static_cast<int>(s.size())) return static_cast<int>(s.size());
    if (s[pos] == '\r' && pos + 1 < static_cast<int>(s.size()) && s[pos + 1] == '\n') return pos + 2;
    return pos + static_cast<int>(platform::Cp932CharLen(s, pos));
}

// A position on a character boundary (a trail byte moves on).
int Snap(const std::string& s, int pos) {
    pos = std::clamp(pos, 0, static_cast<int>(s.size()));
    // A position just after a lead byte points at a trail byte, so it moves past it rather than
    // splitting the character.
    if (pos > 0 && platform::IsTrailByteAt(s, static_cast<size_t>(pos))) ++pos;
    return pos;
}

void GroupBounds(const std::vector<cWidget>& items, int index, int* first, int* last) {
    // A group runs from the nearest item at or before index that has kStyleGroup (or item 0) up to
    // the item before the next kStyleGroup. With kStyleGroup on items 0 and 3 of five, index 2
    // gives 0..2 and index 4 gives 3..4.
    int f = index;
    while (f > 0 && !(items[f].style & kStyleGroup)) --f;
    int l = index + 1;
    while (l < static_cast<int>(items.size()) && !(items[l].style & kStyleGroup)) ++l;
    *first = f;
    *last = l - 1;
}

}  // namespace

bool KeyHeld(int vk) { return vk >= 0 && vk < 256 && g_keys[vk]; }
void SetKeyHeld(int vk, bool down) {
    if (vk >= 0 && vk < 256) g_keys[vk] = down;
}

void SetClipboardText(const std::string& cp932) {
    std::string utf8 = platform::Cp932ToUtf8(cp932);
    if (platform::SetClipboardUtf8(utf8)) return;
    std::lock_guard<std::mutex> lock(g_clipMutex);
    g_clipFallback = cp932;
}

std::string GetClipboardText() {
    std::string utf8;
    if (platform::GetClipboardUtf8(utf8)) {
        std::string out;
        size_t i = 0;
        while (i < utf8.size()) {  // strictly: a character with no CP932 form ends the text
            size_t n = 1;
            unsigned char c = static_cast<unsigned char>(utf8[i]);
            // The sequence length comes from the lead byte alone: a stray continuation byte counts
            // as one byte, fails conversion and ends the text there. substr clips a sequence cut
            // short at the end.
            if (c >= 0xF0) n = 4; else if (c >= 0xE0) n = 3; else if (c >= 0xC0) n = 2;
            std::string ch;
            if (!Utf8CharToCp932(utf8.substr(i, n), &ch)) break;
            out += ch;
            i += n;
        }
        return out;
    }
    std::lock_guard<std::mutex> lock(g_clipMutex);
    return g_clipFallback;
}

bool Utf8CharToCp932(std::string_view utf8Char, std::string* out) {
    // A conversion descriptor is opened and closed on every call, once per character.
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    char buf[16];
    char* src = const_cast<char*>(utf8Char.data());
    size_t srcLeft = utf8Char.size();
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // Rejected when iconv fails, reports a nonzero count of irreversible conversions, leaves input
    // unconverted or writes nothing.
    if (r == static_cast<size_t>(-1) || r != 0 || srcLeft != 0 || dst == buf) return false;
    out->assign(buf, dst);
    return true;
}

bool cWidget::Focusable() const {
    // Statics, group boxes and pictures never take focus, nor does any disabled item.
    return enabled && kind != ItemKind::kStatic && kind != ItemKind::kGroupBox && kind != ItemKind::kPicture;
}

cDialogWindow::cDialogWindow(const DialogTemplate& t, DlgProc proc)
    : m_dwStyle(t.style), m_strCaption(t.caption), m_lpfnProc(proc), m_bVisible(t.visible) {
    // The client size comes from the template's dialog units. The outer size adds a frame on the
    // left and right, frame plus caption above, and a frame below.
    m_nClientW = ScaleDluX(t.w);
    m_nClientH = ScaleDluY(t.h);
    m_nW = m_nClientW + 2 * FrameLeft();
    m_nH = m_nClientH + FrameTop() + FrameLeft();
    // Where the dialog manager puts a dialog: centred on the frame.
    m_nX = (kDesktopWidth - m_nW) / 2;
    m_nY = (kDesktopHeight - m_nH) / 2;
    // Items keep template order, which is the tab order, the group order and the order HitTest
    // searches in reverse.
    for (const ItemTemplate& it : t.items) {
        cWidget w;
        w.id = it.id;
        w.kind = it.kind;
        w.style = it.style;
        w.text = it.text;
        w.x = ScaleDluX(it.x);
        w.y = ScaleDluY(it.y);
        w.w = ScaleDluX(it.w);
        w.h = ScaleDluY(it.h);
        w.enabled = !(it.style & kStyleDisabled);
        m_vecItems.push_back(std::move(w));
    }
}

// The frame is kFrameWidth thick when either frame style is set; the caption counts only when
// every bit of WS_CAPTION is present.
int cDialogWindow::FrameLeft() const { return (m_dwStyle & (WS_DLGFRAME | WS_THICKFRAME)) ? kFrameWidth : 0; }
int cDialogWindow::FrameTop() const {
    return FrameLeft() + ((m_dwStyle & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0);
}

intptr_t cDialogWindow::Send(unsigned msg, uintptr_t wParam, intptr_t lParam) {
    // Without a dialog procedure every message returns 0.
    return m_lpfnProc ? m_lpfnProc(this, msg, wParam, lParam) : 0;
}

cWidget* cDialogWindow::Item(int id) {
    // With duplicate ids the first item in template order is returned.
    for (cWidget& w : m_vecItems)
        if (w.id == id) return &w;
    return nullptr;
}

cWidget* cDialogWindow::Focused() {
    return m_nFocus >= 0 && m_nFocus < static_cast<int>(m_vecItems.size()) ? &m_vecItems[m_nFocus] : nullptr;
}

void cDialogWindow::SetFocusIndex(int index, bool selectAll) {
    // m_nFocus is updated before EN_KILLFOCUS is sent, so the procedure already sees the new
    // focus; the old item's composition is dropped.
    if (index == m_nFocus) return;
    int old = m_nFocus;
    m_nFocus = index;
    if (old >= 0 && old < static_cast<int>(m_vecItems.size())) {
        cWidget& o = m_vecItems[old];
        o.preedit.clear();
        if (o.kind == ItemKind::kEdit) Send(WM_COMMAND, MakeWParam(o.id, EN_KILLFOCUS), 0);
    }
    // Only a text entry gets its whole text selected, and only when selectAll is set; MouseDown
    // passes false so the caret can be placed by the click.
    if (cWidget* f = Focused(); f && f->kind == ItemKind::kEdit && selectAll) SetSel(*f, 0, static_cast<int>(f->text.size()));
}

void cDialogWindow::SetFocusId(int id) {
    // Every item with the id is focused in turn, so with duplicates the last one ends with the
    // focus.
    for (int i = 0; i < static_cast<int>(m_vecItems.size()); ++i)
        if (m_vecItems[i].id == id) SetFocusIndex(i, true);
}

void cDialogWindow::FocusFirstTabStop() {
    // Clearing the focus first makes a forward MoveTab start at item 0, since (-1 + 1) % n is 0.
    SetFocusIndex(-1, false);
    MoveTab(false);
    m_bCueHidden = m_nFocus >= 0;
}

void cDialogWindow::SetSel(cWidget& w, int start, int end) {
    // Both ends snap to character boundaries and the anchor is the start, so the caret EditKey
    // works from is the end.
    w.selStart = Snap(w.text, start);
    w.selEnd = Snap(w.text, end);
    w.anchor = w.selStart;
}

void cDialogWindow::SetText(cWidget& w, const std::string& text) {
    w.text = text;
    // The selection is only clamped to the new length, not snapped to a character boundary.
    w.selStart = std::min(w.selStart, static_cast<int>(text.size()));
    w.selEnd = std::min(w.selEnd, static_cast<int>(text.size()));
    if (w.kind == ItemKind::kEdit) Send(WM_COMMAND, MakeWParam(w.id, EN_UPDATE), 0);
}

void cDialogWindow::Click(cWidget& w) {
    if (!w.enabled) return;
    if (w.kind == ItemKind::kCheckBox) {
        w.checked = w.checked ? 0 : 1;
    } else if (w.kind == ItemKind::kRadio) {
        // The index comes from the item's address, so w must be an element of m_vecItems; every
        // other radio in its group is unchecked.
        int index = static_cast<int>(&w - m_vecItems.data()), first = 0, last = 0;
        GroupBounds(m_vecItems, index, &first, &last);
        for (int i = first; i <= last; ++i)
            if (m_vecItems[i].kind == ItemKind::kRadio) m_vecItems[i].checked = i == index;
    } else if (w.kind != ItemKind::kButton) {
        return;
    }
    Send(WM_COMMAND, MakeWParam(w.id, BN_CLICKED), 0);
}

void cDialogWindow::MoveTab(bool back) {
    int n = static_cast<int>(m_vecItems.size());
    if (n == 0) return;
    int i = m_nFocus;
    for (int step = 0; step < n; ++step) {
        // Backward from no focus (-1) or item 0 wraps to the last item. n steps visit every item
        // once, and if none is a focusable tab stop the focus stays where it was.
        i = back ? (i <= 0 ? n - 1 : i - 1) : (i + 1) % n;
        const cWidget& w = m_vecItems[i];
        if (!(w.style & kStyleTabStop) || !w.Focusable()) continue;
        if (w.kind == ItemKind::kRadio) {  // a radio group is entered at its checked button
            int first = 0, last = 0;
            GroupBounds(m_vecItems, i, &first, &last);
            for (int k = first; k <= last; ++k)
                if (m_vecItems[k].kind == ItemKind::kRadio && m_vecItems[k].checked && m_vecItems[k].enabled) i = k;
        }
        SetFocusIndex(i, true);
        return;
    }
}

void cDialogWindow::MoveInGroup(int dir) {
    int first = 0, last = 0;
    GroupBounds(m_vecItems, m_nFocus, &first, &last);
    int i = m_nFocus;
    // The loop runs once per group member, so with one enabled radio the move can come back to the
    // current one. The radio found is focused and clicked, which checks it and sends BN_CLICKED.
    for (int step = first; step <= last; ++step) {
        i += dir;
        if (i < first) i = last;
        if (i > last) i = first;
        if (m_vecItems[i].kind == ItemKind::kRadio && m_vecItems[i].enabled) {
            SetFocusIndex(i, false);
            Click(m_vecItems[i]);
            return;
        }
    }
}

void cDialogWindow::MoveFocusInGroup(int dir) {
    int first = 0, last = 0;
    GroupBounds(m_vecItems, m_nFocus, &first, &last);
    int i = m_nFocus;
    // One step fewer than the group's size, so the current item is never revisited: in a group of
    // items 4..6, from 5 with dir 1 the candidates are 6 then 4.
    for (int step = first; step < last; ++step) {
        i += dir;
        if (i < first) i = last;
        if (i > last) i = first;
        if (m_vecItems[i].Focusable()) {
            SetFocusIndex(i, true);
            return;
        }
    }
}

void cDialogWindow::Replace(cWidget& w, const std::string& insert) {
    // Selection ends may be in either order; the caret lands just after the inserted text.
    int s = std::min(w.selStart, w.selEnd), e = std::max(w.selStart, w.selEnd);
    std::string t = w.text.substr(0, s) + insert + w.text.substr(e);
    int caret = s + static_cast<int>(insert.size());
    w.text = t;
    w.selStart = w.selEnd = w.anchor = caret;
    Send(WM_COMMAND, MakeWParam(w.id, EN_UPDATE), 0);
}

void cDialogWindow::EditKey(cWidget& w, int vk, bool shift, bool ctrl) {
    int s = std::min(w.selStart, w.selEnd), e = std::max(w.selStart, w.selEnd);
    // Without Shift the anchor follows the caret, collapsing the selection; with Shift the
    // selection spans anchor to caret.
    auto moveTo = [&](int pos) {
        if (!shift) w.anchor = pos;
        w.selStart = std::min(w.anchor, pos);
        w.selEnd = std::max(w.anchor, pos);
    };
    // The caret is the end away from the anchor.
    int caret = w.anchor == w.selStart ? w.selEnd : w.selStart;
    if (ctrl && (vk == 'A')) {
        SetSel(w, 0, static_cast<int>(w.text.size()));
    } else if (ctrl && (vk == 'C' || vk == 'X' || vk == VK_INSERT)) {
        if (s != e) SetClipboardText(w.text.substr(s, e - s));
        if (vk == 'X' && s != e) Replace(w, "");
    } else if ((ctrl && vk == 'V') || (shift && vk == VK_INSERT)) {
        std::string t = GetClipboardText();
        // A single-line entry keeps only the text before the first CR or LF; with neither, npos
        // keeps it whole.
        if (!(w.style & kStyleMultiLine)) t = t.substr(0, t.find_first_of("\r\n"));
        if (!t.empty()) Replace(w, t);
    } else if (vk == VK_LEFT) {
        // Without Shift a selection collapses to its left end rather than moving a further
        // character; Right likewise collapses to the right end.
        moveTo(!shift && s != e ? s : PrevPos(w.text, caret));
    } else if (vk == VK_RIGHT) {
        moveTo(!shift && s != e ? e : NextPos(w.text, caret));
    } else if (vk == VK_HOME) {
        moveTo(0);
    } else if (vk == VK_END) {
        moveTo(static_cast<int>(w.text.size()));
    } else if (vk == VK_BACK) {
        // With no selection the unit before the caret (a two-byte character or CR LF) is selected
        // and removed; at position 0 nothing happens.
        if (s == e) {
            if (s == 0) return;
            w.selStart = PrevPos(w.text, s);
            w.selEnd = s;
        }
        Replace(w, "");
    } else if (vk == VK_DELETE) {
        if (s == e) {
            if (e >= static_cast<int>(w.text.size())) return;
            w.selStart = s;
            w.selEnd = NextPos(w.text, s);
        }
        Replace(w, "");
    }
}

void cDialogWindow::KeyUp(int vk) {
    // Only Space is handled, pairing with the m_nSpaceDown set in KeyDown.
    if (vk != VK_SPACE) return;
    const int pressed = m_nSpaceDown;
    m_nSpaceDown = -1;
    // Only where it went down: the focus moved meanwhile presses nothing.
    if (pressed >= 0 && pressed == m_nFocus) Click(m_vecItems[static_cast<size_t>(pressed)]);
}

void cDialogWindow::KeyDown(int vk, bool shift, bool ctrl) {
    m_bCueHidden = false;
    cWidget* f = Focused();
    bool composing = f && f->kind == ItemKind::kEdit && !f->preedit.empty();
    // While a composition is shown these keys belong to the input method, so nothing happens here,
    // not even the copy sent to the keyboard hook.
    if (composing && (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB || vk == VK_BACK ||
                      (vk >= VK_LEFT && vk <= VK_DOWN)))
        return;  // the input method's
    switch (vk) {
        case VK_TAB:
            MoveTab(shift);
            break;
        case VK_SPACE:
            // Space is only armed here and clicks on KeyUp; text entries and lists take no press.
            if (f && f->kind != ItemKind::kEdit && f->kind != ItemKind::kList) m_nSpaceDown = m_nFocus;
            break;
        case VK_RETURN: {
            // A focused button takes Return itself; otherwise the last enabled button with
            // kStyleDefault in item order does, and with none Return does nothing.
            cWidget* target = f && f->kind == ItemKind::kButton ? f : nullptr;
            if (!target)
                for (cWidget& w : m_vecItems)
                    if (w.kind == ItemKind::kButton && (w.style & kStyleDefault) && w.enabled) target = &w;
            if (target) Click(*target);
            break;
        }
        case VK_ESCAPE:
            // Never closes a dialog; a message box takes it as its close.
            if (!m_lpHook && !KeyboardHookInstalled()) Send(WM_CLOSE);
            break;
        default:
            if (f && f->kind == ItemKind::kEdit) {
                EditKey(*f, vk, shift, ctrl);
            } else if (f && f->kind == ItemKind::kRadio && vk >= VK_LEFT && vk <= VK_DOWN) {
                MoveInGroup(vk == VK_LEFT || vk == VK_UP ? -1 : 1);
            } else if (f && f->kind == ItemKind::kButton && vk >= VK_LEFT && vk <= VK_DOWN) {
                MoveFocusInGroup(vk == VK_LEFT || vk == VK_UP ? -1 : 1);
            } else if (f && f->kind == ItemKind::kList && !f->items.empty()) {
                // A page moves one row less than is visible, and at least one. From no selection
                // (-1), Up and Down both reach row 0 after clamping, and Page Down reaches row
                // page.
                const int last = static_cast<int>(f->items.size()) - 1, page = std::max(1, ListRows(*f) - 1);
                int sel = f->curSel;
                switch (vk) {
                    case VK_UP: sel = f->curSel - 1; break;
                    case VK_DOWN: sel = f->curSel + 1; break;
                    case VK_PRIOR: sel = f->curSel - page; break;
                    case VK_NEXT: sel = f->curSel < 0 ? page : f->curSel + page; break;
                    case VK_HOME: sel = 0; break;
                    case VK_END: sel = last; break;
                    default: break;
                }
                // The comparison comes before clamping to 0..last, so Down on the last row still
                // sends LBN_SELCHANGE with the row unchanged.
                if (sel != f->curSel) {
                    f->curSel = std::clamp(sel, 0, last);
                    EnsureVisible(*f);
                    Send(WM_COMMAND, MakeWParam(f->id, LBN_SELCHANGE), 0);
                }
            }
            break;
    }
    // The keyboard hook's copy of the key for the dialog (every key but Tab).
    if (!m_bEnded && m_lpHook && KeyboardHookInstalled() && vk != VK_TAB)
        Send(IsMirrorKey(vk) ? unsigned(UM_MIRRORKEY) : unsigned(WM_KEYDOWN), static_cast<uintptr_t>(vk), 0);
}

void cDialogWindow::TextInput(std::string_view utf8) {
    cWidget* f = Focused();
    if (!f || f->kind != ItemKind::kEdit) return;
    f->preedit.clear();
    size_t i = 0;
    // Each character goes in through its own Replace and EN_UPDATE. The procedure may end the
    // dialog or move the focus, so both are checked before the next character.
    while (i < utf8.size() && !m_bEnded) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        std::string ch;
        // Control characters below 0x20 and characters with no CP932 form are skipped.
        if (c >= 0x20 && Utf8CharToCp932(utf8.substr(i, n), &ch)) Replace(*f, ch);
        i += n;
        f = Focused();
        if (!f || f->kind != ItemKind::kEdit) return;
    }
}

void cDialogWindow::TextEditing(std::string_view utf8) {
    cWidget* f = Focused();
    if (!f || f->kind != ItemKind::kEdit) return;
    // The composition is kept apart from the text and selection; an empty string clears it.
    f->preedit = utf8.empty() ? std::string() : platform::Utf8ToCp932(utf8);
}

int cDialogWindow::HitTest(int fx, int fy) const {
    int cx = fx - ClientX(), cy = fy - ClientY();
    // Later items are tested first, so where items overlap the last in template order wins;
    // statics and group boxes let the point through.
    for (int i = static_cast<int>(m_vecItems.size()) - 1; i >= 0; --i) {
        const cWidget& w = m_vecItems[i];
        if (w.kind == ItemKind::kGroupBox || w.kind == ItemKind::kStatic) continue;
        if (cx >= w.x && cx < w.x + w.w && cy >= w.y && cy < w.y + w.h) return i;
    }
    return -1;
}

int cDialogWindow::CaretFromX(cWidget& w, int cx, int cy) {
    auto face = TemplateFace();
    if (!face) return 0;
    // Lines are kLineHeight apart below a 3-pixel inset; a point below the last line stays on the
    // last line found.
    int line = (w.style & kStyleMultiLine) ? std::max(0, (cy - w.y - 3) / kLineHeight) : 0;
    int pos = 0, l = 0;
    while (l < line) {
        size_t cr = w.text.find("\r\n", pos);
        if (cr == std::string::npos) break;
        pos = static_cast<int>(cr) + 2;
        ++l;
    }
    // A character is passed once the point is at or right of its middle: with an 8-pixel character
    // starting at pen, a click at pen+3 stays before it and one at pen+4 goes after it.
    int pen = w.x + 3 - w.scroll;
    while (pos < static_cast<int>(w.text.size()) && w.text[pos] != '\r') {
        int next = NextPos(w.text, pos);
        int adv = TextWidth(*face, std::string_view(w.text).substr(pos, next - pos));
        if (cx < pen + adv / 2) break;
        pen += adv;
        pos = next;
    }
    return pos;
}

void cDialogWindow::MouseDown(int fx, int fy, bool doubleClick) {
    m_bCueHidden = false;
    int i = HitTest(fx, fy);
    if (i < 0) return;
    cWidget& w = m_vecItems[i];
    if (!w.Focusable()) return;
    // The focus moves without selecting all, and the item keeps the mouse until MouseUp.
    SetFocusIndex(i, false);
    m_nCapture = i;
    int cx = fx - ClientX(), cy = fy - ClientY();
    if (w.kind == ItemKind::kEdit) {
        int p = CaretFromX(w, cx, cy);
        w.selStart = w.selEnd = w.anchor = p;
    } else if (w.kind == ItemKind::kList) {
        // Rows start below a 2-pixel inset, offset by the first visible row, and a click below the
        // last item selects nothing. A list never keeps the capture, so dragging does not select.
        int row = w.top + (cy - w.y - 2) / kLineHeight;
        if (row >= 0 && row < static_cast<int>(w.items.size())) {
            w.curSel = row;
            Send(WM_COMMAND, MakeWParam(w.id, doubleClick ? LBN_DBLCLK : LBN_SELCHANGE), 0);
        }
        m_nCapture = -1;
    } else {
        // Buttons, check boxes and radios only show pressed here and act on release in MouseUp.
        w.pressed = true;
    }
}

void cDialogWindow::MouseMove(int fx, int fy) {
    if (m_nCapture < 0 || m_nCapture >= static_cast<int>(m_vecItems.size())) return;
    cWidget& w = m_vecItems[m_nCapture];
    if (w.kind == ItemKind::kEdit) {
        int p = CaretFromX(w, fx - ClientX(), fy - ClientY());
        w.selStart = std::min(w.anchor, p);
        w.selEnd = std::max(w.anchor, p);
    } else {
        // Dragging off the captured item drops its pressed look, and moving back on restores it.
        w.pressed = HitTest(fx, fy) == m_nCapture;
    }
}

void cDialogWindow::MouseUp(int fx, int fy) {
    if (m_nCapture < 0 || m_nCapture >= static_cast<int>(m_vecItems.size())) return;
    int i = m_nCapture;
    m_nCapture = -1;
    cWidget& w = m_vecItems[i];
    if (w.kind == ItemKind::kEdit) return;
    w.pressed = false;
    // Releasing off the item cancels the click.
    if (HitTest(fx, fy) == i) Click(w);
}

// 4 pixels go to the border, and a list shorter than one line still counts one row.
int cDialogWindow::ListRows(const cWidget& w) { return std::max(1, (w.h - 4) / kLineHeight); }

void cDialogWindow::EnsureVisible(cWidget& w) {
    const int rows = ListRows(w);
    // The first visible row moves just enough to show curSel: with 10 rows, 25 items, top 0 and
    // curSel 20, top becomes 11. top is then held in 0..items-rows (here 15), or at 0 when every
    // item fits.
    if (w.curSel >= 0) {
        if (w.curSel < w.top) w.top = w.curSel;
        if (w.curSel >= w.top + rows) w.top = w.curSel - rows + 1;
    }
    w.top = std::clamp(w.top, 0, std::max(0, static_cast<int>(w.items.size()) - rows));
}

void cDialogWindow::MouseWheel(int notches) {
    cWidget* list = Focused();
    // A focused list wins; otherwise the first enabled list in item order does, focused or not.
    if (!list || list->kind != ItemKind::kList) {
        list = nullptr;
        for (cWidget& w : m_vecItems)
            if (w.kind == ItemKind::kList && w.enabled) {
                list = &w;
                break;
            }
    }
    if (!list) return;
    const int rows = ListRows(*list);
    // Each notch scrolls three rows, up being positive, within the same bounds as EnsureVisible;
    // the selection does not move.
    list->top = std::clamp(list->top - 3 * notches, 0, std::max(0, static_cast<int>(list->items.size()) - rows));
}

bool cDialogWindow::EditBox(int* x, int* y, int* w, int* h) {
    cWidget* f = Focused();
    if (!f || f->kind != ItemKind::kEdit) return false;
    *x = ClientX() + f->x;
    *y = ClientY() + f->y;
    *w = f->w;
    *h = f->h;
    return true;
}

void EndDialog(cDialogWindow* hwnd, int result) {
    if (!hwnd) return;
    // Only flags are set: once set, KeyDown stops sending hook copies and TextInput stops
    // inserting.
    hwnd->m_bEnded = true;
    hwnd->m_nResult = result;
}

// A null handle gives null.
cWidget* GetDlgItem(cDialogWindow* hwnd, int id) { return hwnd ? hwnd->Item(id) : nullptr; }

}  // namespace ui
