// The largest single allocation made while a watch is open, from the
// address sanitizer's allocator hooks. Without the sanitizer nothing is
// watched and Available() is false.
#pragma once
#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// Records the largest single allocation made while an AllocWatch is alive, through the address
// sanitizer's malloc hook. Without that sanitizer the hook is never installed, the figure stays at
// 0 and Available() returns false.
#define TOVARO_ALLOC_WATCH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVARO_ALLOC_WATCH 1
#endif
#endif

#ifdef TOVARO_ALLOC_WATCH
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace testsupport {

class AllocWatch {
public:
    AllocWatch() {
#ifdef TOVARO_ALLOC_WATCH
        // The hooks are installed once per process, by the first watch, and stay installed after
        // it is destroyed.
        static const bool installed = (__sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree), true);
        (void)installed;
#endif
        // Opening a watch resets the shared maximum, so two open watches share and clear one
        // figure.
        Largest() = 0;
        On() = true;
    }
    // Closing stops the recording; the last maximum stays until the next watch opens.
    ~AllocWatch() { On() = false; }
    static bool Available() {
#ifdef TOVARO_ALLOC_WATCH
        return true;
#else
        return false;
#endif
    }
    size_t LargestSoFar() const { return Largest().load(); }

private:
    static std::atomic<size_t>& Largest() {
        static std::atomic<size_t> n{0};
        return n;
    }
    static std::atomic<bool>& On() {
        static std::atomic<bool> on{false};
        return on;
    }
    static void OnMalloc(const volatile void*, size_t n) {
        if (!On().load(std::memory_order_relaxed)) return;
        size_t seen = Largest().load(std::memory_order_relaxed);
        // On failure compare_exchange_weak reloads seen, so the loop ends once n is stored or
        // another thread has stored something at least as large.
        while (n > seen && !Largest().compare_exchange_weak(seen, n)) {
        }
    }
    // Frees do not change the maximum.
    static void OnFree(const volatile void*) {}
};

}  // namespace testsupport
