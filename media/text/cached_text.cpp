#include "media/text/cached_text.h"

#include <string>

namespace text {
namespace {

TextStyle FillStyle(const TextStyle& style) {
    TextStyle s = style;
    s.icons = false;
    return s;
}

// Draws one character into its cell as the layout would draw it there
// (bracket shift included).
void FillCell(cGlyphAtlas& atlas, const TextStyle& style, int index, std::string_view character) {
    int cellX = 0, cellY = 0;
    atlas.Cells().CellPos(index, &cellX, &cellY);
    cTextTarget& target = atlas.FillTarget(index);
    WalkGrid(style, character, false, [&](const GridChar& c) {
        DrawFontChar(target, style, cellX + c.shift, cellY, c.code, c.twoByte);
    });
}

}  // namespace

void DrawTextBodyCached(cTextTarget& dst, const TextStyle& style, int x, int y, std::string_view s,
                        bool plainLetters, cGlyphAtlas& half, cGlyphAtlas& full) {
    if (style.charPitch == 0 || !style.face) {
        DrawTextBody(dst, style, x, y, s, plainLetters);
        return;
    }
    WalkGrid(style, s, plainLetters, [&](const GridChar& c) {
        const int px = x + c.x, py = y + c.y;
        if (!c.twoByte) {
            half.DrawByte(dst, px, py, static_cast<uint8_t>(c.code));
            return;
        }
        const auto lead = static_cast<uint8_t>(c.code >> 8), trail = static_cast<uint8_t>(c.code);
        if (full.DrawWide(dst, px, py, lead, trail)) return;
        const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        if (full.Cells().Add(std::string_view(bytes, 2))) {
            // A character met for the first time goes into its cell at the
            // cell's corner: not centred, even for a font that centres.
            TextStyle atCorner = style;
            atCorner.centre = false;
            const int index = full.Cells().Used() - 1;
            DrawFontChar(full.FillTarget(index), atCorner, full.Cells().Cells().back().x,
                         full.Cells().Cells().back().y, c.code, true);
            full.DrawCell(dst, index, px, py);
        } else {
            DrawFontChar(dst, style, px + c.shift, py, c.code, true);
        }
    });
}

// The half-width atlas is the layout of an empty first row and then, for
// rows 1 to 15, the row's 16 codes and a line break: code c lands in cell
// (c mod 16, c div 16), except where a lead byte pairs with the next code
// of its row (rows 8, 9, 14 and 15) and the two are drawn as one full-width
// character in one cell, which moves the rest of the row to the left.
void FillHalfAtlas(cGlyphAtlas& half, const TextStyle& style) {
    half.Clear();
    const TextStyle s = FillStyle(style);
    if (s.charPitch <= 0 || s.linePitch <= 0) return;
    std::string rows = "\n";
    for (int r = 1; r < 16; ++r) {
        for (int k = 0; k < 16; ++k) rows += static_cast<char>(r * 16 + k);
        rows += '\n';
    }
    WalkGrid(s, rows, true, [&](const GridChar& c) {
        const int index = c.y / s.linePitch * 16 + c.x / s.charPitch;
        if (index >= half.Cells().Capacity()) return;
        DrawFontChar(half.FillTarget(index), s, c.x + c.shift, c.y, c.code, c.twoByte);
    });
}

void FillFullAtlas(cGlyphAtlas& full, const TextStyle& style, bool rebuild) {
    if (!rebuild) RegisterFixedFullWidth(full.Cells());
    full.Clear();
    const TextStyle s = FillStyle(style);
    for (const auto& cell : full.Cells().Cells()) FillCell(full, s, cell.index, cell.character);
}

}  // namespace text
