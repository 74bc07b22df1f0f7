#include "media/gfx/pixel_format.h"

namespace gfx {

int BytesPerPixel(PixelFormat f) {
    switch (f) {
    case PixelFormat::Index8: return 1;
    case PixelFormat::RGB565:
    case PixelFormat::ARGB1555: return 2;
    case PixelFormat::RGB888: return 3;
    case PixelFormat::XRGB8888:
    case PixelFormat::ARGB8888: return 4;
    }
    return 1;
}

PixelLayout LayoutOf(PixelFormat f) {
    switch (f) {
    case PixelFormat::Index8: return {};
    case PixelFormat::RGB565: return {11, 5, 0, 16, 31, 63, 31, 0};
    case PixelFormat::ARGB1555: return {10, 5, 0, 15, 31, 31, 31, 1};
    case PixelFormat::RGB888:
    case PixelFormat::XRGB8888: return {16, 8, 0, 24, 255, 255, 255, 0};
    case PixelFormat::ARGB8888: return {16, 8, 0, 24, 255, 255, 255, 255};
    }
    return {};
}

bool HasAlpha(PixelFormat f) { return f == PixelFormat::ARGB1555 || f == PixelFormat::ARGB8888; }

namespace {

Argb DecodeByLayout(PixelFormat f, uint32_t px) {
    const PixelLayout l = LayoutOf(f);
    if (f == PixelFormat::Index8) return Argb{255, uint8_t(px), uint8_t(px), uint8_t(px)};
    return Argb{Widen(l.am ? (px >> l.as) & l.am : 0, l.am), Widen((px >> l.rs) & l.rm, l.rm),
                Widen((px >> l.gs) & l.gm, l.gm), Widen((px >> l.bs) & l.bm, l.bm)};
}

// Every value of a 16-bit format decoded once: the devices decode a pixel for
// each one they blend and for each one of every frame shown, and the 16-bit
// modes spent more time there than in their drawing.
struct Decoded16 {
    uint32_t argb[1 << 16];
    explicit Decoded16(PixelFormat f) {
        for (uint32_t v = 0; v < (1u << 16); ++v) argb[v] = PackArgb(DecodeByLayout(f, v));
    }
};

}  // namespace

// The 16-bit formats' fields lie in the low 16 bits, so the table is indexed
// by those alone; the 32-bit formats are their bytes.
Argb DecodePixel(PixelFormat f, uint32_t px) {
    switch (f) {
    case PixelFormat::RGB565: {
        static const Decoded16 table(PixelFormat::RGB565);
        return UnpackArgb(table.argb[px & 0xFFFF]);
    }
    case PixelFormat::ARGB1555: {
        static const Decoded16 table(PixelFormat::ARGB1555);
        return UnpackArgb(table.argb[px & 0xFFFF]);
    }
    case PixelFormat::RGB888:
    case PixelFormat::XRGB8888: return Argb{255, uint8_t(px >> 16), uint8_t(px >> 8), uint8_t(px)};
    case PixelFormat::ARGB8888: return UnpackArgb(px);
    default: return DecodeByLayout(f, px);
    }
}

uint32_t EncodePixel(PixelFormat f, Argb c) {
    const PixelLayout l = LayoutOf(f);
    if (f == PixelFormat::Index8) return c.r;
    uint32_t v = Narrow(c.r, l.rm) << l.rs | Narrow(c.g, l.gm) << l.gs | Narrow(c.b, l.bm) << l.bs;
    if (l.am) v |= Narrow(c.a, l.am) << l.as;
    return v;
}

}  // namespace gfx
