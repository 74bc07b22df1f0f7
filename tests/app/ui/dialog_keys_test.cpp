// Every dialog of the widget set takes the keyboard as it opens: Return,
// Space and the arrows work without a Tab first, and Esc does what the
// dialog's cancel does (a message box's Cancel or OK; in the dialogs and the
// Yes / No boxes nothing).
#include "ui_fixture.h"

#include "frontend/frontend_services.h"
#include "frontend/ui/file_select_dialog.h"
#include "frontend/ui/message_dialog.h"
#include "frontend/ui/name_entry_dialog.h"
#include "frontend/ui/replay_save_dialog.h"
#include "frontend/ui/setup_dialog.h"
#include "records/system_data.h"
#include "saved/boot_data.h"
#include "saved/replay/replay_file.h"
#include "tests/support/temp_dir.h"

using namespace uitest;

namespace {

class cFixedNames : public IReplayNaming {
public:
    SaveTime Now() override { return Real().Now(); }
    int MakeFileName(std::string& out, const std::string&, int cleared) override {
        out = cleared ? "rpl\\s_CLEAR_1.rpl4" : "rpl\\s_1.rpl4";
        return 1;
    }
};

using Steps = std::vector<std::function<void()>>;

// One step: the keys, pressed and released in order.
std::function<void()> Keys(std::vector<SDL_Keycode> keys) {
    return [keys] {
        for (SDL_Keycode k : keys) PushKey(k);
    };
}

// One step: the dialog is still up; then `close` ends it.
std::function<void()> StillOpenThen(std::function<void()> close) {
    return [close] {
        EXPECT_EQ(ui::OpenDialogCount(), 1);
        close();
    };
}

void CloseBox() { PushWindowEvent(SDL_WINDOWEVENT_CLOSE); }

// One step: a key only goes down, or only comes up.
std::function<void()> KeyEvent(Uint32 type, SDL_Keycode k) {
    return [type, k] {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = WinId();
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
    };
}

// A dialog run with its outcome as text, the steps the script takes while it
// is up, and the outcome it must give.
struct Case {
    const char* label;
    std::function<std::string()> run;
    Steps steps;
    std::string outcome;
};

// Runs each case with fresh boot data; every step must be taken, none late.
// `after` checks what must hold once the case's dialog has ended.
template <size_t N>
void RunCases(const Case (&cases)[N], const std::function<void()>& after = [] {}) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        g_BootData = cBootData();
        Script script(c.steps);
        EXPECT_EQ(c.run(), c.outcome);
        EXPECT_EQ(script.Done(), c.steps.size());
        EXPECT_EQ(script.Overruns(), 0);
        after();
    }
}

class DialogKeysTest : public UiWindowTest {
protected:
    void SetUp() override {
        UiWindowTest::SetUp();
        Service<IReplayNaming>::Install(&m_names);
        g_BootData = cBootData();
    }
    void TearDown() override {
        Service<IReplayNaming>::Restore();
        g_BootData = cBootData();
        UiWindowTest::TearDown();
    }
    cFixedNames m_names;
};

}  // namespace

