/*
 * Ends each frame and recovers lost devices. With Direct3D, DDPresent flushes the virtual back
 * buffer, waits on the pacing service or the vertical blank, and presents. It then hands the shown
 * frame to the window through the frame mailbox, and the DirectDraw blit and flip calls hand over
 * the same way. DDRestoreSurface frees a lost device's objects, resets it and rebuilds every live
 * surface and font; DDRestore restores lost DirectDraw surfaces and reloads their pictures. While
 * frames are not watched, none is handed over.
 */
#include "media/gfx/dd_present.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "base/frame_timing.h"
#include "base/log.h"
#include "base/thread.h"
#include "media/gfx/dd_blit.h"
#include "media/gfx/dd_frame.h"
#include "media/gfx/dd_layer.h"
#include "media/gfx/dd_palette.h"
#include "media/gfx/dd_surface.h"
#include "media/gfx/draw_pixels.h"
#include "media/text/font.h"
#include "platform/cp932.h"
#include "platform/frame_mailbox.h"
#include "platform/vblank.h"

using namespace gfx;

namespace {
std::atomic<bool> g_bFramesWatched{true};
// The vertical-blank wait goes on until the thread is asked to quit.
bool KeepWaiting() { return !ThreadQuitRequested(); }

class cRealPacing : public IPresentPacing {
public:
    bool FrameDue(int rate, int show, DDSURFACEDATA* surface) override { return FrameLimiter(rate, show, surface); }
    bool Sleep(int ms) override { return ThreadSleep(ms); }
    // The window is never minimised here.
    void ShowWindow(bool) override {}
};
}  // namespace

IPresentPacing& IPresentPacing::Real() {
    // Built on first use and shared by every caller.
    static cRealPacing real;
    return real;
}

void DDSetFramesWatched(bool watched) {
    // Both flags are set together, so the devices stop drawing pixels when hand-over stops.
    g_bFramesWatched = watched;
    g_bDrawPixels = watched;
}

bool DDFramesWatched() { return g_bFramesWatched; }

void DDHandOverFrame() {
    if (!g_bFramesWatched) return;
    constexpr int kFrameW = platform::cFrameMailbox::kWidth, kFrameH = platform::cFrameMailbox::kHeight;
    platform::cFrameMailbox& mailbox = platform::FrameMailbox();
    // The picture the window has already been given is not converted and
    // sent again.
    const uint64_t serial = DDShownFrameSerial();
    // A serial of 0 carries no tag, so such a frame is always converted again.
    if (serial != 0 && mailbox.NewestTag() == serial) {
        mailbox.PutAgain();
        return;
    }
    // The fast path converts straight into the mailbox buffer at its fixed size and publishes it
    // under the serial.
    if (DDShownFrameToXrgb8888(mailbox.WriteBuffer(), kFrameW, kFrameH)) {
        mailbox.Publish(serial);
        return;
    }
    // Kept between calls so its storage is reused.
    static std::vector<uint32_t> frame;
    int w = 0, h = 0;
    // The fallback converts at the frame's own size and then fits it to the mailbox.
    if (!DDShownFrameToXrgb8888(frame, w, h)) return;
    constexpr int kW = platform::cFrameMailbox::kWidth, kH = platform::cFrameMailbox::kHeight;
    // A larger frame keeps its top-left part, and a smaller one is padded on the right and bottom.
    if (w != kW || h != kH) {
        // The window shows 640 x 480: anything else is cut or padded black.
        std::vector<uint32_t> fit(size_t(kW) * kH, 0);
        for (int y = 0; y < std::min(h, kH); ++y)
            for (int x = 0; x < std::min(w, kW); ++x) fit[size_t(y) * kW + x] = frame[size_t(y) * w + x];
        frame.swap(fit);
    }
    // The pitch is four bytes for each of the kW pixels in a row.
    platform::FrameMailbox().Put(frame.data(), kW * 4);
}

