// A piece of work done in a forked copy of this process while the process
// goes on with its own: the copy starts with everything the process has
// loaded, hands back the bytes its work made and what it wrote to stderr,
// and ends without running any of the program's exit code.
#pragma once
#include <functional>
#include <string>
#include <sys/types.h>

namespace platform {

class cForkedWork {
public:
    cForkedWork() = default;
    ~cForkedWork();  // a copy still running is killed and reaped
    cForkedWork(const cForkedWork&) = delete;
    cForkedWork& operator=(const cForkedWork&) = delete;

    // Forks and runs `work` in the copy; its result goes back through a
    // pipe. Call with no other thread running (a copy has only the thread
    // that forked). False when no copy could be started (nothing runs then).
    bool Start(const std::function<std::string()>& work);

    // Waits for the copy's end. True when it ran `work` to its end and
    // handed back all of its result: `result` and `errText` (what the copy
    // wrote to stderr) are then set. False when the copy died, was killed or
    // sent less than it said.
    bool Finish(std::string& result, std::string& errText);

private:
    pid_t m_pid = -1;
    int m_fd = -1;  // the read end of the pipe
};

}  // namespace platform
