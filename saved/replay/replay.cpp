/*
 * Records the first player's two input words per frame as two run-length streams, each a list of
 * distinct words plus the frames each lasts, and plays them back by keeping, per stream, an entry
 * position and a count of frames already given from that entry. LoadExtra refuses loaded streams
 * whose word and run lists differ in length, so playback can index both lists in step. Choice rows
 * are handed out in order through their own position. The free functions route the play step to
 * g_Replay; BeginReplayRecording moves the current replay and progress snapshot into the previous
 * ones before starting an empty recording.
 */
#include "saved/replay/replay.h"

#include <climits>

#include "base/scene_state.h"
#include "saved/game_progress.h"
#include "records/game_type.h"
#include "records/system_data.h"

template class cRecord<cReplay>;

int32_t g_bReplaySaved = 0;
int32_t g_nReplayKeyWait = 0;
int32_t g_nReplaySaveWhich = 0;

namespace {
// One frame more of a run-length stream.
template <class W>
void AppendRun(std::vector<W>& words, std::vector<int32_t>& runs, W word) {
    // A run already at INT32_MAX frames starts a new entry with the same word instead of
    // overflowing. Example: words {5}, runs {3}; recording 5 gives runs {4}, then recording 7
    // appends word 7 with run 1.
    if (!words.empty() && !runs.empty() && words.back() == word && runs.back() < INT32_MAX) {
        ++runs.back();
        return;
    }
    words.push_back(word);
    runs.push_back(1);
}

// The word of the current run, then one frame on.
template <class W>
W NextOfRun(const std::vector<W>& words, const std::vector<int32_t>& runs, int32_t& pos, int32_t& run) {
    // Indexes both lists without checks, so PlaybackUsedUp must be checked first. With runs {2},
    // the first call leaves run at 1; the second brings it to 2, so pos moves to 1 and run returns
    // to 0.
    const W word = words[static_cast<size_t>(pos)];
    ++run;
    if (run >= runs[static_cast<size_t>(pos)]) {
        run = 0;
        ++pos;
    }
    return word;
}
}  // namespace

bool cReplay::LoadExtra(cByteReader& r, const cLoadContext&) {
    if (m_vecDirWords.size() != m_vecDirRuns.size() || m_vecButtonWords.size() != m_vecButtonRuns.size())
        return r.Failf("replay streams of %zu/%zu direction and %zu/%zu button entries", m_vecDirWords.size(),
                       m_vecDirRuns.size(), m_vecButtonWords.size(), m_vecButtonRuns.size());
    for (const std::vector<int32_t>* runs : {&m_vecDirRuns, &m_vecButtonRuns})
        for (int32_t n : *runs)
            if (n < 1) return r.Failf("replay run of %d frames", n);
    return true;
}

void cReplay::RecordReplayFrame(const int16_t words[2]) {
    AppendRun(m_vecDirWords, m_vecDirRuns, words[0]);
    AppendRun(m_vecButtonWords, m_vecButtonRuns, words[1]);
}

bool cReplay::PlaybackUsedUp() const {
    // Positions are checked against both vectors of a stream, so a replay
    // changed after its load cannot read past either.
    const auto used = [](int32_t pos, size_t a, size_t b) {
        return pos < 0 || static_cast<size_t>(pos) >= a || static_cast<size_t>(pos) >= b;
    };
    return used(m_nDirPos, m_vecDirWords.size(), m_vecDirRuns.size()) ||
           used(m_nButtonPos, m_vecButtonWords.size(), m_vecButtonRuns.size());
}

int cReplay::PlayReplayFrame(int16_t words[2]) {
    // Both streams are checked before either is read, so a frame is never half-written.
    if (PlaybackUsedUp()) return 1;
    words[0] = NextOfRun(m_vecDirWords, m_vecDirRuns, m_nDirPos, m_nDirRun);
    words[1] = NextOfRun(m_vecButtonWords, m_vecButtonRuns, m_nButtonPos, m_nButtonRun);
    return 0;
}

int cReplay::NextReplayChoice() {
    // A position outside the rows gives 0 and does not advance.
    if (m_nChoicePos < 0 || static_cast<size_t>(m_nChoicePos) >= m_vecChoice.size()) return 0;
    return m_vecChoice[static_cast<size_t>(m_nChoicePos++)];
}

void cReplay::CopyFrom(const cReplay& other) {
    if (&other == this) return;
    m_vecDirWords = other.m_vecDirWords;
    m_vecButtonWords = other.m_vecButtonWords;
    m_vecDirRuns = other.m_vecDirRuns;
    m_vecButtonRuns = other.m_vecButtonRuns;
    m_vecChoice = other.m_vecChoice;
    m_nSeed = other.m_nSeed;
    m_bCleared = other.m_bCleared;
    m_vecStartLatches = other.m_vecStartLatches;
    m_nFileVersion = other.m_nFileVersion;
}

void cReplay::Reset() {
    m_nSeed = 0;
    m_bCleared = 0;
    m_vecDirWords.clear();
    m_vecButtonWords.clear();
    m_vecDirRuns.clear();
    m_vecButtonRuns.clear();
    m_vecChoice.clear();
    m_vecStartLatches.clear();
    // A reset replay counts as a recording in the current format, so ReplayDataVersion reports
    // kDataVersion after ClearReplayBuffers.
    m_nFileVersion = kDataVersion;
    RewindPlayback();
}

void cReplay::RewindPlayback() { m_nDirPos = m_nButtonPos = m_nChoicePos = m_nDirRun = m_nButtonRun = 0; }

void RecordReplayFrame(const int16_t words[2]) { g_Replay.RecordReplayFrame(words); }
int PlayReplayFrame(int16_t words[2]) { return g_Replay.PlayReplayFrame(words); }
int NextReplayChoice() { return g_Replay.NextReplayChoice(); }
void ClearReplayBuffers() {
    g_Replay.Reset();
    g_ReplayPrev.Reset();
}

int IsReplayPlayback() { return g_SceneState.g_nGameType == GAMETYPE_REPLAY ? 1 : 0; }
int ReplayDataVersion() { return static_cast<int>(g_Replay.m_nFileVersion); }
// Recording stays off during playback even when the option is set.
int IsReplayRecording() { return g_SystemData.OptReplayRecord != 0 && !IsReplayPlayback() ? 1 : 0; }

uint32_t ReplayStartSeed() {
    // Clearing the flag marks the play that is starting as not yet saved automatically.
    g_bReplaySaved = 0;
    g_Replay.RewindPlayback();
    return static_cast<uint32_t>(g_Replay.m_nSeed);
}

void BeginReplayRecording(uint32_t seed) {
    g_bReplaySaved = 0;
    if (!IsReplayRecording()) return;
    // The order matters: the older progress snapshot is moved before the current one is
    // overwritten, and g_ReplayPrev copies g_Replay before Reset empties it.
    g_ProgressPrevStart = g_ProgressAtStart;
    g_ProgressAtStart = g_Progress;
    g_ReplayPrev.CopyFrom(g_Replay);
    g_Replay.Reset();
    g_Replay.m_nSeed = static_cast<int32_t>(seed);
}

const std::vector<cCellLatch>& ReplayStartLatches() { return g_Replay.m_vecStartLatches; }

void NoteReplayStartLatches(std::vector<cCellLatch> latches) {
    // When not recording, the latches passed in are dropped, so a replay being played back keeps
    // the latches read from its file.
    if (IsReplayRecording()) g_Replay.m_vecStartLatches = std::move(latches);
}