int DDPresent(int frameRate, int showStats, DDSURFACEDATA* statsSurface) {
    // Without a Direct3D context or device there is nothing to present, and 1 is returned.
    if (!lpDTCon || !g_DD.lpDevice) return 1;
    if (lpDTCon->bVirBackBuffer) DDFlushVirtualBackBuffer(&g_BackBuffer, &g_VirBackBuffer);
    g_DD.bVirPresented = lpDTCon->bVirBackBuffer;
    if (!g_DD.bVSync) {
        IPresentPacing& pacing = Service<IPresentPacing>::Get();
        // A false sleep ends the wait early, and the frame is then presented anyway.
        while (!pacing.FrameDue(frameRate, showStats, statsSurface))
            if (!pacing.Sleep(int(FrameLimiterWaitMs(frameRate)))) break;
    } else {
        // The presentation interval: the emulated vertical blank.
        platform::WaitForVerticalBlank(KeepWaiting);
    }
    // The scene is closed before Present.
    DDEndScene();
    // A lost device returns 0 before the hand-over; with screen mode 0 the window is also
    // minimised, and DDRestoreSurface shows it again after a recovery.
    if (g_DD.lpDevice->Present() == D3DERR_DEVICELOST) {
        if (g_DD.nScreenMode == 0) Service<IPresentPacing>::Get().ShowWindow(true);
        return 0;
    }
    DDHandOverFrame();
    return 1;
}

// Returns 1 without Direct3D or without a loss to restore, and 0 without a device or when the
// reset can't be done.
int DDRestoreSurface() {
    DebugLog("Restore In");
    if (!lpDTCon) {
        DebugLog(SJ("DDではDDRestoreSurfaceは未対応"));
        return 1;
    }
    if (!g_DD.lpDevice) return 0;
    cD3DDevice& dev = *g_DD.lpDevice;
    // An activation of a device that was never lost (the first one of a
    // full-screen start, or any return of the focus) has nothing to restore:
    // every surface stays as it is.
    if (!dev.Lost()) {
        DebugLog("Restore Out");
        return 1;
    }
    // A Direct3D reset needs its default-pool objects released first, while system-memory textures
    // survive it, so only the others are dropped.
    for (DDSURFACEDATA* sd : g_LiveSurfaces) {
        if (!sd->lpDT || sd->lpDT->nMemType == DTMEMORYTYPE_SYSTEM) continue;
        sd->lpDT->lpTexture.reset();
        sd->lpDT->lpSurface.reset();
    }
    // The fonts' device objects have nothing to give back here; their atlases
    // are surfaces of the live list and are redrawn by RestoreFont.
    if (g_BackBuffer.lpDT) g_BackBuffer.lpDT->lpSurface.reset();
    // Any other state, such as a device that is still lost, returns 0 with the objects already
    // released.
    if (dev.TestCooperativeLevel() != D3DERR_DEVICENOTRESET) {
        DebugLog(SJ("復旧失敗…リセット可能な状態ではありません…"));
        return 0;
    }
    if (FAILED_HR(dev.Reset(lpDTCon->pp))) return 0;
    // A reset drops the device's state, so the stage and alpha blending are set up again and the
    // scene is marked closed.
    dev.stage = StageState{};
    dev.alphaBlend = true;
    lpDTCon->bSceneOpen = 0;
    if (g_BackBuffer.lpDT) g_BackBuffer.lpDT->lpSurface = dev.BackBuffer();
    for (DDSURFACEDATA* sd : g_LiveSurfaces) {
        if (!sd->lpDT) continue;
        // Surfaces made from a file are rebuilt from it with reload set, which keeps their name,
        // type and texture number. Other surfaces come back empty, and bLost tells their owner to
        // redraw them.
        if (!sd->strFileName.empty() && !IsEmptyName(sd->strFileName)) {
            if (sd->lpDT->nMemType == DTMEMORYTYPE_SYSTEM && sd->lpDT->lpTexture) continue;
            const int r = DDCreateSurfaceFromFile(sd, sd->strFileName, sd->lpDT->bColorKey, g_DD.nBpp, sd->nMemory,
                                                  sd->lpDT->nMemType, sd->lpAlias ? 1 : 0, 0, sd->nMirrorW,
                                                  sd->nMirrorH, 1);
            if (r != 0) DebugLog("Err");
        } else {
            if (sd->lpDT->nMemType == DTMEMORYTYPE_SYSTEM && sd->lpDT->lpTexture) continue;
            if (!DDCreateSurface(sd, sd->nWidth, sd->nHeight, sd->lpDT->bColorKey, sd->nMemory, sd->lpDT->nMemType,
                                 sd->lpAlias ? 1 : 0, 1))
                DebugLog("Err");
            sd->bLost = 1;
        }
    }
    // Fonts come last because their atlas surfaces must exist again first.
    for (Font* f : g_FontList) f->RestoreFont();
    if (g_DD.nScreenMode == 0) Service<IPresentPacing>::Get().ShowWindow(false);
    DebugLog("Restore Out");
    return 1;
}

