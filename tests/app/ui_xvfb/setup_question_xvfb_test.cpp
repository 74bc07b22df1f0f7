// The real player with the game's own drawing-mode setting ("Direct3D=2")
// on X servers that answer late or are busy: every start asks the question
// in its window; none takes itself for a program without a display. Skipped
// only when Xvfb cannot start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/demo_template.h"
#include "tests/support/scoped_env.h"
#include "tests/support/xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string FileText(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Until the player's window shows (it asks: the window shows only for the
// question) or the player ends; true when it asks within `seconds`. The
// player ended: `ended` tells how.
bool Asks(pid_t pid, const std::string& display, int seconds, std::string* ended = nullptr) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        if (!testsupport::ShellOn(display, "xdotool search --onlyvisible --pid " + std::to_string(pid)).empty())
            return true;
        int st = 0;
        if (waitpid(pid, &st, WNOHANG) == pid) {
            if (ended)
                *ended = WIFEXITED(st) ? "the player ended with status " + std::to_string(WEXITSTATUS(st)) + "\n"
                                       : "the player ended by signal " + std::to_string(WTERMSIG(st)) + "\n";
            return false;
        }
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
    std::string Report() const { return FileText(game / "Report_Game.txt"); }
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

// A display whose server refuses connections, as a busy X server does: a
// socket of its own on a free display (the abstract name, which the X
// library tries first) that answers the connections it refuses as a server
// with all its clients does, and passes the others to the real server with
// the descriptors they send along. It refuses every connection until
// AcceptAfter(n), then n more.
class RefusingDisplay {
public:
    // Passes to the server of display `server` (":N").
    bool Start(const std::string& server) {
        m_server = "/tmp/.X11-unix/X" + server.substr(1);
        for (int n = 700 + getpid() % 200; n < 1000 && m_listen < 0; ++n) {
            if (!DisplayFree(n)) continue;
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            std::memcpy(a.sun_path + 1, path.c_str(), path.size());
            const auto len = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size());
            if (bind(fd, reinterpret_cast<sockaddr*>(&a), len) == 0 && listen(fd, 16) == 0) {
                m_listen = fd;
                m_display = ":" + std::to_string(n);
            } else {
                close(fd);
            }
        }
        if (m_listen < 0 || pipe2(m_wake, O_CLOEXEC) != 0) return false;
        m_accepter = std::thread([this] { Accept(); });
        return true;
    }
    ~RefusingDisplay() {
        if (m_accepter.joinable()) {
            (void)!write(m_wake[1], "x", 1);
            m_accepter.join();
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (int fd : m_open) shutdown(fd, SHUT_RDWR);
        }
        for (std::thread& t : m_pumps) t.join();
        for (int fd : m_open) close(fd);
        for (int fd : {m_listen, m_wake[0], m_wake[1]})
            if (fd >= 0) close(fd);
    }
    const std::string& Display() const { return m_display; }
    void RefuseAll() { m_toRefuse = -1; }
    void AcceptAfter(int refusals) { m_toRefuse = refusals; }
    int Refused() const { return m_refused; }

private:
    void Accept() {
        for (;;) {
            pollfd p[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            const int ready = poll(p, 2, -1);
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0 || p[1].revents) return;
            const int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            int left = m_toRefuse;
            while (left != 0 && !m_toRefuse.compare_exchange_weak(left, left < 0 ? left : left - 1)) {
            }
            if (left != 0) {
                ++m_refused;
                Refuse(client);
                continue;
            }
            const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            std::strncpy(a.sun_path, m_server.c_str(), sizeof a.sun_path - 1);
            if (connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                close(server);
                close(client);
                continue;
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open.push_back(client);
            m_open.push_back(server);
            m_pumps.emplace_back([client, server] { Pump(client, server); });
        }
    }
    // As an X server with all its clients: the client's set-up is read and
    // answered "failed" with the server's reason, and the connection closed.
    static void Refuse(int client) {
        auto readAll = [client](unsigned char* to, size_t n) {
            for (size_t got = 0; got < n;) {
                pollfd p{client, POLLIN, 0};
                if (poll(&p, 1, 5000) <= 0) return false;
                const ssize_t r = read(client, to + got, n - got);
                if (r <= 0) return false;
                got += size_t(r);
            }
            return true;
        };
        unsigned char head[12];
        if (readAll(head, sizeof head)) {
            const bool little = head[0] == 'l';
            auto u16 = [little](const unsigned char* b) { return little ? b[0] | b[1] << 8 : b[0] << 8 | b[1]; };
            auto pad4 = [](size_t n) { return (n + 3) & ~size_t(3); };
            std::vector<unsigned char> rest(pad4(size_t(u16(head + 6))) + pad4(size_t(u16(head + 8))));
            if (rest.empty() || readAll(rest.data(), rest.size())) {
                const std::string reason = "Maximum number of clients reached";
                std::vector<unsigned char> reply(8 + pad4(reason.size()));
                const auto put16 = [&](size_t at, unsigned v) {
                    reply[at + (little ? 0 : 1)] = static_cast<unsigned char>(v & 0xFF);
                    reply[at + (little ? 1 : 0)] = static_cast<unsigned char>(v >> 8);
                };
                reply[0] = 0;  // failed
                reply[1] = static_cast<unsigned char>(reason.size());
                put16(2, 11);
                put16(4, 0);
                put16(6, unsigned(pad4(reason.size()) / 4));
                std::memcpy(reply.data() + 8, reason.data(), reason.size());
                (void)!send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
        }
        close(client);
    }
    // Both ways until either side ends; descriptors sent along (SCM_RIGHTS)
    // pass too.
    static void Pump(int a, int b) {
        for (;;) {
            pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
            const int ready = poll(p, 2, -1);
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0) break;
            bool ended = false;
            for (int i = 0; i < 2 && !ended; ++i) {
                if (!p[i].revents) continue;
                const int from = p[i].fd, to = i == 0 ? b : a;
                char data[65536];
                alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 16)];
                iovec io{data, sizeof data};
                msghdr m{};
                m.msg_iov = &io;
                m.msg_iovlen = 1;
                m.msg_control = control;
                m.msg_controllen = sizeof control;
                const ssize_t n = recvmsg(from, &m, MSG_CMSG_CLOEXEC);
                if (n <= 0) {
                    ended = true;
                    break;
                }
                io.iov_len = size_t(n);
                if (m.msg_controllen == 0) m.msg_control = nullptr;
                ended = sendmsg(to, &m, MSG_NOSIGNAL) != n;
                for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c))
                    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS)
                        for (size_t k = 0; k < (c->cmsg_len - CMSG_LEN(0)) / sizeof(int); ++k)
                            close(reinterpret_cast<int*>(CMSG_DATA(c))[k]);
            }
            if (ended) break;
        }
        shutdown(a, SHUT_RDWR);
        shutdown(b, SHUT_RDWR);
    }

    std::string m_server, m_display;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::atomic<int> m_toRefuse{-1};
    std::atomic<int> m_refused{0};
    std::thread m_accepter;
    std::mutex m_mutex;
    std::vector<int> m_open;
    std::vector<std::thread> m_pumps;
};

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
        EXPECT_TRUE(asked) << FileText(g.root / "err.txt") << g.Report();
    }
}

