// An error box nobody answers does not hold up an unattended run: SIGTERM
// or SIGINT closes it. A program with handlers of its own gets the signal and
// goes on to its ordinary end (the player's end saves); one without ends with
// the failure status.
#include "base/error_box.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include "base/quit.h"
#include "platform/child_processes.h"
#include "platform/message_box.h"

namespace {

volatile sig_atomic_t g_nCaught = 0;
void Catch(int sig) { g_nCaught = sig; }

TEST(ErrorBox, ASignalWhileTheBoxIsUpEndsTheProgramWithTheFailureStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        EXPECT_EXIT(
            {
                // A box that stays up until something closes it; the signal
                // comes once it is up.
                static std::atomic<bool> s_up{false};
                static platform::cMessageBoxFn stuck([](const std::string&, const std::string&, int) {
                    s_up = true;
                    for (;;) pause();
                    return platform::IDOK;
                });
                Service<platform::IMessageBox>::Install(&stuck);
                std::thread([sig] {
                    while (!s_up.load()) usleep(1000);
                    kill(getpid(), sig);
                }).detach();
                ErrorBox("unanswered");
                _exit(0);
            },
            ::testing::ExitedWithCode(1), "");
    }
}

extern "C" char** environ;

// The pid of the process of the box now up (0: none), once it runs.
std::atomic<pid_t> g_boxProcess{0};

// A box as the system shows it: in a process of its own, recorded as the
// box's while it is up, waited for by the showing thread, a signal to the
// waiting thread not ending the wait.
int BoxInAProcess(const std::string&, const std::string&, int) {
    const platform::cBoxProcessScope boxProcess;
    int started[2];
    if (pipe(started) != 0) return -2;
    const pid_t box = fork();
    if (box == 0) {
        close(started[0]);
        const char up = 1;
        if (write(started[1], &up, 1) != 1) _exit(1);
        for (;;) pause();
    }
    close(started[1]);
    char up = 0;
    while (read(started[0], &up, 1) < 0 && errno == EINTR) {
    }
    close(started[0]);
    g_boxProcess = box;
    int status = 0;
    while (waitpid(box, &status, 0) < 0 && errno == EINTR) {
    }
    g_boxProcess = 0;
    return WIFEXITED(status) ? platform::IDOK : -1;
}

// A run that waits for good fails instead, after `seconds`.
void EndAStuckRunAfter(int seconds) {
    std::thread([seconds] {
        sleep(seconds);
        _exit(9);
    }).detach();
}

// Sends `sig` to the program once the box's process runs.
void SignalOnceTheBoxIsUp(int sig) {
    std::thread([sig] {
        while (!g_boxProcess.load()) usleep(1000);
        kill(getpid(), sig);
    }).detach();
}

TEST(ErrorBox, ASignalIgnoredBeforeTheBoxIsIgnoredWhileItIsUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit codes: 0 the program and its box went on; 2 the box's process was
    // ended; 3 the signal was taken for one that closed the box; 4 the signal
    // is no longer ignored. 1 is the end on the signal.
    static int s_sent = 0;
    struct Case {
        int ignored, sent, status;
    };
    for (const Case& c : {Case{SIGINT, SIGINT, 0}, Case{SIGTERM, SIGTERM, 0}, Case{SIGINT, SIGTERM, 1}}) {
        SCOPED_TRACE(testing::Message() << c.ignored << " ignored, " << c.sent << " sent");
        s_sent = c.sent;
        EXPECT_EXIT(
            {
                EndAStuckRunAfter(20);
                signal(c.ignored, SIG_IGN);
                platform::EndForkedChildrenWithProgram();  // as the player does
                static platform::cMessageBoxFn signalled([](const std::string&, const std::string&, int) {
                    const platform::cBoxProcessScope boxProcess;
                    const pid_t box = fork();
                    if (box == 0) {
                        for (;;) pause();
                    }
                    kill(getpid(), s_sent);
                    usleep(300 * 1000);  // time for a closer to act
                    int status = 0;
                    const bool up = waitpid(box, &status, WNOHANG) == 0;
                    kill(box, SIGKILL);
                    waitpid(box, &status, 0);
                    return up ? platform::IDOK : -1;
                });
                Service<platform::IMessageBox>::Install(&signalled);
                if (ErrorBox("unanswered") != platform::IDOK) _exit(2);
                if (BoxEndingSignal() != 0) _exit(3);
                struct sigaction now {};
                sigaction(c.ignored, nullptr, &now);
                _exit(now.sa_handler == SIG_IGN ? 0 : 4);
            },
            ::testing::ExitedWithCode(c.status), "");
    }
}

