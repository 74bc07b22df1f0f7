#include "base/error_box.h"
#include "base/log.h"
#include "base/quit.h"
#include "platform/cp932.h"
#include "platform/message_box.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using testsupport::TempWorkDir;

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_bQuit = 0;
        SetDebugLog(0, "ZI_Vare.txt");
    }
    void TearDown() override {
        SetDebugLog(0, "ZI_Vare.txt");
        g_bQuit = 0;
    }
    TempWorkDir dir;
};

}  // namespace

TEST_F(LogTest, ReportTruncatedAtStartAndAppendedPerLine) {
    dir.WriteFile("Report_Game.txt", "left from the last run\n");
    ASSERT_TRUE(CreateReport("Report_Game.txt"));
    EXPECT_EQ(dir.ReadFile("Report_Game.txt"), "");
    EXPECT_TRUE(ReportLog("first"));
    // A text with "%" is written as it is; only the f-variants format.
    EXPECT_TRUE(ReportLog("100% %s %d %n"));
    EXPECT_TRUE(ReportLogf("n=%d %s", 7, "x"));
    EXPECT_EQ(dir.ReadFile("Report_Game.txt"), "first\n100% %s %d %n\nn=7 x\n");

    // The path is remembered absolute: a later working folder does not matter.
    {
        TempWorkDir other;
        EXPECT_TRUE(ReportLog("elsewhere"));
    }
    EXPECT_EQ(dir.ReadFile("Report_Game.txt"), "first\n100% %s %d %n\nn=7 x\nelsewhere\n");

    // A report that has gone is not made again; the line is dropped.
    std::filesystem::remove(dir.Path() / "Report_Game.txt");
    EXPECT_FALSE(ReportLog("lost"));
    EXPECT_FALSE(dir.Exists("Report_Game.txt"));
    EXPECT_FALSE(CreateReport("no\\such\\folder\\Report_Game.txt"));
}

TEST_F(LogTest, DebugLogOnlyWhenEnabledAndTruncatedOnFirstLine) {
    DebugLog("off");
    DebugLogf("off %d", 1);
    EXPECT_FALSE(dir.Exists("ZI_Vare.txt"));

    dir.WriteFile("ZI_Vare.txt", "old run\n");
    SetDebugLog(1, "ZI_Vare.txt");
    DebugLog("50% done %s");
    DebugLogText("plain");
    DebugLogf("v=%d", 3);
    EXPECT_EQ(dir.ReadFile("ZI_Vare.txt"), "50% done %s\nplain\nv=3\n");

    ASSERT_TRUE(CreateReport("Report_Game.txt"));
    EXPECT_TRUE(ReportLogfDebug("both %s", "%d"));
    EXPECT_EQ(dir.ReadFile("Report_Game.txt"), "both %d\n");
    EXPECT_EQ(dir.ReadFile("ZI_Vare.txt"), "50% done %s\nplain\nv=3\nboth %d\n");
}

TEST_F(LogTest, FatalPathsSetQuitAndAskToClose) {
    platform::CapturedMessageBoxes boxes;
    int before = CloseRequestCount();
    DebugLogFatal("broken %d", 1);  // the debug log is off: still fatal
    EXPECT_EQ(g_bQuit.load(), 1);
    EXPECT_EQ(CloseRequestCount(), before + 1);
    EXPECT_FALSE(dir.Exists("ZI_Vare.txt"));

    g_bQuit = 0;
    OutOfMemoryExit();
    EXPECT_EQ(g_bQuit.load(), 1);
    EXPECT_EQ(CloseRequestCount(), before + 2);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, SJ("メモリが不足しています！"));
    EXPECT_EQ(boxes.Boxes()[0].caption, SJ("エラー"));
}

TEST_F(LogTest, ErrorBoxesShowTextUnformatted) {
    platform::CapturedMessageBoxes boxes(platform::IDOK);
    ASSERT_TRUE(CreateReport("Report_Game.txt"));
    EXPECT_EQ(ReportLogfError("bad %s", "50%s"), true);
    EXPECT_EQ(ErrorBoxf("code %d", 5), platform::IDOK);
    EXPECT_EQ(DebugErrorBoxf("hidden"), 0);  // debug log off
    auto shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "bad 50%s");
    EXPECT_EQ(shown[0].caption, SJ("エラー"));
    EXPECT_EQ(shown[0].type, platform::MB_OK);
    EXPECT_EQ(shown[1].text, "code 5");
    EXPECT_EQ(dir.ReadFile("Report_Game.txt"), "bad 50%s\ncode 5\n");
}

