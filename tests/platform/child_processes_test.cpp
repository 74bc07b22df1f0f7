// The process of a box is ended after a signal, and no other child of the
// program, also where the system refuses the process handles the kill
// prefers (a container's seccomp filter, an old kernel).
#include "platform/child_processes.h"

#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace {

#if defined(__x86_64__)
constexpr unsigned kSeccompArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kSeccompArch = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned kSeccompArch = 0;  // no filter made: the test is left out
#endif

// From now on pidfd_open fails with `err` in this process (and in what it
// forks); false when the filter cannot be installed.
bool RefusePidfdOpen(int err) {
    if (kSeccompArch == 0) return false;
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kSeccompArch, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pidfd_open, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(err) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A child that waits until it is killed; `up` is written once it runs.
pid_t ForkWaitingChild(int up) {
    const pid_t pid = fork();
    if (pid == 0) {
        const char ready = 1;
        if (write(up, &ready, 1) != 1) _exit(1);
        for (;;) pause();
    }
    return pid;
}

bool WaitUntilUp(int up) {
    char ready = 0;
    ssize_t n;
    while ((n = read(up, &ready, 1)) < 0 && errno == EINTR) {
    }
    return n == 1;
}

// Whether `pid` ends killed by SIGKILL within five seconds (it is killed
// and reaped either way).
bool KilledBySigkill(pid_t pid) {
    int status = 0;
    for (int waited = 0; waited < 5000; ++waited) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        usleep(1000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

// Whether a filter can be installed here (in a child, which keeps it).
bool SeccompFiltersWork() {
    const pid_t probe = fork();
    if (probe == 0) _exit(RefusePidfdOpen(EPERM) && syscall(SYS_pidfd_open, getpid(), 0) < 0 && errno == EPERM ? 0 : 1);
    int status = -1;
    while (waitpid(probe, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(BoxProcesses, EndedWhenTheSystemRefusesProcessHandles) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (!SeccompFiltersWork()) GTEST_SKIP() << "no seccomp filter can be installed here";
    for (const int refusal : {EPERM, ENOSYS}) {
        SCOPED_TRACE(strerrorname_np(refusal));
        // Exit codes: 0 as it should be; 2 the filter failed; 3 the children
        // cannot start; 4 the box's process was not ended; 5 the other child
        // was ended; 6 the count of ended processes is wrong.
        EXPECT_EXIT(
            {
                if (!RefusePidfdOpen(refusal) || syscall(SYS_pidfd_open, getpid(), 0) >= 0 || errno != refusal)
                    _exit(2);
                int up[2];
                if (pipe(up) != 0) _exit(3);
                const pid_t other = ForkWaitingChild(up[1]);  // forked outside a box: not the box's
                if (other <= 0 || !WaitUntilUp(up[0])) _exit(3);
                int code = 0;
                {
                    const platform::cBoxProcessScope boxProcess;
                    const pid_t box = ForkWaitingChild(up[1]);
                    if (box <= 0 || !WaitUntilUp(up[0])) {
                        code = 3;
                        if (box > 0) KilledBySigkill(box);
                    } else {
                        const int ended = platform::EndBoxProcesses();
                        code = !KilledBySigkill(box) ? 4 : ended != 1 ? 6 : 0;
                    }
                }
                // No child may outlive this process: the test waits for the
                // end of every holder of its pipe.
                int status = 0;
                const bool otherLives = waitpid(other, &status, WNOHANG) == 0;
                kill(other, SIGKILL);
                waitpid(other, &status, 0);
                _exit(code != 0 ? code : !otherLives ? 5 : 0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
