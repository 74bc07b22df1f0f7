// Painting of a dialog window and its items.
#include "frontend/ui/canvas.h"
#include "frontend/ui/dialog_window.h"
#include "frontend/ui/ui_look.h"
#include "platform/cp932.h"

#include <algorithm>

namespace ui {
namespace {

// A tick seven pixels wide: column i gets a 3-pixel bar starting kDy[i] rows down, so it falls to
// its low point at column 2 and then rises to the right.
void CheckMark(cCanvas& c, int x, int y) {
    static const int kDy[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i) c.Fill(x + i, y + kDy[i], 1, 3, kText);
}

// Fills every pixel whose centre lies inside the circle, and the loops run one pixel past the
// bounding box on each side. Half-pixel units let the centre and radius fall on pixel edges: with
// cx2 = 9 and r2 = 4 the centre is at 4.5 and the radius is 2, and pixel x = 4 gets dx = 0.
void Disc(cCanvas& c, int cx2, int cy2, int r2, uint32_t color) {
    // Centre and radius in half pixels.
    for (int y = (cy2 - r2) / 2 - 1; y <= (cy2 + r2) / 2 + 1; ++y)
        for (int x = (cx2 - r2) / 2 - 1; x <= (cx2 + r2) / 2 + 1; ++x) {
            // The pixel centre (x + 0.5) and the disc centre are both doubled, so the distance
            // test needs no fractions.
            int dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
            if (dx * dx + dy * dy <= r2 * r2) c.Pixel(x, y, color);
        }
}

}  // namespace

// A hidden window paints nothing. Otherwise it paints the face, an edge when there is a frame, a
// caption bar when all WS_CAPTION bits are set, and then each item clipped to the client area.
void cDialogWindow::Paint(cCanvas& c, text::cFontFace& face) {
    if (!m_bVisible) return;
    c.ResetClip();
    c.Fill(m_nX, m_nY, m_nW, m_nH, kFace);
    if (FrameLeft()) c.Edge(m_nX, m_nY, m_nW, m_nH, false);
    if ((m_dwStyle & WS_CAPTION) == WS_CAPTION) {
        int l = FrameLeft();
        c.Fill(m_nX + l, m_nY + l, m_nW - 2 * l, kCaptionHeight - 1, kCaption);
        // The caption text is clipped 4 pixels short of the bar's right end.
        c.SetClip(m_nX + l, m_nY + l, m_nW - 2 * l - 4, kCaptionHeight - 1);
        c.Text(face, m_nX + l + 5, m_nY + l + (kCaptionHeight - 1 - kFontCell) / 2, m_strCaption, kCaptionText);
    }
    for (int i = 0; i < static_cast<int>(m_vecItems.size()); ++i) {
        // The clip is set again for each item because lists and edits narrow it for themselves.
        c.SetClip(ClientX(), ClientY(), m_nClientW, m_nClientH);
        // Only the focused item gets the focus cue, and only while cues are not hidden.
        PaintItem(c, face, m_vecItems[i], i == m_nFocus && !m_bCueHidden);
    }
    c.ResetClip();
}

void cDialogWindow::PaintItem(cCanvas& c, text::cFontFace& face, cWidget& w, bool focused) {
    const int ox = ClientX() + w.x, oy = ClientY() + w.y;
    // Disabled items draw their text in grey.
    const uint32_t ink = w.enabled ? kText : kGrayText;
    const int textY = oy + (w.h - kFontCell) / 2;
    switch (w.kind) {
        case ItemKind::kStatic: {
            // Wraps in its width; never cut off below (the client area clips).
            auto lines = WrapText(face, w.text, std::max(w.w, 1));
            for (size_t i = 0; i < lines.size(); ++i) c.Text(face, ox, oy + static_cast<int>(i) * kLineHeight, lines[i], ink);
            break;
        }
        case ItemKind::kGroupBox: {
            // The frame starts half a font cell down so the title sits across its top line; a
            // shadow outline with a light outline one pixel lower and to the right gives the
            // etched line.
            int top = oy + kFontCell / 2;
            c.Outline(ox, top, w.w - 1, w.h - kFontCell / 2 - 1, kShadow);
            c.Outline(ox + 1, top + 1, w.w - 1, w.h - kFontCell / 2 - 1, kLight);
            if (!w.text.empty()) {
                int tw = TextWidth(face, w.text);
                // Filling the face colour behind the title breaks the frame line under it.
                c.Fill(ox + 6, oy, tw + 4, kFontCell, kFace);
                c.Text(face, ox + 8, oy, w.text, ink);
            }
            break;
        }
        case ItemKind::kButton: {
            bool isDefault = (w.style & kStyleDefault) != 0;
            int x = ox, y = oy, bw = w.w, bh = w.h;
            // A default or focused button gets a dark outer ring, and everything else is drawn one
            // pixel inside the ring.
            if (isDefault || focused) {
                c.Outline(x, y, bw, bh, kDark);
                ++x, ++y, bw -= 2, bh -= 2;
            }
            c.Fill(x, y, bw, bh, kFace);
            if (w.pressed)
                c.Outline(x, y, bw, bh, kShadow);
            else
                c.Edge(x, y, bw, bh, false);
            // A pressed button shifts its label one pixel right and one down.
            int shift = w.pressed ? 1 : 0;
            std::vector<std::string> lines;
            if (w.style & kStyleMultiLine) {
                size_t p = 0;
                for (;;) {
                    // Splits at each newline; a text with a trailing newline, or an empty text,
                    // ends with an empty line.
                    size_t n = w.text.find('\n', p);
                    lines.push_back(w.text.substr(p, n == std::string::npos ? std::string::npos : n - p));
                    if (n == std::string::npos) break;
                    p = n + 1;
                }
            } else {
                lines.push_back(w.text);
            }
            // The last line counts only its font cell, not the full line height; if kLineHeight
            // were 16 and kFontCell 12, two lines would take 2*16-4 = 28 pixels.
            int blockH = static_cast<int>(lines.size()) * kLineHeight - (kLineHeight - kFontCell);
            int ty = oy + (w.h - blockH) / 2 + shift;
            for (const std::string& line : lines) {
                int tw = TextWidth(face, line);
                c.Text(face, ox + (w.w - tw) / 2 + shift, ty, line, ink);
                ty += kLineHeight;
            }
            // The dotted focus rectangle sits 3 pixels inside the button face.
            if (focused) c.DottedOutline(x + 3, y + 3, bw - 6, bh - 6, kFocus);
            break;
        }
        case ItemKind::kCheckBox:
        case ItemKind::kRadio: {
            // The box or ring is centred vertically in the item.
            int by = oy + (w.h - kCheckSize) / 2;
            if (w.kind == ItemKind::kCheckBox) {
                c.Fill(ox, by, kCheckSize, kCheckSize, w.pressed ? kFace : kWindow);
                c.Edge(ox, by, kCheckSize, kCheckSize, true);
                if (w.checked) CheckMark(c, ox + 3, by + 3);
            } else {
                // A shadow disc with a smaller disc of the fill colour on top leaves a dark rim
                // one pixel wide. The centre, given in half pixels, is ox + (kCheckSize-1)/2
                // across and by + kCheckSize/2 down, and the check dot's radius of 4 half pixels
                // is 2 pixels.
                Disc(c, 2 * ox + kCheckSize - 1, 2 * by + kCheckSize, kCheckSize - 1, kShadow);
                Disc(c, 2 * ox + kCheckSize - 1, 2 * by + kCheckSize, kCheckSize - 3, w.pressed ? kFace : kWindow);
                if (w.checked) Disc(c, 2 * ox + kCheckSize - 1, 2 * by + kCheckSize, 4, kText);
            }
            int tx = ox + kCheckSize + 4;
            // Text returns the drawn width, which sizes the focus rectangle around the label.
            int tw = c.Text(face, tx, textY, w.text, ink);
            if (focused) c.DottedOutline(tx - 2, textY - 1, tw + 4, kFontCell + 3, kFocus);
            break;
        }
        case ItemKind::kEdit:
            PaintEdit(c, face, w, ox, oy, focused);
            break;
        case ItemKind::kPicture:
            // A bitmap picture control without a bitmap shows nothing.
            break;
        case ItemKind::kList: {
            c.Fill(ox, oy, w.w, w.h, kWindow);
            c.Edge(ox, oy, w.w, w.h, true);
            int rows = ListRows(w);
            // The top row is clamped so the list cannot scroll past the point where its last items
            // fill the box; a list no longer than the box stays at row 0.
            w.top = std::clamp(w.top, 0, std::max(0, static_cast<int>(w.items.size()) - rows));
            c.SetClip(ox + 2, oy + 2, w.w - 4, w.h - 4);
            for (int r = 0; r < rows && w.top + r < static_cast<int>(w.items.size()); ++r) {
                int i = w.top + r, ry = oy + 2 + r * kLineHeight;
                bool sel = i == w.curSel;
                // The selection is drawn in the highlight colour only while the list has the
                // focus, and in the face colour otherwise.
                if (sel) c.Fill(ox + 2, ry, w.w - 4, kLineHeight, focused ? kHighlight : kFace);
                c.Text(face, ox + 4, ry + 1, w.items[i], sel && focused ? kHighlightText : ink);
            }
            break;
        }
    }
}

void cDialogWindow::PaintEdit(cCanvas& c, text::cFontFace& face, cWidget& w, int ox, int oy, bool focused) {
    c.Fill(ox, oy, w.w, w.h, w.enabled ? kWindow : kFace);
    c.Edge(ox, oy, w.w, w.h, true);
    const bool multi = (w.style & kStyleMultiLine) != 0;
    const int innerX = ox + 3, innerW = std::max(1, w.w - 6);
    // The caret is at whichever selection end is not the anchor.
    const int caret = w.anchor == w.selStart ? w.selEnd : w.selStart;
    const std::string& t = w.text;
    // Keep the caret in view (one line: horizontal scrolling).
    if (!multi) {
        // The caret's pixel offset from the text start, plus the composition text while focused.
        // The scroll moves only far enough to keep the caret within the inner width, and never
        // below 0.
        int caretX = TextWidth(face, std::string_view(t).substr(0, caret)) + (focused ? TextWidth(face, w.preedit) : 0);
        if (caretX - w.scroll > innerW - 1) w.scroll = caretX - innerW + 1;
        if (caretX - w.scroll < 0) w.scroll = caretX;
        w.scroll = std::max(0, w.scroll);
    } else {
        // Multi-line edits never scroll sideways.
        w.scroll = 0;
    }
    c.SetClip(ox + 2, oy + 2, w.w - 4, w.h - 4);
    const int firstY = multi ? oy + 3 : oy + (w.h - kFontCell) / 2;
    // caretPx stays -1 unless the loop reaches the caret position while the edit is focused.
    int pen = innerX - w.scroll, y = firstY, caretPx = -1, caretPy = y;
    const int selMin = std::min(w.selStart, w.selEnd), selMax = std::max(w.selStart, w.selEnd);
    const uint32_t ink = w.enabled ? kText : kGrayText;
    for (int pos = 0;;) {
        // Composition text is drawn underlined at the caret, before the character there, and
        // pushes the rest of the text to the right.
        if (pos == caret && focused) {
            if (!w.preedit.empty()) {
                int pw = c.Text(face, pen, y, w.preedit, kPreedit);
                c.HLine(pen, y + kFontCell, pw, kPreedit);
                pen += pw;
            }
            caretPx = pen, caretPy = y;
        }
        if (pos >= static_cast<int>(t.size())) break;
        // A CR LF pair is one line break: it starts a new line in a multi-line edit and draws
        // nothing in a single-line one. A lone CR or LF is drawn as a character.
        if (t[pos] == '\r' && pos + 1 < static_cast<int>(t.size()) && t[pos + 1] == '\n') {
            if (multi) {
                pen = innerX;
                y += kLineHeight;
            }
            pos += 2;
            continue;
        }
        // Steps by whole CP932 characters so a double-byte character is never split.
        int len = static_cast<int>(platform::Cp932CharLen(t, static_cast<size_t>(pos)));
        std::string_view ch = std::string_view(t).substr(pos, len);
        int adv = TextWidth(face, ch);
        // Selected characters are highlighted only while the edit is focused.
        bool sel = focused && pos >= selMin && pos < selMax;
        if (sel) c.Fill(pen, y - 1, adv, kFontCell + 2, kHighlight);
        c.Text(face, pen, y, ch, sel ? kHighlightText : ink);
        pen += adv;
        pos += len;
    }
    // The caret bar shows only while the edit is focused and the selection is empty.
    if (focused && caretPx >= 0 && selMin == selMax) c.VLine(caretPx, caretPy - 1, kFontCell + 2, kText);
}

}  // namespace ui
