// The replay-save dialog with a fake name maker, and UM_SAVEREPLAY from the
// game thread to a recording writer.
#include "ui_fixture.h"

#include "records/system_ini.h"
#include "frontend/frontend_services.h"
#include "saved/replay/replay.h"
#include "saved/replay/replay_file.h"
#include "frontend/ui/replay_save_dialog.h"
#include "records/stage.h"
#include "tests/support/end_confirmation.h"
#include "tests/support/replay_io.h"

#include <atomic>
#include <mutex>

using namespace uitest;
using ui::cReplaySaveDialog;

namespace {

// "表" ends in a 0x5C byte: not a folder separator.
const std::string kFolder = SJ("C:\\ゲーム\\user_data\\rpl4\\");
const std::string kStem = SJ("表");

// The fake name maker leaves the clock to the real service. For a non-empty stage with cleared = 1
// it makes kFolder + kStem + "_CLEAR_0001.rpl4", and with cleared = 0 it makes kFolder + kStem +
// "_0001.rpl4".
class cFakeNames : public IReplayNaming {
public:
    SaveTime Now() override { return Real().Now(); }
    int MakeFileName(std::string& out, const std::string& stage, int cleared) override {
        // For an empty stage it still reports 1 but leaves out as it was, which gives the dialog
        // an empty name to show and store.
        if (stage.empty()) return 1;  // no name
        out = kFolder + kStem + (cleared ? "_CLEAR_" : "_") + "0001.rpl4";
        return 1;
    }
};
// The fake is a single global because Install is given its address, and it is used until TearDown
// restores the real service.
cFakeNames g_fakeNames;

ui::cWidget* Item(int id) {
    auto* d = ui::g_lpReplaySaveDialog;
    return d && d->m_hWnd ? d->m_hWnd->Item(id) : nullptr;
}

// Only call this while the save dialog is open, since it reaches into g_lpReplaySaveDialog
// directly.
void ClickItem(int id) { ClickItemIn(ui::g_lpReplaySaveDialog->m_hWnd, id); }

class ReplaySaveTest : public UiWindowTest {
protected:
    // The fake is installed after the base SetUp, and TearDown restores the real service only
    // after resetting the stage path, both plays' cleared flags and the writer hook.
    void SetUp() override {
        UiWindowTest::SetUp();
        Service<IReplayNaming>::Install(&g_fakeNames);
    }
    void TearDown() override {
        g_SystemIni.English = 0;
        g_Stage.m_strPath.clear();
        g_Replay.m_bCleared = 0;
        g_ReplayPrev.m_bCleared = 0;
        Service<IReplayNaming>::Restore();
        testsupport::ReplayIo().write = nullptr;
        testsupport::EndConfirmation() = nullptr;
        UiWindowTest::TearDown();
    }
};

}  // namespace

