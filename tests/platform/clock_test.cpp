#include "platform/clock.h"

#include <gtest/gtest.h>
#include <time.h>

// The real clock counts from the system's start, not from the program's:
// its first reading is the boot clock's milliseconds cut to 32 bits, so a
// seed taken from it differs from launch to launch.
TEST(Clock, RealClockCountsFromTheSystemsStart) {
    timespec ts{};
    ASSERT_EQ(clock_gettime(CLOCK_BOOTTIME, &ts), 0);
    const uint32_t boot = static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                                                static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
    const uint32_t first = platform::IClock::Real().NowMs();
    EXPECT_LT(first - boot, 1000u) << "boot " << boot << ", clock " << first;
    platform::IClock::Real().SleepMs(5);
    const uint32_t later = platform::IClock::Real().NowMs();
    EXPECT_GE(later - first, 5u);
    EXPECT_LT(later - first, 1000u);
}
