// A block of pixels in one format: what a texture, a device surface or a
// decoded file holds.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "media/gfx/pixel_format.h"
#include "media/gfx/row_log.h"

namespace gfx {

// Large blocks of zeros: calloc gives fresh pages the system zeroes when
// first touched, so a surface that is never drawn (the replay check makes
// every surface and draws none) costs no writes. A freed block of 256 KB or
// more is kept (up to 64 MB in all, the oldest let go first) and taken again,
// zeroed, for a block of its size: a play start makes the surfaces of the
// last one again, and fresh pages (a fault each) cost more than the zeroing.
// A kept block is poisoned for AddressSanitizer until it is taken again.
uint8_t* TakeZeroedBlock(size_t n);  // null for 0; throws std::bad_alloc
void GiveBackBlock(uint8_t* p, size_t n);

// Bytes that start as zeros (TakeZeroedBlock).
class cZeroedBytes {
public:
    cZeroedBytes() = default;
    cZeroedBytes(const cZeroedBytes& o) { CopyFrom(o); }
    cZeroedBytes& operator=(const cZeroedBytes& o) {
        if (this != &o) CopyFrom(o);
        return *this;
    }
    cZeroedBytes(cZeroedBytes&& o) noexcept : m_p(o.m_p), m_n(o.m_n) { o.m_p = nullptr, o.m_n = 0; }
    cZeroedBytes& operator=(cZeroedBytes&& o) noexcept {
        std::swap(m_p, o.m_p);
        std::swap(m_n, o.m_n);
        return *this;
    }
    ~cZeroedBytes() { GiveBackBlock(m_p, m_n); }
    // `n` zero bytes in place of what was held.
    void Zeroed(size_t n) {
        GiveBackBlock(m_p, m_n);
        m_p = nullptr, m_n = 0;
        if (n == 0) return;
        m_p = TakeZeroedBlock(n);
        m_n = n;
    }
    uint8_t* data() { return m_p; }
    const uint8_t* data() const { return m_p; }
    size_t size() const { return m_n; }
    bool operator==(const cZeroedBytes& o) const { return m_n == o.m_n && (m_n == 0 || std::memcmp(m_p, o.m_p, m_n) == 0); }

private:
    // A block of the same size is written over in place (a frame copied to
    // the shown image every frame takes no new memory).
    void CopyFrom(const cZeroedBytes& o) {
        if (m_n != o.m_n) Zeroed(o.m_n);
        if (m_n) std::memcpy(m_p, o.m_p, m_n);
    }
    uint8_t* m_p = nullptr;
    size_t m_n = 0;
};

// A number no other image content had: an image is a new content when it
// is made, reset or assigned.
uint64_t NewImageNumber();

class cImage {
public:
    cImage() = default;
    cImage(PixelFormat f, int w, int h) { Reset(f, w, h); }
    // A copy is a new image: it is not watched. Assigning to a watched image
    // notes every row.
    cImage(const cImage& o)
        : m_format(o.m_format), m_nWidth(o.m_nWidth), m_nHeight(o.m_nHeight), m_nPitch(o.m_nPitch), m_bits(o.m_bits) {}
    cImage(cImage&& o) noexcept
        : m_format(o.m_format), m_nWidth(o.m_nWidth), m_nHeight(o.m_nHeight), m_nPitch(o.m_nPitch),
          m_bits(std::move(o.m_bits)) {
        o.m_nWidth = o.m_nHeight = o.m_nPitch = 0;
        o.Renew();
    }
    cImage& operator=(const cImage& o) {
        if (this == &o) return *this;
        m_format = o.m_format, m_nWidth = o.m_nWidth, m_nHeight = o.m_nHeight, m_nPitch = o.m_nPitch;
        m_bits = o.m_bits;
        Renew();
        return *this;
    }
    cImage& operator=(cImage&& o) noexcept {
        if (this == &o) return *this;
        m_format = o.m_format, m_nWidth = o.m_nWidth, m_nHeight = o.m_nHeight, m_nPitch = o.m_nPitch;
        m_bits = std::move(o.m_bits);
        o.m_nWidth = o.m_nHeight = o.m_nPitch = 0;
        o.m_bits.Zeroed(0);
        o.Renew();
        Renew();
        return *this;
    }
    void Reset(PixelFormat f, int w, int h) {
        m_format = f;
        m_nWidth = w > 0 ? w : 0;
        m_nHeight = h > 0 ? h : 0;
        m_nPitch = m_nWidth * BytesPerPixel(f);
        m_bits.Zeroed(size_t(m_nPitch) * m_nHeight);
        Renew();
    }
    PixelFormat Format() const { return m_format; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    int Pitch() const { return m_nPitch; }  // bytes
    int Bpp() const { return BytesPerPixel(m_format); }
    // Writing: each of these counts as a change of the rows it hands out.
    [[gnu::always_inline]] uint8_t* Row(int y) {
        ++m_nVersion;
        m_log.Note(y);
        return m_bits.data() + size_t(y) * m_nPitch;
    }
    const uint8_t* Row(int y) const { return m_bits.data() + size_t(y) * m_nPitch; }
    uint8_t* Bits() {
        NoteAllRows();
        return m_bits.data();
    }
    const uint8_t* Bits() const { return m_bits.data(); }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight; }

