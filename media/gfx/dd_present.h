// End of a frame, the hand-over of the shown frame to the window, and the
// recovery of a lost device (Direct3D) or lost surfaces (DirectDraw).
#pragma once
#include "media/gfx/dd_state.h"
#include "platform/service.h"

// 1 presented (or DirectDraw), 0 the device is lost.
int DDPresent(int frameRate, int showStats, DDSURFACEDATA* statsSurface);
int DDRestoreSurface();
bool DDRestore();
bool DDReloadSurface(DDSURFACEDATA* sd, int bpp);

// DirectDraw presentation of the scene manager: the back buffer copied to the
// primary, or the two flipped; the vertical blank they wait on.
void DDBltBackToPrimary();
void DDFlipPrimary();
void DDWaitForVerticalBlank();
// The primary surface reports a lost surface (DirectDraw).
bool DDIsPrimaryLost();
// True for DirectDraw at 8 bits per pixel.
bool DDIsPalettized();

// Hands what the device shows to the window (the 8-bit palette is applied
// here); nothing while no one watches the frames.
void DDHandOverFrame();
// While false, frames go to no window and no one reads their pixels (a
// headless replay check): frames are not handed over and the devices draw
// no pixels (media/gfx/draw_pixels.h).
void DDSetFramesWatched(bool watched);
bool DDFramesWatched();

// What DDPresent waits on with VSync off, and the window it minimises on a
// full-screen loss. Replaced through Service<IPresentPacing>
// (platform/service.h); it is asked once a frame, never per pixel.
class IPresentPacing {
public:
    virtual ~IPresentPacing() = default;
    // Polled until true (the frame limiter: base/frame_timing.h).
    virtual bool FrameDue(int rate, int show, DDSURFACEDATA* surface) = 0;
    // The sleep between polls (false ends the wait).
    virtual bool Sleep(int ms) = 0;
    // Full-screen loss: the window is minimised (true); shown again after a
    // recovery (false).
    virtual void ShowWindow(bool minimise) = 0;
    // The frame limiter, a sleep that ends when the thread is asked to quit,
    // and no window to minimise (the window runs windowed).
    static IPresentPacing& Real();
};

// Every frame is due at once, for runs no one watches (the replay check,
// benchmarks); the sleep and the window are the real ones.
class cUnpacedPresent : public IPresentPacing {
public:
    bool FrameDue(int, int, DDSURFACEDATA*) override { return true; }
    bool Sleep(int ms) override { return Real().Sleep(ms); }
    void ShowWindow(bool minimise) override { Real().ShowWindow(minimise); }
};
