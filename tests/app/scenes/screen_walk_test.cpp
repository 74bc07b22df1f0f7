// The screen walk: the demo driven by scripted keys through its screens on
// each of the five device families (Direct3D 16 and 32 bits, DirectDraw 8,
// 16 and 32 bits). The walk is cut into parts, each a test case of its own
// on a fresh start of the demo (so that a parallel run spreads them):
//   story    the title, both slot lists, the world map with its entry
//            question and ranking panel, the first stage (its start, the
//            in-game menu, the clear with its result box), the map menu and
//            its title question;
//   menus    the stage select with its ranking panel, the stage list, the
//            replay list with its first replay played back and its menu, the
//            options;
//   miss     the end confirmation over a play, and a miss;
//   a part per other stage, played from the stage list by the scripted
//            keys of the demo's replays: its start, the in-game menu, its
//            first message window where it has one, its clear with the
//            result box, and a miss in the stage started again; the Theatre
//            also its bouquet's choice window and the act a while later;
//   theatre_replay  the committed Theatre replay played back from the
//            replay list to its end: its choice window;
//   en       the English demo: its title, the stage list and a stage's start.
// The frames that no screen is made of are stepped without being drawn or
// shown where nothing drawn on them stays on the screen (see Sight). Every
// play the walk starts has the same seed on every family, so that a
// family's screens differ from another's only in how they are drawn.
// Every screen is compared with its golden picture under golden/walk/ and
// checked by rule: no colour-key pixel, the transparent colour's palette
// entry is the colour key (else text boxes show it opaque), the text colour
// present where the screen has text (on a play screen in the status bar and
// in each message window, in the colour the screen's tint gives it, and no
// window a box of one colour over the stage), every text window that shows
// text inside the 640 x 480 frame on every frame of a stage's play (and a
// window that follows a chara kept on the screen, as any other play may
// bring the chara to the screen's edge), and no text window narrower or
// lower than the text drawn into it.
//
// scripts/screens remakes the goldens (UPDATE_GOLDEN=1) and writes the
// contact sheet of all of them (TOVARO_CONTACT_SHEET=<file.png>).
#include "app/scene_manager.h"
#include "tests/app/scenes/stage_menu_harness.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>

#include "app/main_window.h"
#include "base/app_state.h"
#include "base/frame_timing.h"
#include "frontend/ui/dialog.h"
#include "frontend/ui/dialog_host.h"
#include "frontend/scenes/scene_stage_list.h"
#include "frontend/scenes/scene_title.h"
#include "media/gfx/dd_palette.h"
#include "media/gfx/dd_present.h"
#include "media/gfx/dd_state.h"
#include "media/gfx/draw_pixels.h"
#include "platform/clock.h"
#include "media/text/font.h"
#include "play/chara.h"
#include "play/chara_computer.h"
#include "play/message_window.h"
#include "play/scene_play.h"
#include "saved/replay/replay.h"
#include "tests/support/demo_keys.h"
#include "tests/support/modal_idle.h"

