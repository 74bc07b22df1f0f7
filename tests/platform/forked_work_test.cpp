#include "platform/forked_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace {

// The copy's result, larger than a pipe holds, and its stderr come back
// whole; the process's own state is the copy's starting point, and what the
// copy changes stays in the copy.
TEST(ForkedWork, HandsBackTheResultAndStderr) {
    std::string big(3 << 20, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + (i >> 13));
    int shared = 5;
    platform::cForkedWork copy;
    ASSERT_TRUE(copy.Start([&] {
        std::fprintf(stderr, "copy: %d\n", shared);
        shared = 9;
        return big + std::to_string(shared);
    }));
    std::string result, errText;
    ASSERT_TRUE(copy.Finish(result, errText));
    EXPECT_EQ(result, big + "9");
    EXPECT_EQ(errText, "copy: 5\n");
    EXPECT_EQ(shared, 5);
    // Nothing written: both come back empty.
    platform::cForkedWork quiet;
    ASSERT_TRUE(quiet.Start([] { return std::string(); }));
    result = errText = "x";
    ASSERT_TRUE(quiet.Finish(result, errText));
    EXPECT_EQ(result, "");
    EXPECT_EQ(errText, "");
}

// A copy that ends before handing its result back is no result, however it
// ends.
TEST(ForkedWork, ACopyThatDoesNotFinishIsNoResult) {
    struct Case {
        const char* name;
        std::function<std::string()> work;
    };
    const Case cases[] = {
        {"exit", []() -> std::string { std::_Exit(0); }},
        {"exit status", []() -> std::string { ::_exit(7); }},
        {"killed", []() -> std::string {
             ::raise(SIGKILL);
             return "never";
         }},
        {"throws", []() -> std::string { throw std::runtime_error("no"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::cForkedWork copy;
        ASSERT_TRUE(copy.Start(c.work));
        std::string result = "kept", errText = "kept";
        EXPECT_FALSE(copy.Finish(result, errText));
        EXPECT_EQ(result, "kept");
        EXPECT_EQ(errText, "kept");
        EXPECT_FALSE(copy.Finish(result, errText));  // once only
    }
}

// A copy still working when its owner goes is ended with it; no copy is
// made while another thread runs.
TEST(ForkedWork, EndsWithItsOwnerAndNeedsOneThread) {
    {
        platform::cForkedWork copy;
        ASSERT_TRUE(copy.Start([]() -> std::string {
            for (;;) ::pause();
        }));
    }
    std::atomic<bool> stop{false};
    std::thread other([&] {
        while (!stop) std::this_thread::yield();
    });
    platform::cForkedWork copy;
    EXPECT_FALSE(copy.Start([] { return std::string("no"); }));
    stop = true;
    other.join();
    std::string result, errText;
    EXPECT_FALSE(copy.Finish(result, errText));
}

}  // namespace
