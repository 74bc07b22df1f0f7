// Parameter forms of the blit, pixels, circles, hex text and the dialog-box mode.
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "base/log.h"
#include "media/gfx/dd_blit.h"
#include "media/gfx/dd_init.h"
#include "media/gfx/dd_layer.h"
#include "media/gfx/dd_palette.h"
#include "platform/cp932.h"
#include "platform/message_box.h"

// Without a Direct3D context the colour and operation in params are ignored and a plain stretched
// blit runs.
int DDBltStretchParam(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw,
                      int sh, int flag, const DDBLTPARAM& params) {
    if (!lpDTCon) return DDBltStretch(dst, x, y, w, h, src, sx, sy, sw, sh, flag);
    // The blit colour and colour operation last only for this blit; afterwards they go back to
    // their defaults, not to what was set before.
    DDSetBlitColor(params.dwColor);
    DDSetColorOp(params.nColorOp);
    const int r = DDBltStretch(dst, x, y, w, h, src, sx, sy, sw, sh, flag);
    DDResetBlitColor();
    DDResetColorOp();
    return r;
}

void DDBltParam(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int flag,
                const DDBLTPARAM& params) {
    if (!lpDTCon) {
        DDBlt(dst, x, y, w, h, src, sx, sy, flag);
        return;
    }
    // An unstretched blit is a stretch whose source size equals the destination size.
    DDBltStretchParam(dst, x, y, w, h, src, sx, sy, w, h, flag, params);
}

void DDSetPixel(DDSURFACEDATA* sd, int x, int y, uint32_t palNum) {
    // Points off the surface are dropped here before the one-pixel fill.
    if (!sd || x < 0 || y < 0 || x >= sd->nWidth || y >= sd->nHeight) return;
    DDFillRect(sd, x, y, 1, 1, palNum);
}

void DDCircle(DDSURFACEDATA* sd, int cx, int cy, int r, uint32_t palNum) {
    if (!sd || r < 1) return;
    // In 64 bits: the radius of an "unlimited" area is far beyond int range
    // once doubled.
    const long long W = sd->nWidth, H = sd->nHeight, X = cx, Y = cy, R = r;
    // Nothing to draw when the circle misses the surface or encloses it.
    if (X + R < 0 || Y + R < 0 || X - R >= W || Y - R >= H) return;
    // Squared distance from the centre to a point, in 64 bits.
    auto dist2 = [&](long long px, long long py) { return (px - X) * (px - X) + (py - Y) * (py - Y); };
    const long long inner = (R - 1) * (R - 1);
    // When all four corners lie inside the inner radius the outline never touches the surface:
    // centre (320, 240) with radius 1000 on 640x480 has corners about 400 away, well under 999.
    if (dist2(0, 0) < inner && dist2(W, 0) < inner && dist2(0, H) < inner && dist2(W, H) < inner) return;
    auto plot = [&](long long px, long long py) {
        if (px < 0 || py < 0 || px >= W || py >= H) return;
        DDFillRect(sd, static_cast<int>(px), static_cast<int>(py), 1, 1, palNum);
    };
    // x only grows: once X - x and X + x are both off the columns and
    // Y - x and Y + x both off the rows, no later point is on the surface.
    const long long done = std::max({X + 1, W - X, Y + 1, H - Y});
    // Midpoint circle: x runs from 0 to the 45-degree point, each step plotting the eight
    // symmetric points, with d the decision value starting at 3 - 2R.
    long long x = 0, y = R, d = 3 - 2 * R;
    while (x <= y) {
        if (x >= done) break;
        plot(X + x, Y + y);
        plot(X - x, Y + y);
        plot(X + x, Y - y);
        plot(X - x, Y - y);
        plot(X + y, Y + x);
        plot(X - y, Y + x);
        plot(X + y, Y - x);
        plot(X - y, Y - x);
        // A negative d keeps the row; otherwise y steps one row toward the centre.
        if (d < 0) {
            d += 4 * x + 6;
        } else {
            d += 4 * (x - y) + 10;
            y -= 1;
        }
        x += 1;
    }
}

void DDDrawHexText(DDSURFACEDATA* sd, int x, int y, int cellW, int cellH, DDSURFACEDATA* digits, const char* text) {
    if (!sd || !digits || !text) return;
    // With Direct3D the text is drawn inside layer 0, which is closed again at the end.
    if (lpDTCon) DDBeginLayer(0);
    int col = 0, row = 0;
    for (const char* p = text; *p; ++p) {
        const int code = static_cast<unsigned char>(*p);
        if (code == '\n') {
            col = 0;
            row += cellH;
            continue;
        }
        // The glyph's column is the low nibble and its row the high nibble: 'A' (0x41) is column
        // 1, row 4. Codes 0xA6 to 0xBF move up ten rows (0xB1 is column 1, row 1) and 0xC0 to 0xDD
        // up four.
        int cellRow = (code >> 4) & 15;
        if (code >= 0xA6 && code <= 0xBF) cellRow -= 10;
        else if (code >= 0xC0 && code <= 0xDD) cellRow -= 4;
        DDBlt(sd, x + col, y + row, cellW, cellH, digits, (code & 15) * cellW, cellRow * cellH, 1);
        col += cellW;
        // The wrap is measured against the display width g_DD.nWidth from the starting x, not
        // against the surface's width.
        if (col >= g_DD.nWidth) {
            col = 0;
            row += cellH;
        }
    }
    if (lpDTCon) DDEndLayer();
}

void DDDebugPrintf(DDSURFACEDATA* sd, int x, int y, int cellW, int cellH, DDSURFACEDATA* digits, const char* format,
                   ...) {
    // vsnprintf cuts the text to 255 characters plus the terminator.
    char buf[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    DDDrawHexText(sd, x, y, cellW, cellH, digits, buf);
}

int DDSetDialogBoxMode(int on) {
    // Only full screen (mode 0) changes anything; every mode reports 1.
    if (g_DD.nScreenMode != 0) return 1;
    if (on) {
        // Entering the mode ends any open Direct3D scene and raises the cursor count to 0 so the
        // cursor shows.
        if (lpDTCon) DDEndScene();
        if (g_nCursorCount < 0) g_nCursorCount = 0;
    } else {
        while (g_nCursorCount >= 0) --g_nCursorCount;
    }
    return 1;
}

bool DDBoxesInDialogMode() { return g_DD.bUseD3D && g_DD.lpDevice && g_DD.nScreenMode == 0; }

int DDMesBox(const char* text, const char* caption, int type) {
    if (!DDSetDialogBoxMode(1)) {
        DebugLogf(SJ("DDMesBox 失敗! %s, %s").c_str(), text, caption);
        return 0;
    }
    // Null text or caption are shown as empty strings, and the box's answer is not passed back.
    platform::ShowMessageBoxOs(text ? text : "", caption ? caption : "", type);
    DDSetDialogBoxMode(0);
    return 1;
}
