// Entry point of the player (the forms are those of kUsage below). The game
// folder (default: the current folder) becomes the working folder.
#include "app/app_init.h"
#include "base/app_state.h"
#include "base/error_box.h"
#include "base/log.h"
#include "base/system_report.h"
#include "base/main_thread.h"
#include "app/main_window.h"
#include "base/quit.h"
#include "app/scene_manager.h"
#include "base/thread.h"
#include "base/version.h"
#include "records/data_record.h"
#include "app/verify_replay.h"
#include "platform/child_processes.h"
#include "platform/cp932.h"
#include "platform/display.h"
#include "platform/fs.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"


#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps its configuration until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace {

const char kUsage[] =
    "usage:\n"
    "  tovaro [GAME_DIR]\n"
    "      play the game of GAME_DIR (default: the current folder) from its title menu\n"
    "  tovaro --test-play [STAGE] [GAME_DIR]\n"
    "      play one stage at once, as the editor's test play does; STAGE is a stage file\n"
    "      (a path from the current folder or from the game folder) or a bare name,\n"
    "      looked up in the game folder, then in its data/stg4/ folder; a stage plays in\n"
    "      the highest-numbered file of its name (Castle, Castle.stg4 and Castle.stg4_001\n"
    "      all play the last Castle.stg4_NNN)\n"
    "  tovaro --verify-replay FILE [GAME_DIR] [--expect HASHES] [--hashes OUT]\n"
    "      play the replay FILE twice without a window and compare the play frame by\n"
    "      frame; --expect compares with a stored hash list, --hashes writes one\n"
    "      (exit status 0 identical, 1 diverged, 2 an error)\n"
    "  tovaro --help, -h\n"
    "      this text\n"
    "  tovaro --version\n"
    "      the program's name and version\n"
    "the game's data files are read, checked and resaved by tovaro-data (tovaro-data --help)\n";

struct Args {
    enum class Form { Play, TestPlay, VerifyReplay, Help, Version, Bad };
    Form form = Form::Play;
    std::string problem;  // Bad: the one line naming what is wrong
    std::string startFile;
    std::string gameDir;
    std::string expect, hashesOut;  // --verify-replay's hash lists
};

bool IsOption(const char* arg) { return arg[0] == '-' && arg[1] != '\0'; }

Args Bad(const std::string& problem) {
    Args a;
    a.form = Args::Form::Bad;
    a.problem = problem;
    return a;
}

Args ParseArgs(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            a.form = Args::Form::Help;
            return a;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            a.form = Args::Form::Version;
            return a;
        }
    }
    int i = 1;
    int maxPlain = 1;  // names after the form's own option
    if (i < argc && std::strcmp(argv[i], "--verify-replay") == 0) {
        a.form = Args::Form::VerifyReplay;
        maxPlain = 2;
        ++i;
    } else if (i < argc && std::strcmp(argv[i], "--test-play") == 0) {
        a.form = Args::Form::TestPlay;
        maxPlain = 2;
        ++i;
    }
    std::vector<std::string> plain;
    for (; i < argc; ++i) {
        const char* arg = argv[i];
        const bool expect = std::strcmp(arg, "--expect") == 0;
        if (a.form == Args::Form::VerifyReplay && (expect || std::strcmp(arg, "--hashes") == 0)) {
            if (i + 1 >= argc) return Bad(std::string(arg) + " needs a file name");
            (expect ? a.expect : a.hashesOut) = argv[++i];
        } else if (IsOption(arg)) {
            return Bad(std::string("unknown option ") + arg);
        } else if (static_cast<int>(plain.size()) < maxPlain) {
            plain.push_back(arg);
        } else {
            return Bad(std::string("unexpected argument ") + arg);
        }
    }
    if (a.form == Args::Form::VerifyReplay) {
        if (plain.empty()) return Bad("--verify-replay needs a replay file");
        a.startFile = plain[0];
        if (plain.size() > 1) a.gameDir = plain[1];
    } else if (a.form == Args::Form::TestPlay) {
        if (plain.size() > 0) a.startFile = plain[0];
        if (plain.size() > 1) a.gameDir = plain[1];
    } else if (!plain.empty()) {
        a.gameDir = plain[0];
    }
    return a;
}

bool ProcessAlive(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

// An error the X server returns to a request of the program is a line of
// the report; the program goes on.
struct DesktopErrorsToReport : platform::IDesktopErrors {
    void Report(const std::string& line) override { ReportLogf("%s", line.c_str()); }
};

// A start-up failure before the game folder's report exists: one line on
// stderr, one in the report when one can be written, and a box.
int FailBeforeStart(const std::string& cp932Text) {
    std::fprintf(stderr, "tovaro: %s\n", platform::Cp932ToUtf8(cp932Text).c_str());
    // The box writes the report's line: without a report file, the line
    // above stands for it.
    SetReportLinesToStderrWithoutFile(false);
    ErrorBox(cp932Text);
    return 1;
}

// A stage file named on the command line, as CP932: a relative name is
// taken from the folder the user started in when the file is there (else
// it stays as given, for the game folder).
std::string StartFileFromCommandLine(const std::string& utf8) {
    std::string cp932 = platform::Utf8ToCp932(utf8);
    if (utf8.empty() || utf8[0] == '/' || !platform::PathExists(cp932)) return cp932;
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    if (ec) return cp932;
    // The start folder's own names may have no CP932 form: the file layer
    // keeps its spelling and maps it back after the game folder is entered.
    platform::KeepFolderSpelling(here.string());
    return platform::SpellHostFolder(here.string()) + "\\" + cp932;
}

// A path of the command line made absolute against the folder the user
// started in (empty stays empty).
std::string FromStartFolder(const std::string& utf8) {
    if (utf8.empty() || utf8[0] == '/') return utf8;
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    return ec ? utf8 : (here / utf8).string();
}

// --verify-replay: headless, no report file, no lock (it can run beside a
// playing instance).
int VerifyReplayMain(const Args& args) {
    const std::string file = StartFileFromCommandLine(args.startFile);
    const std::string expect = FromStartFolder(args.expect), hashesOut = FromStartFolder(args.hashesOut);
    if (!args.gameDir.empty() && !platform::ChangeDirectory(args.gameDir)) {
        std::fprintf(stderr, "tovaro: the game folder %s cannot be opened\n", args.gameDir.c_str());
        return 2;
    }
    return RunVerifyReplay(file, expect, hashesOut);
}

}  // namespace

