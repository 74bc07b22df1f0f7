/*
 * Keeps freed large pixel blocks for reuse and gives each image content a number. Blocks of 256 KB
 * to 64 MB that are given back go into a locked deque, oldest first. When the total would pass 64
 * MB, the oldest blocks are dropped and freed after the lock is released. TakeZeroedBlock reuses a
 * kept block of exactly the requested size, searching newest first and zeroing it, and otherwise
 * allocates with calloc.
 */
#include "media/gfx/image.h"

#include <atomic>
#include <deque>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define TOVARO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVARO_ASAN 1
#endif
#endif
#ifdef TOVARO_ASAN
#include <sanitizer/asan_interface.h>
#else
// Without AddressSanitizer these macros only evaluate and discard their arguments.
#define ASAN_POISON_MEMORY_REGION(p, n) ((void)(p), (void)(n))
#define ASAN_UNPOISON_MEMORY_REGION(p, n) ((void)(p), (void)(n))
#endif

namespace gfx {

namespace {

constexpr size_t kKeptMin = size_t(256) * 1024;
constexpr size_t kKeptMax = size_t(64) * 1024 * 1024;

struct cKeptBlocks {
    std::mutex mutex;
    std::deque<std::pair<uint8_t*, size_t>> blocks;  // oldest first
    size_t bytes = 0;
};

// Never destroyed: an image in a static may be freed after it would be.
cKeptBlocks& Kept() {
    static cKeptBlocks* kept = new cKeptBlocks;
    return *kept;
}

}  // namespace

uint64_t NewImageNumber() {
    static std::atomic<uint64_t> last{0};
    // The atomic increment gives each caller a distinct value starting at 1, so relaxed ordering
    // is enough.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint8_t* TakeZeroedBlock(size_t n) {
    if (n == 0) return nullptr;
    if (n >= kKeptMin) {
        cKeptBlocks& k = Kept();
        uint8_t* p = nullptr;
        {
            std::lock_guard<std::mutex> lock(k.mutex);
            for (auto it = k.blocks.rbegin(); it != k.blocks.rend(); ++it)
                if (it->second == n) {
                    p = it->first;
                    // std::next(it).base() is the forward iterator of the element it points to.
                    k.blocks.erase(std::next(it).base());
                    k.bytes -= n;
                    break;
                }
        }
        if (p) {
            ASAN_UNPOISON_MEMORY_REGION(p, n);
            // A reused block still holds old pixels, so it must be zeroed.
            std::memset(p, 0, n);
            return p;
        }
    }
    auto* p = static_cast<uint8_t*>(std::calloc(n, 1));
    if (!p) throw std::bad_alloc();
    return p;
}

void GiveBackBlock(uint8_t* p, size_t n) {
    if (!p) return;
    // Blocks under 256 KB or over 64 MB are freed at once.
    if (n < kKeptMin || n > kKeptMax) {
        std::free(p);
        return;
    }
    std::deque<std::pair<uint8_t*, size_t>> dropped;
    {
        cKeptBlocks& k = Kept();
        std::lock_guard<std::mutex> lock(k.mutex);
        // Example: with 63 MB kept and 2 MB given back, the oldest blocks are dropped until the
        // total plus 2 MB is at most 64 MB.
        while (k.bytes + n > kKeptMax && !k.blocks.empty()) {
            dropped.push_back(k.blocks.front());
            k.bytes -= k.blocks.front().second;
            k.blocks.pop_front();
        }
        ASAN_POISON_MEMORY_REGION(p, n);
        k.blocks.emplace_back(p, n);
        k.bytes += n;
    }
    // Dropped blocks are unpoisoned before free, outside the lock.
    for (const auto& [q, m] : dropped) {
        ASAN_UNPOISON_MEMORY_REGION(q, m);
        std::free(q);
    }
}

}  // namespace gfx
