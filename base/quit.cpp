/*
 * Holds the global quit flag and a close request that is counted and passed to whatever handler
 * was installed; the two quit calls differ only in whether the end of the program keeps its saves.
 */
#include "base/quit.h"

#include <mutex>

std::atomic<int> g_bQuit{0};

namespace {
std::mutex g_mutex;
std::function<void()> g_handler;
std::atomic<int> g_nRequests{0};
std::atomic<int> g_bKeepEndSaves{0};
}  // namespace

void PostCloseRequest() {
    g_nRequests.fetch_add(1);
    std::function<void()> h;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        h = g_handler;
    }
    // The handler runs outside the mutex; with no handler the request is only counted.
    if (h) h();
}

void SetCloseRequestHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_handler = std::move(handler);
}

int CloseRequestCount() { return g_nRequests.load(); }

void SetQuitAndClose() {
    g_bKeepEndSaves = 0;
    g_bQuit = 1;
    PostCloseRequest();
}

void SetQuitKeepingEndSaves() {
    g_bKeepEndSaves = 1;
    g_bQuit = 1;
    PostCloseRequest();
}

bool QuitKeepsEndSaves() { return g_bKeepEndSaves.load() != 0; }
