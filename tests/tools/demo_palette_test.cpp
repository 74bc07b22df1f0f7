// The demo's palette picture holds the palette where the true-colour modes
// read it: its top-left pixel is the transparent colour (entry 0) and rows
// 8 to 23 are the swatch, entry i in column i mod 16 of row 8 + i / 16.
// Without the swatch there, every palette number drawn in Direct3D and in
// DirectDraw at 16 or 32 bits (text, fills, the transparent colour of text
// boxes) took the colour of another entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/fs.h"
#include "tests/support/demo_template.h"
#include "tests/support/temp_dir.h"

TEST(DemoPalette, PalettePictureHoldsTheSwatchAtRowsEightToTwentyThree) {
    testsupport::TempWorkDir dir;
    testsupport::CopyDemo(dir.Path());
    const auto bytes = platform::ReadWholeFile((dir.Path() / "bmp/plt/Palette.bmp").string());
    ASSERT_TRUE(bytes && bytes->size() > 54);
    const std::vector<uint8_t>& b = *bytes;
    auto u32 = [&](size_t at) { return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24); };
    const uint32_t offset = u32(10);
    const int w = static_cast<int>(u32(18)), h = static_cast<int>(u32(22));
    ASSERT_EQ(b[28], 8) << "an 8-bit picture";
    ASSERT_GE(w, 16);
    ASSERT_GE(h, 24);
    const size_t stride = (static_cast<size_t>(w) + 3) & ~size_t{3};
    ASSERT_LE(offset + stride * h, b.size());
    auto at = [&](int x, int y) { return b[offset + stride * (h - 1 - y) + x]; };
    EXPECT_EQ(at(0, 0), 0) << "the transparent colour";
    int wrong = 0;
    for (int i = 0; i < 256; ++i) wrong += at(i % 16, 8 + i / 16) != i;
    EXPECT_EQ(wrong, 0);
}
