// The file dialogs the game side asks for (open a stage, open a replay, save
// a replay as) are served by the main window when it is idle and active; a
// request made while the window is in the background waits.
#include "ui_fixture.h"

#include "base/scene_state.h"
#include "platform/events.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace uitest;

TEST_F(UiWindowTest, AFileDialogAskedForInTheBackgroundWaitsUntilTheWindowIsActive) {
    Script script({});  // no steps: the close box cancels the dialog
    g_SceneState.m_nSceneKind = SCENE_TITLE;
    g_nFileDialogDone = 0;
    g_nFileDialogResult = 1;
    g_bActive = 0;
    g_nOpenReplayRequest = 1;
    // The request's wake-up reaches the window in the background.
    platform::Event wake;
    wake.kind = platform::Event::Kind::Program;
    wake.program = platform::UserEvent::Request;
    g_MainWindow.HandleEvent(wake);
    EXPECT_EQ(g_nOpenReplayRequest.load(), 1);
    EXPECT_EQ(g_nFileDialogDone.load(), 0);

    // Shown, the window is active: its idle pass serves the request. The
    // window is closed once the dialog is done (or after ten seconds).
    g_MainWindow.Show();
    std::atomic<bool> stop{false};
    std::thread closer([&] {
        for (int i = 0; i < 10000 && !g_nFileDialogDone && !stop; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        PostCloseRequest();
    });
    EXPECT_EQ(g_MainWindow.MessageLoop(), 0);
    stop = true;
    closer.join();
    EXPECT_EQ(g_nOpenReplayRequest.load(), 0);
    EXPECT_EQ(g_nFileDialogDone.load(), 1);
    EXPECT_EQ(g_nFileDialogResult.load(), 0);  // cancelled
}
