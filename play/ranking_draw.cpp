/*
 * Draws the ranking screens: one stored table for a category, and the stage-result box listing
 * each shown category's value from the game progress. The helpers pick font 1, the category label
 * (texts from index 5), the progress value of a category and the 16x16 sign from surface slot 50
 * that marks a position. cRanking::Draw forwards to DrawRankingTable with the table of category c.
 * Categories 0, 1, 3 and 4 draw as right-aligned integers. Category 2 draws through
 * FormatRankingValue in a fixed 8-column slot.
 */
#include "play/ranking_draw.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/app_state.h"
#include "base/scene_state.h"
#include "saved/game_progress.h"
#include "saved/number_format.h"
#include "saved/ranking.h"
#include "play/sound_requests.h"
#include "records/system_ini.h"
#include "media/gfx/dd_blit.h"
#include "media/text/font.h"
#include "platform/cp932.h"
#include "records/stage.h"
#include "records/system_data.h"

namespace {

constexpr int kSignSlot = 50;  // bmp\Accessory.bmp

Font& RankFont() { return g_Fonts[1]; }

// Category c's label is text 5 + c, widened before the add. at() throws for a category past the
// text list.
const std::string& CategoryLabel(int c) { return g_SystemData.m_vecTexts.at(5 + static_cast<long long>(c)); }

void DrawSign(DDSURFACEDATA* dst, int x, int y) { DDBlt(dst, x, y, 16, 16, &SurfaceTable[kSignSlot], 16, 48, 1); }

// Draws with font 1's icon letters off while the game shows them, so that
// the letters of a name or an English title stay letters.
template <class F>
void WithPlainLetters(F draw) {
    // Read once, so the icon flag is set back only when it was cleared here; with icons off
    // nothing is touched.
    const bool icons = g_SystemData.m_bFontFlag != 0;
    if (icons) RankFont().m_bIcon = 0;
    draw();
    if (icons) RankFont().m_bIcon = 1;
}

// The value of a ranking category in the game progress.
int CategoryValue(int c) {
    switch (c) {
        case 0: return g_Progress.m_nScore;
        case 1: return g_Progress.m_nTotal1;
        case 2: return g_Progress.m_nTotal2;
        case 3: return g_Progress.m_nTotal3;
        case 4: return g_Progress.m_nTotal4;
        default: return 0;
    }
}

// Categories drawn as plain integers. Category 2 goes through FormatRankingValue.
bool IsScoreCategory(int c) { return c == 0 || c == 1 || c == 3 || c == 4; }

}  // namespace

// The title row is at y and entry i at y + 16 * (i + 1). h is the entry row to mark with the sign,
// or -1 for none.
void DrawRankingTable(const cRankingTable& table, DDSURFACEDATA* dst, int x, int y, int c, int h) {
    Font& font = RankFont();
    // The box starts one pixel right of and below the title position and has a fixed size of 270 x
    // 351.
    font.DrawTextBox(dst, x + 1, y + 1, 270, 351);
    const std::string& label = CategoryLabel(c);
    if (g_SystemIni.English)
        WithPlainLetters([&] { font.DrawStringF(dst, x, y, "Ranking  %s", label.c_str()); });
    else
        font.DrawStringF(dst, x, y, SJ("ランキング    %s").c_str(), label.c_str());

    // The digit count of entry 0 sets the score column for every row, so the right edges line up.
    // With width 5, a 3-digit score starts at x + 16 * (9 + 5 - 3) = x + 176.
    int width = 0;  // digit columns of the scores
    // A table stored with no entries draws empty (entry 0 does not exist).
    if (IsScoreCategory(c) && !table.m_vecEntry.empty()) width = CountDigits(table.m_vecEntry.at(0).m_nScore);
    // Category 2's width is fixed, but its values are drawn at x + 144, so the width does not move
    // them.
    if (c == 2) width = 8;
    const int entries = static_cast<int>(table.m_vecEntry.size());
    for (int i = 0; i < entries; ++i) {
        const cRankingEntry& e = table.m_vecEntry.at(i);
        // An unused entry leaves its row blank but still takes it, because yi follows i, not a
        // count of drawn rows.
        if (!e.m_bUsed) continue;
        const int yi = y + 16 * (i + 1);
        font.DrawStringF(dst, x + 16, yi, "%d", i + 1);
        WithPlainLetters([&] { font.DrawString(dst, x + 64, yi, e.m_strName); });
        if (c == 2)
            font.DrawString(dst, x + 144, yi, FormatRankingValue(e.m_nScore));
        else if (IsScoreCategory(c))
            font.DrawStringF(dst, x + 16 * (9 + width - CountDigits(e.m_nScore)), yi, "%d", e.m_nScore);
    }
    // The footer shows under the same condition on which ShowRankingLoop lets the player change
    // category. It is centred on x + 136 at 8 pixels per counted character, in the row after the
    // last entry.
    if (g_SystemData.CountEnabled(g_SceneState.g_nGameKind) >= 2) {
        const std::string& footer = g_SystemData.m_vecTexts.at(28);
        font.DrawString(dst, x + 136 - 8 * SjisCharCount(footer), y + 16 * (entries + 1), footer);
    }
    // The sign goes in entry h's row, using the same y + 16 * (h + 1) as the entries.
    if (h != -1) DrawSign(dst, x, y + 16 * (h + 1));
}

