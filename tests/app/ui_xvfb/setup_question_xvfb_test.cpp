// The real player with the game's own drawing-mode setting ("Direct3D=2")
// on X servers that answer late or are busy: every start asks the question
// in its window; none takes itself for a program without a display. Skipped
// only when Xvfb cannot start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstddef>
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
using Clock = std::chrono::steady_clock;

std::string ReadFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Until the player's window shows (it asks: the window shows only for the
// question) or the player ends; true when it asks within `seconds`.
bool Asks(pid_t pid, const std::string& display, int seconds) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        if (!testsupport::ShellOn(display, "xdotool search --onlyvisible --pid " + std::to_string(pid)).empty())
            return true;
        int st = 0;
        if (waitpid(pid, &st, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void End(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// A game folder asking the question at every start.
struct Game {
    fs::path root, game, runtime;
    explicit Game(const std::string& tag) {
        root = fs::path(::testing::TempDir()) / ("tovaro_" + tag + "_" + std::to_string(getpid()));
        fs::remove_all(root);
        game = root / "game";
        runtime = root / "run";
        testsupport::CopyDemo(game);
        fs::create_directories(runtime);
        std::ofstream(game / "System.ini", std::ios::binary) << "Direct3D=2\r\nWindowMode=1\r\nBpp=0\r\nExit\r\n";
    }
    ~Game() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string Report() const { return ReadFile(game / "Report_Game.txt"); }
};

// The player on the game's folder with the display, SDL_VIDEODRIVER named
// or left unset (as on a user's desktop), its standard error in err.txt.
pid_t StartPlayer(const Game& g, const std::string& display, testsupport::VideoDriver video) {
    const std::string exe = std::string(TOVARO_BINARY_DIR) + "/tovaro";
    return testsupport::Spawn({exe, g.game.string()}, g.runtime.string(), g.root / "err.txt", "detect_leaks=0", {}, {},
                              display, video)
        .pid;
}

// No server, no lock file and no socket of display n.
bool DisplayFree(int n) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
    if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock") || fs::exists(path)) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path + 1, path.c_str(), path.size());  // the abstract name
    const bool taken = connect(fd, reinterpret_cast<sockaddr*>(&a), socklen_t(offsetof(sockaddr_un, sun_path) + 1 +
                                                                              path.size())) == 0;
    close(fd);
    return !taken;
}

// Xvfb on display n, ended with the test.
pid_t StartXvfbOn(int n) {
    const std::string display = ":" + std::to_string(n);
    const char* argv[] = {"Xvfb", display.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp", nullptr};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        execvp("Xvfb", const_cast<char**>(argv));
        _exit(127);
    }
    return pid;
}

}  // namespace

// The display's server comes up just after the player has started (as when
// both are started together, or the server was too busy to answer the
// first connection): the player waits for it and asks, whether SDL's video
// driver is left to SDL or named.
TEST(SetupQuestionXvfb, APlayerStartedBeforeItsServerAnswersAsksOnceItDoes) {
    {
        testsupport::XvfbServer probe;  // Xvfb is there at all
        if (!probe.Start()) GTEST_SKIP() << "Xvfb cannot start";
    }
    for (const testsupport::VideoDriver video : {testsupport::VideoDriver::Unset, testsupport::VideoDriver::Named}) {
        SCOPED_TRACE(video == testsupport::VideoDriver::Named ? "SDL_VIDEODRIVER=x11" : "SDL_VIDEODRIVER unset");
        int n = 700 + getpid() % 200;
        while (n < 1000 && !DisplayFree(n)) ++n;
        ASSERT_LT(n, 1000);
        const std::string display = ":" + std::to_string(n);
        Game g("late_server");
        const pid_t player = StartPlayer(g, display, video);
        ASSERT_GT(player, 0);
        // Its system report is written: the video start comes next.
        for (int i = 0; i < 1200 && g.Report().find("Video Driver") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const pid_t server = StartXvfbOn(n);
        ASSERT_GT(server, 0);
        const bool asked = Asks(player, display, 30);
        End(player);
        const bool serverRan = waitpid(server, nullptr, WNOHANG) == 0;
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        if (!serverRan) GTEST_SKIP() << "display " << display << " was taken meanwhile";
        EXPECT_TRUE(asked) << ReadFile(g.root / "err.txt") << g.Report();
    }
}

// Starts one after the other on one server: every one asks.
TEST(SetupQuestionXvfb, EveryStartInARowAsks) {
    testsupport::XvfbServer server;
    if (!server.Start("800x600x24")) GTEST_SKIP() << "Xvfb cannot start";
    Game g("question_row");
    constexpr int kStarts = 50;
    int asked = 0;
    std::string failures;
    for (int i = 0; i < kStarts; ++i) {
        const pid_t player = StartPlayer(g, server.Display(), testsupport::VideoDriver::Unset);
        ASSERT_GT(player, 0);
        if (Asks(player, server.Display(), 30))
            ++asked;
        else
            failures += "start " + std::to_string(i) + ": " + ReadFile(g.root / "err.txt") + "\n";
        End(player);
    }
    EXPECT_EQ(asked, kStarts) << failures;
}
