#include "platform/child_processes.h"

#include <csignal>
#include <mutex>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace platform {
namespace {

pid_t g_parent = 0;

// In the child, right after the fork: the kernel kills it when the thread
// that forked it ends; a parent gone before this line ends it at once.
void TieChildToParent() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != g_parent) _exit(1);
}

}  // namespace

void EndForkedChildrenWithProgram() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_parent = getpid();
        pthread_atfork(nullptr, nullptr, TieChildToParent);
    });
}

}  // namespace platform
