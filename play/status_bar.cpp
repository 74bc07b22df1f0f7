/*
 * Lays out and draws the play screen's status bar from the system data's list of status items, of
 * which only the first five are read, each with a text label or a 16-pixel icon. StatusItemLayout
 * spaces the shown items evenly across the bar using StatusItemWidth. After blitting the bar's
 * background, DrawStatus draws items 0 and 1 as the progress's score and stage score, items 2 and
 * 3 as gauges of the hero's m_nHP and m_nSP, and item 4 as the lives count.
 */
#include "play/status_bar.h"
#include "play/numeric.h"

#include "saved/game_progress.h"
#include "media/gfx/dd_blit.h"
#include "media/text/font.h"
#include "play/chara.h"
#include "play/draw_stage.h"
#include "play/scene_play.h"
#include "play/stage_resources.h"
#include "records/system_data.h"

namespace {

// A lives count of this value is drawn as "-" instead of a number.
constexpr int kLivesUnlimited = 999999;

// Slots past the end of the system list count as hidden, so a shorter list still works with the
// five fixed slots.
bool Shown(int item) {
    const auto& items = g_SystemData.m_vecStatusItems;
    return item < static_cast<int>(items.size()) && items[size_t(item)].m_bShow;
}

// The label's width: one icon, or the text's characters.
int LabelWidth(const cSysStatusItem& it) { return it.m_bIcon ? 16 : 16 * SjisCharCount(it.m_strLabel); }

}  // namespace

// Digit counts come from System.dat: widths and places wrap as int32.
int StatusItemWidth(int item) {
    const cSysStatusItem& it = g_SystemData.m_vecStatusItems.at(item);
    // Items 2 and 3 take a 50-pixel gauge after the label; the others take 16 pixels per digit.
    return Wrap32(static_cast<long long>(LabelWidth(it)) + (item == 2 || item == 3 ? 50 : 16LL * it.m_nDigits));
}

int StatusItemLayout(int xs[5]) {
    int n = 0, sum = 0;
    for (int i = 0; i < 5; ++i)
        if (Shown(i)) {
            ++n;
            sum = WrapAdd(sum, StatusItemWidth(i));
        }
    // The gaps before, between and after the shown items are equal: widths 100 and 150 give (638 -
    // 250) / 3 = 129, so the items sit at 129 and 358. A hidden item gets the next place but adds
    // no width.
    const int gap = Wrap32(638LL - sum) / (n + 1);
    int x = gap;
    for (int i = 0; i < 5; ++i) {
        xs[i] = x;
        if (Shown(i)) x = Wrap32(static_cast<long long>(x) + StatusItemWidth(i) + gap);
    }
    return gap;
}

void DrawStatus(cScenePlay& scene) {
    if (!scene.m_bShowStatus) return;
    bool any = false;
    // When no item is shown, nothing is drawn, not even the background.
    for (int i = 0; i < 5; ++i) any = any || Shown(i);
    if (!any) return;
    DrawTrace("DrawStatus");
    int xs[5];
    StatusItemLayout(xs);
    DDSURFACEDATA* bb = &g_BackBuffer;
    DDSURFACEDATA* acc = &SurfaceTable[kAccessorySlot];
    Font& font = g_Fonts[1];
    // The background goes first so that the items draw over it.
    DDBlt(bb, 0, 0, 640, 20, &SurfaceTable[kStatusBarSlot], 0, 0, 1);
    const cChara* hero = Hero();
    for (int i = 0; i < 5; ++i) {
        if (!Shown(i)) continue;
        const cSysStatusItem& it = g_SystemData.m_vecStatusItems[size_t(i)];
        const int x = xs[i];  // places after the layout wrap as int32: so do the offsets on them
        const char* label = it.m_strLabel.c_str();
        if (i == 2 || i == 3) {
            // Icons sit in row 32 of the accessory sheet, in a 16-pixel column for each item
            // index.
            if (it.m_bIcon) DDBlt(bb, x, 3, 16, 16, acc, 16 * i, 32, 1);
            else font.DrawStringF(bb, x, 3, "%s", label);
            const int gx = WrapAdd(x, LabelWidth(it));
            const int value = hero ? (i == 2 ? hero->m_nHP : hero->m_nSP) : 0;
            const int maximum = hero ? (i == 2 ? hero->m_Def.m_nMaxHP : hero->m_Def.m_nMaxSP) : 0;
            // The gauge's source column on the accessory sheet.
            const int u = i == 2 ? 0 : 64;
            DDBlt(bb, gx, 3, 50, 16, acc, u, 128, 1);
            // The filled width out of 50: a value of 30 out of 120 gives 12. The product is taken
            // as long long, and a zero maximum gives no fill.
            const int fill = maximum == 0 ? 0 : static_cast<int>(static_cast<long long>(value) * 50 / maximum);
            // The fill uses row 160 while the system data's threshold test holds, and row 144
            // otherwise.
            const int row = g_SystemData.IsAtThreshold(i, value, maximum) ? 160 : 144;
            DDBlt(bb, gx, 3, fill, 16, acc, u, row, 1);
            if (it.m_bShowValue) g_Fonts[0].DrawStringF(bb, gx, 6, "%d", value);
            continue;
        }
        if (i == 4) {
            const int lives = g_Progress.m_nLives;
            if (it.m_bIcon) {
                DDBlt(bb, x, 3, 16, 16, acc, 16 * i, 32, 1);
                if (lives == kLivesUnlimited) font.DrawString(bb, WrapAdd(x, 16), 3, "-");
                else font.DrawStringF(bb, WrapAdd(x, 16), 3, "%d", lives);
            } else if (lives == kLivesUnlimited) {
                font.DrawStringF(bb, x, 3, "%s-", label);
            } else {
                font.DrawStringF(bb, x, 3, "%s%d", label, lives);
            }
            continue;
        }
        const int value = i == 0 ? g_Progress.m_nScore : g_Progress.m_nStageScore;
        if (it.m_bIcon) {
            DDBlt(bb, x, 3, 16, 16, acc, 16 * i, 32, 1);
            font.DrawStringF(bb, WrapAdd(x, 16), 3, "%d", value);
        } else {
            font.DrawStringF(bb, x, 3, "%s%d", label, value);
        }
    }
}
