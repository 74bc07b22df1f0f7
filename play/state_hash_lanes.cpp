// The chains of a batch side by side: eight to a 512-bit register where the
// processor has 64-bit vector multiplies, four to a 256-bit register where it
// has those, else one word at a time per chain (still independent chains,
// which the processor overlaps). Every way gives the same values.
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "play/state_hasher.h"

namespace {

constexpr uint64_t kAdd = 0x9E3779B97F4A7C15ull, kMul = 0xFF51AFD7ED558CCDull;
constexpr size_t kVectorLanes = 32;  // four registers of eight

void MixLanesPlain(uint64_t* h, size_t lanes, const uint64_t* words, size_t count) {
    constexpr size_t kGroup = 8;
    for (size_t first = 0; first < lanes; first += kGroup) {
        uint64_t g[kGroup] = {};
        const size_t n = lanes - first < kGroup ? lanes - first : kGroup;
        std::memcpy(g, h + first, n * 8);
        for (size_t i = 0; i < count; ++i) {
            const uint64_t w = words[i];
            for (size_t j = 0; j < kGroup; ++j) g[j] = StateHashMix(g[j], w);
        }
        std::memcpy(h + first, g, n * 8);
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TOVARO_HASH_LANES_AVX512 1
using V8 = uint64_t __attribute__((vector_size(64)));

#define TOVARO_MIX_V8(x, w)                     \
    do {                                        \
        (x) ^= (w) + ((x) << 6) + ((x) >> 2);   \
        (x) *= kMul;                            \
        (x) ^= (x) >> 32;                       \
    } while (0)

__attribute__((target("avx512f,avx512dq"))) void MixLanesAvx512(uint64_t* h, size_t lanes, const uint64_t* words,
                                                                   size_t count) {
    for (size_t first = 0; first < lanes; first += kVectorLanes) {
        uint64_t buf[kVectorLanes] = {};
        const size_t n = lanes - first < kVectorLanes ? lanes - first : kVectorLanes;
        std::memcpy(buf, h + first, n * 8);
        V8 a, b, c, d;
        std::memcpy(&a, buf, 64);
        std::memcpy(&b, buf + 8, 64);
        std::memcpy(&c, buf + 16, 64);
        std::memcpy(&d, buf + 24, 64);
        for (size_t i = 0; i < count; ++i) {
            const uint64_t w = words[i] + kAdd;
            TOVARO_MIX_V8(a, w);
            TOVARO_MIX_V8(b, w);
            TOVARO_MIX_V8(c, w);
            TOVARO_MIX_V8(d, w);
        }
        std::memcpy(buf, &a, 64);
        std::memcpy(buf + 8, &b, 64);
        std::memcpy(buf + 16, &c, 64);
        std::memcpy(buf + 24, &d, 64);
        std::memcpy(h + first, buf, n * 8);
    }
}

// Without 512-bit registers: four chains to a 256-bit register, eight
// registers side by side (the 64-bit multiply is made of 32-bit ones).
using V4 = uint64_t __attribute__((vector_size(32)));

__attribute__((target("avx2"))) void MixLanesAvx2(uint64_t* h, size_t lanes, const uint64_t* words, size_t count) {
    constexpr size_t kRegs = kVectorLanes / 4;
    for (size_t first = 0; first < lanes; first += kVectorLanes) {
        uint64_t buf[kVectorLanes] = {};
        const size_t n = lanes - first < kVectorLanes ? lanes - first : kVectorLanes;
        std::memcpy(buf, h + first, n * 8);
        V4 r[kRegs];
        std::memcpy(r, buf, sizeof r);
        for (size_t i = 0; i < count; ++i) {
            const uint64_t w = words[i] + kAdd;
            for (size_t k = 0; k < kRegs; ++k) TOVARO_MIX_V8(r[k], w);
        }
        std::memcpy(buf, r, sizeof r);
        std::memcpy(h + first, buf, n * 8);
    }
}

// Each chain its own words: eight chains to a 512-bit register, up to four
// registers side by side (a step of one chain waits on the last). Eight
// words of each of the eight chains are read at once and turned so that a
// register holds the same word of each; the last few words are gathered.
__attribute__((target("avx512f,avx512dq"))) inline void Transpose8(__m512i r[8]) {
    const __m512i even = _mm512_set_epi64(14, 6, 12, 4, 10, 2, 8, 0);
    const __m512i odd = _mm512_set_epi64(15, 7, 13, 5, 11, 3, 9, 1);
    const __m512i lo128 = _mm512_set_epi64(13, 12, 5, 4, 9, 8, 1, 0);
    const __m512i hi128 = _mm512_set_epi64(15, 14, 7, 6, 11, 10, 3, 2);
    const __m512i lo256 = _mm512_set_epi64(11, 10, 9, 8, 3, 2, 1, 0);
    const __m512i hi256 = _mm512_set_epi64(15, 14, 13, 12, 7, 6, 5, 4);
    __m512i t[8], u[8];
    for (int k = 0; k < 8; k += 2) {
        t[k] = _mm512_permutex2var_epi64(r[k], even, r[k + 1]);     // words 0, 2, 4, 6 of k and k + 1
        t[k + 1] = _mm512_permutex2var_epi64(r[k], odd, r[k + 1]);  // words 1, 3, 5, 7
    }
    for (int k = 0; k < 8; k += 4) {
        u[k] = _mm512_permutex2var_epi64(t[k], lo128, t[k + 2]);          // words 0, 4 of k .. k + 3
        u[k + 1] = _mm512_permutex2var_epi64(t[k + 1], lo128, t[k + 3]);  // words 1, 5
        u[k + 2] = _mm512_permutex2var_epi64(t[k], hi128, t[k + 2]);      // words 2, 6
        u[k + 3] = _mm512_permutex2var_epi64(t[k + 1], hi128, t[k + 3]);  // words 3, 7
    }
    for (int k = 0; k < 4; ++k) {
        r[k] = _mm512_permutex2var_epi64(u[k], lo256, u[k + 4]);
        r[k + 4] = _mm512_permutex2var_epi64(u[k], hi256, u[k + 4]);
    }
}

template <int kRegs>
__attribute__((target("avx512f,avx512dq"))) void MixStreamsAvx512(uint64_t* h, const uint64_t* const* words,
                                                                    size_t count) {
    V8 x[kRegs];
    std::memcpy(x, h, sizeof x);
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        for (int k = 0; k < kRegs; ++k) {
            __m512i r[8];
            for (int j = 0; j < 8; ++j) r[j] = _mm512_loadu_si512(words[8 * k + j] + i);
            Transpose8(r);
            for (int j = 0; j < 8; ++j) {
                const V8 w = (V8)r[j] + kAdd;
                TOVARO_MIX_V8(x[k], w);
            }
        }
    }
    if (i < count) {
        V8 at[kRegs];
        std::memcpy(at, words, sizeof at);  // the streams' addresses
        const __m512i none = _mm512_setzero_si512();
        for (int k = 0; k < kRegs; ++k) at[k] += i * 8;
        for (; i < count; ++i) {
            for (int k = 0; k < kRegs; ++k) {
                const V8 w = (V8)_mm512_mask_i64gather_epi64(none, 0xFF, (__m512i)at[k], nullptr, 1) + kAdd;
                at[k] += 8;
                TOVARO_MIX_V8(x[k], w);
            }
        }
    }
    std::memcpy(h, x, sizeof x);
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

bool HasAvx512() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
    return has;
}
#endif

}  // namespace

void StateHashMixStreams(uint64_t* h, size_t lanes, const uint64_t* const* words, size_t count) {
    constexpr size_t kGroup = 8;
    size_t first = 0;
#ifdef TOVARO_HASH_LANES_AVX512
    static_assert(sizeof(const uint64_t*) == 8);
    if (lanes >= kGroup && HasAvx512()) {
        for (; first + 4 * kGroup <= lanes; first += 4 * kGroup) MixStreamsAvx512<4>(h + first, words + first, count);
        for (; first + kGroup <= lanes; first += kGroup) MixStreamsAvx512<1>(h + first, words + first, count);
    }
#endif
    for (; first + kGroup <= lanes; first += kGroup) {
        uint64_t g[kGroup];
        const uint64_t* w[kGroup];
        for (size_t j = 0; j < kGroup; ++j) {
            g[j] = h[first + j];
            w[j] = words[first + j];
        }
        for (size_t i = 0; i < count; ++i)
            for (size_t j = 0; j < kGroup; ++j) g[j] = StateHashMix(g[j], w[j][i]);
        for (size_t j = 0; j < kGroup; ++j) h[first + j] = g[j];
    }
    for (; first < lanes; ++first) StateHashMixLanes(h + first, 1, words[first], count);
}

void StateHashMixLanes(uint64_t* h, size_t lanes, const uint64_t* words, size_t count) {
    if (lanes == 1) {
        uint64_t v = *h;
        for (size_t i = 0; i < count; ++i) v = StateHashMix(v, words[i]);
        *h = v;
        return;
    }
#ifdef TOVARO_HASH_LANES_AVX512
    if (lanes > 4 && HasAvx512()) {
        MixLanesAvx512(h, lanes, words, count);
        return;
    }
    if (lanes > 4 && HasAvx2()) {
        MixLanesAvx2(h, lanes, words, count);
        return;
    }
#endif
    MixLanesPlain(h, lanes, words, count);
}
