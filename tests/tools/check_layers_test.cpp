// scripts/check_layers on small trees: each case is one include in a tree
// that is otherwise sound, and the check passes or names the include.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/run_tool.h"
#include "tests/support/temp_dir.h"

namespace {

struct Include {
    const char* file;
    const char* header;
    bool allowed;
    const char* report;  // what the check prints when it is not
};

tool_test::RunResult CheckLayers(const std::string& root) {
    return tool_test::RunCommand(std::string(TOVARO_SOURCE_DIR) + "/scripts/check_layers '" + root + "'");
}

// A tree of sound includes passes; the same tree with the bad includes added
// fails and names each of them, and nothing else.
TEST(CheckLayers, EachTopFolderIsOneLayerAndNoIncludeGoesUp) {
    const std::vector<Include> cases = {
        {"frontend/scenes/menu.cpp", "saved/replay/replay.h", true, ""},
        {"play/chara.cpp", "engine/flow.h", true, ""},  // play/ and engine/ are one layer
        {"engine/flow.cpp", "play/chara.h", true, ""},
        {"tests/saved/replay/replay_test.cpp", "saved/replay/replay.h", true, ""},
        {"tools/data/tool.cpp", "app/main_window.h", true, ""},
        {"saved/replay/replay.cpp", "play/chara.h",
         false, "saved/replay/replay.cpp:2: includes \"play/chara.h\" of layer game from layer saved"},
        {"play/object.cpp", "frontend/scenes/menu.h",
         false, "play/object.cpp:2: includes \"frontend/scenes/menu.h\" of layer frontend from layer game"},
        {"tests/saved/ranking_test.cpp", "app/main_window.h",
         false, "tests/saved/ranking_test.cpp:2: includes \"app/main_window.h\" of layer app from layer saved"},
        {"tests/frontend/ui/window_test.cpp", "app/main_window.h",
         false, "tests/frontend/ui/window_test.cpp:2: includes \"app/main_window.h\" of layer app from layer frontend"},
        {"saved/save_slots.cpp", "tests/support/temp_dir.h",
         false, "saved/save_slots.cpp:2: includes the test header \"tests/support/temp_dir.h\""},
    };
    testsupport::TempWorkDir dir;
    for (const char* h : {"saved/replay/replay.h", "engine/flow.h", "play/chara.h", "frontend/scenes/menu.h",
                          "app/main_window.h", "tests/support/temp_dir.h"})
        dir.WriteFile(h, "#pragma once\n");
    auto add = [&](const Include& c) {
        dir.WriteFile(c.file, std::string("// one include\n#include \"") + c.header + "\"\n");
    };
    for (const Include& c : cases)
        if (c.allowed) add(c);
    const tool_test::RunResult sound = CheckLayers(dir.Path().string());
    EXPECT_EQ(sound.status, 0) << sound.output;

    for (const Include& c : cases)
        if (!c.allowed) add(c);
    // A file in a folder without a layer would escape the check.
    dir.WriteFile("tests/extra_test.cpp", "int x;\n");
    const tool_test::RunResult bad = CheckLayers(dir.Path().string());
    EXPECT_EQ(bad.status, 1);
    for (const Include& c : cases) {
        if (c.allowed) continue;
        EXPECT_NE(bad.output.find(c.report), std::string::npos) << c.report << "\n" << bad.output;
    }
    EXPECT_NE(bad.output.find("tests/extra_test.cpp: no layer for this folder"), std::string::npos) << bad.output;
    EXPECT_NE(bad.output.find("6 include(s) against the layers"), std::string::npos) << bad.output;
}

}  // namespace
