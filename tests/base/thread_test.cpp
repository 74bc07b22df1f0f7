/*
 * Tests the cThread wrapper and the requests that worker threads send to the main thread. Threads
 * park at ThreadGate, which Suspend, SuspendAllThreads and Exit act on, while
 * ServeMainThreadRequests runs queued requests on the main thread with the game token lent to it.
 * Setting g_bClosing ends pending waits with a failure result. SetUp marks the test thread as the
 * main thread and claims the game token before any worker starts. Workers report through shared
 * atomics such as g_nCounter and g_nRequestResult, which each test resets before starting a
 * thread.
 */
#include "base/app_state.h"
#include "base/log.h"
#include "base/main_thread.h"
#include "base/quit.h"
#include "base/thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds since t on the monotonic clock; the timing bounds below compare against this.
long long MsSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// Polls f every 1 ms and returns false once ms has passed, so a wait that never comes true makes
// an ASSERT fail instead of hanging the test.
template <class F>
bool WaitFor(F f, int ms = 2000) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!f()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A file that does not exist reads as an empty string, which the no-log test below relies on.
std::string ReadFile(const std::string& path) {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

class ThreadTest : public ::testing::Test {
protected:
    // g_bClosing is cleared so that a request wait is not ended early by a previous test's close.
    void SetUp() override {
        SetMainThread();
        ClaimGameToken();
        g_bClosing = 0;
    }
    void TearDown() override {
        // Every global thread object is exited even when the test failed partway. Leftover
        // requests are then served so that none reach the next test's handler.
        for (cThread* t : {&thGame, &thPause, &thRanking, &thLoad}) t->Exit();
        ServeMainThreadRequests();
        SetMainWindowHandler({});
        g_bClosing = 0;
        SetDebugLog(0, "");
    }
};

// Bumped on each pass through the gate; a value that stops changing shows the thread is parked,
// and a value above zero shows it has started.
std::atomic<int> g_nCounter{0};

// Loops for as long as ThreadGate returns true. The gate blocks while the thread is suspended and
// returns false once Exit has been called.
unsigned GateLoop(void*) {
    while (ThreadGate()) {
        g_nCounter.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return 0;
}

// A value of -1 means SendMainWindowMessage has not returned to SendOnce yet.
std::atomic<int> g_nRequestResult{-1};
unsigned SendOnce(void*) {
    // Message 0x405 with w = 3. The result is 0 when Exit drops the request, or the handler's
    // value when the request is served.
    g_nRequestResult = static_cast<int>(SendMainWindowMessage(0x405, 3, 0));
    while (ThreadGate()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}

}  // namespace

// A cThread that was never started has no id (0). Exit and Wait on it return at once and write
// nothing to the debug log.
TEST_F(ThreadTest, ExitOnNeverStartedObjectReturnsAndLogsNothing) {
    std::string path = ::testing::TempDir() + "exit_nolog_" + std::to_string(getpid()) + ".txt";
    std::remove(path.c_str());
    SetDebugLog(1, path);
    cThread t;
    auto start = Clock::now();
    t.Exit();
    t.Wait();
    EXPECT_LT(MsSince(start), 100);
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_EQ(t.GetId(), 0u);
}

TEST_F(ThreadTest, ExitLogsItsSteps) {
    std::string path = ::testing::TempDir() + "exit_log_" + std::to_string(getpid()) + ".txt";
    std::remove(path.c_str());
    ASSERT_TRUE(thPause.Start(GateLoop, nullptr));
    // The log is enabled only after Start, so the file holds just the five step lines that Exit
    // writes.
    SetDebugLog(1, path);
    thPause.Exit();
    EXPECT_EQ(ReadFile(path), "Exit A\nExit B\nExit C\nExit D\nExit E\n");
    std::remove(path.c_str());
}

TEST_F(ThreadTest, ExitEndsABlockedThreadWithin50ms) {
    std::atomic<int> handled{0};
    // Counts handler calls so the second case can prove that a request dropped by Exit never runs.
    SetMainWindowHandler([&](int, intptr_t, intptr_t) -> intptr_t {
        handled += 1;
        return 7;
    });
    struct Case {
        const char* name;
        cThread* thread;
        std::function<void()> block;   // starts the thread and gets it blocked
        std::function<void()> check;   // after Exit
    };
    const Case cases[] = {
        {"parked in the gate", &thPause,
         [] {
             g_nCounter = 0;
             ASSERT_TRUE(thPause.Start(GateLoop, nullptr));
             ASSERT_TRUE(WaitFor([] { return g_nCounter.load() > 0; }));
             // Suspended twice, resumed once: still parked (the gate counts).
             thPause.Suspend();
             // Two Suspends and one Resume leave one suspension outstanding. The 20 ms sleep then
             // shows the counter has stopped.
             thPause.Suspend();
             thPause.WaitParked();
             thPause.Resume();
             int before = g_nCounter.load();
             std::this_thread::sleep_for(std::chrono::milliseconds(20));
             EXPECT_EQ(g_nCounter.load(), before);
         },
         [] {}},
        {"in a main-thread request", &thGame,
         [] {
             g_nRequestResult = -1;
             ASSERT_TRUE(thGame.Start(SendOnce, nullptr));
             // The request must be queued before Exit, so that Exit meets the thread while it is
             // blocked waiting for the reply.
             ASSERT_TRUE(WaitFor([] { return PendingMainThreadRequests() == 1; }));
         },
         [&] {
             EXPECT_EQ(g_nRequestResult.load(), 0);
             EXPECT_EQ(ServeMainThreadRequests(), 0);  // the dropped request never runs
             EXPECT_EQ(handled.load(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Best of three, so that a loaded machine does not decide the result;
        // a missed wake-up would fail every try.
        long long best = 1000000;
        for (int attempt = 0; attempt < 3; ++attempt) {
            c.block();
            auto start = Clock::now();
            c.thread->Exit();
            // Only the fastest of the three tries is held to 50 ms.
            best = std::min(best, MsSince(start));
            EXPECT_FALSE(c.thread->IsRunning());
            c.check();
        }
        EXPECT_LT(best, 50);
    }
}

TEST_F(ThreadTest, RequestIsServedOnTheMainThreadWithTheGameToken) {
    std::atomic<bool> onMain{false}, heldToken{false};
    SetMainWindowHandler([&](int msg, intptr_t w, intptr_t) -> intptr_t {
        onMain = IsMainThread();
        heldToken = HoldsGameToken();
        // For 0x401 the reply is w doubled, so the worker's 21 comes back as 42.
        return msg == 0x401 ? w * 2 : 0;
    });
    static std::atomic<int> result{0};
    static std::atomic<bool> tokenBack{false};
    result = 0;
    tokenBack = false;
    ASSERT_TRUE(thGame.Start(
        [](void*) -> unsigned {
            result = static_cast<int>(SendMainWindowMessage(0x401, 21, 0));
            tokenBack = HoldsGameToken();
            return 0;
        },
        nullptr));
    EXPECT_FALSE(HoldsGameToken());  // lent to the game thread
    // Requests are served from this polling loop on the main thread. The second condition ends the
    // wait if the result is already in.
    ASSERT_TRUE(WaitFor([] { return ServeMainThreadRequests() > 0 || result.load() != 0; }));
    thGame.Wait();
    EXPECT_EQ(result.load(), 42);
    EXPECT_TRUE(onMain.load());
    EXPECT_TRUE(heldToken.load());
    EXPECT_TRUE(tokenBack.load());
    EXPECT_TRUE(HoldsGameToken());  // back with the starter
}

// Setting g_bClosing while the request is still queued makes SendMainWindowMessage return 0 and
// set the optional done flag to 1.
TEST_F(ThreadTest, RequestWaitEndsWithZeroOnceClosingHasBegunAndSetsTheDoneFlag) {
    static std::atomic<int> done{0};
    static std::atomic<int> result{-1};
    done = 0;
    result = -1;
    ASSERT_TRUE(thGame.Start(
        [](void*) -> unsigned {
            result = static_cast<int>(SendMainWindowMessage(0x401, 1, 0, &done));
            return 0;
        },
        nullptr));
    ASSERT_TRUE(WaitFor([] { return PendingMainThreadRequests() == 1; }));
    g_bClosing = 1;
    thGame.Wait();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(done.load(), 1);
}

TEST_F(ThreadTest, SuspendAllWaitsForRunningThreadsAndCountsRequestWaitersAsParked) {
    g_nCounter = 0;
    std::atomic<int> handled{0};
    SetMainWindowHandler([&](int, intptr_t, intptr_t) -> intptr_t {
        handled += 1;
        return 5;
    });
    g_nRequestResult = -1;
    // thGame blocks inside a request while thPause cycles through the gate. SuspendAllThreads must
    // treat the request waiter as parked, or it would wait forever.
    ASSERT_TRUE(thGame.Start(SendOnce, nullptr));  // blocks in a request
    ASSERT_TRUE(thPause.Start(GateLoop, nullptr));  // runs gate to gate
    ASSERT_TRUE(WaitFor([] { return g_nCounter.load() > 0 && PendingMainThreadRequests() == 1; }));

    auto start = Clock::now();
    SuspendAllThreads();
    EXPECT_LT(MsSince(start), 1000);  // no deadlock
    int frozen = g_nCounter.load();
    // Serving the request while suspended: the sender's wait ends but it stays
    // behind the gate.
    EXPECT_EQ(ServeMainThreadRequests(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(g_nCounter.load(), frozen);
    // The served reply is not stored yet: SendMainWindowMessage passes the gate before returning,
    // so the sender stays held until ResumeAllThreads.
    EXPECT_EQ(g_nRequestResult.load(), -1);
    ResumeAllThreads();
    EXPECT_TRUE(WaitFor([] { return g_nRequestResult.load() == 5; }));
    EXPECT_TRUE(WaitFor([&] { return g_nCounter.load() > frozen; }));
}

TEST_F(ThreadTest, ObjectRestartsAfterWaitWithANewId) {
    static std::atomic<int> runs{0};
    runs = 0;
    auto proc = [](void*) -> unsigned {
        runs += 1;
        return 0;
    };
    ASSERT_TRUE(thPause.Start(proc, nullptr));
    uint32_t first = thPause.GetId();
    thPause.Wait();
    EXPECT_FALSE(thPause.IsRunning());
    ASSERT_TRUE(thPause.Start(proc, nullptr));
    EXPECT_NE(thPause.GetId(), first);
    thPause.Wait();
    EXPECT_EQ(runs.load(), 2);
    // Start refuses while the previous thread still runs.
    g_nCounter = 0;
    ASSERT_TRUE(thPause.Start(GateLoop, nullptr));
    // The GateLoop thread is still running, so Start refuses. The Exit that follows ends it for
    // TearDown.
    EXPECT_FALSE(thPause.Start(proc, nullptr));
    thPause.Exit();
}

TEST_F(ThreadTest, ExitOfAWorkerAnotherThreadWaitsOnEndsBoth) {
    // thGame starts thRanking and waits on it; the main thread then ends
    // thRanking (as the close sequence does) and thGame's wait returns.
    static std::atomic<bool> gameWaited{false};
    static std::atomic<bool> rankingHadToken{false};
    gameWaited = false;
    rankingHadToken = false;
    g_nCounter = 0;
    // thGame starts thRanking and blocks in Wait on it. This checks that a thread started from a
    // worker also holds the game token.
    ASSERT_TRUE(thGame.Start(
        [](void*) -> unsigned {
            thRanking.Start(
                [](void*) -> unsigned {
                    rankingHadToken = HoldsGameToken();
                    return GateLoop(nullptr);
                },
                nullptr);
            thRanking.Wait();
            gameWaited = true;
            while (ThreadGate()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return 0;
        },
        nullptr));
    ASSERT_TRUE(WaitFor([] { return g_nCounter.load() > 0; }));
    // Exiting thRanking from the main thread lets thGame's Wait return, and thGame sets
    // gameWaited.
    thRanking.Exit();
    EXPECT_TRUE(WaitFor([] { return gameWaited.load(); }));
    EXPECT_TRUE(rankingHadToken.load());
    EXPECT_FALSE(thRanking.IsRunning());
    // Ending the waiting thread ends the worker it waits on first.
    gameWaited = false;
    g_nCounter = 0;
    // thGame is parked in its gate loop from the first part; it must be ended before the object
    // can Start again.
    thGame.Exit();
    ASSERT_TRUE(thGame.Start(
        [](void*) -> unsigned {
            thRanking.Start(GateLoop, nullptr);
            thRanking.Wait();
            gameWaited = true;
            return 0;
        },
        nullptr));
    ASSERT_TRUE(WaitFor([] { return g_nCounter.load() > 0; }));
    // thGame is blocked in Wait on a running thRanking. Exit must end thRanking first, so thGame's
    // Wait returns and sets gameWaited before thGame ends. The game token then returns to the main
    // thread.
    thGame.Exit();
    EXPECT_TRUE(gameWaited.load());
    EXPECT_TRUE(thRanking.HasFinished());
    EXPECT_TRUE(HoldsGameToken());
}

TEST_F(ThreadTest, FlagHandshakeIsServedOrDroppedWhenClosing) {
    static std::atomic<int> request{0}, done{0};
    static std::atomic<int> ok{-1};
    request = 0;
    done = 0;
    ok = -1;
    auto proc = [](void*) -> unsigned {
        // WaitMainThreadRequest raises request to 1, then waits for done. It returns true when the
        // request is served, or false when closing begins first.
        ok = WaitMainThreadRequest(request, done) ? 1 : 0;
        return 0;
    };
    // Served: the main thread takes the flag, works, raises done.
    ASSERT_TRUE(thGame.Start(proc, nullptr));
    ASSERT_TRUE(WaitFor([] { return request.load() == 1; }));
    // exchange(0) is how the main thread takes the request. While it is taken and done is still 0,
    // the game token is held by the main thread.
    EXPECT_TRUE(request.exchange(0));
    EXPECT_TRUE(HoldsGameToken());  // lent while the request is handled
    done = 1;
    thGame.Wait();
    EXPECT_EQ(ok.load(), 1);
    // Dropped: closing begins before the main thread takes it.
    ok = -1;
    ASSERT_TRUE(thGame.Start(proc, nullptr));
    ASSERT_TRUE(WaitFor([] { return request.load() == 1; }));
    // Closing begins while request is still 1. The wait then clears request, sets done to 1 and
    // returns false.
    g_bClosing = 1;
    thGame.Wait();
    EXPECT_EQ(ok.load(), 0);
    EXPECT_EQ(request.load(), 0);
    EXPECT_EQ(done.load(), 1);
}

TEST_F(ThreadTest, DestroyedObjectLeavesNoRunningThread) {
    g_nCounter = 0;
    {
        // The destructor runs with the GateLoop thread live. The counter must stay still
        // afterwards, which shows the thread was ended and not left behind.
        cThread t;
        ASSERT_TRUE(t.Start(GateLoop, nullptr));
        ASSERT_TRUE(WaitFor([] { return g_nCounter.load() > 0; }));
    }
    int after = g_nCounter.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(g_nCounter.load(), after);
}

TEST_F(ThreadTest, NestedLoopEndsWithACloseRequestOrWaitsForTheActiveFlag) {
    static std::atomic<int> closing{0}, finished{0}, ranInside{0};
    closing = 0;
    finished = 0;
    ranInside = 0;
    auto game = [](void*) -> unsigned {
        // Runs the inner proc on thPause and waits for it to finish. The predicate tells
        // RunNestedLoop whether closing has begun.
        RunNestedLoop(
            thPause,
            [](void*) -> unsigned {
                ranInside = HoldsGameToken() ? 1 : 2;
                return 0;
            },
            nullptr, [] { return closing.load() != 0; });
        finished = 1;
        return 0;
    };
    // Inactive after the loop: the game thread waits for the active flag.
    g_bActive = 0;
    int closes = 0;
    SetCloseRequestHandler([&] { closes += 1; });
    ASSERT_TRUE(thGame.Start(game, nullptr));
    ASSERT_TRUE(WaitFor([] { return ranInside.load() != 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(finished.load(), 0);
    g_bActive = 1;
    thGame.Wait();
    EXPECT_EQ(finished.load(), 1);
    EXPECT_EQ(ranInside.load(), 1);
    EXPECT_EQ(closes, 0);
    // Closing: the loop's end asks the main window to close again.
    g_bActive = 0;
    closing = 1;
    finished = 0;
    ASSERT_TRUE(thGame.Start(game, nullptr));
    thGame.Wait();
    EXPECT_EQ(finished.load(), 1);
    EXPECT_EQ(closes, 1);
    SetCloseRequestHandler({});
}

TEST_F(ThreadTest, DialogRequestWaitsForItsDoneFlag) {
    static std::atomic<int> done{0};
    static std::atomic<int> ok{-1};
    done = 7;
    ok = -1;
    SetMainWindowHandler([&](int, intptr_t, intptr_t) -> intptr_t {
        done = 1;  // the handler raises the flag at its end
        return 0;
    });
    auto proc = [](void*) -> unsigned {
        // Sends UM_NAMEENTRY and returns true once the handler has raised done, or false if
        // closing begins before the request is served.
        ok = SendMainWindowMessageAndWait(UM_NAMEENTRY, 0, done) ? 1 : 0;
        return 0;
    };
    ASSERT_TRUE(thGame.Start(proc, nullptr));
    ASSERT_TRUE(WaitFor([] { return ServeMainThreadRequests() > 0; }));
    thGame.Wait();
    EXPECT_EQ(ok.load(), 1);
    // Not served before the close begins: the wait ends and the flag is set.
    ASSERT_TRUE(thGame.Start(proc, nullptr));
    ASSERT_TRUE(WaitFor([] { return PendingMainThreadRequests() == 1; }));
    // The request is still queued when closing starts, so the wait returns false and done ends up
    // at 1.
    g_bClosing = 1;
    thGame.Wait();
    EXPECT_EQ(ok.load(), 0);
    EXPECT_EQ(done.load(), 1);
}
