// Reading a stage for play: the file is read on thLoad while the calling
// thread stays responsive (the main thread pumps its events; a game-side
// thread waits and can be asked to quit meanwhile).
#pragma once
#include <string>

class cStage;
class cEdChara;

// Reads the stage file `path` into g_Stage. With `numbered`, the highest
// numbered "<path with the stage extension>_NNN" from 1000 down is read.
// On success the start copy (when given) takes the stage's settings and the
// hero (when given) a copy of the hero's placement; 1. Otherwise 0: no file,
// a damaged file or a stage without hero (each with its error box; the
// last two also close the program), a failed read (error box, g_Stage as it
// was), or the waiting thread asked to quit (no message).
int LoadStageWithMessagePump(const std::string& path, bool numbered, cStage* startCopy, cEdChara* heroOut);

// Failure points of the read on thLoad, for tests; each armed one acts on
// every read until the points are set again ({}: none).
struct StageLoadFaults {
    bool outOfMemory = false;    // an allocation fails before the file is read
    bool hangUntilQuit = false;  // the read waits until thLoad is asked to quit
};
void SetStageLoadFaults(const StageLoadFaults& faults);
// Reads that have reached an armed point since the points were set.
int StageLoadFaultHits();
