/*
 * Chooses the pixel branch for the current display and prepares pixel passes between two surfaces.
 * The branch depends on whether lpDTCon is set and on the bits per pixel. cPixelPass::Lock locks
 * the destination and then the source, clips the requested rectangle against both, and stores the
 * row and column spans that the pass's loops walk. cColourAdd and CopiedD3D16 add a constant
 * colour to 16-bit pixels and repack them for a full-screen back buffer. UseQuad and
 * DrawEffectQuad instead draw the source's vertex strip onto the destination on the device.
 */
#include "media/gfx/effects/pixel_pass.h"

#include "media/gfx/dd_surface.h"
#include "media/gfx/draw_pixels.h"

namespace gfx::fx {

// With lpDTCon set, only 16 and 32 bits have a branch; 8 bits there, like any other depth, gives
// None.
Depth CurrentDepth() {
    if (lpDTCon) {
        switch (g_DD.nBpp) {
        case 16: return Depth::D3D16;
        case 32: return Depth::D3D32;
        default: return Depth::None;
        }
    }
    switch (g_DD.nBpp) {
    case 8: return Depth::DD8;
    case 16: return Depth::DD16;
    case 32: return Depth::DD32;
    default: return Depth::None;
    }
}

// None gives 0, and BytesPerPixel never returns 0, so Lock then clips every pass to nothing.
int BytesOf(Depth d) {
    switch (d) {
    case Depth::DD8: return 1;
    case Depth::D3D16:
    case Depth::DD16: return 2;
    case Depth::D3D32:
    case Depth::DD32: return 4;
    default: return 0;
    }
}

// Without lpDTCon the surfaces are used as given. Otherwise aliases are resolved before the
// back-buffer redirection, and the caller's pointers are changed through the references.
void ResolveSurfaces(DDSURFACEDATA*& dst, DDSURFACEDATA*& src) {
    if (!lpDTCon) return;
    DDResolveAlias(dst);
    DDResolveAlias(src);
    DDRedirectBackBuffer(&dst);
    DDRedirectBackBuffer(&src);
}

bool cPixelPass::Lock(DDSURFACEDATA* dst, DDSURFACEDATA* src, int x, int y, int w, int h, int sx, int sy) {
    if (!m_dst.Lock(dst)) return false;
    // The destination is already locked, so it is unlocked again: a failed Lock leaves nothing
    // locked.
    if (!m_src.Lock(src)) {
        DDUnlock(m_dst);
        return false;
    }
    // The usable size is the smaller of the surface record's size and the locked image's size.
    int dw = std::min(m_dst.m_lpSD->nWidth, Dst().Width()), dh = std::min(m_dst.m_lpSD->nHeight, Dst().Height());
    int sw = std::min(m_src.m_lpSD->nWidth, Src().Width()), sh = std::min(m_src.m_lpSD->nHeight, Src().Height());
    // Pixels of another size than the branch's would be read and written
    // at the wrong places and past the rows' ends: such a pass touches none.
    const int bytes = BytesOf(CurrentDepth());
    if (Dst().Bpp() != bytes || Src().Bpp() != bytes) dw = dh = sw = sh = 0;
    // A run no one watches draws no pixels (draw_pixels.h): the pass keeps
    // to an empty rectangle.
    if (!gfx::g_bDrawPixels) dw = dh = sw = sh = 0;
    // 64-bit bounds: positions and sizes come from game data.
    auto range = [](int64_t n, int64_t d, int64_t dSize, int64_t s, int64_t sSize, int& lo, int& hi) {
        // lo is the first offset at which both positions are non-negative; hi is capped by the
        // count and by the room left in each surface, and never falls below lo. Example: n 100, d
        // -10, dSize 640, s 5, sSize 50 gives lo 10 and hi min(100, 650, 45) = 45.
        lo = int(std::max<int64_t>({0, -d, -s}));
        hi = int(std::max<int64_t>(lo, std::min<int64_t>({n, dSize - d, sSize - s})));
    };
    range(w, x, dw, sx, sw, m_span.j0, m_span.j1);
    range(h, y, dh, sy, sh, m_span.i0, m_span.i1);
    // The loops later add these positions to the span offsets.
    m_x = x, m_y = y, m_sx = sx, m_sy = sy;
    m_dw = dw, m_dh = dh, m_sw = sw, m_sh = sh;
    return true;
}

// A full-screen back buffer is written in the back layout with no alpha bit; any other surface
// sets the surface layout's alpha bit.
cWriter16::cWriter16(const DDSURFACEDATA* dst) {
    fullScreen = DDIsFullScreenBackBuffer(dst);
    l = fullScreen ? g_BackLayout : g_SurfLayout;
    alphaBit = fullScreen ? 0 : 1u << g_SurfLayout.as;
}

cColourAdd cColourAdd::From(const DDBLTPARAM* param) {
    cColourAdd a;
    // The add is off without lpDTCon, without a param, or for any colour op other than TOP_ADD.
    if (!lpDTCon || !param || param->nColorOp != TOP_ADD) return a;
    a.on = true;
    const Argb c = UnpackArgb(param->dwColor);
    a.r = c.r, a.g = c.g, a.b = c.b;
    // In 16 bits the 8-bit amounts are scaled down to the field sizes, and the field maxima become
    // the clamps.
    if (g_DD.nBpp == 16) {
        const PixelLayout& l = g_SurfLayout;
        a.rm = uint32_t(l.rm), a.gm = uint32_t(l.gm), a.bm = uint32_t(l.bm);
        a.r = ScaleDown(a.r, l.rm), a.g = ScaleDown(a.g, l.gm), a.b = ScaleDown(a.b, l.bm);
    }
    return a;
}

uint32_t CopiedD3D16(uint32_t p, const cColourAdd& add, const cWriter16& w16) {
    const PixelLayout& l = g_SurfLayout;
    if (add.on) {
        const Rgb c = Channels(p, l);
        // Each channel sum is clamped at its field maximum, so red 30 plus 5 with rm 31 gives 31;
        // the alpha bit is set.
        p = std::min(c.r + add.r, add.rm) << l.rs | std::min(c.g + add.g, add.gm) << l.gs |
            std::min(c.b + add.b, add.bm) << l.bs | 1u << l.as;
    }
    if (w16.fullScreen) {
        const Rgb c = Channels(p, l);
        // For the full-screen layout, green is repacked doubled.
        p = w16.PackRaw(c.r, c.g * 2, c.b);
    }
    return p;
}

// The quad path needs both surfaces to have lpDT, a render-target destination, and a source
// outside system memory.
bool UseQuad(const DDSURFACEDATA* dst, const DDSURFACEDATA* src) {
    return lpDTCon && dst && src && dst->lpDT && src->lpDT && dst->lpDT->bRenderTarget &&
           src->lpDT->nMemType != DTMEMORYTYPE_SYSTEM;
}

StageState CurrentStage() { return g_DD.lpDevice ? g_DD.lpDevice->stage : StageState{}; }

// Each failing step returns false. The stage is set before the strip is drawn, and the default
// target is put back afterwards.
bool DrawEffectQuad(DDSURFACEDATA* dst, DDSURFACEDATA* src, const StageState& st) {
    if (!g_DD.lpDevice || !src->lpDT->lpVB) return false;
    if (!DDBeginScene()) return false;
    if (!DDSetRenderTarget(0, dst)) return false;
    cD3DDevice& dev = *g_DD.lpDevice;
    dev.stage = st;
    dev.DrawStrip(src->lpDT->lpVB->v, src->lpDT->lpTexture.get());
    return DDSetRenderTarget(0, lpDTCon->lpDefaultTarget) != 0;
}

}  // namespace gfx::fx