    // The content's number and version: the pair changes whenever a pixel
    // may have (a writer holding its rows across calls ends with NoteAllRows).
    uint64_t Number() const { return m_nNumber; }
    uint64_t Version() const { return m_nVersion; }

    // Watching which rows are written (see cRowLog).
    void WatchWrites() { m_log.Start(m_nHeight, m_nWidth); }
    bool Watched() const { return m_log.On(); }
    // A row for a writer that notes what it changed itself (Log().Copied).
    uint8_t* RowUnnoted(int y) {
        ++m_nVersion;
        return m_bits.data() + size_t(y) * m_nPitch;
    }
    // A row for a writer that writes pixels a .. b - 1 of it at most.
    [[gnu::always_inline]] uint8_t* RowSpan(int y, int a, int b) {
        ++m_nVersion;
        m_log.NoteSpan(y, a, b);
        return m_bits.data() + size_t(y) * m_nPitch;
    }
    void NoteAllRows() {
        ++m_nVersion;
        m_log.NoteAll();
    }
    const cRowLog& Log() const { return m_log; }
    cRowLog& Log() { return m_log; }
    // The part a .. b - 1 of row y written since ForgetWrites (a >= b: none);
    // the whole row of an image that is not watched.
    void WrittenSpan(int y, int& a, int& b) const {
        m_log.Written(y, a, b);
        a = std::max(a, 0), b = std::min(b, m_nWidth);
    }
    void ForgetWrites() { m_log.Forget(); }

    // Raw pixel value (24-bit pixels as 0x00RRGGBB).
    uint32_t Get(int x, int y) const {
        const uint8_t* p = Row(y) + x * Bpp();
        switch (Bpp()) {
        case 1: return *p;
        case 2: { uint16_t v; std::memcpy(&v, p, 2); return v; }
        case 3: return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        default: { uint32_t v; std::memcpy(&v, p, 4); return v; }
        }
    }
    void Set(int x, int y, uint32_t v) {
        uint8_t* p = Row(y) + x * Bpp();
        switch (Bpp()) {
        case 1: *p = uint8_t(v); break;
        case 2: { uint16_t s = uint16_t(v); std::memcpy(p, &s, 2); break; }
        case 3: p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); p[2] = uint8_t(v >> 16); break;
        default: std::memcpy(p, &v, 4); break;
        }
    }
    bool operator==(const cImage& o) const {
        return m_format == o.m_format && m_nWidth == o.m_nWidth && m_nHeight == o.m_nHeight && m_bits == o.m_bits;
    }

private:
    // New content: a new number; a watched image starts watching again.
    void Renew() {
        m_nNumber = NewImageNumber();
        m_nVersion = 0;
        if (m_log.On()) m_log.Start(m_nHeight, m_nWidth);
    }
    PixelFormat m_format = PixelFormat::Index8;
    int m_nWidth = 0, m_nHeight = 0, m_nPitch = 0;
    cZeroedBytes m_bits;
    uint64_t m_nNumber = NewImageNumber(), m_nVersion = 0;
    cRowLog m_log;
};

// Frame for the window: every pixel as 0x00RRGGBB. An 8-bit image looks its
// indices up in the 256 palette entries (red, green, blue, flags).
void ConvertToXrgb8888(const cImage& img, const uint8_t (*palette)[4], std::vector<uint32_t>& out);
// The same into a buffer of width x height pixels.
void ConvertToXrgb8888(const cImage& img, const uint8_t (*palette)[4], uint32_t* out);

}  // namespace gfx