bool DDReloadSurface(DDSURFACEDATA* sd, int bpp) {
    // Direct3D has nothing to reload here; the palette index map is rebuilt only when one existed.
    if (lpDTCon) return true;
    if (!sd || !sd->lpDD) return false;
    return CopyBitmap(sd, sd->strFileName, bpp, sd->lpDD->lpPalIdx != nullptr, sd->nMirrorW, sd->nMirrorH);
}

bool DDIsPrimaryLost() {
    // Always false with Direct3D.
    if (lpDTCon || !g_PrimarySurface.lpDD || !g_PrimarySurface.lpDD->lpSurface) return false;
    return DDSurfIsLost(g_PrimarySurface.lpDD->lpSurface) == DDERR_SURFACELOST;
}

bool DDRestore() {
    if (lpDTCon) {
        DebugLog(SJ("D3DではDDRestoreは未対応"));
        return true;
    }
    // Nothing is done unless the primary itself is lost.
    if (!DDIsPrimaryLost()) return true;
    DDSurfRestore(g_PrimarySurface.lpDD->lpSurface);
    if (g_BackBuffer.lpDD && g_BackBuffer.lpDD->lpSurface &&
        DDSurfIsLost(g_BackBuffer.lpDD->lpSurface) == DDERR_SURFACELOST)
        DDSurfRestore(g_BackBuffer.lpDD->lpSurface);
    // The table is checked at each step, so a null table skips the loop.
    for (int i = 0; i < g_DD.nSurfaceCount && g_DD.lpSurfaceTable; ++i) {
        DDSURFACEDATA& sd = g_DD.lpSurfaceTable[i];
        if (!sd.lpDD || !sd.lpDD->lpSurface || DDSurfIsLost(sd.lpDD->lpSurface) != DDERR_SURFACELOST) continue;
        DDSurfRestore(sd.lpDD->lpSurface);
        if (sd.nMemory != 0) continue;  // system memory keeps its content
        // A lost video surface loses its pixels: one made from a file is reloaded, and any other
        // is marked lost for its owner to redraw.
        if (!sd.strFileName.empty() && !IsEmptyName(sd.strFileName)) DDReloadSurface(&sd, g_DD.nBpp);
        else sd.bLost = 1;
    }
    // At 8 bits the palette entries are copied back from the saved copy.
    if (g_DD.nBpp == 8 && g_DD.lpDDPalette)
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) g_DD.lpDDPalette->entries[i][c] = g_PaletteCopy[i][c];
    for (Font* f : g_FontList) f->RestoreFont();
    return true;
}

bool DDIsPalettized() { return !lpDTCon && g_DD.nBpp == 8; }

void DDWaitForVerticalBlank() { platform::WaitForVerticalBlank(KeepWaiting); }

void DDBltBackToPrimary() {
    if (lpDTCon || !g_PrimarySurface.lpDD || !g_BackBuffer.lpDD) return;
    const DDSurfacePtr& prim = g_PrimarySurface.lpDD->lpSurface;
    const DDSurfacePtr& back = g_BackBuffer.lpDD->lpSurface;
    if (!prim || !back) return;
    // When the primary and the back buffer are one surface there is nothing to copy, but the frame
    // is still handed over.
    if (prim != back) DDSurfBlt(prim, nullptr, back, nullptr, 0);
    DDHandOverFrame();
}

void DDFlipPrimary() {
    if (lpDTCon || !g_PrimarySurface.lpDD || !g_PrimarySurface.lpDD->lpSurface) return;
    DDSurfFlip(g_PrimarySurface.lpDD->lpSurface);
    DDHandOverFrame();
}
