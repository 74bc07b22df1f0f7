#include "platform/forked_work.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

// What the copy sends first: a mark, then the lengths of the two parts.
constexpr uint32_t kMark = 0x6b726f46;  // "Fork"
struct Header {
    uint32_t mark;
    uint32_t pad;
    uint64_t resultSize;
    uint64_t errSize;
};

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Exactly `size` bytes; false at an early end.
bool ReadAll(int fd, void* data, size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Everything written to fd (a file kept in memory) so far.
std::string ReadBack(int fd) {
    std::string text;
    if (::lseek(fd, 0, SEEK_SET) != 0) return text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    return text;
}

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// The copy's side: never returns.
[[noreturn]] void RunCopy(int out, int err, const std::function<std::string()>& work) {
    // What the copy writes to stderr is kept for the process to write in
    // its own order.
    if (::dup2(err, STDERR_FILENO) < 0) ::_exit(5);
    std::string result;
    try {
        result = work();
    } catch (...) {
        ::_exit(3);
    }
    const std::string errText = ReadBack(err);
    const Header h{kMark, 0, result.size(), errText.size()};
    if (!WriteAll(out, &h, sizeof h) || !WriteAll(out, result.data(), result.size()) ||
        !WriteAll(out, errText.data(), errText.size()))
        ::_exit(4);
    // No exit handlers, no flushing of buffers copied from the process: the
    // process owns those.
    ::_exit(0);
}

// The threads of this process, from the system's status line (0 when it
// cannot be read).
long ThreadCount() {
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return 0;
    char buf[1024];
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    // After the name in parentheses (which may hold anything): state, ppid,
    // pgrp, session, tty, tpgid, flags, minflt, cminflt, majflt, cmajflt,
    // utime, stime, cutime, cstime, priority, nice, then the thread count.
    const char* p = std::strrchr(buf, ')');
    if (!p) return 0;
    ++p;
    for (int field = 0; field < 17; ++field) {
        while (*p == ' ') ++p;
        while (*p && *p != ' ') ++p;
    }
    return std::strtol(p, nullptr, 10);
}

}  // namespace

cForkedWork::~cForkedWork() {
    CloseFd(m_fd);
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

bool cForkedWork::Start(const std::function<std::string()>& work) {
    // A copy holds the forking thread only: another thread's locks or work
    // would be left half done in it.
    if (m_pid > 0 || ThreadCount() != 1) return false;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    int err = ::memfd_create("forked-work-stderr", MFD_CLOEXEC);
    if (err < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    // Buffered output written before the fork is written once, by the
    // process.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        RunCopy(fds[1], err, work);
    }
    ::close(fds[1]);
    ::close(err);
    if (pid < 0) {
        ::close(fds[0]);
        return false;
    }
    m_pid = pid;
    m_fd = fds[0];
    return true;
}

bool cForkedWork::Finish(std::string& result, std::string& errText) {
    if (m_pid <= 0) return false;
    Header h{};
    bool ok = ReadAll(m_fd, &h, sizeof h) && h.mark == kMark;
    // The lengths are the copy's word only: read in pieces, so a length that
    // is wrong ends with the pipe, not with one huge allocation.
    auto readPart = [&](uint64_t size, std::string& to) {
        to.clear();
        char buf[65536];
        while (ok && size > 0) {
            const size_t n = size < sizeof buf ? static_cast<size_t>(size) : sizeof buf;
            ok = ReadAll(m_fd, buf, n);
            if (ok) to.append(buf, n);
            size -= n;
        }
    };
    std::string r, e;
    if (ok) readPart(h.resultSize, r);
    if (ok) readPart(h.errSize, e);
    CloseFd(m_fd);
    int status = 0;
    pid_t w;
    while ((w = ::waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    if (!ok || w < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    result = std::move(r);
    errText = std::move(e);
    return true;
}

}  // namespace platform
