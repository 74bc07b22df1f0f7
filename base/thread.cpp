/*
 * Wraps std::thread in cThread with a shared ThreadControl record that the owner and the running
 * thread both reach, the latter through the thread-local t_self. The owner counts suspensions,
 * which the worker honours only at cooperative points (ThreadGate, ThreadSleep, ThreadWaitUntil),
 * where it parks until resumed or asked to quit. A quit request zeroes the count and wakes every
 * wait. A single game token names the thread allowed to touch game objects: a thread started by
 * the holder takes the token before running and hands it back when its procedure returns.
 * RunNestedLoop starts a worker, waits for it, then either posts a close request or waits for the
 * window to become active.
 */
#include "base/thread.h"

#include "base/error_box.h"
#include "base/log.h"
#include "base/main_thread.h"
#include "base/quit.h"
#include "platform/clock.h"
#include "platform/display.h"


#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <thread>

// m guards every non-atomic field and cv signals all their changes; the atomic copies let callers
// read quit and finish without taking the lock.
struct ThreadControl {
    std::mutex m;
    std::condition_variable cv;
    int suspendCount = 0;
    bool quit = false;
    bool parked = false;
    bool finished = false;
    std::atomic<bool> quitFlag{false};
    std::atomic<bool> finishedFlag{false};
    std::atomic<bool> joinClaimed{false};
    // Set when the starter held the game token; tokenFrom is the thread that gets it back at the
    // end.
    bool carriesToken = false;
    bool go = false;  // the starter has finished its part of the start
    std::thread::id tokenFrom;
    std::thread th;
};

// thGame, thPause, thRanking and thLoad are built with the other global objects (base/globals.cpp).

namespace {

// Null on threads not started by cThread, such as the main thread, where the cooperative calls act
// as plain calls.
thread_local ThreadControl* t_self = nullptr;
std::atomic<uint32_t> g_nNextId{1};
std::atomic<std::thread::id> g_tokenOwner{};

void RequestQuitOn(ThreadControl& c) {
    std::lock_guard<std::mutex> lock(c.m);
    c.quit = true;
    c.quitFlag = true;
    // Zeroing the count opens the gate, so a suspended thread wakes and sees quit.
    c.suspendCount = 0;
    c.cv.notify_all();
}

void WaitFinishedNoGate(ThreadControl& c) {
    std::unique_lock<std::mutex> lock(c.m);
    // Waits only for finished and ignores suspension; callers use it after quit has opened the
    // gate.
    c.cv.wait(lock, [&] { return c.finished; });
}

// Passes the gate with the lock held; the thread counts as parked while it
// waits there.
void GateLocked(ThreadControl& c, std::unique_lock<std::mutex>& lock) {
    if (c.suspendCount > 0 && !c.quit) {
        c.parked = true;
        // Lets WaitParked see that the thread has reached the gate.
        c.cv.notify_all();
        c.cv.wait(lock, [&] { return c.suspendCount == 0 || c.quit; });
    }
    c.parked = false;
}

}  // namespace

cThread::~cThread() { Exit(); }

std::shared_ptr<ThreadControl> cThread::Control() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hThread;
}

bool cThread::IsRunning() const { return Control() != nullptr; }

bool cThread::HasFinished() const {
    auto ctl = Control();
    return !ctl || ctl->finishedFlag.load();
}

uint32_t cThread::GetId() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nThreadId;
}