TEST_F(DialogKeysTest, EachDialogAnswersTheKeyboardAsItOpens) {
    testsupport::TempWorkDir dir;
    dir.MakeDirs("user_data/rpl4");
    // Each dialog run gives its outcome as text.
    auto replaySave = [](int which, bool cleared = false) {
        return [which, cleared] {
            std::string name;
            ui::cReplaySaveDialog dlg(nullptr, which, cleared, "data\\stg4\\s.stg4_1000", &name);
            return std::to_string(dlg.DoModal(0)) + " " + name;
        };
    };
    auto setup = [] {
        ui::cSetupDialog dlg(nullptr);
        const int r = dlg.DoModal(0);
        return std::to_string(r) + " draw " + std::to_string(g_BootData.m_nDrawMode) + " noask " +
               std::to_string(g_BootData.m_bNoAsk);
    };
    auto nameEntry = [] {
        std::string name = "abc";
        ui::cNameEntryDialog dlg(nullptr, &name);
        return std::to_string(dlg.DoModal(0)) + " " + name;
    };
    auto saveFile = [] {
        std::string path = "x.rpl4_1000";
        const int r = ui::SaveFileDialog(nullptr, path, "user_data\\rpl4\\", "save", {"Replay", "*.rpl4_1000"},
                                         "rpl4_1000", 1);
        return std::to_string(r) + " " + ui::FileNamePart(path);
    };
    auto box = [](int type) {
        return [type] { return std::to_string(ui::UiMessageBox("text", "caption", type)); };
    };
    auto confirmEnd = [] { return std::string(ConfirmEnd(0) ? "yes" : "no"); };
    auto clickReplay = [](int id) { return [id] { ClickItemIn(ui::g_lpReplaySaveDialog->m_hWnd, id); }; };
    using RS = ui::cReplaySaveDialog;
    using platform::MB_OK;
    using platform::MB_OKCANCEL;
    using platform::MB_YESNO;
    const Case cases[] = {
        // The replay save (F1, F2): on the save that fits the play, 1002 after
        // a play that did not clear, 1011 after one that did.
        {"replay save, Return", replaySave(0), {Keys({SDLK_RETURN})}, "1 rpl\\s_1.rpl4"},
        {"replay save after a clear, Return", replaySave(0, true), {Keys({SDLK_RETURN})}, "1 rpl\\s_CLEAR_1.rpl4"},
        {"replay save of a cleared previous play, Space", replaySave(1, true), {Keys({SDLK_SPACE})},
         "1 rpl\\s_CLEAR_1.rpl4"},
        {"replay save after a clear, Down to 1002", replaySave(0, true), {Keys({SDLK_DOWN, SDLK_RETURN})},
         "1 rpl\\s_1.rpl4"},
        {"replay save after a clear, Tab to 1002", replaySave(0, true), {Keys({SDLK_TAB, SDLK_RETURN})},
         "1 rpl\\s_1.rpl4"},
        {"replay save after a clear, Up round to Cancel", replaySave(0, true), {Keys({SDLK_UP, SDLK_RETURN})}, "0 "},
        {"replay save of the previous play, Space", replaySave(1), {Keys({SDLK_SPACE})}, "1 rpl\\s_1.rpl4"},
        {"replay save, Up to 1011", replaySave(0), {Keys({SDLK_UP, SDLK_RETURN})}, "1 rpl\\s_CLEAR_1.rpl4"},
        {"replay save, Down to Cancel", replaySave(0), {Keys({SDLK_DOWN, SDLK_RETURN})}, "0 "},
        {"replay save, Esc does nothing", replaySave(0),
         {Keys({SDLK_ESCAPE}), StillOpenThen(clickReplay(RS::ID_CANCEL))}, "0 "},
        // The set-up: on its start button, the default one.
        {"set-up, Return", setup, {Keys({SDLK_RETURN})}, "1 draw 1 noask 0"},
        {"set-up, Space", setup, {Keys({SDLK_SPACE})}, "1 draw 1 noask 0"},
        {"set-up, Tab to Cancel and Space", setup, {Keys({SDLK_TAB, SDLK_SPACE})}, "0 draw 1 noask 0"},
        {"set-up, Esc does nothing", setup, {Keys({SDLK_ESCAPE}), StillOpenThen(CloseBox)}, "0 draw 1 noask 0"},
        // The name entry: in its name box; Return is its OK.
        {"name entry, Return", nameEntry, {Keys({SDLK_RETURN})}, "1 abc"},
        {"name entry, Esc does nothing", nameEntry, {Keys({SDLK_ESCAPE}), StillOpenThen(CloseBox)}, "0 abc"},
        // The file dialog: in its name box; Return is its Save.
        {"save file, Return", saveFile, {Keys({SDLK_RETURN})}, "1 x.rpl4_1000"},
        {"save file, Esc does nothing", saveFile, {Keys({SDLK_ESCAPE}), StillOpenThen(CloseBox)}, "0 x.rpl4_1000"},
        // Message boxes and the end confirmation: on their first button.
        {"OK box, Esc", box(MB_OK), {Keys({SDLK_ESCAPE})}, std::to_string(ui::IDOK)},
        {"OK / Cancel box, Return", box(MB_OKCANCEL), {Keys({SDLK_RETURN})}, std::to_string(ui::IDOK)},
        {"OK / Cancel box, Esc", box(MB_OKCANCEL), {Keys({SDLK_ESCAPE})}, std::to_string(ui::IDCANCEL)},
        {"end confirmation, Return", confirmEnd, {Keys({SDLK_RETURN})}, "yes"},
        {"end confirmation, Right and Space", confirmEnd, {Keys({SDLK_RIGHT, SDLK_SPACE})}, "no"},
        {"end confirmation, Esc does nothing", confirmEnd,
         {Keys({SDLK_ESCAPE}), StillOpenThen(Keys({SDLK_RIGHT, SDLK_RETURN}))}, "no"},
    };
    RunCases(cases);
}

