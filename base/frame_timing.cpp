/*
 * Keeps the program's frame clock in one file-local state record: a frame start stamp that the
 * timer calls set and the elapsed and frame-time calls read, a one-second frames-per-second
 * counter, a pacing tick, a frame-skip counter and a limiter that spreads `rate` frames evenly
 * over each second. FrameLimiter reads the stored frame time and FPS without measuring, so it sees
 * the values from the last GetFrameTime(1) and GetFramesPerSecond(1). It averages them over 16
 * samples and hands the text to the installed stats drawer. FrameLimiterWaitMs tells the caller
 * how long to sleep before the limiter lets the next frame through. Stamps are wrapping
 * milliseconds, so spans are taken as 32-bit differences.
 */
#include "base/frame_timing.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "platform/clock.h"

namespace {

// Each *Started flag makes the first call of its function take the current time as its base
// instead of zero.
struct TimingState {
    uint32_t frameStart = 0;
    // GetFrameTime(0) returns this unchanged; it stays 1 until the first measuring call.
    int lastFrameTime = 1;
    // frames per second
    int fpsCount = 0;
    uint32_t fpsWindowStart = 0;
    int fpsPublished = 0;
    bool fpsStarted = false;
    // pacing tick
    uint32_t tickDue = 0;
    bool tickStarted = false;
    // frame skip
    int skipCount = 0;
    // limiter
    uint32_t dwTime_OneSec = 0;
    // Frames let through in the current limiter second; the next one is due at dwTime_OneSec plus
    // nFrameCt_OneSec times 1000 / rate ms.
    int nFrameCt_OneSec = 0;
    bool limiterStarted = false;
    // The last 16 samples of frame time and published FPS; the averages change only when a ring
    // fills, so once every 16 sampled frames.
    int frameTimeRing[16] = {};
    int fpsRing[16] = {};
    int frameTimeIndex = 0;
    int fpsIndex = 0;
    unsigned frameTimeAverage = 0;
    unsigned fpsAverage = 0;
    // Cleared when a sample is taken and set again only after a frame passes and its stats are
    // handled, so a frame the limiter refuses is not sampled again on the next try.
    bool sampleFlag = true;
};

TimingState g_t;
bool g_bD3DActive = false;
FrameStatsDrawFn g_statsDrawer = nullptr;

}  // namespace

void ResetFrameTiming() { g_t = TimingState{}; }
void SetFrameLimiterD3DActive(bool active) { g_bD3DActive = active; }
void SetFrameStatsDrawer(FrameStatsDrawFn fn) { g_statsDrawer = fn; }

void StartFrameTimer() { g_t.frameStart = platform::NowMs(); }
void StartElapsedTimer() { g_t.frameStart = platform::NowMs(); }

uint32_t GetElapsedTime(int restart) {
    uint32_t now = platform::NowMs();
    // Unsigned subtraction gives the right span across a clock wrap.
    uint32_t elapsed = now - g_t.frameStart;
    if (restart) g_t.frameStart = now;
    return elapsed;
}

int GetFrameTime(int measure) {
    // Measures from the last StartFrameTimer, StartElapsedTimer or restarting GetElapsedTime; with
    // measure 0 only the stored value comes back.
    if (measure) g_t.lastFrameTime = static_cast<int>(platform::NowMs() - g_t.frameStart);
    return g_t.lastFrameTime;
}

int GetFramesPerSecond(int count) {
    uint32_t now = platform::NowMs();
    if (!g_t.fpsStarted) {
        g_t.fpsStarted = true;
        g_t.fpsWindowStart = now;
    }
    if (count) {
        // A window closes once more than 999 ms have passed; the closing call publishes the count
        // but is not itself counted.
        if (now - g_t.fpsWindowStart > 999u) {
            g_t.fpsPublished = g_t.fpsCount;
            g_t.fpsWindowStart = now;
            g_t.fpsCount = 0;
        } else {
            g_t.fpsCount += 1;
        }
    }
    return g_t.fpsPublished;
}

bool IsFrameTick(int rate) {
    uint32_t now = platform::NowMs();
    if (!g_t.tickStarted) {
        g_t.tickStarted = true;
        g_t.tickDue = now;
    }
    if (rate == 0) return true;
    // Signed difference: negative means the due time is still ahead, also across a wrap.
    if (static_cast<int32_t>(now - g_t.tickDue) < 0) return false;
    // The next tick counts from now, not from the old due time, so lateness is never caught up;
    // rate 60 gives 1000 / 60 = 16 ms.
    g_t.tickDue = now + static_cast<uint32_t>(1000 / rate);
    return true;
}

