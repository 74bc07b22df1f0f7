// An error box of the real player on a private Xvfb server: SIGTERM with the
// box up ends the player, the box's own process and the instance lock with
// it, so that the next start is not taken for a second instance. The player
// ends in order, with the failure status and its end saves. Without a
// display the same box is a line on stderr and the start fails. Skipped only
// when Xvfb cannot start.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/demo_template.h"
#include "tests/support/xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Child;
using testsupport::FirstBoxOn;
using testsupport::ShellOn;
using testsupport::Spawn;
using testsupport::WaitExit;

std::string ReadFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The state letter and parent of a process ('\0' when it is gone).
struct ProcState {
    char state = '\0';
    pid_t parent = 0;
};

ProcState StateOf(pid_t pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    ProcState s;
    if (close == std::string::npos || close + 4 >= stat.size()) return s;
    std::istringstream rest(stat.substr(close + 2));
    rest >> s.state >> s.parent;
    return s;
}

// The living child processes of `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> found;
    DIR* d = opendir("/proc");
    if (!d) return found;
    while (dirent* e = readdir(d)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
        if (pid <= 0) continue;
        const ProcState s = StateOf(pid);
        if (s.parent == parent && s.state != 'Z' && s.state != '\0') found.push_back(pid);
    }
    closedir(d);
    return found;
}

bool Ended(pid_t pid) {
    const char state = StateOf(pid).state;
    return state == '\0' || state == 'Z' || state == 'X';
}

// True when nobody holds the instance lock.
bool LockIsFree(const fs::path& lock) {
    const int fd = open(lock.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return true;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free;
}

}  // namespace

