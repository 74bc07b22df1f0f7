// An error box of the real player on a private Xvfb server. The boxes shown
// before the game window are the player's own, drawn with its own font in a
// window of their own: they read the same whatever core fonts the server
// has, take the keyboard and sit centred on the screen, and their text is a
// line of the report. SIGTERM with a box up ends the player in order, with
// the failure status, its end saves and the instance lock freed; a SIGINT
// the player was started ignoring stays ignored. Without a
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

#include "platform/cp932.h"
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

// True when nobody holds the instance lock.
bool LockIsFree(const fs::path& lock) {
    const int fd = open(lock.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return true;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free;
}

}  // namespace

TEST(XvfbErrorBox, SigtermWithABoxUpEndsThePlayerInOrderAndFreesTheLock) {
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

    // Started as a script starts a program with "&": SIGINT ignored.
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &before);
    Child player = Spawn({exe, game.string()}, runtime.string(), root / "first.err", "", {}, {}, server.Display());
    sigaction(SIGINT, &before, nullptr);
    ASSERT_GT(player.pid, 0);
    // The box is up once it shows and the report names the refused file (it
    // is written just before the box).
    const fs::path report = game / "Report_Game.txt";
    const std::string box = FirstBoxOn(server.Display());
    for (int i = 0; i < 6000 && ReadFile(report).find("System.ini") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (box.empty()) {
        kill(player.pid, SIGKILL);
        ADD_FAILURE() << "no box after a minute; report:\n"
                      << ReadFile(report) << "\nstderr:\n"
                      << ReadFile(root / "first.err");
        WaitExit(player.pid, 5000);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the box shown
    EXPECT_FALSE(LockIsFree(runtime / "tovaro.lock"));
    // The box is the player's own window: no process is made for it.
    EXPECT_TRUE(ChildrenOf(player.pid).empty());
    // The ignored SIGINT stays ignored: the box stays up.
    ASSERT_EQ(kill(player.pid, SIGINT), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(WaitExit(player.pid, 0), -1) << "SIGINT ended the player";
    EXPECT_EQ(FirstBoxOn(server.Display()), box) << "SIGINT ended the box";

    ASSERT_EQ(kill(player.pid, SIGTERM), 0);
    const int status = WaitExit(player.pid, 20000);
    if (status == -1) kill(player.pid, SIGKILL);
    EXPECT_EQ(status, 1);
    for (const char* saved : {"Free.dat", "Replay.dat", "Option.dat"})
        EXPECT_TRUE(fs::exists(game / "user_data" / saved)) << saved << " not saved at the end";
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

// A start-up failure before the game window shows (a refused System.ini) is a
// box in a window of its own: on a screen wider than the game's window it is
// centred on the screen, not placed by the hidden window's position.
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
    const int x = testsupport::XwininfoNumber(info, "Absolute upper-left X:"), y = testsupport::XwininfoNumber(info, "Absolute upper-left Y:");
    const int w = testsupport::XwininfoNumber(info, "Width:"), h = testsupport::XwininfoNumber(info, "Height:");
    ASSERT_GT(w, 0) << info;
    ASSERT_GT(h, 0) << info;
    EXPECT_NEAR(x + w / 2.0, 400.0, 1.0) << info;
    EXPECT_NEAR(y + h / 2.0, 300.0, 1.0) << info;
    std::error_code ec;
    fs::remove_all(root, ec);
}

namespace {

// What the box's window shows, as xwd writes it: read until two reads agree
// (the box drawn). Empty when it cannot be read.
std::string BoxPixels(const std::string& display, const std::string& box, const fs::path& file) {
    std::string last;
    for (int i = 0; i < 20; ++i) {
        ShellOn(display, "xwd -silent -id " + box + " > " + file.string());
        std::string now = ReadFile(file);
        if (!now.empty() && now == last) return now;
        last = std::move(now);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return {};
}

}  // namespace

// The box needs nothing of the X server's fonts: on a server with only its
// built-in core fonts and on one with a Japanese core font it shows, the same
// pixels on both. It has the keyboard without a click (the pointer is away
// from it), and its text is a line of the report.
TEST(XvfbErrorBox, ABoxBeforeTheWindowIsTheSameWhateverFontsTheServerHas) {
    struct Server {
        const char* name;
        std::vector<std::string> options;
        bool japaneseCoreFont;
    };
    const Server servers[] = {{"built-in fonts only", {"-fp", "built-ins"}, false},
                              {"the default font path", {}, true}};
    const fs::path root = fs::path(::testing::TempDir()) / ("tovaro_boxfonts_" + std::to_string(getpid()));
    fs::remove_all(root);
    const std::string exe = std::string(TOVARO_BINARY_DIR) + "/tovaro";
    std::string shown[2];
    for (int i = 0; i < 2; ++i) {
        const Server& s = servers[i];
        SCOPED_TRACE(s.name);
        testsupport::XvfbServer server;
        if (!server.Start("800x600x24", s.options)) GTEST_SKIP() << "Xvfb cannot start";
        const std::string& display = server.Display();
        // The desktop's own box would read these fonts: on the first server a
        // Japanese text had none, on the second one (xfonts-base) it has one.
        const bool japanese = !ShellOn(display, "xlsfonts -fn '*-jisx0208.1983-0' | head -1").empty();
        ASSERT_EQ(japanese, s.japaneseCoreFont) << "xlsfonts: the server's fonts are not as this test needs";
        const fs::path game = root / std::to_string(i) / "game", runtime = root / std::to_string(i) / "run";
        testsupport::CopyDemo(game);
        fs::create_directories(runtime);
        // A 16-bit DirectDraw window on a 24-bit screen: refused with a box.
        std::ofstream(game / "System.ini", std::ios::binary) << "Direct3D=0\r\nWindowMode=1\r\nBpp=16\r\nExit\r\n";
        ShellOn(display, "xdotool mousemove 0 0");
        Child player = Spawn({exe, game.string()}, runtime.string(), root / (std::to_string(i) + ".err"), "", {}, {},
                             display);
        ASSERT_GT(player.pid, 0);
        const std::string box = FirstBoxOn(display);
        if (!box.empty()) shown[i] = BoxPixels(display, box, root / (std::to_string(i) + ".xwd"));
        ShellOn(display, "xdotool key Return");
        const int status = WaitExit(player.pid, 20000);
        if (status == -1) kill(player.pid, SIGKILL), WaitExit(player.pid, 5000);
        ASSERT_FALSE(box.empty()) << "no box; stderr:\n" << ReadFile(root / (std::to_string(i) + ".err"));
        EXPECT_FALSE(shown[i].empty()) << "the box's window could not be read";
        EXPECT_EQ(status, 1) << "Return did not answer the box";
        const std::string report = ReadFile(game / "Report_Game.txt");
        EXPECT_NE(report.find(SJ("画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！")),
                  std::string::npos)
            << "the box's text is not in the report";
    }
    EXPECT_EQ(shown[0].size(), shown[1].size());
    EXPECT_TRUE(shown[0] == shown[1]) << "the box differs between the servers";
    std::error_code ec;
    fs::remove_all(root, ec);
}

// The second-instance question comes before the player's video system is
// up: the box starts it for itself, and leaves SIGTERM as it was. The signal
// ends the player as it would without a box, not taken for the answer No.
TEST(XvfbErrorBox, SigtermOnTheSecondInstanceQuestionEndsThePlayerBySignal) {
    testsupport::XvfbServer server;
    if (!server.Start("800x600x24")) GTEST_SKIP() << "Xvfb cannot start";
    const fs::path root = fs::path(::testing::TempDir()) / ("tovaro_boxsecond_" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path game = root / "game", runtime = root / "run";
    testsupport::CopyDemo(game);
    fs::create_directories(runtime);
    // The first instance, as far as the lock tells: the test holds it.
    const int held = open((runtime / "tovaro.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const std::string exe = std::string(TOVARO_BINARY_DIR) + "/tovaro";
    Child player = Spawn({exe, game.string()}, runtime.string(), root / "err.txt", "", {}, {}, server.Display());
    ASSERT_GT(player.pid, 0);
    const std::string box = FirstBoxOn(server.Display());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // shown, the question waiting
    kill(player.pid, SIGTERM);
    const int status = WaitExit(player.pid, 20000);
    if (status == -1) kill(player.pid, SIGKILL), WaitExit(player.pid, 5000);
    close(held);
    EXPECT_FALSE(box.empty()) << "no question";
    EXPECT_EQ(status, 128 + SIGTERM) << ReadFile(root / "err.txt");
    std::error_code ec;
    fs::remove_all(root, ec);
}
