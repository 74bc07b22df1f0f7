// The libFuzzer entry of a fuzz executable: the one target linked with it.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_target.h"

namespace {

const cFuzzTarget& Target() {
    static const cFuzzTarget& target = [&]() -> const cFuzzTarget& {
        if (FuzzTargets().size() != 1) {
            std::fprintf(stderr, "tovaro fuzz: %zu targets linked, one expected\n", FuzzTargets().size());
            std::abort();
        }
        return *FuzzTargets().front();
    }();
    return target;
}

}  // namespace

// AddressSanitizer options for speed that check no less: the shadow of a
// block up to 2 MB (a surface, a file read whole) is cleared with memset
// rather than with fresh pages (an mmap and a TLB flush each), and the
// allocator keeps its free pages rather than handing them back at every
// thread's end (madvise). ASAN_OPTIONS still overrides them.
extern "C" const char* __asan_default_options() {
    return "clear_shadow_mmap_threshold=262144:allocator_release_to_os_interval_ms=-1";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (Target().pfnInit) Target().pfnInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Target().pfnRun(data, size);
    return 0;
}
