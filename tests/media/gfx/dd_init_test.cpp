/*
 * Exercises the graphics set-up DDInit and teardown DDEnd on the Direct3D and DirectDraw paths,
 * over pixel depths and screen modes. Fakes are steered before each call: desktop settings go
 * through DDMachineState and D3DMachineState, and failures are armed through gfx::Faults. Results
 * are read back from shared globals such as g_DD, SurfaceTable, lpDTCon, lpDDCon and
 * g_LiveSurfaces, from the report and debug-log files, and from captured message boxes. The
 * table-driven tests call ResetGraphics before every case, so no state left by one case reaches
 * the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "gfx_fixture.h"
#include "media/gfx/dd_blit.h"
#include "media/gfx/dd_frame.h"
#include "platform/cp932.h"
#include "platform/message_box.h"

using namespace gfxtest;
using gfx::Fault;

namespace {

// Compares only the low three bytes of two XRGB8888 pixels, each within tol, and ignores the top
// byte; for example 0x00F80000 and 0x00FF0000 differ by 7 in one channel and pass at the default
// tolerance of 8.
bool Near(uint32_t a, uint32_t b, int tol = 8) {
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int((a >> s) & 255) - int((b >> s) & 255)) > tol) return false;
    return true;
}

// useD3D 1 selects the Direct3D context and 0 the DirectDraw one, as the checks on lpDTCon and
// lpDDCon show; bpp is also used as the fake desktop depth.
struct Config {
    int useD3D, bpp, screenMode;
};

class InitConfigs : public GfxTest, public ::testing::WithParamInterface<Config> {};

}  // namespace

// Every configuration sets up, loads the palette, the transparent colour and
// every required slot, and draws a keyed sprite into the frame.
TEST_P(InitConfigs, SetUpLoadAndDraw) {
    const Config c = GetParam();
    // The fake desktop is given the requested depth before set-up, so the set-up runs against a
    // matching desktop.
    gfx::DDMachineState().desktopBpp = c.bpp;
    // Captures every message box from here on; the two emptiness checks show that neither set-up
    // nor teardown raised one.
    platform::CapturedMessageBoxes boxes;
    ASSERT_TRUE(InitAll(c.useD3D, c.bpp, c.screenMode));
    // Exactly one context exists after set-up, and useD3D chooses which.
    EXPECT_EQ(lpDTCon != nullptr, c.useD3D == 1);
    EXPECT_EQ(lpDDCon != nullptr, c.useD3D == 0);
    EXPECT_EQ(g_DD.bInit, 1);
    // Required slots hold their images, optional missing ones stay empty.
    EXPECT_EQ(SurfaceTable[4].nWidth, 72);
    EXPECT_EQ(SurfaceTable[4].nHeight, 8);
    EXPECT_EQ(SurfaceTable[66].nWidth, 640);
    EXPECT_EQ(SurfaceTable[6].nWidth, 0);
    EXPECT_TRUE(SurfaceTable[6].lpDT == nullptr || SurfaceTable[6].lpDT->lpTexture == nullptr);
    EXPECT_EQ(SurfaceTable[6].lpDD, nullptr);
    EXPECT_TRUE(boxes.Boxes().empty());

    // Fills the back buffer with palette entry 5, then draws the 72x8 slot-4 image at (10,20) with
    // its transparent colour honoured.
    DDFillSurface(&g_BackBuffer, 5);
    DDBlt(&g_BackBuffer, 10, 20, 72, 8, &SurfaceTable[4], 0, 0, 1);
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    ASSERT_TRUE(DDSurfaceToXrgb8888(&g_BackBuffer, frame, w, h));
    ASSERT_EQ(w, 640);
    // At 16 bits each channel loses its low bits, so a round trip can be off by up to 7; the 8-,
    // 24- and 32-bit paths must match exactly.
    const int tol = c.bpp == 16 ? 8 : 0;
    // Pixel (11,20) is the sprite's second column; (81,27) is its last column (10+71) and last row
    // (20+7); (11,28) is one row below it.
    EXPECT_PRED3(Near, frame[20 * 640 + 10], PalColor(5), tol);  // transparent column
    EXPECT_PRED3(Near, frame[20 * 640 + 11], PalColor(2), tol);
    EXPECT_PRED3(Near, frame[27 * 640 + 81], PalColor(8), tol);
    EXPECT_PRED3(Near, frame[28 * 640 + 11], PalColor(5), tol);  // below the sprite

    // Teardown must clear both contexts and release every live surface without any leak report.
    DDEnd();
    EXPECT_EQ(lpDTCon, nullptr);
    EXPECT_EQ(lpDDCon, nullptr);
    EXPECT_TRUE(g_LiveSurfaces.empty());
    EXPECT_TRUE(boxes.Boxes().empty()) << "nothing leaked";
}

// Ten configurations: Direct3D at 16 and 32 bits, and DirectDraw at 8, 16 and 32 bits, each in
// screen modes 0 and 1.
INSTANTIATE_TEST_SUITE_P(All, InitConfigs,
                         ::testing::Values(Config{1, 16, 1}, Config{1, 16, 0}, Config{1, 32, 1}, Config{1, 32, 0},
                                           Config{0, 8, 0}, Config{0, 8, 1}, Config{0, 16, 0}, Config{0, 16, 1},
                                           Config{0, 32, 0}, Config{0, 32, 1}));

// For each depth and screen mode, checks the back-buffer format and the layouts recorded for the
// back buffer and ordinary surfaces.
TEST_F(GfxTest, Direct3DLayoutsPerMode) {
    struct Case {
        int bpp, screen;
        gfx::PixelFormat back;
        DDPIXELLAYOUT backLayout, surfLayout;
    } cases[] = {
        {16, 1, gfx::PixelFormat::ARGB1555, {10, 5, 0, 15, 31, 31, 31, 1}, {10, 5, 0, 15, 31, 31, 31, 1}},
        {16, 0, gfx::PixelFormat::RGB565, {11, 5, 0, 16, 31, 63, 31, 0}, {10, 5, 0, 15, 31, 31, 31, 1}},
        {32, 1, gfx::PixelFormat::XRGB8888, {}, {16, 8, 0, 24, 255, 255, 255, 255}},
    };
    // At 16 bits in mode 0 the back buffer is RGB565 while surfaces keep the 1555 layout; in mode
    // 1 both share it, and at 32 bits the back layout stays value-initialised.
    for (const Case& c : cases) {
        ResetGraphics();
        ASSERT_TRUE(DDInit(1, nullptr, 640, 480, c.bpp, 0, c.screen, 1, 60, 0, SurfaceTable, BitmapTable, 72, 0));
        EXPECT_EQ(g_BackBuffer.lpDT->lpSurface->img.Format(), c.back);
        EXPECT_EQ(g_BackLayout, c.backLayout);
        EXPECT_EQ(g_SurfLayout, c.surfLayout);
        EXPECT_EQ(lpDTCon->nAlphaOp, 2);
        EXPECT_EQ(lpDTCon->nColorOp, 4);
        EXPECT_EQ(lpDTCon->nTexCounter, 3);  // two work textures took 1 and 2
        EXPECT_EQ(g_VirBackBuffer.strType, "VirBackBuffer");
        EXPECT_EQ(g_WorkSD.lpDT->bRenderTarget, 1);
        // Right after set-up, with no slot loaded yet, exactly two surfaces are live in each mode.
        EXPECT_EQ(g_LiveSurfaces.size(), 2u);
    }
}

// Each case arms one failure or driver level, then checks DDInit's result and the text written to
// the report or debug log.
TEST_F(GfxTest, Direct3DSetUpFailures) {
    struct Case {
        const char* name;
        int bpp;
        void (*arrange)();
        bool ok;
        const char* report;  // expected in the report file (empty: none)
        const char* debug;   // expected in the debug log
    } cases[] = {
        {"driver level 8", 32, [] { gfx::D3DMachineState().dxLevel = 8; }, false,
         "DirectX9をサポートしていません！ 8", ""},
        {"unknown level", 32, [] { gfx::D3DMachineState().dxLevel = 99999; }, true, "Device HAL-HARD", ""},
        {"no Direct3D", 32, [] { gfx::Faults().Arm(Fault::D3DCreate); }, false, "ビデオカードがDirectX9", ""},
        {"software vertex processing", 32, [] { gfx::Faults().Arm(Fault::D3DCreateDeviceHW); }, true,
         "Device HAL-SOFT", ""},
        {"no device", 32, [] {
             gfx::Faults().Arm(Fault::D3DCreateDeviceHW);
             gfx::Faults().Arm(Fault::D3DCreateDeviceSW);
         }, false, "", "CreateDevice Err"},
        {"24 bits", 24, [] {}, false, "", ""},
        {"no back vertex buffer", 32, [] { gfx::Faults().Arm(Fault::D3DVertexBuffer); }, false,
         "Back CreateVertexBuffer Err", ""},
        {"no caps", 32, [] { gfx::Faults().Arm(Fault::D3DDeviceCaps); }, true, "", "GetDeviceCaps Err"},
    };
    // Cases with ok true show what set-up survives: an unknown driver level, a failed hardware
    // device that falls back to software vertex processing, and missing caps that are only logged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGraphics();
        CreateReport("Report_Game.txt");
        SetDebugLog(1, "ZI_Vare.txt");
        c.arrange();
        // 24 bits is refused with no text in either file.
        EXPECT_EQ(DDInit(1, nullptr, 640, 480, c.bpp, 0, 1, 1, 60, 0, SurfaceTable, BitmapTable, 72, 0), c.ok);
        // An empty string skips the check; report texts go through SJ before searching, debug
        // texts are searched as they are.
        if (*c.report) {
            EXPECT_NE(ReadText("Report_Game.txt").find(SJ(c.report)), std::string::npos);
        }
        if (*c.debug) {
            EXPECT_NE(ReadText("ZI_Vare.txt").find(c.debug), std::string::npos);
        }
        if (!c.ok) {
            // The start-up's fallback: DDEnd, then DirectDraw everywhere.
            DDEnd();
            EXPECT_EQ(lpDTCon, nullptr);
            // Faults are cleared before the retry so nothing armed for Direct3D still fires during
            // the DirectDraw set-up.
            gfx::Faults().Clear();
            ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 8, 0, 0, 1, 60, 0, SurfaceTable, BitmapTable, 72, 0));
            // At 8 bits a palette number maps to itself rather than to a colour.
            EXPECT_EQ(PalNumToRGB(3), 3u);
            EXPECT_NE(lpDDCon, nullptr);
        }
    }
}

// A 75 Hz desktop that refuses the change to 60 Hz turns VSync off, switches presentation to
// immediate and writes both the failed change and the current rate to the report.
TEST_F(GfxTest, WindowedVSyncWithoutSixtyHertzTurnsVSyncOff) {
    gfx::D3DMachineState().desktopRefresh = 75;
    gfx::D3DMachineState().refreshChangeTestFails = true;
    ASSERT_TRUE(DDInit(1, nullptr, 640, 480, 32, 1, 1, 1, 60, 1, SurfaceTable, BitmapTable, 72, 0));
    EXPECT_EQ(g_DD.bVSync, 0);
    EXPECT_TRUE(lpDTCon->pp.intervalImmediate);
    const std::string report = ReadText("Report_Game.txt");
    EXPECT_NE(report.find("ChangeDisplaySettings != DISP_CHANGE_SUCCESSFUL"), std::string::npos);
    EXPECT_NE(report.find("RefreshRate : 75"), std::string::npos);
    // A desktop that accepts 60 Hz keeps VSync.
    ResetGraphics();
    gfx::D3DMachineState().desktopRefresh = 75;
    ASSERT_TRUE(DDInit(1, nullptr, 640, 480, 32, 1, 1, 1, 60, 1, SurfaceTable, BitmapTable, 72, 0));
    EXPECT_EQ(g_DD.bVSync, 1);
    EXPECT_FALSE(lpDTCon->pp.intervalImmediate);
}

// Each case fails one DirectDraw creation step and expects the error-code name in the debug log,
// the message in the report and bInit left at 0.
TEST_F(GfxTest, DirectDrawSetUpErrorCodes) {
    struct Case {
        Fault fault;
        int bpp, screen;
        const char* name;
        const char* report;
    } cases[] = {
        {Fault::DDCreateEx, 16, 0, "CREATEEX_ERR", "DirectDrawCreateEx Err"},
        {Fault::DDSetCoopLevel, 16, 1, "SETCOOPLEVEL_ERR", "SetCooperativeLevel Err"},
        {Fault::DDSetDisplayMode, 16, 0, "SETDISPLAYMODE_ERR", "SetDisplayMode Err"},
        {Fault::DDCreatePrimary, 32, 0, "CREATESURFACE_ERR", "Primary CreateSurface Err"},
        {Fault::DDGetAttached, 32, 0, "GETATTACHEDSURFACE_ERR", "GetAttachedSurface Err"},
        {Fault::DDCreateSystem, 32, 0, "CREATESURFACE_ERR", "CreateSurface System Err"},
        {Fault::DDCreatePalette, 8, 1, "CREATEPALETTE_ERR", "CreatePalette Err"},
        {Fault::DDSetPalette, 8, 0, "SETPALETTE_ERR", "SetPalette Err"},
        {Fault::DDCreateClipper, 32, 1, "CLIPPER_ERR", "CreateClipper Err"},
        {Fault::DDSetHWnd, 32, 1, "SETHWND_ERR", "SetHWnd Err"},
        {Fault::DDSetClipper, 32, 1, "SETCLIPPER_ERR", "SetClipper Err"},
    };
    // 8-bit cases are needed to reach the palette steps, and the clipper cases use screen mode 1,
    // the windowed mode.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGraphics();
        CreateReport("Report_Game.txt");
        SetDebugLog(1, "ZI_Vare.txt");
        gfx::DDMachineState().desktopBpp = c.bpp;
        gfx::Faults().Arm(c.fault);
        EXPECT_FALSE(DDInit(0, nullptr, 640, 480, c.bpp, 0, c.screen, 1, 60, 0, SurfaceTable, BitmapTable, 72, 0));
        EXPECT_NE(ReadText("ZI_Vare.txt").find(c.name), std::string::npos);
        EXPECT_NE(ReadText("Report_Game.txt").find(c.report), std::string::npos);
        EXPECT_EQ(g_DD.bInit, 0);
    }
}

TEST_F(GfxTest, DirectDrawModeDetails) {
    // 60 Hz refused: the mode is set with the default rate.
    gfx::Faults().Arm(Fault::DDRefreshRate60);
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 16, 1, 0, 1, 60, 1, SurfaceTable, BitmapTable, 72, 0));
    // A refused 60 Hz request leaves a refresh rate of 0, the default.
    EXPECT_EQ(g_DD.lpDDraw->RefreshRate(), 0);
    EXPECT_EQ(g_SurfLayout, (DDPIXELLAYOUT{11, 5, 0, 0, 31, 63, 31, 0}));
    EXPECT_EQ(g_WorkSurface.nMemory, 1);
    EXPECT_EQ(g_DD.lpDDPalette->entries[0][2], 255);  // full-screen placeholder
    // A second DirectDraw set-up ends the first one before it starts.
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 8, 0, 1, 1, 60, 0, SurfaceTable, BitmapTable, 72, 0));
    EXPECT_EQ(g_DD.lpDDPalette->entries[5][3], 0x02);  // system entry in a window
    EXPECT_EQ(g_DD.lpDDPalette->entries[10][3], 0x01);
    // Screen mode 2 creates no DirectDraw objects.
    ResetGraphics();
    // Screen mode 2 still creates the DirectDraw context but no DirectDraw object.
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 16, 0, 2, 1, 60, 0, SurfaceTable, BitmapTable, 72, 0));
    EXPECT_EQ(g_DD.lpDDraw, nullptr);
    EXPECT_NE(lpDDCon, nullptr);
}

TEST_F(GfxTest, LeakedDirectDrawObjectIsReported) {
    CreateReport("Report_Game.txt");
    platform::CapturedMessageBoxes boxes;
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 32, 0, 0, 1, 60, 0, SurfaceTable, BitmapTable, 72, 0));
    // Created after set-up and not released before DDEnd, so teardown finds one live surface it
    // does not own.
    DDSURFACEDATA own;  // a surface some other part forgot to release
    ASSERT_TRUE(DDCreateSurface(&own, 8, 8, 0, 1, 0, 0, 0));
    DDEnd();
    // Exactly one box is raised, and the same text is written to the report.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, SJ("解放漏れがあります"));
    EXPECT_EQ(boxes.Boxes()[0].caption, "DirectDraw");
    EXPECT_NE(ReadText("Report_Game.txt").find(SJ("解放漏れがあります")), std::string::npos);
    // Released only after DDEnd so this surface does not outlive the test.
    DDReleaseSurfaceData(&own);
}

// DirectDraw keeps its 24-bit branches: images copy, the palette is not read
// from the swatch at that depth, so palette numbers stay black.
TEST_F(GfxTest, DirectDrawTwentyFourBits) {
    gfx::DDMachineState().desktopBpp = 24;
    ASSERT_TRUE(InitAll(0, 24, 1));
    // At 24 bits the transparent colour is palette colour 0.
    EXPECT_EQ(g_DD.dwColorKey, PalColor(0));
    DDFillSurface(&g_BackBuffer, 5);
    DDBlt(&g_BackBuffer, 10, 20, 72, 8, &SurfaceTable[4], 0, 0, 1);
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    ASSERT_TRUE(DDSurfaceToXrgb8888(&g_BackBuffer, frame, w, h));
    // The fill with palette 5 gives 0, while the copied image pixel still equals PalColor(2).
    EXPECT_EQ(frame[20 * 640 + 10], 0u);
    EXPECT_EQ(frame[20 * 640 + 11], PalColor(2));
}
