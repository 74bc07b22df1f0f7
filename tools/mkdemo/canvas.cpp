/*
 * Builds the shared 256-entry RGB palette and an 8-bit indexed picture that is drawn with clipped
 * shapes and block letters, then written as an uncompressed 8-bit Windows bitmap. Every shape and
 * letter ends in Pixel, which drops points outside the picture, so drawing may run past the edges.
 * Text looks each character up in a fixed 5 x 7 glyph table and paints each lit cell as a scaled
 * rectangle. Bmp writes the headers, then the palette from DemoPalette, then the rows.
 */
#include "tools/mkdemo/canvas.h"

namespace demo {

const std::vector<uint8_t>& DemoPalette() {
    // The static lambda runs once, on the first call; later calls return the same vector.
    static const std::vector<uint8_t> palette = [] {
        const uint8_t named[COLOUR_COUNT][3] = {
            {255, 0, 255},   {0, 0, 0},       {255, 255, 255}, {160, 160, 160}, {80, 80, 80},   {220, 40, 40},
            {130, 20, 20},   {240, 140, 30},  {250, 220, 40},  {60, 190, 70},   {30, 110, 40},  {120, 190, 250},
            {40, 90, 220},   {20, 40, 120},   {140, 90, 40},   {250, 200, 160}, {12, 12, 20},
            {150, 70, 200},
        };
        // 768 bytes; entry i is p[i*3], p[i*3+1], p[i*3+2] as red, green, blue.
        std::vector<uint8_t> p(256 * 3);
        for (int i = 0; i < 256; ++i) {
            if (i < COLOUR_COUNT) {
                for (int k = 0; k < 3; ++k) p[i * 3 + k] = named[i][k];
            } else {
                // 32..255: a sky-to-white ramp for backgrounds.
                const int t = (i - COLOUR_COUNT) * 255 / (255 - COLOUR_COUNT);
                // At i == COLOUR_COUNT, t is 0, giving (60, 110, 200); at i == 255, t is 255,
                // giving (255, 255, 255).
                p[i * 3 + 0] = static_cast<uint8_t>(60 + t * 195 / 255);
                p[i * 3 + 1] = static_cast<uint8_t>(110 + t * 145 / 255);
                p[i * 3 + 2] = static_cast<uint8_t>(200 + t * 55 / 255);
            }
        }
        return p;
    }();
    return palette;
}

// Pixels are stored row by row, so (x, y) lives at y * width + x.
cCanvas::cCanvas(int width, int height, uint8_t fill)
    : m_nWidth(width), m_nHeight(height), m_vecPixels(static_cast<size_t>(width) * height, fill) {}

void cCanvas::Pixel(int x, int y, uint8_t c) {
    // Writes outside the picture are ignored, so callers never need to clip.
    if (x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight) m_vecPixels[static_cast<size_t>(y) * m_nWidth + x] = c;
}

uint8_t cCanvas::At(int x, int y) const {
    // Reading off the picture yields KEY, the transparent index, rather than failing.
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return KEY;
    return m_vecPixels[static_cast<size_t>(y) * m_nWidth + x];
}

// A zero or negative w or h draws nothing; each pixel is clipped on its own.
void cCanvas::Rect(int x, int y, int w, int h, uint8_t c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Pixel(i, j, c);
}

// Four one-pixel strips; the corners are painted twice, which is harmless.
void cCanvas::Frame(int x, int y, int w, int h, uint8_t c) {
    Rect(x, y, w, 1, c);
    Rect(x, y + h - 1, w, 1, c);
    Rect(x, y, 1, h, c);
    Rect(x + w - 1, y, 1, h, c);
}

// Fills every point with i*i + j*j <= r*r; r = 0 gives one pixel, r = 2 gives 13, and a negative r
// draws nothing.
void cCanvas::Disc(int cx, int cy, int r, uint8_t c) {
    for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i)
            if (i * i + j * j <= r * r) Pixel(cx + i, cy + j, c);
}

// Fills every point with |i| + |j| <= r; r = 2 gives 13 pixels.
void cCanvas::Diamond(int cx, int cy, int r, uint8_t c) {
    for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i)
            if ((i < 0 ? -i : i) + (j < 0 ? -j : j) <= r) Pixel(cx + i, cy + j, c);
}