bool cThread::Start(Proc proc, void* arg) {
    // A previous thread that ended without anyone waiting for it is joined
    // first; one that still runs makes the start fail.
    if (auto old = Control()) {
        // Still running: refused with nothing changed.
        if (!old->finishedFlag.load()) return false;
        JoinIfFinished(old);
    }
    auto ctl = std::make_shared<ThreadControl>();
    // The token is noted before the thread exists, so it can be handed over in the start order
    // below.
    if (HoldsGameToken()) {
        ctl->carriesToken = true;
        ctl->tokenFrom = std::this_thread::get_id();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    try {
        ctl->th = std::thread([ctl, proc, arg] {
            t_self = ctl.get();
            {
                std::unique_lock<std::mutex> l(ctl->m);
                // The thread holds back until go is set, so the token and the id are assigned
                // before proc runs.
                ctl->cv.wait(l, [&] { return ctl->go; });
            }
            try {
                proc(arg);
            } catch (const std::bad_alloc&) {
                // What the procedure did not catch itself ends the program
                // with a message instead of std::terminate.
                AllocationFailureExit("a worker thread's work");
            }
            // Released before the thread reports finished, so a waiter that sees finished finds
            // the per-thread data already gone.
            platform::ReleaseThreadData();
            // The token goes back to the starting thread before finished is signalled.
            if (ctl->carriesToken) g_tokenOwner = ctl->tokenFrom;
            {
                std::lock_guard<std::mutex> l(ctl->m);
                ctl->finished = true;
                ctl->finishedFlag = true;
                ctl->cv.notify_all();
            }
            t_self = nullptr;
        });
    } catch (const std::system_error&) {
        // Creation failed: no record is stored, and an earlier finished thread has already been
        // joined.
        return false;
    }
    m_hThread = ctl;
    // Ids count from 1 across all cThreads and are never reused.
    m_nThreadId = g_nNextId.fetch_add(1);
    // The token is with the new thread before it runs its procedure.
    if (ctl->carriesToken) g_tokenOwner = ctl->th.get_id();
    {
        std::lock_guard<std::mutex> l(ctl->m);
        ctl->go = true;
        ctl->cv.notify_all();
    }
    return true;
}

void cThread::JoinIfFinished(const std::shared_ptr<ThreadControl>& ctl) {
    std::thread th;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // joinClaimed lets only one caller take the std::thread when Wait and Exit race; the
        // others find it empty and skip the join.
        if (m_hThread == ctl && !ctl->joinClaimed.exchange(true)) {
            th = std::move(ctl->th);
            m_hThread.reset();
        }
    }
    // Joined outside m_mutex, so the other members stay usable meanwhile.
    if (th.joinable()) th.join();
}

void cThread::Wait() {
    auto ctl = Control();
    if (!ctl) return;
    if (ctl.get() == t_self) return;  // a thread cannot wait for itself
    // ThreadWaitUntil parks a calling worker while it polls, so a waiting worker can itself be
    // suspended.
    if (!ThreadWaitUntil([&] { return ctl->finishedFlag.load(); })) {
        // The waiting thread is asked to quit: stop the worker too, and let
        // it end before going on.
        RequestQuitOn(*ctl);
        WaitFinishedNoGate(*ctl);
    }
    JoinIfFinished(ctl);
}

bool cThread::Suspend() {
    auto ctl = Control();
    if (!ctl) return true;
    std::lock_guard<std::mutex> lock(ctl->m);
    // After a quit request suspensions are no longer counted, so the gate stays open.
    if (!ctl->quit) ctl->suspendCount += 1;
    return true;
}

bool cThread::Resume() {
    auto ctl = Control();
    if (!ctl) return true;
    std::lock_guard<std::mutex> lock(ctl->m);
    // Never goes below zero; surplus Resume calls do nothing.
    if (ctl->suspendCount > 0) ctl->suspendCount -= 1;
    ctl->cv.notify_all();
    return true;
}

void cThread::RequestQuit() {
    if (auto ctl = Control()) RequestQuitOn(*ctl);
}

void cThread::WaitParked() const {
    auto ctl = Control();
    if (!ctl || ctl.get() == t_self) return;
    std::unique_lock<std::mutex> lock(ctl->m);
    // Returns once the thread sits at a gate or no longer needs to: finished, quitting or already
    // resumed.
    ctl->cv.wait(lock, [&] { return ctl->parked || ctl->finished || ctl->quit || ctl->suspendCount == 0; });
}