bool FrameLimiter(int rate, int show, DDSURFACEDATA* surface) {
    // With the D3D-active flag off or rate 0 every frame passes and no limiter state changes.
    if (!g_bD3DActive || rate == 0) return true;
    uint32_t now = platform::NowMs();
    if (!g_t.limiterStarted) {
        g_t.limiterStarted = true;
        g_t.dwTime_OneSec = now;
    }
    if (show && surface && g_t.sampleFlag) {
        g_t.sampleFlag = false;
        // The stored frame time, not a new measurement.
        g_t.frameTimeRing[g_t.frameTimeIndex++] = GetFrameTime(0);
        if (g_t.frameTimeIndex >= 16) {
            g_t.frameTimeIndex = 0;
            unsigned sum = 0;
            for (int v : g_t.frameTimeRing) sum += static_cast<unsigned>(v);
            // Shifting by 4 divides the 16-sample sum by 16.
            g_t.frameTimeAverage = sum >> 4;
        }
        g_t.fpsRing[g_t.fpsIndex++] = GetFramesPerSecond(0);
        if (g_t.fpsIndex >= 16) {
            g_t.fpsIndex = 0;
            unsigned sum = 0;
            for (int v : g_t.fpsRing) sum += static_cast<unsigned>(v);
            g_t.fpsAverage = sum >> 4;
        }
    }
    // The clock wraps: the second's start may lie a frame ahead of now.
    const double since = static_cast<double>(static_cast<int32_t>(now - g_t.dwTime_OneSec));
    // The next frame's offset inside the second: rate 60 with 30 frames let through gives 500.0
    // ms, and the frame is refused until since reaches it.
    const double due = (1000.0 / static_cast<double>(rate)) * static_cast<double>(g_t.nFrameCt_OneSec);
    if (since < due) return false;
    g_t.nFrameCt_OneSec += 1;
    if (g_t.nFrameCt_OneSec >= rate) {
        // The next second starts where this one's last interval ends, so a
        // second holds exactly `rate` intervals; a loop that fell more than
        // a frame behind starts afresh from now instead of catching up.
        g_t.nFrameCt_OneSec = 0;
        const uint32_t next = g_t.dwTime_OneSec + 1000u;
        // Example: rate 60, second started at 10000, now 11020: next is 11000, now - next = 20 >
        // 16, so the new second starts at 11020.
        const bool behind = static_cast<int32_t>(now - next) > 1000 / rate;
        g_t.dwTime_OneSec = behind ? now : next;
    }
    if (show && surface) {
        if (g_statsDrawer) {
            std::string text = Format("FPS-Ave %u(%u)\ndwTime_OneSec %u\nnFrameCt_OneSec %u", g_t.fpsAverage,
                                      g_t.frameTimeAverage, g_t.dwTime_OneSec,
                                      static_cast<unsigned>(g_t.nFrameCt_OneSec));
            g_statsDrawer(surface, text.c_str());
        }
        // Re-arms sampling for the next frame let through with show and a surface.
        g_t.sampleFlag = true;
    }
    return true;
}

uint32_t FrameLimiterWaitMs(int rate) {
    // 1 ms is the fallback while the limiter is off or has not yet run.
    if (!g_bD3DActive || rate <= 0 || !g_t.limiterStarted) return 1;
    const double due = (1000.0 / static_cast<double>(rate)) * static_cast<double>(g_t.nFrameCt_OneSec);
    // How far ahead of now the next frame's due offset lies.
    const double left = due - static_cast<double>(static_cast<int32_t>(platform::NowMs() - g_t.dwTime_OneSec));
    if (left <= 1.0) return 1;
    // Rounded up and capped at one interval plus 1 ms; rate 60 with 7.2 ms left gives 8.
    return static_cast<uint32_t>(std::min(std::ceil(left), 1000.0 / rate + 1.0));
}

int FrameSkipCount() { return g_t.skipCount; }

// Mode 0 resets and answers false, mode 2 only asks whether the counter is zero, and any other
// mode counts a call and answers true on every n-th, resetting then; n 3 gives false, false, true.
// n is compared unsigned, so n 0 or 1 makes each counting call true and a negative n never does.
bool FrameSkipCounter(int mode, int n) {
    if (mode == 0) {
        g_t.skipCount = 0;
        return false;
    }
    if (mode == 2) return g_t.skipCount == 0;
    g_t.skipCount += 1;
    if (static_cast<unsigned>(g_t.skipCount) >= static_cast<unsigned>(n)) {
        g_t.skipCount = 0;
        return true;
    }
    return false;
}
