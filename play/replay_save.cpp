/*
 * Handles the F1/F2 replay save keys and the automatic save at the end of a play. Both skip during
 * replay playback, without the recording option, or when SaveAllowed is false. The key path hands
 * the dialog or save to the main thread and blocks until it is done. The automatic path checks
 * free space through Service<IReplayFreeSpace> and writes this play's replay under a made name.
 * g_bReplaySaved limits the automatic save to one attempt until it is reset, and g_nReplayKeyWait
 * throttles the refusal sound.
 */
#include "play/replay_save.h"

#include <atomic>

#include "base/app_state.h"
#include "base/error_box.h"
#include "base/log.h"
#include "base/main_thread.h"
#include "records/system_ini.h"
#include "base/system_report.h"
#include "saved/option_data.h"
#include "saved/replay/replay.h"
#include "saved/replay/replay_file.h"
#include "platform/cp932.h"
#include "platform/input_source.h"
#include "platform/keyboard_state.h"
#include "platform/service.h"
#include "play/sound_requests.h"
#include "records/stage.h"
#include "records/system_data.h"

namespace {

// F2 is taken as the key code after F1.
constexpr int kVkF2 = platform::VK_F1 + 1;
constexpr int kSeDecide = 1;
constexpr int kSeRefused = 3;
// While a refused key is held, the refusal sound repeats at most once every 60 frames.
constexpr int kRefusalQuietFrames = 60;
// 100 MB and a margin must be free for an automatic save.
constexpr int64_t kAutoSaveFreeBytes = 123289600;
constexpr char kNoSpaceText[] = "リプレイファイルの保存に失敗しました...ストレージを100MB以上空けてください。";

class cRealFreeSpace : public IReplayFreeSpace {
public:
    int64_t FreeBytes() override { return GetFreeDiskSpace(nullptr); }
};

int64_t FreeSpace() { return Service<IReplayFreeSpace>::Get().FreeBytes(); }

// Replays of this stage may be saved, or "System.ini" allows every stage.
bool SaveAllowed() { return g_Stage.m_bReplaySave != 0 || (g_SystemIni.Replay_On.bSet && g_SystemIni.Replay_On.nValue == 2); }

bool KeyHeld(int vk) { return platform::InputSource().IsKeyHeld(vk); }

}  // namespace

IReplayFreeSpace& IReplayFreeSpace::Real() {
    static cRealFreeSpace real;
    return real;
}

int CheckReplaySaveKeys() {
    if (IsReplayPlayback() || !g_SystemData.OptReplayRecord || !g_SystemData.m_bReplaySaveKeys) return 0;
    // Cleared on every checked frame, so it stays 0 unless a save is served in this frame.
    g_nReplaySaveWhich = 0;
    if (g_nReplayKeyWait > 0) --g_nReplayKeyWait;
    const bool allowed = SaveAllowed();

    int which;
    const cReplay* replay;
    // F1 wins when both keys are held.
    if (KeyHeld(platform::VK_F1)) {
        which = 0;
        replay = &g_Replay;
    } else if (KeyHeld(kVkF2)) {
        which = 1;
        replay = &g_ReplayPrev;
    } else {
        return 0;
    }
    // An empty replay has nothing to save, so it is refused the same way as a save the stage does
    // not allow.
    if (replay->m_vecDirWords.empty() || !allowed) {
        if (g_nReplayKeyWait <= 0) {
            PlaySe(kSeRefused);
            g_nReplayKeyWait = kRefusalQuietFrames;
        }
        return 0;
    }

    g_nReplaySaveWhich = which;
    PlaySe(kSeDecide);
    // Both routes block the play thread until the main thread signals that it is done.
    if (g_SystemData.OptNoStageList) {
        g_nSaveReplayAsParam = which;
        WaitMainThreadRequest(g_nSaveReplayAsRequest, g_nFileDialogDone);
    } else {
        SendMainWindowMessageAndWait(UM_SAVEREPLAY, which, g_nReplaySaveDone);
    }
    return 1;
}

int AutoSaveReplay() {
    if (IsReplayPlayback() || !g_SystemData.OptReplayRecord || g_bSinglePlay || g_bEditorTest || g_bReplaySaved ||
        !SaveAllowed())
        return 0;
    const int mode = g_OptionData.m_nReplayAutoSave;
    if (mode == 0 || (mode == 1 && !g_Replay.m_bCleared)) return 0;
    // Set before the space and name checks, so a refusal for space or an empty replay is not
    // retried later in the same play.
    g_bReplaySaved = 1;

    if (FreeSpace() < kAutoSaveFreeBytes) {
        ErrorBox(SJ(kNoSpaceText));
        return 0;
    }
    if (g_Replay.m_vecDirWords.empty()) return 0;

    g_nReplaySaveWhich = 0;
    std::string path;
    // No name counts as done (1), as the header states, and nothing is written.
    if (!MakeReplayFileName(path, g_Stage.m_strPath, g_Replay.m_bCleared) || path.empty()) return 1;
    // A failed write loses this replay, not the game in progress.
    if (!WriteReplayOf(0, path, false)) {
        ReportLogf("%s", LastDataFileError().c_str());
        ErrorBoxf(SJ("リプレイファイル %s の保存に失敗しました！").c_str(), path.c_str());
    }
    return 1;
}