void cThread::Exit() {
    auto ctl = Control();
    if (!ctl) return;
    DebugLog("Exit A");
    RequestQuitOn(*ctl);  // opens the gate too
    DebugLog("Exit B");
    DebugLog("Exit C");
    if (ctl.get() == t_self) return;  // a thread ending itself only asks
    WaitFinishedNoGate(*ctl);
    DebugLog("Exit D");
    JoinIfFinished(ctl);
    DebugLog("Exit E");
}

void SuspendAllThreads() {
    // Every suspension is counted before any wait, so the four threads head for their gates
    // together.
    cThread* all[] = {&thGame, &thPause, &thRanking, &thLoad};
    for (cThread* t : all) t->Suspend();
    for (cThread* t : all) t->WaitParked();
}

void ResumeAllThreads() {
    cThread* all[] = {&thGame, &thPause, &thRanking, &thLoad};
    for (cThread* t : all) t->Resume();
}

bool ThreadQuitRequested() { return t_self && t_self->quitFlag.load(); }

bool ThreadGate() {
    if (!t_self) return true;
    std::unique_lock<std::mutex> lock(t_self->m);
    GateLocked(*t_self, lock);
    // False means the thread should stop; a thread not made by cThread always passes.
    return !t_self->quit;
}

bool ThreadSleep(uint32_t ms) {
    if (!ThreadGate()) return false;
    // The sleep itself is not interrupted; a quit request made during it shows only afterwards.
    platform::SleepMs(ms);
    return !ThreadQuitRequested();
}

bool ThreadWaitUntil(const std::function<bool()>& done, const std::function<bool()>& cancel) {
    if (!t_self) {
        // Without a control record this is plain 1 ms polling, with no parking or quit handling.
        for (;;) {
            if (done()) return true;
            if (cancel && cancel()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ThreadControl& c = *t_self;
    std::unique_lock<std::mutex> lock(c.m);
    // Counts as parked for the whole wait, so SuspendAllThreads does not block on this thread.
    c.parked = true;
    c.cv.notify_all();
    bool ok = true;
    for (;;) {
        if (c.quit) {
            ok = false;
            break;
        }
        // done and cancel run without the lock, so owners can suspend, resume or quit the thread
        // while they run.
        lock.unlock();
        bool isDone = done();
        bool isCancelled = !isDone && cancel && cancel();
        lock.lock();
        if (isDone) break;
        if (isCancelled) {
            ok = false;
            break;
        }
        // Sleeps at most 1 ms, less if a quit or resume notifies.
        c.cv.wait_for(lock, std::chrono::milliseconds(1));
    }
    // A suspension still pending when the wait ends holds the thread here before it returns.
    GateLocked(c, lock);
    return ok && !c.quit;
}

void ClaimGameToken() { g_tokenOwner = std::this_thread::get_id(); }

// Before any ClaimGameToken the owner is a default id, which no running thread has.
bool HoldsGameToken() { return g_tokenOwner.load() == std::this_thread::get_id(); }

void AssertGameToken() {
#ifndef NDEBUG
    // Checked only in builds without NDEBUG.
    if (!HoldsGameToken()) {
        std::fprintf(stderr, "game objects touched by a thread that does not hold the game token\n");
        std::abort();
    }
#endif
}

void PassGameTokenTo(std::thread::id owner) { g_tokenOwner = owner; }

bool RunNestedLoop(cThread& worker, cThread::Proc proc, void* arg, const std::function<bool()>& closing) {
    if (!worker.Start(proc, arg)) return false;
    // The main thread itself running the scene (a headless run): it still
    // answers the loop's requests (its sounds), or both would wait for ever.
    if (IsMainThread())
        while (!worker.HasFinished()) {
            // Sleeps 1 ms only when no request was served, so requests arriving in a burst are
            // served without delay.
            if (ServeMainThreadRequests() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    // After the loop above this only joins; off the main thread it waits cooperatively.
    worker.Wait();
    // A closing callback answering true posts a close request instead of waiting for the window to
    // become active.
    if (closing && closing())
        PostCloseRequest();
    else
        WaitForActive();
    return true;
}
