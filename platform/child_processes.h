// Child processes made by fork (the system's message box runs in one) end
// with the program, however it ends: a box left on the screen by a program
// that was ended would outlive it. Programs started by spawning (a file
// manager opened on a folder) are the user's and are left alone.
#pragma once

namespace platform {

// From now on every child forked by this process is killed when the process
// ends (once is enough; later calls do nothing).
void EndForkedChildrenWithProgram();

// Held by a thread while it shows a box that may run in a process of its own
// (the system's box forks one inside the library that shows it): the child
// the thread forks meanwhile, by whichever call, is recorded as the box's
// process until the scope ends. Scopes on several threads are recorded apart.
class cBoxProcessScope {
public:
    cBoxProcessScope();
    ~cBoxProcessScope();
    cBoxProcessScope(const cBoxProcessScope&) = delete;
    cBoxProcessScope& operator=(const cBoxProcessScope&) = delete;

private:
    int m_nSlot;       // -1: not recorded (no slot free)
    int m_nOuterSlot;  // the slot of a scope this one is inside
    int m_pid;         // the process that holds the scope
};

// Kills (SIGKILL) the processes of the boxes now up, recorded as above, and
// no other process: nothing the program spawned, no forked copy of it. Safe
// in a signal handler; the number killed.
int EndBoxProcesses();

}  // namespace platform
