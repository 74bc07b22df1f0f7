// tovaro-data check on copies of the demo game, damaged one way per case.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <unistd.h>

#include "saved/game_progress.h"
#include "saved/ranking.h"
#include "saved/replay/replay_file.h"
#include "tests/support/demo_template.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempWorkDir;

using testsupport::DemoTemplate;

// The tool's exit code and everything it printed. Status stays -1 when the pipe cannot be opened
// or the tool did not exit normally, so any status check then fails.
struct Result {
    int status;
    std::string output;
};

Result RunCheck(const fs::path& dir) {
    // The 2>&1 folds stderr into the pipe, so output holds both streams in the order they arrive.
    const std::string cmd = std::string(TOVARO_BINARY_DIR) + "/tovaro-data check '" + dir.string() + "' 2>&1";
    Result r{-1, {}};
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) r.output += buf;
    const int rc = ::pclose(p);
    // pclose gives a wait status, not the exit code. A normal exit yields the code; a tool ended
    // by a signal reads as -1.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return r;
}

// A user file as the player writes it, whole or cut short.
template <class Record>
std::string UserFile(bool whole) {
    // A default record, with CRs stripped so the bytes are what the player would write.
    Record rec;
    rec.StripCR();
    std::vector<uint8_t> bytes = rec.SaveBytes();
    // Dropping the last 3 bytes needs the saved record to be at least 3 bytes long; a shorter one
    // would make the size wrap around.
    if (!whole) bytes.resize(bytes.size() - 3);
    return std::string(bytes.begin(), bytes.end());
}

// damage is null for the untouched demo. line only has to appear somewhere in the output. problems
// is both the count expected in "N problem(s)" and what picks the exit status.
struct Case {
    const char* name;
    std::function<void(const TempWorkDir&)> damage;
    const char* line;  // a line of the output (UTF-8)
    int problems;
};

TEST(DataCheck, DemoAndDamagedCopies) {
    const Case cases[] = {
        {"the demo", nullptr, "0 problem(s)", 0},
        {"damaged System.dat", [](const TempWorkDir& d) { d.WriteFile("data/System.dat", std::string("\xe8\x03\0\0\x05", 5)); },
         "system: ", 1},
        {"missing world map", [](const TempWorkDir& d) { fs::remove(d.Path() / "data/WorldMap.dat"); },
         "data\\WorldMap.dat: missing", 1},
        {"too new common palette",
         [](const TempWorkDir& d) { d.WriteFile("data/CommonPalette.cplt4", std::string("\xe9\x03\0\0\0\0\0\0", 8)); },
         "data\\CommonPalette.cplt4: ", 1},
        {"System.ini without its end line", [](const TempWorkDir& d) { d.WriteFile("System.ini", "WindowMode=1\r\n"); },
         "System.ini: cannot be read", 1},
        {"FreeStage names a missing stage",
         [](const TempWorkDir& d) { d.WriteFile("System.ini", "FreeStage=data\\stg4\\Gone.stg4\r\nExit\r\n"); },
         "FreeStage names a missing stage data\\stg4\\Gone.stg4", 1},
        {"missing picture", [](const TempWorkDir& d) { fs::remove(d.Path() / "bmp/Word.bmp"); },
         "bmp\\Word.bmp: missing picture", 1},
        // The user's files, read by the player's readers: a cut one is named.
        {"cut save slot",
         [](const TempWorkDir& d) { d.WriteFile("user_data/story/Story01.dat", UserFile<cGameProgress>(false)); },
         "save slot: user_data\\story\\Story01.dat", 1},
        {"cut challenge file",
         [](const TempWorkDir& d) {
             // The challenge file is written by the same record as a story slot, but the check
             // reports it under "challenge".
             d.WriteFile("user_data/challenge/Challenge.dat", UserFile<cGameProgress>(false));
         },
         "challenge: user_data\\challenge\\Challenge.dat", 1},
        {"cut ranking",
         [](const TempWorkDir& d) { d.WriteFile("user_data/free/Stage1.rkg", UserFile<cRanking>(false)); },
         "ranking: user_data\\free\\Stage1.rkg", 1},
        {"cut replay",
         [](const TempWorkDir& d) { d.WriteFile("user_data/rpl4/Play.rpl4_1000", UserFile<cReplayFile>(false)); },
         "replay: user_data\\rpl4\\Play.rpl4_1000", 1},
        {"sound user files",
         [](const TempWorkDir& d) {
             // Whole files in every user folder must add nothing; unlike the cut ranking, this
             // ranking goes in the story folder.
             d.WriteFile("user_data/story/Story07.dat", UserFile<cGameProgress>(true));
             d.WriteFile("user_data/challenge/Challenge.dat", UserFile<cGameProgress>(true));
             d.WriteFile("user_data/story/Stage1.rkg", UserFile<cRanking>(true));
             d.WriteFile("user_data/rpl4/Play.rpl4_1000", UserFile<cReplayFile>(true));
         },
         "0 problem(s)", 0},
        {"no data folder at all", [](const TempWorkDir& d) { fs::remove_all(d.Path() / "data"); }, "system: missing", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkDir dir;
        // Each case gets a fresh copy of the demo, so one case's damage never reaches the next.
        fs::copy(DemoTemplate(), dir.Path(), fs::copy_options::recursive);
        if (c.damage) c.damage(dir);
        const Result r = RunCheck(dir.Path());
        // Any problem means exit 1. For example, the missing world map gives 1 problem and so
        // status 1.
        EXPECT_EQ(r.status, c.problems == 0 ? 0 : 1) << r.output;
        EXPECT_NE(r.output.find(c.line), std::string::npos) << r.output;
        // The count line is matched as text, e.g. "13 problem(s)" for the case with no data
        // folder.
        EXPECT_NE(r.output.find(std::to_string(c.problems) + " problem(s)"), std::string::npos) << r.output;
    }
}

TEST(DataCheck, AnEmptyFolderCountsNoFileRead) {
    TempWorkDir dir;
    const Result r = RunCheck(dir.Path());
    EXPECT_EQ(r.status, 1);
    // The leading newline anchors the count at the start of a line, so "10 file(s) read" would not
    // match.
    EXPECT_NE(r.output.find("\n0 file(s) read, "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("system: missing"), std::string::npos) << r.output;
}

}  // namespace