// A busy server refuses a connection now and then. Starts one after the
// other on one server that refuses every connection of a start until its
// system report is written and then its next one, two or three (the video
// start's first tries): every one asks, whether SDL's video driver is left
// to SDL or named.
TEST(SetupQuestionXvfb, EveryStartInARowAsksThoughTheServerRefusesItsFirstConnections) {
    testsupport::XvfbServer server;
    if (!server.Start("800x600x24")) GTEST_SKIP() << "Xvfb cannot start";
    RefusingDisplay busy;
    ASSERT_TRUE(busy.Start(server.Display()));
    Game g("question_row");
    using testsupport::VideoDriver;
    const struct {
        VideoDriver video;
        int refusals;
    } starts[] = {{VideoDriver::Unset, 1}, {VideoDriver::Named, 2}, {VideoDriver::Unset, 3}};
    for (const auto& s : starts) {
        SCOPED_TRACE(std::string(s.video == VideoDriver::Named ? "SDL_VIDEODRIVER=x11" : "SDL_VIDEODRIVER unset") +
                     ", " + std::to_string(s.refusals) + " refused after the report");
        fs::remove(g.game / "Report_Game.txt");
        busy.RefuseAll();
        const pid_t player = StartPlayer(g, busy.Display(), s.video);
        ASSERT_GT(player, 0);
        for (int i = 0; i < 1200 && g.Report().find("Video Driver") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int refusedBefore = busy.Refused();
        busy.AcceptAfter(s.refusals);
        std::string ended;
        const bool asked = Asks(player, server.Display(), 30, &ended);
        End(player);
        EXPECT_TRUE(asked) << ended << FileText(g.root / "err.txt") << g.Report();
        EXPECT_GE(busy.Refused() - refusedBefore, s.refusals);
    }
}

// A test's player on the display loads no OpenGL library: not to choose its
// renderer, nor to put its window surface on the screen (each load of the
// software OpenGL stack costs a start seconds where there is no graphics
// processor). It presents as on a machine without a graphics card also where
// the tests run on one (a device folder with a render node, and OpenGL sent
// to the X server, stand in for it here). Skipped when the environment names
// a renderer.
TEST(SetupQuestionXvfb, ATestsPlayerLoadsNoOpenGl) {
    if (std::getenv("SDL_RENDER_DRIVER")) GTEST_SKIP() << "the environment names a renderer";
    testsupport::XvfbServer server;
    if (!server.Start("800x600x24")) GTEST_SKIP() << "Xvfb cannot start";
    Game g("no_opengl");
    fs::create_directories(g.root / "dev" / "dri");
    std::ofstream(g.root / "dev" / "dri" / "renderD128") << "";
    const testsupport::ScopedEnv devices("TOVARO_DEVICE_DIR", (g.root / "dev").string());
    const testsupport::ScopedEnv indirect("LIBGL_ALWAYS_INDIRECT", "1");
    const pid_t player = StartPlayer(g, server.Display(), testsupport::VideoDriver::Unset);
    ASSERT_GT(player, 0);
    std::string ended;
    const bool asked = Asks(player, server.Display(), 30, &ended);
    std::string loaded;
    std::istringstream maps(FileText("/proc/" + std::to_string(player) + "/maps"));
    for (std::string line; std::getline(maps, line);) {
        const std::string file = line.substr(line.rfind('/') == std::string::npos ? line.size() : line.rfind('/') + 1);
        for (const char* gl : {"libGL.", "libGLX", "libEGL", "libOpenGL", "_dri.so", "libgallium"})
            if (file.find(gl) != std::string::npos) {
                if (loaded.find(file) == std::string::npos) loaded += file + " ";
                break;
            }
    }
    End(player);
    ASSERT_TRUE(asked) << ended << FileText(g.root / "err.txt");
    EXPECT_EQ(loaded, "");
}
