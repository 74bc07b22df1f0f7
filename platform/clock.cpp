#include "platform/clock.h"

#include <time.h>

#include <chrono>
#include <thread>

namespace platform {

namespace {

class cSteadyClock : public IClock {
public:
    // Milliseconds since the system started (the monotonic boot clock), cut
    // to 32 bits: the start-up seed and a stage's seed differ from launch
    // to launch, and every user of the clock works on differences.
    uint32_t NowMs() override {
        timespec ts{};
        if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0) clock_gettime(CLOCK_MONOTONIC, &ts);
        const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
        return static_cast<uint32_t>(ms);
    }
    void SleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

}  // namespace

IClock& IClock::Real() {
    static cSteadyClock clock;
    return clock;
}

uint32_t NowMs() { return Service<IClock>::Get().NowMs(); }

void SleepMs(uint32_t ms) { Service<IClock>::Get().SleepMs(ms); }

FakeClock::FakeClock(uint32_t start) : m_nNow(start) { m_prev = Service<IClock>::Install(this); }

FakeClock::~FakeClock() { Service<IClock>::Install(m_prev); }

}  // namespace platform
