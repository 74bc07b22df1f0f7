/*
 * The real IReplayIo, used by the play scene through Service<IReplayIo>. Each method forwards to a
 * replay function that works on the global replay, stage, stage start and progress state.
 */
#include "play/replay_io.h"

#include "saved/game_progress.h"
#include "saved/replay/replay.h"
#include "saved/replay/replay_file.h"
#include "play/replay_save.h"
#include "records/stage.h"

namespace {

class cReplayIo : public IReplayIo {
public:
    int AutoSave() override { return ::AutoSaveReplay(); }
    void RecordFrame(const int16_t words[2]) override { ::RecordReplayFrame(words); }
    int PlayFrame(int16_t words[2]) override { return ::PlayReplayFrame(words); }
    // The int results of the forwarded calls become bool as non-zero.
    bool WriteChosen(int previousPlay, const std::string& path, bool mayReplace) override {
        return WriteReplayOf(previousPlay, path, mayReplace) != 0;
    }
    bool ReadChosen(const std::string& path) override {
        return ReadReplayFile(g_Replay, path, g_Stage, g_StageStart, g_Progress) != 0;
    }
};

}  // namespace

// A function-local static, built on first use and shared by every caller.
IReplayIo& IReplayIo::Real() {
    static cReplayIo io;
    return io;
}
