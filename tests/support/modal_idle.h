// The tests' idle observer of the dialog loops: a callback run whenever a
// loop idles. Installed through Service<ui::IModalIdle> while a callback is
// set; the callback may set another (or none) while it runs.
#pragma once
#include <functional>
#include <utility>

#include "frontend/ui/dialog.h"
#include "platform/service.h"

namespace testsupport {

class cTestModalIdle : public ui::IModalIdle {
public:
    std::function<void()> idle;
    void Idle() override {
        auto run = idle;  // outlives a replacement made while it runs
        if (run) run();
    }
};

// Runs `idle` whenever a dialog loop idles; empty: the loops wait for events
// again.
inline void OnModalIdle(std::function<void()> idle) {
    static cTestModalIdle observer;
    observer.idle = std::move(idle);
    if (observer.idle) Service<ui::IModalIdle>::Install(&observer);
    else Service<ui::IModalIdle>::Restore();
}

}  // namespace testsupport