// The replay save marks its focused button from the moment it opens, so that
// what Return does shows: keys that take the focus away and back leave the
// picture as it opened. The set-up keeps the rule of the other dialogs
// opened on their first tab stop: its cue shows from the first key.
TEST_F(DialogKeysTest, TheReplaySaveShowsItsFocusAsItOpens) {
    struct MarkCase {
        const char* label;
        std::function<int()> run;
        std::function<ui::cDialogWindow*()> window;
        int focused;
        std::vector<std::pair<SDL_Keycode, Uint16>> awayAndBack;
        bool markedAtOnce;
    };
    auto replaySave = [](bool cleared) {
        return [cleared] {
            std::string name;
            ui::cReplaySaveDialog dlg(nullptr, 0, cleared, "data\\stg4\\s.stg4_1000", &name);
            const int r = dlg.DoModal(0);
            EXPECT_EQ(name, "");
            return r;
        };
    };
    auto replayWindow = [] { return ui::g_lpReplaySaveDialog->m_hWnd; };
    using RS = ui::cReplaySaveDialog;
    const MarkCase cases[] = {
        {"replay save", replaySave(false), replayWindow, RS::ID_PLAIN, {{SDLK_LEFT, 0}, {SDLK_RIGHT, 0}}, true},
        {"replay save after a clear", replaySave(true), replayWindow, RS::ID_CLEARED, {{SDLK_DOWN, 0}, {SDLK_UP, 0}},
         true},
        {"set-up",
         [] {
             ui::cSetupDialog dlg(nullptr);
             return dlg.DoModal(0);
         },
         [] { return ui::g_lpSetupDialog->m_hWnd; }, ui::cSetupDialog::ID_START,
         {{SDLK_TAB, 0}, {SDLK_TAB, KMOD_LSHIFT}}, false},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.label);
        g_BootData = cBootData();
        std::vector<uint32_t> opened;
        Script script({
            [&] {
                ui::cDialogWindow* w = c.window();
                ASSERT_NE(w->Focused(), nullptr);
                EXPECT_EQ(w->Focused()->id, c.focused);
                opened = ui::ComposedFrame();
                for (const auto& [key, mod] : c.awayAndBack) PushKey(key, mod);
            },
            [&] {
                ui::cDialogWindow* w = c.window();
                ASSERT_NE(w->Focused(), nullptr);
                EXPECT_EQ(w->Focused()->id, c.focused);
                EXPECT_EQ(ui::ComposedFrame() == opened, c.markedAtOnce);
                CloseBox();
            },
        });
        EXPECT_EQ(c.run(), 0);
        EXPECT_EQ(script.Done(), 2u);
        EXPECT_EQ(script.Overruns(), 0);
    }
}

// Space presses a control as it comes up, on the control it went down on, so
// the game the dialog hands back to finds it up (held on, it would open the
// play's menu). The dialog stays while Space is held.
TEST_F(DialogKeysTest, SpacePressesAsItComesUpWhereItWentDown) {
    testsupport::TempWorkDir dir;
    dir.MakeDirs("user_data/rpl4");
    auto replaySave = [] {
        std::string name;
        ui::cReplaySaveDialog dlg(nullptr, 0, false, "data\\stg4\\s.stg4_1000", &name);
        return std::to_string(dlg.DoModal(0)) + " " + name;
    };
    auto setup = [] {
        ui::cSetupDialog dlg(nullptr);
        return std::to_string(dlg.DoModal(0)) + " draw " + std::to_string(g_BootData.m_nDrawMode);
    };
    const auto down = KeyEvent(SDL_KEYDOWN, SDLK_SPACE), up = KeyEvent(SDL_KEYUP, SDLK_SPACE);
    auto cancel = [] { ClickItemIn(ui::g_lpReplaySaveDialog->m_hWnd, ui::cReplaySaveDialog::ID_CANCEL); };
    const Case cases[] = {
        {"replay save", replaySave, {down, StillOpenThen(up)}, "1 rpl\\s_1.rpl4"},
        {"replay save, held down twice (repeat)", replaySave, {down, down, StillOpenThen(up)}, "1 rpl\\s_1.rpl4"},
        {"replay save, the focus moved while held: nothing, then Cancel", replaySave,
         {down, Keys({SDLK_DOWN}), StillOpenThen(up), StillOpenThen(cancel)},
         "0 "},
        {"set-up", setup, {down, StillOpenThen(up)}, "1 draw 1"},
    };
    RunCases(cases, [] { EXPECT_FALSE(ui::KeyHeld(ui::VK_SPACE)); });
}