// Every error box's text is a line of the report, once, in the order the
// errors came, and written before the box shows: a box that is never
// answered (the program ended while it is up) has its line there already.
// The error-text observer sees each line once.
TEST_F(LogTest, EveryErrorBoxIsAReportLineWrittenBeforeItShows) {
    const std::string noMemory = SJ("メモリが不足しています！");
    struct Case {
        const char* name;
        std::function<void()> raise;
        std::vector<std::string> lines;  // the report's, in order; the box shows the last
    };
    // AllocationFailureExit comes before OutOfMemoryExit, whose quit no
    // longer keeps the end saves: the tests after this one start as before.
    const Case cases[] = {
        {"ErrorBox", [] { ErrorBox("plain 100%s"); }, {"plain 100%s"}},
        {"ErrorBoxf", [] { ErrorBoxf("code %d", 5); }, {"code 5"}},
        {"DebugErrorBoxf",
         [] {
             SetDebugLog(1, "ZI_Vare.txt");
             DebugErrorBoxf("debug %d", 2);
         },
         {"debug 2"}},
        {"ReportLogfError", [] { ReportLogfError("once %s", "50%s"); }, {"once 50%s"}},
        {"AllocationFailureExit", [] { AllocationFailureExit("the map"); },
         {"bad_alloc: the map", noMemory + "\nthe map"}},
        {"OutOfMemoryExit", [] { OutOfMemoryExit(); }, {noMemory}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(CreateReport("Report_Game.txt"));
        std::string expected;
        for (const std::string& line : c.lines) expected += line + "\n";
        std::vector<std::string> reportWhenShown, observed;
        platform::cMessageBoxFn box([&](const std::string&, const std::string&, int) {
            reportWhenShown.push_back(dir.ReadFile("Report_Game.txt"));
            return platform::IDOK;
        });
        ServiceScope<platform::IMessageBox> showing(box);
        SetErrorTextObserver([&](const std::string& text) { observed.push_back(text); });
        c.raise();
        SetErrorTextObserver({});
        SetDebugLog(0, "ZI_Vare.txt");
        g_bQuit = 0;
        EXPECT_EQ(dir.ReadFile("Report_Game.txt"), expected);
        EXPECT_EQ(reportWhenShown, std::vector<std::string>{expected});
        EXPECT_EQ(observed, c.lines);
    }
}

// A program that keeps every report line (the player) has them on stderr
// while no report file takes them: before the report is made, after it has
// gone, when it cannot be written. Otherwise stderr is left alone: a program
// without a report on purpose shows its boxes there already.
TEST(ReportLinesWithoutAFile, GoToStderrOnlyWhenTheProgramAsks) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enum class Report { NotMade, Kept, Gone, CannotBeWritten };
    struct Case {
        const char* name;
        Report report;
        bool toStderr;
        bool onStderr;  // the lines are on stderr (else stderr stays empty)
    };
    const std::string boxText = SJ("画面モードが不正です！");
    const Case cases[] = {
        {"not made yet", Report::NotMade, true, true},
        {"gone", Report::Gone, true, true},
        {"cannot be written", Report::CannotBeWritten, true, true},
        {"kept", Report::Kept, true, false},
        {"not made yet, not asked", Report::NotMade, false, false},
        {"gone, not asked", Report::Gone, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case in a process of its own: one that has made no report yet.
        EXPECT_EXIT(
            {
                int status = 0;
                {
                    TempWorkDir here;
                    const std::filesystem::path file = here.Path() / "Report_Game.txt";
                    if (c.report == Report::CannotBeWritten) std::filesystem::create_symlink("/dev/full", file);
                    if (c.report != Report::NotMade && !CreateReport("Report_Game.txt")) status = 2;
                    if (c.report == Report::Gone) std::filesystem::remove(file);
                    SetReportLinesToStderrWithoutFile(c.toStderr);
                    platform::CapturedMessageBoxes boxes;
                    ReportLogf("App : ver %s", "1000");
                    ErrorBox(boxText);
                    if (boxes.Boxes().size() != 1) status = 3;
                    const std::string lines = "App : ver 1000\n" + boxText + "\n";
                    if (c.report == Report::Kept && here.ReadFile("Report_Game.txt") != lines) status = 4;
                }
                _exit(status);
            },
            ::testing::ExitedWithCode(0),
            c.onStderr ? "^App : ver 1000\n" + platform::Cp932ToUtf8(boxText) + "\n$" : std::string("^$"));
    }
}

TEST_F(LogTest, FormattingGrowsPastFixedBuffers) {
    std::string big(6000, 'y');
    std::string out;
    FormatString(out, "<%s>", big.c_str());
    EXPECT_EQ(out, "<" + big + ">");
    EXPECT_EQ(Format("%s", big.c_str()).size(), 6000u);

    std::string s = "abc";
    s[1] = '\0';
    SyncStringLength(s);
    EXPECT_EQ(s, "a");
}

TEST_F(LogTest, LinesFromManyThreadsStayWhole) {
    ASSERT_TRUE(CreateReport("Report_Game.txt"));
    dir.WriteFile("ZI_Vare.txt", "old");
    SetDebugLog(1, "ZI_Vare.txt");
    // Lines longer than a stdio buffer take several writes each.
    constexpr int kThreads = 6, kLines = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            std::string body(9000, static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i) ReportLogfDebug("%d:%s", t, body.c_str());
        });
    }
    for (auto& th : threads) th.join();
    for (const char* file : {"Report_Game.txt", "ZI_Vare.txt"}) {
        std::istringstream in(dir.ReadFile(file));
        std::string line;
        int count = 0;
        while (std::getline(in, line)) {
            ++count;
            ASSERT_EQ(line.size(), 9002u) << file;
            char c = static_cast<char>('a' + (line[0] - '0'));
            EXPECT_EQ(line.find_first_not_of(c, 2), std::string::npos) << file;
        }
        EXPECT_EQ(count, kThreads * kLines) << file;
    }
}