namespace {

// Rows of a 5 x 7 letter, top first; '#' is ink.
struct Glyph {
    char c;
    const char* rows[7];
};

// Space has no entry, so it and any other unlisted character, lowercase included, leave a blank
// cell.
const Glyph kGlyphs[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {':', {"     ", "  #  ", "  #  ", "     ", "  #  ", "  #  ", "     "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
};

// Linear search; returns nullptr when the character is not in the table.
const Glyph* FindGlyph(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

}  // namespace

void cCanvas::Text(int x, int y, const char* s, int sx, int sy, uint8_t c, uint8_t shadow) {
    // Pass 0 draws the shadow and pass 1 the letters on top, so the letters cover the shadow; with
    // shadow == KEY only pass 1 runs.
    for (int pass = shadow == KEY ? 1 : 0; pass < 2; ++pass) {
        // The shadow is offset by one square, sx right and sy down.
        const int dx = pass == 0 ? sx : 0, dy = pass == 0 ? sy : 0;
        const uint8_t ink = pass == 0 ? shadow : c;
        int cx = x;
        // The pen moves 6 squares per character, five for the glyph and one gap, even for
        // characters that are skipped.
        for (const char* p = s; *p; ++p, cx += 6 * sx) {
            const Glyph* g = FindGlyph(*p);
            if (!g) continue;
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g->rows[row][col] == '#') Rect(cx + col * sx + dx, y + row * sy + dy, sx, sy, ink);
        }
    }
}

// Counts characters without looking them up; "AB" with sx = 2 gives (12 - 1) * 2 = 22, since the
// gap after the last letter is dropped.
int cCanvas::TextWidth(const char* s, int sx) {
    int n = 0;
    for (const char* p = s; *p; ++p) ++n;
    return n == 0 ? 0 : (6 * n - 1) * sx;
}

void cCanvas::VerticalRamp(int y, int h, uint8_t first, int count) {
    // Row j takes first + j * count / h; with h = 100 and count = 50, row 0 is first and row 99 is
    // first + 49.
    for (int j = 0; j < h; ++j) Rect(0, y + j, m_nWidth, 1, static_cast<uint8_t>(first + j * count / h));
}

std::vector<uint8_t> cCanvas::Bmp() const {
    // Each BMP row is padded to a multiple of four bytes; a width of 10 gives a stride of 12.
    const int stride = (m_nWidth + 3) & ~3;
    // 14-byte file header, 40-byte info header and 256 four-byte palette entries: pixels start at
    // 1078.
    const uint32_t offset = 14 + 40 + 256 * 4;
    const uint32_t size = offset + static_cast<uint32_t>(stride) * m_nHeight;
    std::vector<uint8_t> out;
    // BMP fields are little-endian, low byte first.
    auto u16 = [&](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    out.push_back('B');
    out.push_back('M');
    u32(size);
    u32(0);
    u32(offset);
    u32(40);  // BITMAPINFOHEADER
    u32(static_cast<uint32_t>(m_nWidth));
    u32(static_cast<uint32_t>(m_nHeight));  // bottom-up
    u16(1);
    u16(8);
    u32(0);  // no compression
    u32(static_cast<uint32_t>(stride) * m_nHeight);
    // Horizontal and vertical resolution in pixels per metre.
    u32(2835);
    u32(2835);
    // All 256 palette entries are used; the 0 after it marks every colour as important.
    u32(256);
    u32(0);
    const std::vector<uint8_t>& pal = DemoPalette();
    for (int i = 0; i < 256; ++i) {
        // BMP palette entries are blue, green, red, then a zero byte.
        out.push_back(pal[i * 3 + 2]);
        out.push_back(pal[i * 3 + 1]);
        out.push_back(pal[i * 3 + 0]);
        out.push_back(0);
    }
    // The last canvas row is written first, matching the positive height, and each row is followed
    // by zero padding up to the stride.
    for (int y = m_nHeight - 1; y >= 0; --y) {
        const uint8_t* row = &m_vecPixels[static_cast<size_t>(y) * m_nWidth];
        out.insert(out.end(), row, row + m_nWidth);
        out.insert(out.end(), static_cast<size_t>(stride - m_nWidth), 0);
    }
    return out;
}

}  // namespace demo
