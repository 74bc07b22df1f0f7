#include "base/error_box.h"

#include "base/quit.h"
#include "platform/child_processes.h"
#include "platform/cp932.h"
#include "platform/message_box.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <mutex>
#include <new>
#include <thread>

namespace {

// While an error box is up, SIGTERM and SIGINT must not wait for a click: an
// unattended run has nobody to give it. A program with signal handlers of its
// own (the player: its window ends in order on a signal) gets the signal as
// always, the box is closed and the program goes on to its ordinary end, with
// the saves made there. Without handlers of its own the program ends at once
// with the failure status, as a signal would have ended it. A signal the
// program was started ignoring (SIGINT of a program started with "&" from a
// script) stays ignored with a box up. The handlers in place before come back
// when the last box closes.
constexpr int kBoxFailureStatus = 1;

std::mutex g_boxLifeMutex;  // the first box's set-up and the last one's end
std::atomic<int> g_nBoxesUp{0};
struct sigaction g_oldTerm, g_oldInt;
bool g_bTermTaken = false, g_bIntTaken = false;  // the box's handler is in place of the old one
int g_wake[2] = {-1, -1};  // the signal handler wakes the box closer here (kept open)
pid_t g_wakePid = 0;       // the process that made g_wake
std::thread g_closer;
// Set by the closer once it is started and about to wait: a box that forks
// (the system's box does) must not fork while the closer's start is still
// under way, or the copy can inherit a lock held half-way (the allocator's).
std::atomic<int> g_closerParked{0};
// The signal that closed a box; from then on the program is on its way to its
// end and no later box is waited for.
std::atomic<int> g_nEndingSignal{0};
std::atomic<bool> g_bCloserStartFails{false};

bool IsIgnored(const struct sigaction& sa) { return !(sa.sa_flags & SA_SIGINFO) && sa.sa_handler == SIG_IGN; }

bool IsAHandler(const struct sigaction& sa) {
    if (sa.sa_flags & SA_SIGINFO) return sa.sa_sigaction != nullptr;
    return sa.sa_handler != SIG_DFL && sa.sa_handler != SIG_IGN;
}

void OnSignalWithABoxUp(int sig, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const struct sigaction old = sig == SIGTERM ? g_oldTerm : g_oldInt;
    if (!IsAHandler(old)) _exit(kBoxFailureStatus);
    g_nEndingSignal = sig;
    if (old.sa_flags & SA_SIGINFO)
        old.sa_sigaction(sig, info, context);
    else
        old.sa_handler(sig);
    // A handler may put itself back in place (as signal() does); this one
    // stays while a box is up, and only then: once the last box closed, the
    // handler in place is the program's own again.
    if (g_nBoxesUp.load() > 0) {
        struct sigaction sa {};
        sa.sa_sigaction = OnSignalWithABoxUp;
        sa.sa_flags = SA_SIGINFO | (old.sa_flags & SA_RESTART);
        sigemptyset(&sa.sa_mask);
        sigaction(sig, &sa, nullptr);
    }
    // The system's box ends here already, should the closer not run.
    platform::EndBoxProcesses();
    const char wake = 1;
    if (g_wake[1] >= 0 && write(g_wake[1], &wake, 1) < 0) {
        // Full: the closer is woken already.
    }
    errno = savedErrno;
}

// The system's box runs in a process of its own that the showing thread
// waits for: after a signal it is ended (that process only, never another
// child of the program), again and again until no box is up (a box may be
// about to show when the signal comes).
void CloseBoxesAfterASignal() {
    g_closerParked = 1;
    for (;;) {
        pollfd p{g_wake[0], POLLIN, 0};
        poll(&p, 1, g_nEndingSignal ? 50 : -1);
        char buf[16];
        ssize_t n;
        bool stop = false;
        while ((n = read(g_wake[0], buf, sizeof buf)) > 0)
            for (ssize_t i = 0; i < n; ++i) stop = stop || buf[i] == 0;
        if (stop) return;
        if (g_nEndingSignal) platform::EndBoxProcesses();
    }
}

class cSignalsEndTheBox {
public:
    cSignalsEndTheBox() {
        std::lock_guard<std::mutex> lock(g_boxLifeMutex);
        // A forked copy of the program (the replay check plays one) has none
        // of its parent's threads and must not share its wake pipe: each
        // closer would take the other's bytes, and a stop could be lost.
        if (g_wakePid != getpid()) {
            if (g_wake[0] >= 0) {
                close(g_wake[0]);
                close(g_wake[1]);
            }
            if (pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
            g_wakePid = getpid();
            new (&g_closer) std::thread();  // the parent's closer is not here
            g_nBoxesUp = 0;
        }
        if (g_nBoxesUp++ > 0) return;
        if (g_wake[0] >= 0) {
            // Any failure to start the thread (no thread to spare, no memory:
            // the out-of-memory box comes exactly then) leaves the box as it
            // is: it shows, and a signal still ends it through the handler.
            try {
                g_closerParked = 0;
                if (g_bCloserStartFails) throw std::bad_alloc();
                g_closer = std::thread(CloseBoxesAfterASignal);
                while (!g_closerParked.load()) std::this_thread::yield();
            } catch (...) {
            }
        }
        // System calls that the program's own handlers let go on still do.
        struct sigaction sa {};
        sa.sa_sigaction = OnSignalWithABoxUp;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGTERM, nullptr, &g_oldTerm);
        sigaction(SIGINT, nullptr, &g_oldInt);
        g_bTermTaken = !IsIgnored(g_oldTerm);
        g_bIntTaken = !IsIgnored(g_oldInt);
        sa.sa_flags = SA_SIGINFO | (g_oldTerm.sa_flags & SA_RESTART);
        if (g_bTermTaken) sigaction(SIGTERM, &sa, nullptr);
        sa.sa_flags = SA_SIGINFO | (g_oldInt.sa_flags & SA_RESTART);
        if (g_bIntTaken) sigaction(SIGINT, &sa, nullptr);
    }
    ~cSignalsEndTheBox() {
        std::lock_guard<std::mutex> lock(g_boxLifeMutex);
        if (--g_nBoxesUp > 0) return;
        if (g_bTermTaken) sigaction(SIGTERM, &g_oldTerm, nullptr);
        if (g_bIntTaken) sigaction(SIGINT, &g_oldInt, nullptr);
        if (g_closer.joinable()) {
            const char stop = 0;
            while (write(g_wake[1], &stop, 1) < 0 && (errno == EINTR || errno == EAGAIN)) std::this_thread::yield();
            g_closer.join();
        }
    }
    cSignalsEndTheBox(const cSignalsEndTheBox&) = delete;
    cSignalsEndTheBox& operator=(const cSignalsEndTheBox&) = delete;
};

}  // namespace

