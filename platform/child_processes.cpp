#include "platform/child_processes.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <new>

namespace platform {
namespace {

pid_t g_parent = 0;

// In the child, right after the fork: the kernel kills it when the thread
// that forked it ends; a parent gone before this line ends it at once.
void TieChildToParent() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != g_parent) _exit(1);
}

// The boxes' processes. The child writes its own pid as it starts (the
// library that forks it tells nobody), so the record lies in a page shared
// with the children. Each process keeps its own page: a forked copy of the
// program has boxes of its own, not its parent's.
constexpr int kBoxSlots = 8;
std::atomic<std::atomic<pid_t>*> g_boxPids{nullptr};
std::atomic<pid_t> g_boxPidsOwner{0};  // the process g_boxPids belongs to
std::atomic<bool> g_slotTaken[kBoxSlots];
std::mutex g_slotMutex;
thread_local int t_nBoxSlot = -1;  // the slot of the box this thread shows

// In the child, right after the fork (async-signal-safe).
void RecordBoxProcess() {
    const int slot = t_nBoxSlot;
    if (slot < 0) return;
    t_nBoxSlot = -1;  // what the box's process forks is no box of the program
    if (std::atomic<pid_t>* pids = g_boxPids.load()) pids[slot].store(getpid());
}

std::atomic<pid_t>* MapBoxPids() {
    void* page = mmap(nullptr, sizeof(std::atomic<pid_t>) * kBoxSlots, PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return nullptr;
    auto* pids = static_cast<std::atomic<pid_t>*>(page);
    for (int i = 0; i < kBoxSlots; ++i) new (&pids[i]) std::atomic<pid_t>(0);
    return pids;
}

// Kills `pid` while it is still a child of this process that nobody has
// waited for: a box that has just closed was waited for by the call that
// showed it, and its pid may belong to another process by now.
bool KillUnwaitedChild(pid_t pid) {
    siginfo_t info{};
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        int unwaited = waitid(P_PIDFD, static_cast<id_t>(fd), &info, WEXITED | WNOHANG | WNOWAIT);
        if (unwaited != 0 && errno == EINVAL)  // a kernel that waits on no pidfd
            unwaited = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        const bool sent = unwaited == 0 && syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0) == 0;
        close(fd);
        return sent;
    }
    // ESRCH: gone already. ENOSYS (an old kernel) and EPERM (a container's
    // seccomp filter refusing the call) leave the plain wait and kill.
    if (errno != ENOSYS && errno != EPERM) return false;
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && kill(pid, SIGKILL) == 0;
}

}  // namespace

void EndForkedChildrenWithProgram() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_parent = getpid();
        pthread_atfork(nullptr, nullptr, TieChildToParent);
    });
}

cBoxProcessScope::cBoxProcessScope() : m_nSlot(-1), m_nOuterSlot(t_nBoxSlot), m_pid(getpid()) {
    static std::once_flag once;
    std::call_once(once, [] { pthread_atfork(nullptr, nullptr, RecordBoxProcess); });
    std::lock_guard<std::mutex> lock(g_slotMutex);
    if (g_boxPidsOwner.load() != m_pid) {
        std::atomic<pid_t>* pids = MapBoxPids();
        if (!pids) return;  // not recorded: the box ends when it is answered
        for (std::atomic<bool>& taken : g_slotTaken) taken = false;
        g_boxPids = pids;
        g_boxPidsOwner = m_pid;
    }
    for (int i = 0; i < kBoxSlots && m_nSlot < 0; ++i)
        if (!g_slotTaken[i].exchange(true)) m_nSlot = i;
    if (m_nSlot >= 0) {
        g_boxPids.load()[m_nSlot].store(0);
        t_nBoxSlot = m_nSlot;
    }
}

cBoxProcessScope::~cBoxProcessScope() {
    // A child forked inside the scope leaves it as it ends; the record is the
    // parent's.
    if (m_nSlot < 0 || getpid() != m_pid) return;
    std::lock_guard<std::mutex> lock(g_slotMutex);
    t_nBoxSlot = m_nOuterSlot;
    g_boxPids.load()[m_nSlot].store(0);
    g_slotTaken[m_nSlot] = false;
}

int EndBoxProcesses() {
    if (g_boxPidsOwner.load() != getpid()) return 0;
    std::atomic<pid_t>* pids = g_boxPids.load();
    int killed = 0;
    for (int i = 0; i < kBoxSlots; ++i) {
        const pid_t pid = pids[i].load();
        if (pid > 0 && KillUnwaitedChild(pid)) ++killed;
    }
    return killed;
}

}  // namespace platform
