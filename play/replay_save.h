// The per-frame save keys F1 and F2 and the automatic save at the end of a
// play.
#pragma once
#include <cstdint>

// F1 (this play) and F2 (the previous play) of every frame of the play
// states: 1 when a save was served this frame (the frame does nothing else).
int CheckReplaySaveKeys();
// The automatic save at the end of a play: 1 when a file was written or no
// name could be made, 0 otherwise.
int AutoSaveReplay();

// The free bytes of the drive the replays are written to, asked before an
// automatic save. Replaced through Service<IReplayFreeSpace>
// (platform/service.h) where a test stands in for the drive.
class IReplayFreeSpace {
public:
    virtual ~IReplayFreeSpace() = default;
    virtual int64_t FreeBytes() = 0;
    // The system's answer for the working folder.
    static IReplayFreeSpace& Real();
};
