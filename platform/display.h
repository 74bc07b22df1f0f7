// The video system: starting and ending it for the program's window, the
// desktop's display, and the per-thread data it keeps.
#pragma once
#include <string>

#include "platform/service.h"

namespace platform {

// Starts video and events for the program's window (closing the last window
// does not end the program by itself). False when it cannot start. While
// the environment names a display that does not answer, the start is tried
// again for up to kVideoStartPatienceMs before it fails or settles for a
// driver that shows nothing.
bool StartVideo();
inline constexpr unsigned kVideoStartPatienceMs = 5000;
// Whether a video start is kept: `driver` is the driver SDL started (null:
// none), `displayNamed` whether DISPLAY or WAYLAND_DISPLAY names a display,
// `askedDrivers` the SDL_VIDEODRIVER setting (null: none). With a display
// named, a driver that shows nothing is kept only when the setting asks for
// it; otherwise it stands for a display that did not answer this time.
bool KeepVideoStart(const char* driver, bool displayNamed, const char* askedDrivers);
// The dummy and offscreen drivers.
bool DriverShowsNothing(const char* driver);
// Ends everything the video system started (also after a failed start).
void EndVideo();
// True when the started video system shows nothing to anyone (no display:
// the dummy or offscreen driver).
bool VideoShowsNothing();

// The video system for a box shown while the program's own may not be up
// (a failure before the window is made): started for the box when it is
// not, and ended again with the scope, which ends only what it started.
// Started so, it leaves SIGINT and SIGTERM as they were.
class cVideoForABox {
public:
    cVideoForABox();
    ~cVideoForABox();
    cVideoForABox(const cVideoForABox&) = delete;
    cVideoForABox& operator=(const cVideoForABox&) = delete;
    // The video system is up and shows on a display.
    bool Shows() const { return m_bShows; }

private:
    bool m_bStarted = false;
    bool m_bShows = false;
};

// Frees what the video system keeps for a thread it did not start (its
// error text); a thread calls it as it ends.
void ReleaseThreadData();

// The desktop of display 0. Each query starts video for the call when it is
// not up and answers false when it cannot start or the display does not say.
struct DesktopMode {
    int width = 0, height = 0;
    bool formatKnown = false;
    int bitsPerPixel = 0;  // of a known pixel format
};
bool QueryDesktopMode(DesktopMode& out);
// The part of display 0 that windows may use (without panels and docks).
bool QueryUsableDesktopSize(int& width, int& height);
// The name of the video driver in use.
bool QueryVideoDriver(std::string& name);

// Where an error the X server returns to a request of the program goes: a
// line of text. The program installs its report; the real one writes the
// line to standard error.
class IDesktopErrors {
public:
    virtual ~IDesktopErrors() = default;
    virtual void Report(const std::string& line) = 0;
    static IDesktopErrors& Real();
};

// From here on (StartVideo calls it before SDL starts), an X error (a
// request on a window already gone, say) is a line through
// Service<IDesktopErrors>, where the X library's own handler would end the
// process. Nothing when no X display is named.
void HandleDesktopErrors();
// The line for an X error: its name (or number), the request's codes and
// the resource it named.
std::string DesktopErrorLine(int errorCode, int requestCode, int minorCode, unsigned long resource);

}  // namespace platform
