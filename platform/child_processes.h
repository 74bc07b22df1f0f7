// Child processes made by fork (the system's message box runs in one) end
// with the program, however it ends: a box left on the screen by a program
// that was ended would outlive it.
#pragma once

namespace platform {

// From now on every child forked by this process is killed when the process
// ends (once is enough; later calls do nothing).
void EndForkedChildrenWithProgram();

// Kills (SIGKILL) every running child of this process, of whichever thread
// forked it; the number killed.
int KillForkedChildren();

}  // namespace platform