// Four cases cover both languages with which = 0 (current play) and which = 1 (previous play).
// Their playCleared flags alternate, so both focus marks are seen in each language.
TEST_F(ReplaySaveTest, CaptionsPromptsAndNamesInBothLanguages) {
    // The play cleared or not only moves the focus mark: 1011 or 1002.
    struct Case {
        int english, which;
        const char *caption, *prompt, *cleared, *plain, *cancel, *golden;
        bool playCleared;
    };
    const Case cases[] = {
        {0, 0, "今回のプレイを保存", "今回のプレイを保存しますか？", "ステージクリアしたリプレイデータとして保存\nファイル名： ",
         "ステージクリアしていないリプレイデータとして保存\nファイル名： ", "キャンセル", "replay_save_ja_0.png", false},
        {0, 1, "1つ前のプレイを保存", "1つ前のプレイを保存しますか？", "ステージクリアしたリプレイデータとして保存\nファイル名： ",
         "ステージクリアしていないリプレイデータとして保存\nファイル名： ", "キャンセル", "replay_save_ja_1.png", true},
        {1, 0, "Save the Current Play", "Save the current play?", "Save as cleared replay (passed replay)\nFile name: ",
         "Save as not cleared replay (not passed replay)\nFile name: ", "Cancel", "replay_save_en_0.png", true},
        {1, 1, "Save the Previous Play", "Save the previous play?", "Save as cleared replay (passed replay)\nFile name: ",
         "Save as not cleared replay (not passed replay)\nFile name: ", "Cancel", "replay_save_en_1.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        g_SystemIni.English = c.english;
        std::string name;  // the main window empties it before the dialog
        // The arguments are the parent, which play, whether it cleared, the stage path the name is
        // made from, and the string that receives the chosen path.
        cReplaySaveDialog dlg(nullptr, c.which, c.playCleared, SJ("data\\stg4\\表.stg4_1000"), &name);
        Script script({[&] {
            ui::cDialogWindow* w = ui::g_lpReplaySaveDialog->m_hWnd;
            ASSERT_NE(w->Focused(), nullptr);
            EXPECT_EQ(w->Focused()->id, c.playCleared ? cReplaySaveDialog::ID_CLEARED : cReplaySaveDialog::ID_PLAIN);
            EXPECT_EQ(w->m_nX, 67);
            EXPECT_EQ(w->m_nY, 113);
            EXPECT_EQ(w->m_strCaption, SJ(c.caption));
            EXPECT_EQ(Item(cReplaySaveDialog::ID_PROMPT)->text, SJ(c.prompt));
            // Each save button shows its label followed by only the file-name part of the made
            // path. The folder is cut off, while the stem's 0x5C trail byte is kept as part of the
            // name.
            EXPECT_EQ(Item(cReplaySaveDialog::ID_CLEARED)->text, SJ(c.cleared) + kStem + "_CLEAR_0001.rpl4");
            EXPECT_EQ(Item(cReplaySaveDialog::ID_PLAIN)->text, SJ(c.plain) + kStem + "_0001.rpl4");
            EXPECT_EQ(Item(cReplaySaveDialog::ID_CANCEL)->text, SJ(c.cancel));
            EXPECT_EQ(Golden(c.golden), "");
            PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
        }});
        EXPECT_EQ(dlg.DoModal(0), 0);
        EXPECT_EQ(script.Overruns(), 0);
        // Closing with the close box stores nothing, so the emptied string stays "".
        EXPECT_EQ(name, "");
    }
}

TEST_F(ReplaySaveTest, OnlyTheTwoSaveButtonsGiveAPath) {
    struct Case {
        const char* label;
        std::string stage;
        std::vector<std::function<void()>> steps;
        int result;
        std::string name;
    };
    const std::string stage = SJ("data\\stg4\\表.stg4_1000");
    // In the Tab case, playCleared is false, so focus starts on 1002. Tab moves to Cancel, and the
    // next Tab comes back to 1002 because 1011 is skipped. Return then presses 1002 and gives the
    // not-cleared path.
    const Case cases[] = {
        {"cleared", stage, {[] { ClickItem(cReplaySaveDialog::ID_CLEARED); }}, 1,
         kFolder + kStem + "_CLEAR_0001.rpl4"},
        {"not cleared", stage, {[] { ClickItem(cReplaySaveDialog::ID_PLAIN); }}, 1, kFolder + kStem + "_0001.rpl4"},
        {"Esc does nothing, then Cancel",
         stage,
         {[] { PushKey(SDLK_ESCAPE); },
          [] {
              EXPECT_EQ(ui::OpenDialogCount(), 1);
              ClickItem(cReplaySaveDialog::ID_CANCEL);
          }},
         0,
         ""},
        {"Tab goes round 1002 and Cancel (1011 has no tab stop)",
         stage,
         {[] { PushKey(SDLK_TAB); }, [] { PushKey(SDLK_TAB); }, [] { PushKey(SDLK_RETURN); }},
         1,
         kFolder + kStem + "_0001.rpl4"},
        {"close box", stage, {[] { PushWindowEvent(SDL_WINDOWEVENT_CLOSE); }}, 0, ""},
        {"a name that cannot be made",
         "",
         {[] {
              // With an empty stage the fake makes no name, so the button shows its label alone.
              // Clicking it still returns 1 but stores "".
              EXPECT_EQ(Item(cReplaySaveDialog::ID_CLEARED)->text,
                        SJ("ステージクリアしたリプレイデータとして保存\nファイル名： "));
              ClickItem(cReplaySaveDialog::ID_CLEARED);
          }},
         1,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string name;  // the main window empties it before the dialog
        cReplaySaveDialog dlg(nullptr, 0, false, c.stage, &name);
        Script script(c.steps);
        EXPECT_EQ(dlg.DoModal(0), c.result);
        EXPECT_EQ(script.Overruns(), 0);
        EXPECT_EQ(name, c.name);
    }
}

// FileNamePart keeps what follows the last separator, stepping over a double-byte character's 0x5C
// trail byte. A path ending in a separator gives "", and so does an empty path.
TEST(ReplaySaveNames, FileNamePartSkipsTrailBytes) {
    EXPECT_EQ(ui::FileNamePart(kFolder + kStem + ".rpl4"), kStem + ".rpl4");
    EXPECT_EQ(ui::FileNamePart(SJ("表")), SJ("表"));
    EXPECT_EQ(ui::FileNamePart("a\\b\\"), "");
    EXPECT_EQ(ui::FileNamePart(""), "");
}

// UM_SAVEREPLAY from the game thread: the dialog, then the writer with the
// current (0) or the previous (1) play.
namespace {
std::atomic<int> g_nWhich{0};
std::atomic<int> g_nQuitSaveAfter{-1};
// Sends the save request with g_nWhich as its parameter and waits for g_nReplaySaveDone. It
// records g_bQuit once the wait is over, then asks the main loop to close.
unsigned AskToSave(void*) {
    SendMainWindowMessageAndWait(UM_SAVEREPLAY, g_nWhich.load(), g_nReplaySaveDone);
    g_nQuitSaveAfter = g_bQuit.load();
    PostCloseRequest();
    return 0;
}
}  // namespace

TEST_F(ReplaySaveTest, EndToEndToTheWriter) {
    // kReturn is not a button id: it means the step presses Return instead of clicking.
    constexpr int kReturn = 0;  // no button clicked: Return pressed
    struct Case {
        const char* label;
        int which;
        bool playCleared;  // the play `which` names cleared its stage
        bool writerFails;
        int button;
        std::vector<std::pair<int, std::string>> writes;
        size_t boxes;
    };
    const std::string cleared = kFolder + kStem + "_CLEAR_0001.rpl4";
    const std::string plain = kFolder + kStem + "_0001.rpl4";
    const Case cases[] = {
        {"current play, cleared", 0, false, false, cReplaySaveDialog::ID_CLEARED, {{0, cleared}}, 0},
        {"previous play, not cleared", 1, false, false, cReplaySaveDialog::ID_PLAIN, {{1, plain}}, 0},
        {"cancel writes nothing", 1, false, false, cReplaySaveDialog::ID_CANCEL, {}, 0},
        {"Return at once: not cleared", 0, false, false, kReturn, {{0, plain}}, 0},
        {"Return at once after a clear: cleared", 0, true, false, kReturn, {{0, cleared}}, 0},
        {"Return at once after a cleared previous play: cleared", 1, true, false, kReturn, {{1, cleared}}, 0},
        {"a cleared play saved as not cleared", 0, true, false, cReplaySaveDialog::ID_PLAIN, {{0, plain}}, 0},
        {"a failing writer: error box, play goes on", 0, false, true, cReplaySaveDialog::ID_CLEARED, {{0, cleared}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (&c != &cases[0]) {  // a fresh window for each run of the main loop
            TearDown();
            SetUp();
        }
        testsupport::EndConfirmation() = [](int) { return true; };
        g_Stage.m_strPath = SJ("data\\stg4\\表.stg4_1000");
        // Only the play that is saved counts: the other one cleared the other way.
        (c.which ? g_ReplayPrev : g_Replay).m_bCleared = c.playCleared ? 1 : 0;
        (c.which ? g_Replay : g_ReplayPrev).m_bCleared = c.playCleared ? 0 : 1;
        std::mutex m;
        std::vector<std::pair<int, std::string>> writes;
        // The writer hook may run off the test thread, so each write is recorded under the mutex.
        // It records the play index and the path, and it returns false when the case wants a
        // failing writer.
        testsupport::ReplayIo().write = [&](int prev, const std::string& path, bool) {
            std::lock_guard<std::mutex> lock(m);
            writes.push_back({prev, path});
            return !c.writerFails;
        };
        // Message boxes are captured rather than shown, so the error box from a failed write can
        // be counted and read.
        platform::CapturedMessageBoxes boxes;
        g_nWhich = c.which;
        g_nQuitSaveAfter = -1;
        const int button = c.button;
        Script script({[button] {
            ASSERT_NE(ui::g_lpReplaySaveDialog, nullptr);
            if (button == kReturn)
                PushKey(SDLK_RETURN);  // the dialog opens ready for the keyboard
            else
                ClickItem(button);
        }});
        ASSERT_TRUE(thGame.Start(AskToSave, nullptr));
        EXPECT_EQ(g_MainWindow.MessageLoop(), 0);
        thGame.Wait();
        EXPECT_EQ(script.Overruns(), 0);
        EXPECT_EQ(writes, c.writes);
        // After every case, including a failed write, g_bQuit is still 0 when the wait ends, so
        // play goes on.
        EXPECT_EQ(g_nQuitSaveAfter.load(), 0);
        ASSERT_EQ(boxes.Boxes().size(), c.boxes);
        if (c.boxes) {
            // The error box names the full path that could not be written.
            EXPECT_NE(boxes.Boxes()[0].text.find(cleared), std::string::npos);
        }
    }
}