namespace {

using namespace scenetest;

constexpr const char* kGoldenDir = "tests/app/scenes/golden/walk";

struct Family {
    const char* name;
    int direct3D, bpp, windowMode;
};
const Family kFamilies[] = {
    {"d3d16", 1, 16, 1}, {"d3d32", 1, 32, 1}, {"dd8", 0, 8, 0}, {"dd16", 0, 16, 1}, {"dd32", 0, 32, 1},
};

// The demo's colours (tools/mkdemo/canvas.cpp): the colour key (entry 0)
// and the text colour (entry 241, of the sky-to-white ramp that follows the
// 18 named colours).
constexpr uint32_t kColourKey = 0xFF00FF;
uint32_t DemoRamp(int i) {
    constexpr int kNamed = 18;
    const int t = (i - kNamed) * 255 / (255 - kNamed);
    return uint32_t(60 + t * 195 / 255) << 16 | uint32_t(110 + t * 145 / 255) << 8 | uint32_t(200 + t * 55 / 255);
}
const uint32_t kTextColour = DemoRamp(241);

// Within `tolerance` in every channel (16-bit colour drops low bits).
bool Near(uint32_t a, uint32_t b, int tolerance = 8) {
    for (int shift : {0, 8, 16}) {
        const int d = int(a >> shift & 0xFF) - int(b >> shift & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

// The colour the family shows for palette entry `i`.
uint32_t ShownPaletteColour(int i) {
    const uint8_t* e = g_Palette[i];
    if (!lpDTCon && g_DD.nBpp == 16) {
        // A swatch read in DirectDraw 16-bit mode keeps the layout's ranges.
        const DDPIXELLAYOUT& l = g_SurfLayout;
        auto up = [](int v, int max) { return max ? v * 255 / max : 0; };
        return uint32_t(up(e[0], l.rm)) << 16 | uint32_t(up(e[1], l.gm)) << 8 | uint32_t(up(e[2], l.bm));
    }
    return uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | e[2];
}

// The reading of the walk's clock at the start of every frame: a vertical
// blank (blanks fall at whole multiples of 1000 / 60 ms).
constexpr uint32_t kWalkClock = 100000;
static_assert(kWalkClock % 50 == 0, "three blanks every 50 ms");

// A play's seed is the clock's reading when its set-up runs. Before that each
// family waits on the clock in its own way: DirectDraw for its frame tick
// (which counts from the frame it last passed), in a window also for the
// vertical blank when a frame is shown (as the play's first frame does
// before its set-up); Direct3D, unpaced here, not at all. So every frame
// starts at the same reading with the frame tick started afresh (the
// frame-skip count, which the play counts its seconds with, kept), and in a
// DirectDraw window the play's first frame starts just before the blank at
// that reading: each play starts with the same seed on every family.
void StartFrameAtWalkClock(platform::FakeClock& clock, bool waitsForBlank) {
    const bool playStarts = Kind() == SCENE_PLAY && !g_SceneManager.SceneOf(SCENE_PLAY);
    clock.Set(waitsForBlank && playStarts ? kWalkClock - 1 : kWalkClock);
    const int skipped = FrameSkipCount();
    ResetFrameTiming();
    for (int i = 0; i < skipped; ++i) FrameSkipCounter(1, std::numeric_limits<int>::max());
}

// How the frames stepped next are made. Most frames of the walk are never
// looked at: those are stepped headless (the play reads no pixel, so it goes
// on alike), and only the frames that make a screen looked at are drawn and
// shown. A picture drawn once and kept (a message window's text) needs its
// frame drawn, though no one looks at that frame.
enum class Sight {
    kHeadless,  // no pixel drawn, no frame handed over
    kDrawn,     // drawn, not handed over
    kShown,     // drawn and handed over: the next look sees it
};
void See(Sight s) {
    DDSetFramesWatched(s == Sight::kShown);
    gfx::g_bDrawPixels = s != Sight::kHeadless;
}
// Shows every frame again when a part ends.
struct ScopedSight {
    ~ScopedSight() { See(Sight::kShown); }
};

// What the walk checks on each screen besides its golden.
struct Rules {
    bool text = true;   // the screen shows text in the text colour
    bool play = false;  // a play screen: its text is in the status bar and its windows (below)
};
// The play's own screens: the status bar's few letters and the message
// windows' text, in the colours of the screen's tint.
constexpr Rules kPlay{true, true};
cScenePlay* Play() { return dynamic_cast<cScenePlay*>(g_SceneManager.SceneOf(SCENE_PLAY)); }

// A play started by the walk has the walk's clock for its seed, on every
// family (StartFrameAtWalkClock).
void ExpectWalkSeed(const std::string& where) {
    const cScenePlay* scene = Play();
    ASSERT_NE(scene, nullptr) << where;
    EXPECT_EQ(scene->m_nRandomSeed, kWalkClock) << where << ": the play's seed";
}

// A text window as a frame shows it: where, and whether the font's framed
// box is drawn behind its text.
struct ShownWindow {
    int x, y, w, h;
    bool framed;
    bool moved;  // a screen effect moves the frame's pixels: the text is not where the window is
};
// The text windows of the play scene that show their text on the last
// frame drawn (opened, with text, at least partly inside the frame).
std::vector<ShownWindow> ShownWindows() {
    std::vector<ShownWindow> out;
    const cScenePlay* scene = Play();
    if (!scene) return out;
    const bool moved = scene->m_ScreenEffect.m_nEffectId != 0;
    for (const cMessageWindow& w : scene->m_lstMessages)
        if (w.m_nKind == MESWIN_TEXT && !w.m_strText.empty() && (!w.m_bOpening || w.m_dOpening >= 20) &&
            w.m_nDrawX < 640 && w.m_nDrawY < 480 && w.m_nDrawX + w.m_nWidth > 0 && w.m_nDrawY + w.m_nHeight > 0)
            out.push_back({w.m_nDrawX, w.m_nDrawY, w.m_nWidth, w.m_nHeight, w.m_bFramed != 0, moved});
    return out;
}

// The text colour as a play screen shows it. The screen's colour is laid
// over the whole frame, the status bar too, so the bar's top line (white)
// and its fill (the demo's dark blue) show what it does to each channel.
uint32_t TextColourOnPlay(const std::vector<uint32_t>& frame) {
    constexpr int kBarFill[3] = {20, 40, 120};
    const uint32_t line = frame[320], fill = frame[size_t(10) * 640 + 2];
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const int shift = 16 - 8 * c;
        const int l = int(line >> shift & 0xFF), f = int(fill >> shift & 0xFF), t = int(kTextColour >> shift & 0xFF);
        const int v = f + (t - kBarFill[c]) * (l - f) / (255 - kBarFill[c]);
        out |= uint32_t(std::clamp(v, 0, 255)) << shift;
    }
    return out;
}

class Walk {
public:
    explicit Walk(const Family& f) : m_family(f) {}

    // The frame `frame` noted as screen `name`: its golden and its rules. A
    // play screen names the text windows it shows (ShownWindows, taken
    // when the frame was drawn).
    void Look(const std::string& name, const std::vector<uint32_t>& frame, Rules rules = {},
              const std::vector<ShownWindow>& windows = {}) {
        ASSERT_EQ(frame.size(), 640u * 480u) << name;
        m_names.push_back(name);
        const std::string file = std::string(m_family.name) + "_" + name + ".png";
        const std::string golden = texttest::CompareGoldenIn(kGoldenDir, file, 640, 480, frame);
        if (!golden.empty()) m_faults += name + ": " + golden + "\n";
        size_t keys = 0, boxes = 0, text = 0;
        const uint32_t entry0 = ShownPaletteColour(0);
        const bool entry0IsKey = Near(entry0, kColourKey);
        for (uint32_t px : frame) {
            keys += Near(px, kColourKey, 4);
            boxes += !entry0IsKey && px == entry0;
            text += Near(px, kTextColour);
        }
        const size_t limit = frame.size() / 200;  // 0.5 %
        if (keys > limit) m_faults += name + ": " + std::to_string(keys) + " pixels of the colour key\n";
        if (!entry0IsKey)
            m_faults += name + ": palette entry 0, the transparent colour, is not the colour key (" +
                        std::to_string(boxes) + " pixels of it)\n";
        if (rules.play) {
            if (rules.text) m_faults += PlayTextFaults(name, frame, windows);
        } else if (rules.text && text < 40) {
            m_faults += name + ": only " + std::to_string(text) + " pixels of the text colour\n";
        }
    }
    void Look(DemoRun& run, const std::string& name, Rules rules = {}) {
        Look(name, run.Shown(), rules, rules.play ? ShownWindows() : std::vector<ShownWindow>{});
    }

    // The text of a play screen: the status bar's letters (drawn at y 3 in
    // the message font) and each shown window's text are there in the text
    // colour as this screen's tint shows it, and a window's text is not on
    // an opaque box: the colour that fills most of a window is one that the
    // screen just around the window shows too (the screen behind goes on
    // through the window), unless the window draws the font's framed box.
    static std::string PlayTextFaults(const std::string& name, const std::vector<uint32_t>& frame,
                                      const std::vector<ShownWindow>& windows) {
        const uint32_t colour = TextColourOnPlay(frame);
        auto at = [&](int x, int y) { return frame[size_t(y) * 640 + x]; };
        auto textIn = [&](int x0, int y0, int x1, int y1) {
            int n = 0;
            for (int y = std::max(y0, 0); y < std::min(y1, 480); ++y)
                for (int x = std::max(x0, 0); x < std::min(x1, 640); ++x) n += Near(at(x, y), colour);
            return n;
        };
        // The 3D device's anti-aliased letters have few pixels of the full
        // colour: a digit about 10, a short word at the least 3 a letter.
        constexpr int kBarLeast = 10, kWindowLeast = 3;
        std::string fault;
        if (const int n = textIn(0, 3, 640, 19); n < kBarLeast)
            fault += name + ": the status bar shows only " + std::to_string(n) + " pixels of the text colour\n";
        for (const ShownWindow& w : windows) {
            if (w.moved) continue;
            const std::string where = "the window at (" + std::to_string(w.x) + ", " + std::to_string(w.y) + ")";
            if (const int n = textIn(w.x, w.y, w.x + w.w, w.y + w.h); n < kWindowLeast)
                fault += name + ": " + where + " shows only " + std::to_string(n) + " pixels of the text colour\n";
            if (w.framed) continue;
            std::map<uint32_t, int> inside, around;
            int inCount = 0, aroundCount = 0;
            for (int y = std::max(w.y - 2, 0); y < std::min(w.y + w.h + 2, 480); ++y)
                for (int x = std::max(w.x - 2, 0); x < std::min(w.x + w.w + 2, 640); ++x) {
                    const bool in = x >= w.x && x < w.x + w.w && y >= w.y && y < w.y + w.h;
                    ++(in ? inside : around)[at(x, y)];
                    ++(in ? inCount : aroundCount);
                }
            if (inside.empty()) continue;
            const auto flat = std::max_element(inside.begin(), inside.end(),
                                               [](const auto& a, const auto& b) { return a.second < b.second; });
            const int behind = around.count(flat->first) ? around[flat->first] : 0;
            if (flat->second * 10 >= inCount * 6 && (aroundCount == 0 || behind * 10 < aroundCount))
                fault += name + ": " + where + " is a box of one colour (" + std::to_string(flat->second) + " of " +
                         std::to_string(inCount) + " pixels) that the screen around it does not show\n";
        }
        return fault;
    }

    // Every text window (a message, a choice, the result box) that shows
    // text lies inside the frame (a window wholly outside it, at a chara
    // far off, is not shown), and no text window is narrower or lower than
    // the text the message font draws into it (as the play scene last drew
    // them). A window found outside is told once per part.
    void WindowsInside(const std::string& name, bool measure = true, bool live = true) {
        const cScenePlay* scene = Play();
        if (!scene) return;
        for (const cMessageWindow& w : scene->m_lstMessages) {
            const std::string fault = WindowFault(name, w, measure, live);
            const std::string which = std::to_string(w.m_nAnchor) + " " + w.m_strSource;
            if (!fault.empty() && m_windowFaults.insert(which).second) m_faults += fault;
        }
    }
    // `live`: a play of the demo's own stages (a replay plays the copy of
    // the stage it was recorded with).
    static std::string WindowFault(const std::string& name, const cMessageWindow& w, bool measure = true,
                                   bool live = true) {
        if (w.m_nKind != MESWIN_TEXT || w.m_strText.empty()) return "";
        const std::string at = "a window at (" + std::to_string(w.m_nDrawX) + ", " + std::to_string(w.m_nDrawY) +
                               ") sized " + std::to_string(w.m_nWidth) + " x " + std::to_string(w.m_nHeight) +
                               " (\"" + w.m_strText.substr(0, 40) + "\")";
        std::string fault;
        const int x0 = w.m_nDrawX, y0 = w.m_nDrawY, x1 = x0 + w.m_nWidth, y1 = y0 + w.m_nHeight;
        const bool seen = x0 < 640 && y0 < 480 && x1 > 0 && y1 > 0;
        if (seen && (x0 < 0 || y0 < 0 || x1 > 640 || y1 > 480)) fault += name + ": " + at + " leaves the frame\n";
        // The walk's keys bring a chara to one place on the screen when its
        // window opens, a player's to any: there a window at a chara near
        // the screen's edge stays inside only when it is kept on the screen.
        if (live && w.m_nAnchor >= 1 && w.m_nAnchor <= 6 && !w.m_bClampToScreen)
            fault += name + ": " + at + " follows a chara and is not kept on the screen, so a play that brings " +
                     "the chara to the screen's edge takes it out of the frame\n";
        if (!measure) return fault;
        // The text is drawn at (1, 1) of the window.
        const text::TextSize drawn = text::MeasureText(g_Fonts[1].Style(), w.m_strText);
        if (w.m_nWidth < drawn.w + 1 || w.m_nHeight < drawn.h + 1)
            fault += name + ": " + at + " cuts its text of " + std::to_string(drawn.w) + " x " +
                     std::to_string(drawn.h) + "\n";
        return fault;
    }

    const std::string& Faults() const { return m_faults; }
    const std::vector<std::string>& Names() const { return m_names; }

private:
    Family m_family;
    std::string m_faults;
    std::vector<std::string> m_names;
    std::set<std::string> m_windowFaults;  // the windows already found outside
};

// The story: the slot lists, the map with its question and ranking panel,
// the first stage to its clear with the in-game menu on the way, and the
// map menu with its question.
void WalkStory(DemoRun& run, Walk& walk) {
    ChooseTitleRow(run, TITLE_CONTINUE);
    run.Step();
    walk.Look(run, "slots_continue");
    run.Tap(kKeyCancel);
    ChooseTitleRow(run, TITLE_NEWGAME);
    run.Step();
    walk.Look(run, "slots_new");
    run.Tap(kKeyDecide);
    ASSERT_TRUE(StepUntilScene(run, SCENE_WORLDMAP, 1));
    run.Step();
    walk.Look(run, "world_map");
    run.Tap(platform::VK_RIGHT);  // onto the first stage: its question
    ASSERT_EQ(run.State(), 2);
    walk.Look(run, "world_map_question");
    run.Tap(kKeyButton4);
    walk.Look(run, "world_map_ranking");
    run.Tap(platform::VK_UP);
    run.Tap(kKeyDecide);
    See(Sight::kHeadless);
    ASSERT_TRUE(StepUntilScene(run, SCENE_PLAY, CSCENEPLAY_PLAY));
    ExpectWalkSeed("the Meadow from the map");
    run.Step(29);
    See(Sight::kShown);
    run.Step();
    walk.Look(run, "meadow_start", kPlay);
    run.Tap(platform::VK_SPACE);
    ASSERT_EQ(run.State(), CSCENEPLAY_MENU);
    walk.Look(run, "meadow_menu");
    See(Sight::kHeadless);
    run.Tap(kKeyCancel);
    ASSERT_EQ(run.State(), CSCENEPLAY_PLAY);
    for (int frame = 0; frame < 3000 && run.State() == CSCENEPLAY_PLAY; ++frame) {
        std::set<int> keys;
        testsupport::DashKeys(frame, keys);
        run.Hold(keys);
        run.Step();
        walk.WindowsInside("meadow", false);
    }
    run.Release();
    ASSERT_EQ(run.State(), CSCENEPLAY_STAGEEND);
    EXPECT_EQ(g_Replay.m_bCleared, 1) << "the Meadow's cleared play is not flagged cleared";
    for (int i = 0; i < 300 && Play()->m_nStateFrames < 200; ++i) run.Step();
    See(Sight::kShown);
    run.Step();
    walk.Look(run, "meadow_clear");
    See(Sight::kHeadless);
    run.Tap(kKeyDecide);
    ASSERT_TRUE(StepUntilScene(run, SCENE_WORLDMAP, 1));
    run.Tap(kKeyCancel);
    ASSERT_TRUE(StepUntilScene(run, SCENE_MAPMENU, 1));
    See(Sight::kShown);
    run.Step();
    walk.Look(run, "map_menu");
    for (int i = 0; i < 3; ++i) run.Tap(platform::VK_DOWN);
    run.Tap(kKeyDecide);  // to the title
    run.Step();
    walk.Look(run, "map_menu_title");
    run.Tap(platform::VK_UP);
    run.Tap(kKeyDecide);
}

// The stage select with its ranking panel, the stage list, the replay list
// (with the Meadow's replay) and the replay played back, and the options.
void WalkMenus(DemoRun& run, Walk& walk) {
    ChooseTitleRow(run, TITLE_CHALLENGE);
    ASSERT_TRUE(StepUntilScene(run, SCENE_STAGESELECT, 1));
    run.Step();
    walk.Look(run, "stage_select");
    run.Tap(kKeyButton4);
    walk.Look(run, "stage_select_panel");
    run.Tap(kKeyButton4);
    run.Tap(kKeyCancel);
    for (int action : {TITLE_FREE, TITLE_REPLAY, TITLE_OPTIONS}) {
        const int kind = action == TITLE_FREE     ? SCENE_STAGELIST
                         : action == TITLE_REPLAY ? SCENE_REPLAYLIST
                                                  : SCENE_OPTIONS;
        ChooseTitleRow(run, action);
        ASSERT_TRUE(StepUntilScene(run, kind, 1));
        run.Step(2);
        walk.Look(run, kind == SCENE_STAGELIST ? "stage_list" : kind == SCENE_REPLAYLIST ? "replay_list" : "options");
        if (kind != SCENE_REPLAYLIST) {
            run.Tap(kKeyCancel);
            continue;
        }
        // The replay of the list played back a second, its menu, and out
        // of it to the title.
        run.Tap(kKeyDecide);
        See(Sight::kHeadless);
        ASSERT_TRUE(StepUntilScene(run, SCENE_PLAY, CSCENEPLAY_PLAY));
        run.Step(59);
        See(Sight::kShown);
        run.Step();
        walk.Look(run, "replay_playback", kPlay);
        run.Tap(platform::VK_SPACE);
        ASSERT_EQ(run.State(), CSCENEPLAY_MENU);
        walk.Look(run, "replay_menu");
        run.Tap(platform::VK_UP);
        run.Tap(kKeyDecide);
    }
    ASSERT_TRUE(StepUntilScene(run, SCENE_TITLE, 1));
}

// Starts the stage whose file name begins with `stem` from the stage list.
void StartFromStageList(DemoRun& run, const std::string& stem, Sight sight = Sight::kHeadless) {
    ChooseTitleRow(run, TITLE_FREE);
    ASSERT_TRUE(StepUntilScene(run, SCENE_STAGELIST, 1));
    int row = -1;
    for (size_t i = 0; i < g_StageFiles.size(); ++i)
        if (g_StageFiles.at(static_cast<long long>(i)).m_strFileName.rfind(stem + ".", 0) == 0) row = static_cast<int>(i);
    ASSERT_GE(row, 0) << stem;
    for (int i = 0; i < 100 && g_MenuCursor.Cur().m_nY != row; ++i) run.Tap(platform::VK_DOWN);
    ASSERT_EQ(g_MenuCursor.Cur().m_nY, row);
    run.Tap(kKeyDecide);
    See(sight);
    ASSERT_TRUE(StepUntilScene(run, SCENE_PLAY, CSCENEPLAY_PLAY));
    ExpectWalkSeed(stem + " from the stage list");
}

// The keys of a stage's play: the scripted keys of the demo's replays (the
// hero dashes right, jumps at pits, shoots, swings his sword where he has
// one, and turns back to a boss he has passed); a retry prompt is answered
// "retry". Inside the nested loop of a choice window the frame shown is kept
// once the window is open, and the first row is taken. To miss, the hero only
// walks right, and a message that waits is answered at once.
class StageKeys : public cFakeInputSource {
public:
    StageKeys(bool sword, Sight sight) : m_bSword(sword), m_sight(sight) {}
    bool IsKeyHeld(int vk) override {
        const cScenePlay* scene = PlayScene();
        const bool nested = scene && scene->m_bInNestedLoop;
        const bool choosing = nested && scene->m_Wait.m_nChoiceCount > 0;
        if (m_bMiss && nested && !choosing) {
            if (vk == platform::VK_LEFT) ++m_nPolls;
            return vk == kKeyDecide && m_nPolls % 2 == 1;
        }
        if (!choosing) {
            m_nPolls = 0;
            return keys.count(vk) != 0;
        }
        if (vk == platform::VK_LEFT && ++m_nPolls == 30 && m_vecChoice.empty()) See(Sight::kShown);
        if (vk == platform::VK_LEFT && m_nPolls == 35 && m_vecChoice.empty()) {
            const uint32_t* p = platform::FrameMailbox().Take();
            if (!p) p = platform::FrameMailbox().Last();
            if (p) {
                m_vecChoice.assign(p, p + 640 * 480);
                for (auto& px : m_vecChoice) px &= 0xFFFFFF;
                m_vecChoiceWindows = ShownWindows();
                for (const cMessageWindow& w : scene->m_lstMessages)
                    m_strChoiceFaults += Walk::WindowFault("choice", w, true, m_bLive);
            }
            See(m_sight);
        }
        return vk == kKeyDecide && m_nPolls >= 40 && m_nPolls < 43;
    }
    // The keys of the play's frame `frame` (counted in the play state).
    void Script(int frame) {
        keys.clear();
        if (m_bMiss) {
            keys.insert(platform::VK_RIGHT);
            return;
        }
        const cScenePlay* scene = PlayScene();
        if (scene && scene->m_nState == CSCENEPLAY_RETRY) {
            if (frame % 2 == 0) keys.insert(kKeyDecide);
            return;
        }
        testsupport::DashKeys(frame, keys);
        const cChara* hero = Hero();
        for (const cCharaComputer& c : g_lstCharas)
            if (hero && c.m_Def.m_strName == "Boss" && !c.m_bDead && !c.m_bRemoved && hero->m_dX > c.m_dRight + 32) {
                keys.erase(platform::VK_RIGHT);
                keys.insert(platform::VK_LEFT);
            }
        if (m_bSword && frame % 61 == 0) keys.insert('C');
    }
    std::vector<uint32_t> m_vecChoice;
    std::vector<ShownWindow> m_vecChoiceWindows;
    std::string m_strChoiceFaults;
    bool m_bMiss = false;
    bool m_bLive = true;  // a play of the demo's own stage, not a replay

private:
    bool m_bSword;
    Sight m_sight;  // of the frames not looked at
    int m_nPolls = 0;
};

// A text window that has finished opening and shows text.
bool MessageShown() { return !ShownWindows().empty(); }

// Plays with the keys `script` gives each frame until the hero's miss has
// been resolved (the play leaves its play state; at most 3000 frames) and
// gives the miss: the last frame of the play before the stage starts again.
// The frames before the hero's death are made as `sight` says.
struct Miss {
    std::vector<uint32_t> frame;
    std::vector<ShownWindow> windows;
};
Miss PlayToMiss(DemoRun& run, Sight sight, const std::function<void(int)>& script) {
    Miss last;
    bool shown = false;
    See(sight);
    for (int i = 0; i < 3000 && run.State() == CSCENEPLAY_PLAY; ++i) {
        if (shown) last = {run.Shown(), ShownWindows()};
        const cChara* hero = Hero();
        if (!shown && hero && hero->m_bDead) {
            See(Sight::kShown);
            shown = true;
        }
        script(i);
        run.Step();
    }
    See(sight);
    return last;
}

// What a stage's part shows besides its start, menu, clear and miss.
struct StageWalk {
    const char* stem;
    bool sword;    // the hero swings a sword (C)
    bool message;  // a message window shows after the start
};

// A stage from the stage list to its clear, and played again to a miss: its
// start, the in-game menu over it, its first message window after the start
// (shown for ten frames) where it has one, the clear with its result box,
// and a miss in the stage started again from the menu over the clear. The
// Theatre shows its menu under the red tint of the act, after its bouquet's
// choice window, and the act 600 frames after the choice.
void WalkStage(DemoRun& run, Walk& walk, const StageWalk& stage) {
    std::string name = stage.stem;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool theatre = name == "theatre";
    // Where a stage opens windows (its start may open one), or lights and
    // shows pictures, every frame is drawn: what is drawn once where it
    // opens shows later.
    const Sight before = stage.message || theatre ? Sight::kDrawn : Sight::kHeadless;
    StartFromStageList(run, stage.stem, before);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    StageKeys keys(stage.sword, before);
    platform::cScopedInputSource source(keys);
    g_bActive = 1;  // the nested loop of a window runs only while the program is active
    int frame = 0;
    auto play = [&](int frames) {
        for (int i = 0; i < frames && run.State() != CSCENEPLAY_STAGEEND && run.State() != CSCENEPLAY_GAMEOVER; ++i) {
            keys.Script(frame);
            run.Step();
            walk.WindowsInside(name, false);
            if (run.State() == CSCENEPLAY_PLAY) ++frame;
        }
    };
    auto tap = [&](int key) {
        keys.keys = {key};
        run.Step();
        keys.keys.clear();
        run.Step();
    };
    play(29);
    See(Sight::kShown);
    play(1);
    walk.Look(run, name + "_start", kPlay);
    walk.WindowsInside(name + "_start");
    if (!theatre) {
        tap(platform::VK_SPACE);
        ASSERT_EQ(run.State(), CSCENEPLAY_MENU) << stage.stem;
        walk.Look(run, name + "_menu");
        See(before);
        tap(kKeyCancel);
        ASSERT_EQ(run.State(), CSCENEPLAY_PLAY) << stage.stem;
    } else {
        See(before);
        for (int i = 0; i < 400 && keys.m_vecChoice.empty(); ++i) play(1);
        ASSERT_FALSE(keys.m_vecChoice.empty()) << "the bouquet's question never came";
        walk.Look("theatre_choice", keys.m_vecChoice, kPlay, keys.m_vecChoiceWindows);
        EXPECT_EQ(keys.m_strChoiceFaults, "");
        See(Sight::kShown);
        tap(platform::VK_SPACE);
        ASSERT_EQ(run.State(), CSCENEPLAY_MENU);
        walk.Look(run, "theatre_menu", kPlay);
        See(before);
        tap(kKeyCancel);
        ASSERT_EQ(run.State(), CSCENEPLAY_PLAY);
        play(599);
        See(Sight::kShown);
        play(1);
        walk.Look(run, "theatre_act", kPlay);
        walk.WindowsInside("theatre_act");
        See(before);
    }
    bool message = !stage.message;
    for (int shown = 0; frame < 8000 && run.State() != CSCENEPLAY_STAGEEND && run.State() != CSCENEPLAY_GAMEOVER;) {
        play(1);
        if (message) continue;
        shown = MessageShown() ? shown + 1 : 0;
        if (shown == 9) See(Sight::kShown);
        if (shown == 10) {
            walk.Look(run, name + "_message", kPlay);
            walk.WindowsInside(name + "_message");
            message = true;
            See(before);
        }
    }
    EXPECT_TRUE(message) << stage.stem << ": no message window came";
    const cChara* hero = Hero();
    ASSERT_EQ(run.State(), CSCENEPLAY_STAGEEND) << stage.stem << " is not cleared; the hero is at x "
                                                << (hero ? hero->m_dX : -1) << ", HP " << (hero ? hero->m_nHP : -1);
    EXPECT_EQ(g_Replay.m_bCleared, 1) << stage.stem << ": the cleared play's replay is not flagged cleared";
    keys.keys.clear();
    for (int i = 0; i < 300 && Play()->m_nStateFrames < 200; ++i) run.Step();
    See(Sight::kShown);
    run.Step();
    walk.Look(run, name + "_clear");
    walk.WindowsInside(name + "_clear");

    // The stage started again from the in-game menu over the clear: the hero
    // walks right a second and then loses his last HP.
    See(before);
    tap(platform::VK_SPACE);
    ASSERT_EQ(run.State(), CSCENEPLAY_MENU) << stage.stem;
    tap(platform::VK_DOWN);
    tap(kKeyDecide);  // restart the stage
    ASSERT_TRUE(StepUntilScene(run, SCENE_PLAY, CSCENEPLAY_PLAY)) << stage.stem << ": no play after the restart";
    ASSERT_NE(g_Stage.m_strPath.find(stage.stem), std::string::npos) << g_Stage.m_strPath;
    ExpectWalkSeed(std::string(stage.stem) + " restarted");
    keys.m_bMiss = true;
    const Miss miss = PlayToMiss(run, before, [&](int i) {
        walk.WindowsInside(name + "_miss", false);
        keys.Script(i);
        if (cChara* h = Hero(); h && i == 60) h->m_nHP = 0;
    });
    hero = Hero();
    ASSERT_NE(run.State(), CSCENEPLAY_PLAY) << stage.stem << ": the hero never missed; he is at x "
                                            << (hero ? hero->m_dX : -1) << ", HP " << (hero ? hero->m_nHP : -1);
    ASSERT_FALSE(miss.frame.empty()) << stage.stem << ": the miss left no frame of the dying hero";
    walk.Look(name + "_miss", miss.frame, kPlay, miss.windows);
}

// SDL's key events, as the window's pump takes them.
void PushKey(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = g_MainWindow.m_hWnd ? g_MainWindow.m_hWnd->Id() : 0;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

// The Meadow from the stage list: the window's close box during the play
// asks for the end in a box over the frame (answered No: the play goes on;
// in full screen the close does not ask), then the hero walks right without
// a shot into the walkers until his HP runs out: the miss.
void WalkMiss(DemoRun& run, Walk& walk, const Family& family) {
    StartFromStageList(run, "Meadow");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    run.Step(29);
    See(Sight::kShown);
    run.Step();
    const bool asks = CloseNeedsConfirmation(g_bClosing, g_bFreeStage, g_bEditorTest, DDBackEnd().windowed,
                                             g_SceneState.m_nSceneKind.load(), g_bQuit);
    EXPECT_EQ(asks, family.windowMode != 0);
    if (asks) {
        ScopedGameWindow window;
        ASSERT_TRUE(window.Exists());
        int idles = 0;
        testsupport::OnModalIdle([&] {
            if (idles++ == 0) {
                // The box is drawn in the system's colours, not the game's.
                walk.Look("quit_dialog", ui::ComposedFrame(), Rules{false});
                PushKey(SDLK_TAB);
                PushKey(SDLK_RETURN);  // No
            }
        });
        g_MainWindow.OnClose();
        testsupport::OnModalIdle({});
        EXPECT_GT(idles, 0) << "the end confirmation never showed";
        EXPECT_EQ(ui::OpenDialogCount(), 0);
        EXPECT_EQ(g_bClosing.load(), 0);
    }
    ASSERT_EQ(run.State(), CSCENEPLAY_PLAY);
    run.Step();
    run.Hold({platform::VK_RIGHT});
    const Miss last = PlayToMiss(run, Sight::kHeadless, [](int) {});
    run.Release();
    ASSERT_NE(run.State(), CSCENEPLAY_PLAY) << "the hero never missed";
    walk.Look("meadow_miss", last.frame, kPlay, last.windows);
}

// The committed Theatre replay from the replay list, played back to its
// end: its bouquet's choice window (the nested loop of the window waits for
// a key in playback too, and is answered as in the Theatre's part), and
// every frame of the play kept to the window rule.
void WalkTheatreReplay(DemoRun& run, Walk& walk) {
    ChooseTitleRow(run, TITLE_REPLAY);
    ASSERT_TRUE(StepUntilScene(run, SCENE_REPLAYLIST, 1));
    run.Step(2);
    ASSERT_EQ(g_MenuCursor.Cur().m_nY, 0);
    run.Tap(kKeyDecide);
    // The Theatre lights and shows pictures once where they open: every
    // frame is drawn up to the choice.
    See(Sight::kDrawn);
    ASSERT_TRUE(StepUntilScene(run, SCENE_PLAY, CSCENEPLAY_PLAY));
    ASSERT_NE(g_Stage.m_strPath.find("Theatre"), std::string::npos) << g_Stage.m_strPath;
    StageKeys keys(false, Sight::kDrawn);
    keys.m_bLive = false;
    platform::cScopedInputSource source(keys);
    g_bActive = 1;  // the nested loop of a window runs only while the program is active
    int frames = 0;
    for (; frames < 2000 && keys.m_vecChoice.empty() && Kind() == SCENE_PLAY; ++frames) {
        run.Step();
        walk.WindowsInside("theatre_replay", false, false);
    }
    ASSERT_FALSE(keys.m_vecChoice.empty()) << "the bouquet's question never came in the playback";
    walk.Look("theatre_replay_choice", keys.m_vecChoice, kPlay, keys.m_vecChoiceWindows);
    EXPECT_EQ(keys.m_strChoiceFaults, "");
    // The rest of the playback is looked at by the window rule only.
    See(Sight::kHeadless);
    for (; frames < 12000 && Kind() == SCENE_PLAY && run.State() == CSCENEPLAY_PLAY; ++frames) {
        run.Step();
        walk.WindowsInside("theatre_replay", false, false);
    }
    EXPECT_NE(run.State(), CSCENEPLAY_PLAY) << "the playback did not end";
}

// The English demo: its title, the stage list and the Meadow's start.
void WalkEnglish(DemoRun& run, Walk& walk) {
    ASSERT_TRUE(StepUntilScene(run, SCENE_TITLE, 1));
    run.Step();
    walk.Look(run, "en_title");
    ChooseTitleRow(run, TITLE_FREE);
    ASSERT_TRUE(StepUntilScene(run, SCENE_STAGELIST, 1));
    run.Step(2);
    walk.Look(run, "en_stage_list");
    run.Tap(kKeyCancel);
    StartFromStageList(run, "Meadow");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    run.Step(29);
    See(Sight::kShown);
    run.Step();
    walk.Look(run, "en_meadow_start", kPlay);
    walk.WindowsInside("en_meadow_start");
}

struct Part {
    const char* name;
    std::function<void(DemoRun&, Walk&, const Family&)> walk;
    std::vector<std::string> screens;  // in the walk's order
    const char* replay = "Meadow";     // the committed replay the replay list holds
    bool english = false;              // the English demo
};

std::vector<std::string> StageScreens(const StageWalk& s) {
    std::string name = s.stem;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::vector<std::string> out{name + "_start"};
    if (name == "theatre") out.insert(out.end(), {"theatre_choice", "theatre_menu", "theatre_act"});
    else out.push_back(name + "_menu");
    if (s.message) out.push_back(name + "_message");
    out.insert(out.end(), {name + "_clear", name + "_miss"});
    return out;
}

Part StagePart(const char* part, StageWalk s) {
    return {part, [s](DemoRun& run, Walk& walk, const Family&) { WalkStage(run, walk, s); }, StageScreens(s)};
}

const std::vector<Part>& Parts() {
    static const std::vector<Part> parts = {
        {"story",
         [](DemoRun& run, Walk& walk, const Family&) {
             ASSERT_TRUE(StepUntilScene(run, SCENE_TITLE, 1));
             run.Step();
             walk.Look(run, "title");
             WalkStory(run, walk);
         },
         {"title", "slots_continue", "slots_new", "world_map", "world_map_question", "world_map_ranking",
          "meadow_start", "meadow_menu", "meadow_clear", "map_menu", "map_menu_title"}},
        {"menus", [](DemoRun& run, Walk& walk, const Family&) { WalkMenus(run, walk); },
         {"stage_select", "stage_select_panel", "stage_list", "replay_list", "replay_playback", "replay_menu",
          "options"}},
        {"miss", WalkMiss, {"quit_dialog", "meadow_miss"}},
        StagePart("caves", {"Caves", false, false}),
        StagePart("castle", {"Castle", false, false}),
        StagePart("harbour", {"Harbour", true, true}),
        StagePart("theatre", {"Theatre", true, false}),
        StagePart("fortress", {"Fortress", true, true}),
        {"theatre_replay", [](DemoRun& run, Walk& walk, const Family&) { WalkTheatreReplay(run, walk); },
         {"theatre_replay_choice"}, "Theatre"},
        {"en", [](DemoRun& run, Walk& walk, const Family&) { WalkEnglish(run, walk); },
         {"en_title", "en_stage_list", "en_meadow_start"}, "Meadow", true},
    };
    return parts;
}

struct WalkCase {
    Family family;
    size_t part;
};
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.family.name << "_" << Parts().at(c.part).name; }

std::vector<WalkCase> WalkCases() {
    std::vector<WalkCase> out;
    for (size_t p = 0; p < Parts().size(); ++p)
        for (const Family& f : kFamilies) out.push_back({f, p});
    return out;
}

class ScreenWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(ScreenWalk, EveryScreenMatchesItsGoldenAndTheRules) {
    const Family& f = GetParam().family;
    const Part& part = Parts().at(GetParam().part);
    // A clock of its own, which every frame starts at the same reading: each
    // stage starts with the same seed on every run and every family (see
    // StartFrameAtWalkClock), and the frame waits pass at once.
    platform::FakeClock clock(kWalkClock);
    StartOptions o;
    o.beforeFrame = [&clock, blank = !f.direct3D && f.windowMode] { StartFrameAtWalkClock(clock, blank); };
    o.direct3D = f.direct3D;
    o.bpp = f.bpp;
    o.windowMode = f.windowMode;
    o.english = part.english;
    // The replay list holds one committed replay (the Meadow's clear).
    o.prepare = [replay = std::string(part.replay) + ".rpl4_1000"](const testsupport::TempWorkDir& dir) {
        std::ifstream in(std::string(TOVARO_SOURCE_DIR) + "/tests/play/replays/" + replay, std::ios::binary);
        dir.MakeDirs("user_data/rpl4");
        dir.WriteFile("user_data/rpl4/" + replay,
                      std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    };
    DemoRun run(o);
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(g_DD.nBpp, f.bpp);
    ASSERT_EQ(lpDTCon != nullptr, f.direct3D != 0);
    ResetSceneFactories();  // the program's own scenes
    ScopedMainWindow window;
    ScopedSight sight;
    Walk walk(f);
    ASSERT_TRUE(StepUntilScene(run, SCENE_TITLE, 1));
    part.walk(run, walk, f);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(walk.Faults(), "");
    std::vector<std::string> screens = part.screens;
    if (f.windowMode == 0) std::erase(screens, "quit_dialog");  // full screen: the close does not ask
    EXPECT_EQ(walk.Names(), screens);
    EXPECT_EQ(g_bQuit.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Demo, ScreenWalk, ::testing::ValuesIn(WalkCases()),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                             return std::string(info.param.family.name) + "_" + Parts().at(info.param.part).name;
                         });

// The play screens' text rule on made-up frames: a status bar (white top
// line, dark blue fill, a few letters) over a sky, and a window of text.
// Text on the see-through window passes, on the stage's tint too; text
// drawn black, or on an opaque box of its own colour, does not.
TEST(ScreenWalkRules, PlayTextIsFoundAndAnOpaqueBoxIsNot) {
    constexpr uint32_t kSky = 0x9FB7E4, kFill = 0x142878, kBox = 0xA4BBE5;
    // (x0, y0, w, h) filled with `c`.
    auto fill = [](std::vector<uint32_t>& f, int x0, int y0, int w, int h, uint32_t c) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) f[size_t(y) * 640 + x] = c;
    };
    // `t` as a screen colour of strength a/256 towards `tint` shows it.
    auto tinted = [](uint32_t c, uint32_t tint, int a) {
        uint32_t out = 0;
        for (int shift : {0, 8, 16})
            out |= uint32_t((int(c >> shift & 0xFF) * (256 - a) + int(tint >> shift & 0xFF) * a) / 256) << shift;
        return out;
    };
    const ShownWindow window{200, 200, 120, 18, false, false};
    auto frame = [&](uint32_t text, uint32_t behind, int tint) {
        std::vector<uint32_t> f(640 * 480, kSky);
        fill(f, 0, 0, 640, 20, kFill);
        fill(f, 0, 0, 640, 1, 0xFFFFFF);
        fill(f, 60, 6, 2, 10, kTextColour), fill(f, 66, 6, 2, 10, kTextColour);  // "11"
        fill(f, window.x, window.y, window.w, window.h, behind);
        for (int x = window.x + 2; x < window.x + 100; x += 6) fill(f, x, window.y + 3, 2, 12, text);
        if (tint)
            for (uint32_t& px : f) px = tinted(px, 0xFF3737, tint);
        return f;
    };
    const struct {
        const char* what;
        uint32_t text, behind;
        int tint;
        const char* fault;  // a part of the fault found, or "" for none
    } cases[] = {
        {"see-through", kTextColour, kSky, 0, ""},
        {"see-through, tinted red", kTextColour, kSky, 77, ""},
        {"black letters", 0x000000, kSky, 0, "shows only 0 pixels of the text colour"},
        {"an opaque box", kTextColour, kBox, 0, "is a box of one colour"},
    };
    for (const auto& c : cases) {
        const std::string faults = Walk::PlayTextFaults("screen", frame(c.text, c.behind, c.tint), {window});
        if (!*c.fault) EXPECT_EQ(faults, "") << c.what;
        else EXPECT_NE(faults.find(c.fault), std::string::npos) << c.what << ": " << faults;
    }
    // A status bar without its letters.
    std::vector<uint32_t> bare = frame(kTextColour, kSky, 0);
    fill(bare, 60, 6, 8, 10, kFill);
    EXPECT_NE(Walk::PlayTextFaults("screen", bare, {}).find("the status bar shows only 0"), std::string::npos);
}

// The contact sheet: every golden of the walk at a quarter of its size, one
// row per screen and one column per family (in the order of kFamilies),
// written to TOVARO_CONTACT_SHEET; skipped when that is not set.
TEST(ScreenWalkSheet, ContactSheetOfEveryGolden) {
    const char* out = std::getenv("TOVARO_CONTACT_SHEET");
    if (!out || !*out) GTEST_SKIP() << "TOVARO_CONTACT_SHEET is not set";
    const std::filesystem::path dir = std::filesystem::path(TOVARO_SOURCE_DIR) / kGoldenDir;
    std::map<std::string, std::map<std::string, std::filesystem::path>> screens;  // screen -> family -> file
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string stem = e.path().stem().string();
        const size_t cut = stem.find('_');
        if (cut == std::string::npos || e.path().extension() != ".png") continue;
        screens[stem.substr(cut + 1)][stem.substr(0, cut)] = e.path();
    }
    ASSERT_FALSE(screens.empty());
    constexpr int kCellW = 160, kCellH = 120, kGap = 4;
    const int columns = static_cast<int>(std::size(kFamilies));
    const int w = columns * (kCellW + kGap) + kGap, h = static_cast<int>(screens.size()) * (kCellH + kGap) + kGap;
    std::vector<uint32_t> sheet(static_cast<size_t>(w) * h, 0x404040);
    std::string index = "rows (top to bottom):";
    int row = 0;
    for (const auto& [screen, files] : screens) {
        index += " " + screen;
        for (int c = 0; c < columns; ++c) {
            auto it = files.find(kFamilies[c].name);
            if (it == files.end()) continue;
            int pw = 0, ph = 0;
            std::vector<uint32_t> px;
            ASSERT_TRUE(texttest::ReadPngRgb(it->second.string(), &pw, &ph, &px)) << it->second;
            const int x0 = kGap + c * (kCellW + kGap), y0 = kGap + row * (kCellH + kGap);
            for (int y = 0; y < kCellH && y * 4 < ph; ++y)
                for (int x = 0; x < kCellW && x * 4 < pw; ++x) {
                    // The mean of each 4 x 4 block.
                    uint32_t r = 0, g = 0, b = 0;
                    for (int dy = 0; dy < 4; ++dy)
                        for (int dx = 0; dx < 4; ++dx) {
                            const uint32_t p = px[size_t(y * 4 + dy) * pw + x * 4 + dx];
                            r += p >> 16 & 0xFF, g += p >> 8 & 0xFF, b += p & 0xFF;
                        }
                    sheet[size_t(y0 + y) * w + x0 + x] = (r / 16) << 16 | (g / 16) << 8 | b / 16;
                }
        }
        ++row;
    }
    ASSERT_TRUE(texttest::WritePngRgb(out, w, h, sheet)) << out;
    std::printf("contact sheet %s: columns", out);
    for (const Family& f : kFamilies) std::printf(" %s", f.name);
    std::printf("; %s\n", index.c_str());
}

}  // namespace