TEST(ErrorBox, ABoxWhoseCloserCannotStartShowsAndASignalStillEndsIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit codes: 0 as it should be; 2 the answered box was not shown; 3 the
    // box's process was not ended; 4 the program's handler missed the signal.
    EXPECT_EXIT(
        {
            EndAStuckRunAfter(20);
            SetBoxCloserFaults({.startFailsOutOfMemory = true});
            {
                platform::CapturedMessageBoxes boxes;
                ErrorBox("answered");
                if (boxes.Boxes().size() != 1) _exit(2);
            }
            struct sigaction own {};
            own.sa_handler = Catch;
            sigemptyset(&own.sa_mask);
            sigaction(SIGTERM, &own, nullptr);
            platform::EndForkedChildrenWithProgram();
            static platform::cMessageBoxFn system(BoxInAProcess);
            Service<platform::IMessageBox>::Install(&system);
            SignalOnceTheBoxIsUp(SIGTERM);
            if (ErrorBox("unanswered") != -1) _exit(3);
            _exit(g_nCaught == SIGTERM ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

// Hides the process file system from this process (and every list of
// children in it); false when the system does not let it.
bool HideProcessFiles() {
    // The mounts are made private first: nothing done here may reach the
    // system's own.
    return (unshare(CLONE_NEWNS) == 0 || unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("none", "/proc", "tmpfs", 0, nullptr) == 0 && access("/proc/self", F_OK) != 0;
}

bool ProcessFilesCanBeHidden() {
    const pid_t probe = fork();
    if (probe == 0) _exit(HideProcessFiles() ? 0 : 1);
    int status = -1;
    while (waitpid(probe, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A program started as the file dialog starts xdg-open (spawned, so the
// program's fork handlers do not run for it); its pid, or -1.
pid_t SpawnAnotherProgram() {
    char name[] = "sleep";
    char seconds[] = "30";
    char* argv[] = {name, seconds, nullptr};
    pid_t pid = -1;
    return posix_spawnp(&pid, name, nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

// After a signal the box's own process is ended and nothing else the program
// started: a file manager it opened goes on. The box's process is known by
// its record, so no list of the program's children is needed.
TEST(ErrorBox, ASignalEndsTheBoxsProcessAndNoOtherChildOfTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bool canHide = ProcessFilesCanBeHidden();
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "without the process files" : "with the process files");
        if (hide && !canHide) {
            std::printf("the process files cannot be hidden here: that run is left out\n");
            continue;
        }
        // Exit codes: 0 as it should be; 2 the other child cannot start; 3
        // the process files stay; 4 the box's process was not ended; 5 the
        // other child was ended. 9 the box was never ended.
        EXPECT_EXIT(
            {
                EndAStuckRunAfter(20);
                struct sigaction own {};
                own.sa_handler = Catch;
                sigemptyset(&own.sa_mask);
                sigaction(SIGINT, &own, nullptr);
                platform::EndForkedChildrenWithProgram();
                const pid_t other = SpawnAnotherProgram();
                if (other <= 0) _exit(2);
                if (hide && !HideProcessFiles()) _exit(3);
                static platform::cMessageBoxFn system(BoxInAProcess);
                Service<platform::IMessageBox>::Install(&system);
                SignalOnceTheBoxIsUp(SIGINT);
                const int answer = ErrorBox("unanswered");
                int status = 0;
                const bool otherLives = waitpid(other, &status, WNOHANG) == 0;
                kill(other, SIGKILL);
                waitpid(other, &status, 0);
                _exit(answer != -1 ? 4 : !otherLives ? 5 : 0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST(ErrorBox, ASignalWhileTheBoxIsUpGoesToTheProgramsHandlerAndTheProgramGoesOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        // Exit codes: 0 all as it should be; 2 the box did not report its
        // close; 3 the program's handler missed the signal; 4 a later box was
        // shown; 5 the handler was not put back; 6 the end saves are not
        // kept. 1 is the end on the signal.
        EXPECT_EXIT(
            {
                struct sigaction own {};
                own.sa_handler = Catch;
                sigemptyset(&own.sa_mask);
                sigaction(sig, &own, nullptr);
                platform::EndForkedChildrenWithProgram();  // as the player does
                static platform::cMessageBoxFn system(BoxInAProcess);
                Service<platform::IMessageBox>::Install(&system);
                SignalOnceTheBoxIsUp(sig);
                if (ErrorBox("unanswered") != -1) _exit(2);
                if (g_nCaught != sig) _exit(3);
                // The program is ending: a box on its way there is not waited
                // for, and a failed allocation still keeps the end saves.
                static platform::cMessageBoxFn stuck([](const std::string&, const std::string&, int) {
                    _exit(4);
                    return platform::IDOK;
                });
                Service<platform::IMessageBox>::Install(&stuck);
                AllocationFailureExit("on the way to the end");
                if (!g_bQuit || !QuitKeepsEndSaves()) _exit(6);
                struct sigaction now {};
                sigaction(sig, nullptr, &now);
                _exit(now.sa_handler == Catch ? 0 : 5);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

int ThreadCount() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    return -1;
}

TEST(ErrorBox, TheProgramsOwnSignalHandlersComeBackWhenTheBoxCloses) {
    // A forked copy of the program needs it to run one thread: a box leaves
    // none behind.
    const int threads = ThreadCount();
    struct sigaction sa {}, old {};
    sa.sa_handler = Catch;
    sigemptyset(&sa.sa_mask);
    ASSERT_EQ(sigaction(SIGTERM, &sa, &old), 0);
    {
        platform::CapturedMessageBoxes boxes;
        ErrorBox("answered");
        EXPECT_EQ(boxes.Boxes().size(), 1u);
    }
    g_nCaught = 0;
    raise(SIGTERM);
    EXPECT_EQ(g_nCaught, SIGTERM);
    sigaction(SIGTERM, &old, nullptr);
    EXPECT_EQ(ThreadCount(), threads);
}

// A forked copy of the program (the replay check plays one) shows a box
// while its parent has one up: each box's end reaches its own process, so
// neither waits for good.
TEST(ErrorBox, BoxesOfAForkedCopyAndOfItsParentEachEnd) {
    static std::atomic<int> s_release{0};
    static platform::cMessageBoxFn held([](const std::string&, const std::string&, int) {
        while (!s_release.load()) usleep(1000);
        return platform::IDOK;
    });
    static platform::cMessageBoxFn quick([](const std::string&, const std::string&, int) {
        usleep(20 * 1000);
        return platform::IDOK;
    });
    platform::IMessageBox* prev = Service<platform::IMessageBox>::Install(&quick);
    ErrorBox("the parent's first box");  // the parent's wake pipe exists from here
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        s_release = 0;
        Service<platform::IMessageBox>::Install(&quick);  // the copy's box
        const pid_t copy = fork();
        if (copy == 0) {
            usleep(10 * 1000);  // the parent's box is up by then
            ErrorBox("the copy's box");
            _exit(0);
        }
        ASSERT_GT(copy, 0);
        Service<platform::IMessageBox>::Install(&held);
        std::thread parentBox([] { ErrorBox("the parent's box"); });
        int status = -1;
        for (int waited = 0; waited < 5000 && waitpid(copy, &status, WNOHANG) == 0; ++waited) usleep(1000);
        const bool ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!ended) {
            kill(copy, SIGKILL);
            waitpid(copy, &status, 0);
        }
        s_release = 1;
        parentBox.join();
        EXPECT_TRUE(ended) << "the copy's box never ended";
    }
    Service<platform::IMessageBox>::Install(prev);
}

}  // namespace
