// Which video start the program keeps: with a display named in the
// environment, a driver that shows nothing is a display that did not answer
// this time (tried again), unless the user asked for that driver.
#include <gtest/gtest.h>

#include "platform/display.h"

TEST(VideoStart, ADriverThatShowsNothingIsKeptOnlyWithoutADisplayOrWhenAskedFor) {
    struct Case {
        const char* driver;  // null: the start failed
        bool displayNamed;
        const char* asked;  // SDL_VIDEODRIVER (null: not set)
        bool keep;
    };
    const Case cases[] = {
        {"x11", true, nullptr, true},
        {"x11", true, "x11", true},
        {"wayland", true, nullptr, true},
        {"offscreen", true, nullptr, false},  // the X server refused: again
        {"dummy", true, "x11,dummy", true},
        {"offscreen", true, "offscreen", true},
        {"offscreen", true, "x11", false},
        {nullptr, true, "x11", false},
        {"offscreen", false, nullptr, true},  // no display at all
        {"dummy", false, "dummy", true},
        {nullptr, false, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.driver ? c.driver : "(none)") << " display " << c.displayNamed
                                        << " asked " << (c.asked ? c.asked : "(none)"));
        EXPECT_EQ(platform::KeepVideoStart(c.driver, c.displayNamed, c.asked), c.keep);
    }
}