// The window and graphics layers install their own box (the full-screen one,
// or a hand-over to the main thread) through Service<platform::IMessageBox>.
int ShowMessageBox(const std::string& text, const std::string& caption, int type) {
    return platform::ShowMessageBoxOs(text, caption, type);
}

namespace {

// The box of a text that is a report line already.
int ShowErrorBox(const std::string& text) {
    if (g_nEndingSignal) return platform::IDOK;
    const cSignalsEndTheBox signalsEnd;
    return ShowMessageBox(text, SJ("エラー"), platform::MB_OK);
}

}  // namespace

int ErrorBox(const std::string& text) {
    // Besides the box, its text is a report line, written before the box
    // shows: the report names the error even when the box is never answered.
    ReportLog(text);
    return ShowErrorBox(text);
}

// Here rather than with the other report writers: its box is ErrorBox's
// without the report line, which it has written already.
bool ReportLogfError(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string s = VFormat(format, ap);
    va_end(ap);
    const bool ok = ReportLogfDebug("%s", s.c_str());
    ShowErrorBox(s);
    return ok;
}

int BoxEndingSignal() { return g_nEndingSignal; }
void SetBoxCloserFaults(const BoxCloserFaults& faults) { g_bCloserStartFails = faults.startFailsOutOfMemory; }
void ForgetBoxEndingSignal() { g_nEndingSignal = 0; }

int ErrorBoxf(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string s = VFormat(format, ap);
    va_end(ap);
    return ErrorBox(s);
}

int DebugErrorBoxf(const char* format, ...) {
    if (!IsDebugLogEnabled()) return 0;
    va_list ap;
    va_start(ap, format);
    std::string s = VFormat(format, ap);
    va_end(ap);
    return ErrorBox(s);
}

void OutOfMemoryExit() {
    ErrorBox(SJ("メモリが不足しています！"));
    SetQuitAndClose();
}

void AllocationFailureExit(const std::string& what) {
    ReportLogf("bad_alloc: %s", what.c_str());
    ErrorBox(SJ("メモリが不足しています！") + "\n" + what);
    SetQuitKeepingEndSaves();
}
