/*
 * Keeps one running instance per lock file by holding an exclusive, non-blocking flock on it and
 * writing the holder's pid into it. Another instance can read that pid, wait for the lock, or
 * signal the owner to end and then take the lock. The held descriptor is also kept in a
 * process-wide atomic so that a fork handler can close it in the child.
 */
#include "platform/instance_lock.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

// The held lock's descriptor. A forked child closes its copy at once: a
// child that outlives the program must not keep the lock.
std::atomic<int> g_heldFd{-1};

void CloseLockInChild() {
    const int fd = g_heldFd.load();
    if (fd >= 0) close(fd);
}

}  // namespace

// Uses XDG_RUNTIME_DIR when it is set and non-empty; otherwise TMPDIR or /tmp, with the uid
// appended, so that for uid 1000 the path is "/tmp/<name>-1000".
std::string DefaultLockPath(const std::string& name) {
    const char* rt = std::getenv("XDG_RUNTIME_DIR");
    if (rt && *rt) return std::string(rt) + "/" + name;
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = (tmp && *tmp) ? tmp : "/tmp";
    return dir + "/" + name + "-" + std::to_string(getuid());
}

cInstanceLock::cInstanceLock(std::string path) : m_strPath(std::move(path)) {}

cInstanceLock::~cInstanceLock() { Release(); }

bool cInstanceLock::TryAcquire() {
    // Calling this again while the lock is held succeeds without reopening the file.
    if (m_fd >= 0) return true;
    int fd = open(m_strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // LOCK_NB makes this fail at once when another process holds the lock.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    std::string pid = std::to_string(getpid()) + "\n";
    // The file is truncated first so that a shorter pid leaves no stale digits from an earlier
    // owner.
    if (ftruncate(fd, 0) == 0) {
        ssize_t w = pwrite(fd, pid.data(), pid.size(), 0);
        (void)w;
    }
    m_fd = fd;
    static std::once_flag once;
    // The fork handler is registered at most once per process, however often the lock is taken.
    std::call_once(once, [] { pthread_atfork(nullptr, nullptr, CloseLockInChild); });
    g_heldFd = fd;
    return true;
}

void cInstanceLock::Release() {
    if (m_fd < 0) return;
    int held = m_fd;
    // Clears the shared descriptor only if it still names this lock's descriptor.
    g_heldFd.compare_exchange_strong(held, -1);
    flock(m_fd, LOCK_UN);
    close(m_fd);
    m_fd = -1;
}

// Returns 0 when the file is missing or empty, or does not start with a positive number.
pid_t cInstanceLock::OwnerPid() const {
    int fd = open(m_strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char buf[32] = {};
    ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    if (n <= 0) return 0;
    long v = std::strtol(buf, nullptr, 10);
    return v > 0 ? static_cast<pid_t>(v) : 0;
}

// Polls every 5 ms; it tries at least once, even when waitMs is 0.
bool cInstanceLock::WaitForLock(int waitMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (TryAcquire()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool cInstanceLock::EndOwner(pid_t pid, int termWaitMs, int killWaitMs) {
    if (pid <= 0 || pid == getpid()) return false;
    // Asked first: the owner's orderly end writes its end-of-program saves.
    if (kill(pid, SIGTERM) != 0) return false;
    if (WaitForLock(termWaitMs)) return true;
    // ESRCH means the owner is already gone. After SIGKILL this returns true whether or not the
    // lock was then taken.
    if (kill(pid, SIGKILL) != 0 && errno != ESRCH) return false;
    WaitForLock(killWaitMs);
    return true;
}

}  // namespace platform
