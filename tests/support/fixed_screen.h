// The tests' display: a desktop of a fixed size whose whole area windows may
// use, installed through Service<IScreen> while a size is set.
#pragma once
#include <atomic>

#include "base/system_report.h"
#include "platform/service.h"

namespace testsupport {

class cFixedScreen : public IScreen {
public:
    std::atomic<int> width{0}, height{0}, bpp{32};

    void Size(int& w, int& h) override {
        w = width;
        h = height;
    }
    void FullScreenClientSize(int& w, int& h) override { Size(w, h); }
    int DesktopBitsPerPixel() override { return bpp; }
};

// A desktop of width x height at desktopBpp bits; 0 x 0: the system's again.
inline void FixScreen(int width, int height, int desktopBpp = 32) {
    static cFixedScreen screen;
    if (width <= 0 || height <= 0) {
        Service<IScreen>::Restore();
        return;
    }
    screen.width = width;
    screen.height = height;
    screen.bpp = desktopBpp;
    Service<IScreen>::Install(&screen);
}

}  // namespace testsupport
