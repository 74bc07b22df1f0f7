// What tests reach inside the main window: the ended state of its message
// loop. In the program the window is destroyed once, at the end, and its
// loop stays ended; a test that makes and destroys a window goes on in the
// same process, and an ended loop tells every later main-thread waiter (a
// stage read, say) to give up.
#pragma once
#include "app/main_window.h"

struct MainWindowTestAccess {
    static void SetLoopEnded(cMainWindow& w, bool ended) { w.m_bLoopEnded = ended; }
};
