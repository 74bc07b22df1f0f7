// Error boxes (caption "エラー") and the out-of-memory exit. SIGTERM or
// SIGINT while an error box is up closes the box and goes to the program's
// own handler, so that the program ends as a signal ends it otherwise (the
// player: in order, with its end saves); a program without a handler of its
// own ends with status 1 at once, the player with status 1 at its end. After
// such a signal no later box is shown. A signal ignored before the box is
// ignored while it is up too.
#pragma once
#include <string>

#include "base/log.h"

int ShowMessageBox(const std::string& text, const std::string& caption, int type);
// Every error box's text is a line of the report (see ReportLog), written
// before the box shows, and also when a signal keeps it from showing.
int ErrorBox(const std::string& text);
int ErrorBoxf(const char* format, ...) TOVARO_PRINTF(1, 2);
int DebugErrorBoxf(const char* format, ...) TOVARO_PRINTF(1, 2);
// The signal that closed an error box (0: none did). The program ends with
// the failure status then: an error was up that nobody answered.
int BoxEndingSignal();
// Boxes are shown again after a signal closed one (for tests, whose run goes
// on after it).
void ForgetBoxEndingSignal();
// Failure points of the thread that ends the system's box after a signal,
// for tests; they act on every box until set again ({}: none).
struct BoxCloserFaults {
    bool startFailsOutOfMemory = false;  // its start throws std::bad_alloc
};
void SetBoxCloserFaults(const BoxCloserFaults& faults);
void OutOfMemoryExit();
// A failed allocation on a game-side thread: an error box naming what could
// not be made, then the quit; the end saves still run.
void AllocationFailureExit(const std::string& what);