int main(int argc, char** argv) {
    // A box shown in a child process of its own ends with the program.
    platform::EndForkedChildrenWithProgram();
    Args args = ParseArgs(argc, argv);
    switch (args.form) {
        case Args::Form::Help:
            std::fputs(kUsage, stdout);
            return 0;
        case Args::Form::Version:
            std::printf("tovaro (%s) %s, game data version %u\n", kProgramName, kProgramVersion, kDataVersion);
            return 0;
        case Args::Form::Bad:
            std::fprintf(stderr, "tovaro: %s\n%s", args.problem.c_str(), kUsage);
            return 2;
        case Args::Form::VerifyReplay:
            return VerifyReplayMain(args);
        default:
            break;
    }
    // Until the main thread's services route them, boxes are the program's
    // own too, in a window of their own.
    static platform::cMessageBoxFn ownBoxes(ShowBoxOfItsOwn);
    Service<platform::IMessageBox>::Install(&ownBoxes);
    // No line of the player's report is lost: while no report file takes
    // them (the X errors' lines too), they go to stderr.
    SetReportLinesToStderrWithoutFile(true);
    const bool testPlay = args.form == Args::Form::TestPlay;
    // The stage file of a test play is where the user started.
    if (testPlay && !args.startFile.empty()) g_strStartFile = StartFileFromCommandLine(args.startFile);
    if (!args.gameDir.empty()) {
        const std::string dir = platform::Utf8ToCp932(args.gameDir);
        const char* problem = !platform::PathExists(dir)     ? "ゲームフォルダ %s がありません！"
                              : !platform::IsDirectory(dir) ? "ゲームフォルダ %s はフォルダではありません！"
                              : !platform::ChangeDirectory(args.gameDir) ? "ゲームフォルダ %s を開けません！"
                                                                         : nullptr;
        if (problem) {
            // The report goes where the user started, the game folder having none.
            CreateReport("Report_Game.txt");
            return FailBeforeStart(Format(SJ(problem).c_str(), dir.c_str()));
        }
    }
    SetDebugLog(0, "ZI_Vare.txt");
    if (!CreateReport("Report_Game.txt")) return FailBeforeStart(SJ("Report_Game.txt を作成できません！"));
    ReportLogf("App : ver %s", "1000");
    WriteSystemReport();

    g_bEditorTest = testPlay ? 1 : 0;

    platform::cInstanceLock lock(platform::DefaultLockPath("tovaro.lock"));
    if (!lock.TryAcquire()) {
        int answer = platform::ShowMessageBoxOs(
            SJ("既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nWould you like to restart the game?"),
            SJ("二重起動"), platform::MB_YESNO);
        if (answer != platform::IDYES) return 0;
        pid_t owner = lock.OwnerPid();
        if (ProcessAlive(owner)) {
            if (!lock.EndOwner(owner)) {
                ReportLog(SJ("プログラムの終了に失敗しました。"));
                platform::ShowMessageBoxOs(SJ("プログラムの終了に失敗しました。"), SJ("二重起動"), platform::MB_OK);
                return 0;
            }
        }
        // No running owner (or it ended): start beside the old lock.
        lock.TryAcquire();
    }

    SetMainThread();
    ClaimGameToken();
    static DesktopErrorsToReport desktopErrors;
    Service<platform::IDesktopErrors>::Install(&desktopErrors);
    if (!platform::StartVideo() || !g_MainWindow.Create()) {
        ErrorBox(SJ("ウインドウが生成出来ません！"));
        platform::EndVideo();
        return 1;
    }
    InstallMainThreadServices();
    SetNobodyToAsk(platform::VideoShowsNothing());
    g_MainWindow.CenterOnDesktop();
    if (g_bEditorTest) NotifyEditorStarted();

    if (!AppInit(g_strStartFile, g_bEditorTest)) {
        AppEnd();
        if (g_bEditorTest) NotifyEditorExit(0);
        g_MainWindow.Destroy();
        platform::EndVideo();
        // The user's choice is no failure; a signal that closed an error box is.
        return BootCancelled() && !BoxEndingSignal() ? 0 : 1;
    }
    g_bRunning = 1;
    if (!thGame.Start(GameLoop, nullptr)) {
        ErrorBox(SJ("ウインドウが生成出来ません！"));
        AppEnd();
        g_MainWindow.Destroy();
        platform::EndVideo();
        return 1;
    }
    int status = g_MainWindow.MessageLoop();
    AppEnd();
    Service<platform::IMessageBox>::Restore();
    platform::EndVideo();
    // A run that ended on a fatal error, or on a signal while an error box
    // was up, says so to the shell.
    return status != 0 ? status : (g_bQuit || BoxEndingSignal() ? 1 : 0);
}