void cRanking::Draw(DDSURFACEDATA* dst, int x, int y, int c, int h) {
    // at() throws for a category with no table.
    DrawRankingTable(m_vecTable.at(c), dst, x, y, c, h);
}

// A row is shown for a category that the stage's ranking switch uses and that is enabled for the
// game kind; in a "FreeStage" run the second test is always true. A position other than -1 marks
// its row with the sign.
void DrawStageResult(DDSURFACEDATA* dst, int x, int y, std::span<const int32_t> positions) {
    const std::vector<int32_t>& used = g_Stage.m_vecRankingSwitch;
    const cSysMenuFlags& kinds = g_SystemData.m_vecRankingSets.at(g_SceneState.g_nGameKind);
    std::vector<int> shown(kRankingTables, 0);
    for (int i = 0; i < kRankingTables; ++i) {
        // A switch list shorter than the tables counts the missing categories as unused.
        const bool usedByStage = static_cast<size_t>(i) < used.size() && used[static_cast<size_t>(i)] != 0;
        const bool enabled = g_bFreeStage || (static_cast<size_t>(i) < kinds.m_vecKinds.size() && kinds.m_vecKinds.at(i) != 0);
        shown[static_cast<size_t>(i)] = usedByStage && enabled ? 1 : 0;
    }
    // With no rows to show, nothing is drawn, not even the box.
    const int rows = CountValue(shown, 1);
    if (rows == 0) return;
    // Both widths start at 1, so the box is never narrower than four columns.
    int labelWidth = 1, valueWidth = 1;
    for (int i = 0; i < kRankingTables; ++i) {
        if (!shown[static_cast<size_t>(i)]) continue;
        labelWidth = std::max(labelWidth, SjisCharCount(CategoryLabel(i)));
        if (IsScoreCategory(i)) valueWidth = std::max(valueWidth, CountDigits(CategoryValue(i)));
    }
    if (shown[2]) valueWidth = std::max(valueWidth, 8);
    Font& font = RankFont();
    // Width in 16-pixel columns is value + label + 2. For example, labelWidth 6 and valueWidth 5
    // give 208 pixels, and 3 rows give 48 pixels of height.
    font.DrawTextBox(dst, x, y, (valueWidth + labelWidth + 2) * 16, rows * 16);
    int row = 0;
    for (int i = 0; i < kRankingTables; ++i) {
        if (!shown[static_cast<size_t>(i)]) continue;
        const int yr = y + 16 * row++;
        font.DrawString(dst, x + 16, yr, CategoryLabel(i));
        // Labels start one column in; values start two columns past the widest label.
        const int vx = x + 16 * (labelWidth + 2);
        if (i == 2)
            font.DrawString(dst, vx, yr, FormatRankingValue(CategoryValue(i)));
        else
            font.DrawStringF(dst, vx, yr, "%d", CategoryValue(i));
        // A positions span shorter than the tables leaves the later rows unmarked.
        if (static_cast<size_t>(i) < positions.size() && positions[static_cast<size_t>(i)] != -1) DrawSign(dst, x, yr);
    }
}
