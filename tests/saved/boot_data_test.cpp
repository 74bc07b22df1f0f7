// Boot.dat: the 20-byte file of the set-up dialog's choice.
#include <gtest/gtest.h>

#include "saved/boot_data.h"
#include "tests/saved/file_builder.h"
#include "tests/records/test_util.h"
#include "tests/support/temp_dir.h"

using rec_test::Hex;

// The test walks Boot.dat through a read with no file, a write and read-back, and a file whose
// version is one higher. It sets the global record back to a fresh one at the end so later tests
// start from it.
TEST(BootDataTest, FileIsTwentyBytes) {
    player_test::ResetPlayerGlobals();
    testsupport::TempWorkDir dir;
    dir.MakeDirs("user_data");
    g_BootData = cBootData();
    EXPECT_FALSE(LoadBootData());  // no file: defaults, ask again
    EXPECT_EQ(g_BootData.m_nDrawMode, 1);
    EXPECT_EQ(g_BootData.m_bNoAsk, 0);
    // The record is five little-endian int32 values: version 1000, then 2, then the draw mode (1),
    // then the no-ask switch (0), then 0.
    EXPECT_EQ(g_BootData.SaveBytes(), Hex("e8 03 00 00  02 00 00 00  01 00 00 00  00 00 00 00  00 00 00 00"));

    g_BootData.m_nDrawMode = 0;
    g_BootData.m_bNoAsk = 1;
    ASSERT_TRUE(SaveBootData());
    const std::string want("\xe8\x03\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00", 20);
    EXPECT_EQ(dir.ReadFile("user_data/Boot.dat"), want);

    g_BootData = cBootData();
    ASSERT_TRUE(LoadBootData());
    EXPECT_EQ(g_BootData.m_nDrawMode, 0);
    EXPECT_EQ(g_BootData.m_bNoAsk, 1);

    // A newer file is refused and the record stays.
    std::string newer = want;
    // Changing the low byte from 0xe8 to 0xe9 raises the stored version from 1000 to 1001. The
    // load fails and the fresh record's draw mode of 1 stays.
    newer[0] = static_cast<char>(0xe9);
    dir.WriteFile("user_data/Boot.dat", newer);
    g_BootData = cBootData();
    EXPECT_FALSE(LoadBootData());
    EXPECT_EQ(g_BootData.m_nDrawMode, 1);
    g_BootData = cBootData();
}
