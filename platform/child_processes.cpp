#include "platform/child_processes.h"

#include <dirent.h>

#include <csignal>
#include <fstream>
#include <mutex>
#include <pthread.h>
#include <sys/prctl.h>
#include <string>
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

int KillForkedChildren() {
    // Each thread's children are listed by the kernel under its task entry.
    int killed = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return 0;
    while (dirent* e = readdir(tasks)) {
        if (e->d_name[0] == '.') continue;
        const std::string path = std::string("/proc/self/task/") + e->d_name + "/children";
        std::ifstream list(path);
        pid_t pid = 0;
        while (list >> pid)
            if (pid > 0 && kill(pid, SIGKILL) == 0) ++killed;
    }
    closedir(tasks);
    return killed;
}

}  // namespace platform
