// A 64-bit hash of what the play decisions read, taken after every frame of
// play: two runs of a replay that agree frame for frame have equal hashes.
// It covers the objects in list order (the hero, the charas, the items, the
// shots; doubles by their bits, references by the key of what they point
// at), the map cells with their latch, the scroll axes, the stage variables
// and switches, the time, the frame count, the frame-skip count, the
// progress's counters and common variables, the game thread's generator,
// and input record 0's words, rings and key channels. Left out, as nothing
// that plays reads them: effects, pictures, windows, the screen effect and
// colour, gauge timers, background offsets, the hold flag, and input record
// 0's key repeat (shift register and counters) and trigger latch. Definitions' flows and conditions
// are not hashed: play never changes them.
//
// The cells come between what the scene holds and the objects, as their
// count and a digest kept current from frame to frame (cell_words.h). A batch
// of frames mixes its frames side by side; the values are those of hashing
// each frame alone.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "play/state_hasher.h"

class cScenePlay;

uint64_t PlayStateHash(const cScenePlay& scene);

// The hashes of many frames, taken after each and finished together.
class cStateHashBatch {
public:
    // The words a batch holds before it mixes what it has: a frame's words
    // grow with the objects alive (a play of ten thousand shots takes some
    // twenty megabytes a frame), so the batch is bounded by words as well
    // as by frames.
    static constexpr size_t kMaxWords = size_t(1) << 22;

    explicit cStateHashBatch(size_t maxWords = kMaxWords);
    ~cStateHashBatch();
    cStateHashBatch(const cStateHashBatch&) = delete;
    cStateHashBatch& operator=(const cStateHashBatch&) = delete;

    // Takes this frame's state (what Finish needs of it is kept).
    void Add(const cScenePlay& scene);
    size_t Pending() const { return m_frames.size() + m_done.size(); }
    // The words of the frames not mixed yet.
    size_t HeldWords() const { return m_words.size(); }
    // Appends the hashes of the frames taken, in order, and starts over.
    void Finish(std::vector<uint64_t>& out);

private:
    static constexpr size_t kLanes = 32;
    struct Frame {
        size_t words[2] = {};  // the frame's words: [begin, end) of m_words
    };
    // Mixes the frames taken so far into `out` and forgets them.
    void Mix(std::vector<uint64_t>& out);

    size_t m_nMaxWords;
    std::vector<Frame> m_frames;
    cStateWords m_words;
    std::vector<uint64_t> m_done;  // the hashes of frames mixed before Finish
};
