#include "tools/mkdemo/backdrops.h"

namespace demo {

namespace {

constexpr int kW = 640, kH = 480;
const char* const kFiles[] = {"bmp\\Backdrop_Meadow.bmp", "bmp\\Backdrop_Caves.bmp", "bmp\\Backdrop_Castle.bmp",
                              "bmp\\Backdrop_Harbour.bmp", "bmp\\Backdrop_Fortress.bmp"};

// A small pseudo-random sequence, so that stars and stones lie the same in
// every build.
struct Scatter {
    unsigned state;
    int Next(int range) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<unsigned>(range));
    }
};

// A puffy cloud centred at (x, y).
void Cloud(cCanvas& c, int x, int y, int size, uint8_t colour) {
    c.Disc(x, y, size, colour);
    c.Disc(x - size, y + size / 3, size * 2 / 3, colour);
    c.Disc(x + size, y + size / 3, size * 3 / 4, colour);
    c.Rect(x - size - size / 2, y + size / 3, 3 * size, size * 2 / 3, colour);
}

// Blue sky lightening to the horizon, clouds, and green hills far off
// behind the meadow's ground (low, so that its green walkers stand out
// against the sky).
cCanvas Meadow() {
    cCanvas c(kW, kH, SKY);
    c.VerticalRamp(0, 400, COLOUR_COUNT + 40, 150);
    Cloud(c, 110, 90, 22, WHITE);
    Cloud(c, 330, 60, 16, WHITE);
    Cloud(c, 520, 120, 26, WHITE);
    c.Disc(580, 50, 24, YELLOW);
    for (int k = 0; k < 6; ++k) c.Disc(60 + k * 120, 420, 60 + (k % 3) * 12, k % 2 ? GREEN : DARK_GREEN);
    c.Rect(0, 410, kW, kH - 410, DARK_GREEN);
    return c;
}

// Rock in the dark: a black hollow with grey boulders, icicles of stone
// from the roof and a few glinting crystals.
cCanvas Caves() {
    cCanvas c(kW, kH, BLACK);
    Scatter r{7};
    for (int k = 0; k < 60; ++k) c.Disc(r.Next(kW), r.Next(kH), 10 + r.Next(30), k % 3 ? DARK_GREY : BLACK);
    for (int x = 8; x < kW; x += 36) {
        const int len = 30 + r.Next(70);
        for (int j = 0; j < len; ++j) c.Rect(x + j * 6 / len, j, 12 - j * 12 / len, 1, DARK_GREY);
    }
    for (int k = 0; k < 14; ++k) {
        const int x = r.Next(kW), y = 120 + r.Next(300);
        c.Diamond(x, y, 3, k % 2 ? PURPLE : SKY);
        c.Pixel(x, y, WHITE);
    }
    return c;
}

// Night: a dark blue sky full of stars, a crescent moon, and the black
// towers of the castle's far side.
cCanvas Castle() {
    cCanvas c(kW, kH, DARK_BLUE);
    Scatter r{11};
    for (int k = 0; k < 140; ++k) c.Pixel(r.Next(kW), r.Next(300), k % 7 ? WHITE : YELLOW);
    for (int k = 0; k < 12; ++k) {
        const int x = r.Next(kW), y = r.Next(260);
        c.Rect(x - 1, y, 3, 1, WHITE);
        c.Rect(x, y - 1, 1, 3, WHITE);
    }
    c.Disc(500, 90, 34, YELLOW);
    c.Disc(514, 80, 30, DARK_BLUE);
    for (int k = 0; k < 8; ++k) {
        const int x = k * 84 + 10, w = 36 + (k % 3) * 10, top = 250 + (k % 4) * 22;
        c.Rect(x, top, w, kH - top, BLACK);
        for (int b = 0; b < w; b += 10) c.Rect(x + b, top - 8, 6, 8, BLACK);  // battlements
        if (k % 2 == 0) c.Rect(x + w / 2 - 2, top + 20, 4, 7, YELLOW);           // a lit window
    }
    c.Rect(0, 390, kW, kH - 390, BLACK);
    return c;
}

// The sea under a clear sky: the sun, gulls, the horizon and waves.
cCanvas Harbour() {
    cCanvas c(kW, kH, BLUE);
    c.VerticalRamp(0, 240, COLOUR_COUNT + 30, 150);
    c.Disc(120, 80, 28, YELLOW);
    Cloud(c, 420, 70, 14, WHITE);
    for (int k = 0; k < 5; ++k) {  // gulls
        const int x = 260 + k * 70, y = 110 + (k % 2) * 30;
        for (int d = 0; d < 6; ++d) {
            c.Pixel(x - d, y - d / 2, WHITE);
            c.Pixel(x + d, y - d / 2, WHITE);
        }
    }
    c.Rect(0, 240, kW, 2, DARK_BLUE);
    for (int y = 252; y < kH; y += 14)
        for (int x = (y / 14 % 2) * 20; x < kW; x += 40) c.Rect(x, y, 18, 2, SKY);
    c.Rect(540, 222, 60, 12, BROWN);  // a ship on the horizon
    c.Rect(566, 196, 3, 26, BROWN);
    c.Rect(569, 198, 16, 16, WHITE);
    return c;
}

// Grey stone walls of the fortress under a heavy sky.
cCanvas Fortress() {
    cCanvas c(kW, kH, GREY);
    Cloud(c, 100, 40, 24, DARK_GREY);
    Cloud(c, 360, 30, 30, DARK_GREY);
    Cloud(c, 580, 50, 22, DARK_GREY);
    const int top = 120;
    c.Rect(0, top, kW, kH - top, DARK_GREY);
    for (int x = 0; x < kW; x += 40) c.Rect(x, top - 20, 24, 20, DARK_GREY);  // battlements
    for (int y = top; y < kH; y += 16) {
        c.Rect(0, y, kW, 1, BLACK);
        for (int x = (y / 16 % 2) * 16; x < kW; x += 32) c.Rect(x, y, 1, 16, BLACK);
    }
    for (int k = 0; k < 4; ++k) {  // banners
        const int x = 60 + k * 160;
        c.Rect(x, top + 30, 28, 80, RED);
        c.Diamond(x + 14, top + 70, 8, YELLOW);
        c.Rect(x, top + 110, 28, 4, DARK_RED);
    }
    return c;
}

}  // namespace

std::vector<ExtraBitmap> DemoBackdrops() {
    return {{kFiles[BACKDROP_MEADOW], Meadow()},
            {kFiles[BACKDROP_CAVES], Caves()},
            {kFiles[BACKDROP_CASTLE], Castle()},
            {kFiles[BACKDROP_HARBOUR], Harbour()},
            {kFiles[BACKDROP_FORTRESS], Fortress()}};
}

cEdBackground BackdropLayer(Backdrop backdrop) {
    cEdBackground layer;
    layer.m_strFile = kFiles[backdrop];
    layer.m_dParallaxX = 0.1;
    layer.m_dParallaxY = 0.0;
    return layer;
}

}  // namespace demo