TEST(XvfbErrorBox, SigtermWithABoxUpEndsEveryProcessOfThePlayerAndFreesTheLock) {
    testsupport::XvfbServer server;
    if (!server.Start()) GTEST_SKIP() << "Xvfb cannot start";
    const fs::path root = fs::path(::testing::TempDir()) / ("tovaro_box_" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path game = root / "game", runtime = root / "run";
    testsupport::CopyDemo(game);
    fs::create_directories(runtime);
    // A System.ini without its end line: refused with an error box.
    std::ofstream(game / "System.ini", std::ios::binary) << "Direct3D=1\r\nWindowMode=1\r\nBpp=0\r\n";
    // The stored boot choice (do not ask again): the start goes on past the
    // box to the game, where the signal's end saves the user's files.
    fs::create_directories(game / "user_data");
    {
        const char boot[20] = {'\xE8', 3, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
        std::ofstream(game / "user_data" / "Boot.dat", std::ios::binary).write(boot, sizeof boot);
    }
    const std::string exe = std::string(TOVARO_BINARY_DIR) + "/tovaro";

    Child player = Spawn({exe, game.string()}, runtime.string(), root / "first.err", "", {}, {}, server.Display());
    ASSERT_GT(player.pid, 0);
    // The box is up once the report names the refused file (it is written
    // just before the box) and the player has a process of its own; a signal
    // sent before the line would reach the player before its box is up.
    std::vector<pid_t> box;
    const fs::path report = game / "Report_Game.txt";
    for (int i = 0; i < 6000 && box.empty(); ++i) {
        if (ReadFile(report).find("System.ini") != std::string::npos) box = ChildrenOf(player.pid);
        if (box.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (box.empty()) {
        // What the player was doing: its report, its stderr and its children.
        std::string children;
        for (pid_t c : ChildrenOf(player.pid)) children += " " + ReadFile("/proc/" + std::to_string(c) + "/cmdline");
        kill(player.pid, SIGKILL);
        ADD_FAILURE() << "no box after a minute; report:\n"
                      << ReadFile(report) << "\nstderr:\n"
                      << ReadFile(root / "first.err") << "\nchildren:" << children;
        WaitExit(player.pid, 5000);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the box shown
    EXPECT_FALSE(LockIsFree(runtime / "tovaro.lock"));

    ASSERT_EQ(kill(player.pid, SIGTERM), 0);
    const int status = WaitExit(player.pid, 20000);
    if (status == -1) kill(player.pid, SIGKILL);
    EXPECT_EQ(status, 1);
    for (const char* saved : {"Free.dat", "Replay.dat", "Option.dat"})
        EXPECT_TRUE(fs::exists(game / "user_data" / saved)) << saved << " not saved at the end";
    for (pid_t p : box) {
        for (int i = 0; i < 500 && !Ended(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(Ended(p)) << "the box's process " << p << " lives on";
        if (!Ended(p)) kill(p, SIGKILL);
    }
    EXPECT_TRUE(LockIsFree(runtime / "tovaro.lock"));

    // Started again, without a display and without the stored boot choice:
    // no second instance is found; the box is a line on stderr and the start
    // fails.
    fs::remove(game / "user_data" / "Boot.dat");
    Child again = Spawn({exe, game.string()}, runtime.string(), root / "again.err");
    ASSERT_GT(again.pid, 0);
    const int againStatus = WaitExit(again.pid, 30000);
    if (againStatus == -1) kill(again.pid, SIGKILL);
    const std::string err = ReadFile(root / "again.err");
    EXPECT_EQ(err.find("二重起動"), std::string::npos) << err;
    EXPECT_NE(err.find("System.ini の読み込みに失敗しました！"), std::string::npos) << err;
    EXPECT_NE(againStatus, 0) << err;
    EXPECT_NE(againStatus, -1) << err;
    std::error_code ec;
    fs::remove_all(root, ec);
}

namespace {

// A number after `label` in xwininfo's text (-1: not there).
int XwininfoValue(const std::string& info, const std::string& label) {
    const size_t at = info.find(label);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
}

}  // namespace

// A start-up failure before the game window shows (a refused System.ini) is a
// desktop box: on a screen wider than the game's window it is centred across
// the screen, and in its upper half, not placed by the hidden window's
// position counted twice.
TEST(XvfbErrorBox, ABoxBeforeTheWindowIsCentredOnTheScreen) {
    testsupport::XvfbServer server;
    if (!server.Start("800x600x24")) GTEST_SKIP() << "Xvfb cannot start";
    const fs::path root = fs::path(::testing::TempDir()) / ("tovaro_boxplace_" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path game = root / "game", runtime = root / "run";
    testsupport::CopyDemo(game);
    fs::create_directories(runtime);
    std::ofstream(game / "System.ini", std::ios::binary) << "Direct3D=1\r\nWindowMode=1\r\nBpp=0\r\n";
    const std::string exe = std::string(TOVARO_BINARY_DIR) + "/tovaro";
    Child player = Spawn({exe, game.string()}, runtime.string(), root / "err.txt", "", {}, {}, server.Display());
    ASSERT_GT(player.pid, 0);
    // The box: the one window shown that is not the player's own.
    const std::string box = FirstBoxOn(server.Display());
    std::string info;
    if (!box.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // placed and shown
        // A busy server may refuse a connection: asked again.
        for (int i = 0; i < 20 && info.find("Width:") == std::string::npos; ++i)
            info = ShellOn(server.Display(), "xwininfo -id " + box);
    }
    kill(player.pid, SIGTERM);
    if (WaitExit(player.pid, 20000) == -1) kill(player.pid, SIGKILL), WaitExit(player.pid, 5000);
    ASSERT_FALSE(box.empty()) << "no box";
    const int x = XwininfoValue(info, "Absolute upper-left X:"), y = XwininfoValue(info, "Absolute upper-left Y:");
    const int w = XwininfoValue(info, "Width:"), h = XwininfoValue(info, "Height:");
    ASSERT_GT(w, 0) << info;
    ASSERT_GT(h, 0) << info;
    EXPECT_NEAR(x + w / 2.0, 400.0, 1.0) << info;
    EXPECT_GE(y, 0) << info;
    EXPECT_LE(y + h / 2, 300) << info;
    std::error_code ec;
    fs::remove_all(root, ec);
}
