// The player's and the data tool's command lines as a user types them: the
// real executables, headless.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "base/version.h"
#include "platform/cp932.h"
#include "tests/support/child_process.h"
#include "tests/support/demo_template.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Child;
using testsupport::Spawn;
using testsupport::WaitExit;

std::string ReadFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// A fresh folder to start in, with a runtime folder of its own for the
// instance lock.
struct Scratch {
    fs::path root, runtime;
    explicit Scratch(const std::string& tag)
        : root(fs::path(::testing::TempDir()) / (tag + std::to_string(getpid()))), runtime(root / "run") {
        fs::remove_all(root);
        fs::create_directories(runtime);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs an executable of the build from `where`; one that has not ended
// after `ms` is killed (status -1).
Outcome RunExe(const Scratch& s, const std::string& exe, const std::vector<std::string>& args, const fs::path& where,
            int ms = 30000) {
    std::vector<std::string> argv = {std::string(TOVARO_BINARY_DIR) + "/" + exe};
    argv.insert(argv.end(), args.begin(), args.end());
    const fs::path out = s.root / "out.txt", err = s.root / "err.txt";
    Child c = Spawn(argv, s.runtime.string(), err, "", where, out);
    Outcome o;
    if (c.pid <= 0) return o;
    o.status = WaitExit(c.pid, ms);
    if (o.status == -1) {
        kill(c.pid, SIGKILL);
        WaitExit(c.pid, 5000);
    }
    o.out = ReadFile(out);
    o.err = ReadFile(err);
    return o;
}

}  // namespace

// --help and -h print every form on stdout, --version the name and version;
// an unknown option is one line naming it and the usage on stderr, status 2.
// None of them starts anything: no report file is made where the user is.
TEST(CommandLine, HelpVersionAndUnknownOptionsOfBothPrograms) {
    const Scratch s("tovaro_cl_");
    const fs::path here = s.root / "here";
    fs::create_directories(here);
    struct Case {
        const char* exe;
        std::vector<std::string> args;
        int status;
        std::vector<std::string> out, err;  // texts each stream must hold
    };
    const std::string version = std::string(kProgramName) + ") " + kProgramVersion;
    const std::vector<std::string> playerForms = {"tovaro [GAME_DIR]", "tovaro --test-play [STAGE] [GAME_DIR]",
                                                  "tovaro --verify-replay FILE [GAME_DIR] [--expect HASHES] [--hashes OUT]",
                                                  "tovaro --help, -h", "tovaro --version", "tovaro-data --help"};
    const std::vector<std::string> toolForms = {"resave KIND IN OUT", "dump KIND FILE", "check GAME_DIR",
                                                "--help, -h", "--version"};
    const Case cases[] = {
        {"tovaro", {"--help"}, 0, playerForms, {}},
        {"tovaro", {"-h"}, 0, playerForms, {}},
        {"tovaro", {"--version"}, 0, {"tovaro (" + version}, {}},
        {"tovaro", {"--frob"}, 2, {}, {"tovaro: unknown option --frob\nusage:\n", "tovaro --test-play"}},
        {"tovaro", {"--test-play", "Meadow", "game", "--fast"}, 2, {}, {"tovaro: unknown option --fast\n"}},
        {"tovaro", {"--verify-replay", "a.rpl4_1000", "--frob"}, 2, {}, {"tovaro: unknown option --frob\n"}},
        {"tovaro", {"game", "other"}, 2, {}, {"tovaro: unexpected argument other\n"}},
        {"tovaro-data", {"--help"}, 0, toolForms, {}},
        {"tovaro-data", {"-h"}, 0, toolForms, {}},
        {"tovaro-data", {"--version"}, 0, {"tovaro-data (" + version}, {}},
        {"tovaro-data", {"--frob", "check", "."}, 2, {}, {"tovaro-data: unknown option --frob\nusage:\n", "check GAME_DIR"}},
    };
    for (const Case& c : cases) {
        std::string line = c.exe;
        for (const std::string& a : c.args) line += " " + a;
        SCOPED_TRACE(line);
        const Outcome o = RunExe(s, c.exe, c.args, here);
        EXPECT_EQ(o.status, c.status) << o.out << o.err;
        for (const std::string& t : c.out) EXPECT_NE(o.out.find(t), std::string::npos) << t << "\n" << o.out;
        for (const std::string& t : c.err) EXPECT_NE(o.err.find(t), std::string::npos) << t << "\n" << o.err;
        if (c.status == 0) EXPECT_EQ(o.err, "");
        if (c.status == 2) {
            EXPECT_EQ(o.out, "");
            EXPECT_EQ(o.err.rfind(std::string(c.exe) + ": ", 0), 0u) << o.err;  // the problem's line first
        }
        EXPECT_FALSE(fs::exists(here / "Report_Game.txt"));
    }
}

// --test-play with a stage that cannot be found or read ends the start-up
// with its message (status 1) instead of opening the title menu; a bare
// stage name is looked up in the game folder, then in its data/stg4/ folder.
TEST(CommandLine, TestPlayStageThatCannotBeFoundOrReadEndsTheStart) {
    const Scratch s("tovaro_tps_");
    const fs::path game = s.root / "game";
    testsupport::CopyDemo(game);
    std::ofstream(game / "data" / "stg4" / "Broken.stg4_001", std::ios::binary) << "not a stage";
    // Stages kept in the game folder itself: a bare name is looked up there
    // first, then in the stage folder.
    std::ofstream(game / "Rootbad.stg4_001", std::ios::binary) << "not a stage";
    fs::path castle;
    for (const auto& e : fs::directory_iterator(game / "data" / "stg4"))
        if (e.path().filename().string().rfind("Castle.stg4_", 0) == 0 && e.path() > castle) castle = e.path();
    ASSERT_FALSE(castle.empty());
    fs::copy_file(castle, game / "Rooted.stg4_001");
    struct Case {
        const char* stage;
        const char* message;  // on stderr (the box without a display)
        const char* report;   // in Report_Game.txt
    };
    const Case cases[] = {
        {"Nowhere", "「data\\stg4\\Nowhere.stg4」の読み込みに失敗しました！", "「data\\stg4\\Nowhere.stg4」の読み込みに失敗しました！"},
        {"data/stg4/Nowhere.stg4_001", "「data/stg4/Nowhere.stg4_001」の読み込みに失敗しました！",
         "「data/stg4/Nowhere.stg4_001」の読み込みに失敗しました！"},
        {"Broken", "ステージファイル data\\stg4\\Broken.stg4_001 の読み込みに失敗しました！", "Broken.stg4_001: file version"},
        {"Rootbad", "ステージファイル Rootbad.stg4_001 の読み込みに失敗しました！", "Rootbad.stg4_001: file version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        const Outcome o = RunExe(s, "tovaro", {"--test-play", c.stage, game.string()}, s.root, 30000);
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        const std::string report = platform::Cp932ToUtf8(ReadFile(game / "Report_Game.txt"));
        EXPECT_NE(report.find(c.report), std::string::npos) << report;
    }

    // A bare name that is there, in the stage folder or in the game folder,
    // starts its stage: the player runs on.
    for (const char* stage : {"Castle", "Rooted"}) {
        SCOPED_TRACE(stage);
        fs::remove(game / "Report_Game.txt");
        const fs::path err = s.root / "castle.err";
        Child c = Spawn({std::string(TOVARO_BINARY_DIR) + "/tovaro", "--test-play", stage, game.string()},
                        s.runtime.string(), err, "", s.root);
        ASSERT_GT(c.pid, 0);
        const fs::path report = game / "Report_Game.txt";
        for (int i = 0; i < 2000 && ReadFile(report).find("Mode : Window") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const std::string text = platform::Cp932ToUtf8(ReadFile(report));
        EXPECT_NE(text.find("Mode : Window"), std::string::npos) << text << ReadFile(err);
        EXPECT_EQ(text.find("の読み込みに失敗"), std::string::npos) << text;
        EXPECT_EQ(waitpid(c.pid, nullptr, WNOHANG), 0) << text;  // still running
        kill(c.pid, SIGTERM);
        if (WaitExit(c.pid, 20000) == -1) kill(c.pid, SIGKILL);
    }
}

// The replay check draws nothing: it checks a game folder whose System.ini
// asks for a full-screen 8-bit or 16-bit mode (or a 16-bit window) as it
// checks any other.
TEST(CommandLine, VerifyReplayChecksAFolderOfAnyDrawingMode) {
    const Scratch s("tovaro_vr_");
    const fs::path game = s.root / "game";
    testsupport::CopyDemo(game);
    const fs::path replays = fs::path(TOVARO_SOURCE_DIR) / "tests/play/replays";
    for (const char* ini : {"Direct3D=0\r\nWindowMode=0\r\nBpp=8\r\nExit\r\n",
                            "Direct3D=1\r\nWindowMode=0\r\nBpp=16\r\nExit\r\n",
                            "Direct3D=0\r\nWindowMode=1\r\nBpp=16\r\nExit\r\n"}) {
        SCOPED_TRACE(ini);
        std::ofstream(game / "System.ini", std::ios::binary) << ini;
        const Outcome o = RunExe(s, "tovaro",
                              {"--verify-replay", (replays / "Meadow_miss.rpl4_1000").string(), game.string(),
                               "--expect", (replays / "Meadow_miss.hashes").string()},
                              s.root, 240000);
        EXPECT_EQ(o.status, 0) << o.out << o.err;
        EXPECT_NE(o.out.find("identical"), std::string::npos) << o.out;
    }
}
