#include "media/text/cached_text.h"

#include <gtest/gtest.h>

#include "media/gfx/image.h"
#include "media/gfx/pixel_ops.h"
#include "media/text/image_text.h"
#include "tests/media/text/text_test_util.h"

namespace {

using texttest::GameFont;
using text::cGlyphAtlas;

struct Atlases {
    cGlyphAtlas half;
    cGlyphAtlas full;
    Atlases(const text::TextStyle& style, text::AtlasGrid grid)
        : half(text::kFastFontHalf, style.charPitch, style.linePitch, 16, 16),
          full(text::kFastFontFull, style.charPitch, style.linePitch, grid.columns, grid.rows) {
        text::FillHalfAtlas(half, style);
        text::FillFullAtlas(full, style, false);
    }
};

gfx::cImage Background() {
    gfx::cImage img(gfx::PixelFormat::XRGB8888, 400, 80);
    gfx::FillRect(img, 0, 0, 400, 80, 0x203060);
    return img;
}

const std::string& Sample() {
    static const std::string s = SJ("ゲーム（ＨＰ）漢字!\nabc ｱｲｳ (x) 表示　終");
    return s;
}

// With the atlases filled under the settings in force, the cache only saves
// work: every pixel is what direct drawing gives.
TEST(CachedText, SameAsDirect) {
    struct Case {
        int font;
        bool shadow;
        text::TextFamily family;
    } cases[] = {
        {1, true, text::TextFamily::kDirect3D},
        {1, false, text::TextFamily::kDirect3D},
        {2, true, text::TextFamily::kDirect3D},
        {1, false, text::TextFamily::kDirectDraw},
    };
    for (const auto& c : cases) {
        auto style = GameFont(c.font);
        style.shadow = c.shadow;
        style.glyphStyle = text::GlyphStyleOf(c.family);
        style.decorate = c.family == text::TextFamily::kDirect3D;
        Atlases atlases(style, text::FullAtlasGrid(true, style.charPitch, style.linePitch, 640, 480));
        gfx::cImage direct = Background(), cached = Background();
        text::cImageTextTarget directTarget(direct, c.family), cachedTarget(cached, c.family);
        text::DrawTextBody(directTarget, style, 3, 5, Sample(), false);
        text::DrawTextBodyCached(cachedTarget, style, 3, 5, Sample(), false, atlases.half, atlases.full);
        EXPECT_TRUE(direct == cached) << c.font << " " << c.shadow;
        // The new characters were registered after the fixed list.
        EXPECT_EQ(atlases.full.Cells().Used(), 258 + 5) << c.font;  // 漢 字 表 示 終
        // Drawing again reuses the cells.
        text::DrawTextBodyCached(cachedTarget, style, 3, 5, Sample(), false, atlases.half, atlases.full);
        EXPECT_EQ(atlases.full.Cells().Used(), 258 + 5);
    }
}

// A full atlas keeps its cells; new characters are drawn directly each time.
TEST(CachedText, FullAtlasDrawsDirectly) {
    auto style = GameFont(1);
    Atlases atlases(style, text::AtlasGrid{4, 2});
    EXPECT_EQ(atlases.full.Cells().Used(), 8);
    gfx::cImage direct = Background(), cached = Background();
    text::cImageTextTarget directTarget(direct, text::TextFamily::kDirect3D);
    text::cImageTextTarget cachedTarget(cached, text::TextFamily::kDirect3D);
    text::DrawTextBody(directTarget, style, 0, 0, Sample(), false);
    text::DrawTextBodyCached(cachedTarget, style, 0, 0, Sample(), false, atlases.half, atlases.full);
    EXPECT_TRUE(direct == cached);
    EXPECT_EQ(atlases.full.Cells().Used(), 8);
}

// The atlases are filled at start-up before the decoration is set: their
// characters stay plain until a rebuild, while new and direct ones are
// decorated.
TEST(CachedText, AtlasKeepsTheSettingsOfItsFill) {
    auto plain = GameFont(1);
    Atlases atlases(plain, text::FullAtlasGrid(true, 16, 16, 640, 480));
    auto shadowed = plain;
    shadowed.shadow = true;
    auto draw = [&](const text::TextStyle& style, const std::string& s, bool cache) {
        gfx::cImage img = Background();
        text::cImageTextTarget target(img, text::TextFamily::kDirect3D);
        if (cache) {
            text::DrawTextBodyCached(target, style, 0, 0, s, false, atlases.half, atlases.full);
        } else {
            text::DrawTextBody(target, style, 0, 0, s, false);
        }
        return img;
    };
    const std::string listed = SJ("あA"), added = SJ("漢");
    EXPECT_TRUE(draw(shadowed, listed, true) == draw(plain, listed, false));
    EXPECT_FALSE(draw(shadowed, listed, true) == draw(shadowed, listed, false));
    EXPECT_TRUE(draw(shadowed, added, true) == draw(shadowed, added, false));
    // A rebuild takes the settings in force and keeps every cell.
    text::FillHalfAtlas(atlases.half, shadowed);
    text::FillFullAtlas(atlases.full, shadowed, true);
    EXPECT_EQ(atlases.full.Cells().Used(), 259);
    EXPECT_TRUE(draw(shadowed, listed + added, true) == draw(shadowed, listed + added, false));
}

// A cell copy replays its own glyphs whole, even where they pass the cell's
// edge, so a cached character never loses the pixels of a shadow or edge.
TEST(CachedText, CellCopiesReplayTheirGlyphs) {
    auto style = GameFont(1);
    style.edge = true;
    cGlyphAtlas atlas(text::kFastFontFull, 16, 16, 4, 1);
    atlas.Cells().Add(SJ("■"));
    atlas.Cells().Add(SJ("□"));
    text::DrawFontChar(atlas.FillTarget(1), style, 16 + 6, 0, 0x81A1, true);
    texttest::cRecordingTarget cell0, cell1;
    atlas.DrawCell(cell0, 0, 100, 0);
    atlas.DrawCell(cell1, 1, 200, 50);
    EXPECT_TRUE(cell0.painted.empty());
    ASSERT_EQ(cell1.painted.size(), 5u);
    EXPECT_EQ(cell1.painted[0].penX, 200 + 6 - 1);
    EXPECT_EQ(cell1.painted[4].penX, 200 + 6);
    EXPECT_EQ(cell1.painted[4].top, 50);
    EXPECT_EQ(cell1.painted[4].colour, style.colour);
    // Indices outside the atlas draw nothing.
    texttest::cRecordingTarget none;
    atlas.DrawCell(none, 4, 0, 0);
    atlas.DrawCell(none, -1, 0, 0);
    EXPECT_TRUE(none.painted.empty());
}

// The half-width atlas is the layout of its rows: code c sits in cell c as
// the layout draws it (bracket shift included), but a lead byte of rows 8,
// 9, 14 and 15 pairs with the next code of its row into one full-width
// character, which moves the rest of the row to the left.
TEST(CachedText, HalfAtlasCells) {
    auto style = GameFont(1);
    cGlyphAtlas half(text::kFastFontHalf, 16, 16, 16, 16);
    text::FillHalfAtlas(half, style);
    // What cell c shows: the direct layout of these bytes (empty: nothing).
    auto holds = [](int c) -> std::string {
        struct Paired {
            int cell;
            const char* bytes;
        } paired[] = {
            {0x80, "\x80"},     {0x81, "\x81\x82"}, {0x82, "\x83\x84"}, {0x87, "\x8D\x8E"}, {0x88, "\x8F"},
            {0x89, ""},         {0x8F, ""},         {0x90, "\x90\x91"}, {0x97, "\x9E\x9F"}, {0x98, ""},
            {0x9F, ""},         {0xE0, "\xE0\xE1"}, {0xE7, "\xEE\xEF"}, {0xE8, ""},         {0xF5, "\xFA\xFB"},
            {0xF6, "\xFC"},     {0xF7, "\xFD"},     {0xF9, "\xFF"},     {0xFA, ""},         {0xFF, ""},
        };
        for (const Paired& p : paired)
            if (p.cell == c) return p.bytes;
        if ((c >= 0x80 && c < 0xA0) || c >= 0xE0) return "?";  // other cells of the paired rows: not checked
        return c == '\n' ? "" : std::string(1, static_cast<char>(c));
    };
    int wide = 0;
    for (int c = 0; c < 256; ++c) {
        const std::string bytes = holds(c);
        if (bytes == "?") continue;
        texttest::cRecordingTarget cached, direct;
        half.DrawByte(cached, 40, 20, static_cast<uint8_t>(c));
        text::DrawTextBody(direct, style, 40, 20, bytes, false);
        ASSERT_EQ(cached.painted.size(), direct.painted.size()) << c;
        for (size_t i = 0; i < cached.painted.size(); ++i) {
            EXPECT_EQ(cached.painted[i].penX, direct.painted[i].penX) << c;
            EXPECT_EQ(cached.painted[i].top, direct.painted[i].top) << c;
            EXPECT_EQ(cached.painted[i].inkX1 - cached.painted[i].inkX0, direct.painted[i].inkX1 - direct.painted[i].inkX0)
                << c;
        }
        if (bytes.size() == 2 && !cached.painted.empty()) ++wide;
        if (c >= 0xA1 && c <= 0xDF) {
            EXPECT_EQ(cached.painted.size(), 1u) << c;
        }
        if (c < 0x20 || bytes.empty()) {
            EXPECT_TRUE(cached.painted.empty()) << c;
        }
    }
    EXPECT_GE(wide, 4) << "the paired cells hold full-width glyphs";
}

// A full-width character met for the first time is drawn into its new cell
// at the cell's corner, not centred: a font that centres its glyphs shows it
// uncentred from the atlas, as it shows the atlas's other new characters.
TEST(CachedText, ANewFullWidthCellIsNotCentred) {
    auto centred = GameFont(1);
    centred.centre = true;
    auto corner = centred;
    corner.centre = false;
    Atlases atlases(centred, text::FullAtlasGrid(true, 16, 16, 640, 480));
    const std::string added = SJ("漢");
    texttest::cRecordingTarget cached, again, uncentred, direct;
    text::DrawTextBodyCached(cached, centred, 30, 40, added, false, atlases.half, atlases.full);
    text::DrawTextBodyCached(again, centred, 30, 40, added, false, atlases.half, atlases.full);
    text::DrawTextBody(uncentred, corner, 30, 40, added, false);
    text::DrawTextBody(direct, centred, 30, 40, added, false);
    ASSERT_EQ(cached.painted.size(), 1u);
    ASSERT_EQ(uncentred.painted.size(), 1u);
    ASSERT_EQ(direct.painted.size(), 1u);
    ASSERT_EQ(again.painted.size(), 1u);
    EXPECT_EQ(cached.painted[0].penX, uncentred.painted[0].penX);
    EXPECT_EQ(cached.painted[0].top, uncentred.painted[0].top);
    EXPECT_EQ(again.painted[0].penX, uncentred.painted[0].penX);
    EXPECT_NE(std::make_pair(direct.painted[0].penX, direct.painted[0].top),
              std::make_pair(uncentred.painted[0].penX, uncentred.painted[0].top));
}

}  // namespace
