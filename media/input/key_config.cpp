/*
 * Converts the key configuration to and from a fixed-size little-endian byte image and supplies
 * default bindings. Only player 0's bindings are stored, as 8-byte records (32-bit device, 16-bit
 * code, two unused bytes) from offset 0, followed by the bind count, player count and enabled flag
 * at 96, 100 and 104. LoadKeyConfig overlays the file's bytes on the current config's image,
 * decodes it and logs what cannot be used. The counts stay unclamped in the struct, so readers go
 * through KeyConfigBindCount and KeyConfigPlayerCount.
 */
#include "media/input/key_config.h"

#include "base/log.h"
#include "media/input/input_list.h"
#include "platform/fs.h"
#include "platform/keyboard_state.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

// g_KeyConfig is built with the other global objects (media/globals.cpp).

namespace {

using Image = std::array<uint8_t, KEYCONFIG_FILE_SIZE>;

// Writes v low byte first on any host; a negative value keeps its two's-complement bits, so -1
// becomes FF FF FF FF and Get32 turns it back into -1.
void Put32(uint8_t* p, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
int32_t Get32(const uint8_t* p) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
    return static_cast<int32_t>(u);
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Byte offsets of the file.
constexpr int kBindSize = 8;
constexpr int kCountOffset = KEYCONFIG_MAX_BINDS * kBindSize;  // 96
constexpr int kPlayersOffset = 100;
constexpr int kEnabledOffset = 104;

Image ToImage(const KEYCONFIG& c) {
    Image img{};
    for (int i = 0; i < KEYCONFIG_MAX_BINDS; ++i) {
        Put32(&img[i * kBindSize], c.m_Player[0].m_Bind[i].m_nDevice);
        Put16(&img[i * kBindSize + 4], c.m_Player[0].m_Bind[i].m_wCode);
    }
    Put32(&img[kCountOffset], c.m_Player[0].m_nBindCount);
    Put32(&img[kPlayersOffset], c.m_nPlayerCount);
    Put32(&img[kEnabledOffset], c.m_bEnabled);
    return img;
}

void FromImage(KEYCONFIG& c, const Image& img) {
    for (int i = 0; i < KEYCONFIG_MAX_BINDS; ++i) {
        c.m_Player[0].m_Bind[i].m_nDevice = Get32(&img[i * kBindSize]);
        c.m_Player[0].m_Bind[i].m_wCode = Get16(&img[i * kBindSize + 4]);
    }
    c.m_Player[0].m_nBindCount = Get32(&img[kCountOffset]);
    c.m_nPlayerCount = Get32(&img[kPlayersOffset]);
    c.m_bEnabled = Get32(&img[kEnabledOffset]);
}

void ReportUnusableBindings(const KEYCONFIG& c, long long recordCount) {
    if (c.m_Player[0].m_nBindCount > KEYCONFIG_MAX_BINDS)
        DebugLogf("KeyConfig: %d bindings, only %d are kept", c.m_Player[0].m_nBindCount, KEYCONFIG_MAX_BINDS);
    if (c.m_nPlayerCount > KEYCONFIG_MAX_PLAYERS)
        DebugLogf("KeyConfig: %d players, only %d is kept", c.m_nPlayerCount, KEYCONFIG_MAX_PLAYERS);
    int players = KeyConfigPlayerCount(c, recordCount);
    int binds = KeyConfigBindCount(c);
    for (int p = 0; p < players; ++p) {
        // Directions are read whatever the count says.
        for (int j = 0; j < std::max(binds, 4); ++j) {
            int32_t dev = c.m_Player[p].m_Bind[j].m_nDevice;
            // A device passes when it is the keyboard or an index into the input list: with two
            // input records, devices 0 and 1 pass and any other number except KEYDEVICE_KEYBOARD
            // is logged.
            if (dev == KEYDEVICE_KEYBOARD || (dev >= 0 && dev < recordCount)) continue;
            DebugLogf("KeyConfig: binding %d ignored (device %d)", j, dev);
        }
    }
}

}  // namespace

int KeyConfigBindCount(const KEYCONFIG& config) {
    return std::clamp(config.m_Player[0].m_nBindCount, 0, KEYCONFIG_MAX_BINDS);
}

int KeyConfigPlayerCount(const KEYCONFIG& config, long long recordCount) {
    long long limit = std::min<long long>(KEYCONFIG_MAX_PLAYERS, recordCount);
    // The upper bound is raised to at least 0 because std::clamp needs low <= high; with no input
    // records the result is 0 whatever the file says.
    return static_cast<int>(std::clamp<long long>(config.m_nPlayerCount, 0, std::max(limit, 0LL)));
}

int LoadKeyConfig(std::string_view cp932Path, KEYCONFIG& config) {
    const std::string host = platform::OsPath(cp932Path);
    std::error_code ec;
    if (std::filesystem::is_directory(host, ec)) return 0;  // opens on Linux, never on Windows
    std::ifstream in(host, std::ios::binary);
    if (!in) return 0;
    // Starting from the current config lets a short file change only the bytes it holds: a 50-byte
    // file replaces six bind records and the low two bytes of the seventh device, keeping
    // everything after.
    Image img = ToImage(config);
    Image file{};
    in.read(reinterpret_cast<char*>(file.data()), KEYCONFIG_FILE_SIZE);
    size_t got = static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0));
    std::memcpy(img.data(), file.data(), got);
    FromImage(config, img);
    ReportUnusableBindings(config, static_cast<long long>(g_InputList.size()));
    return 1;
}

// The defaults bind every slot to the keyboard, arrows first in left, right, up, down order, with
// one player and the configuration disabled, which InputKeyConfigEnabled reports as false.
void SetDefaultKeyConfig(KEYCONFIG& config) {
    static constexpr uint16_t kKeys[KEYCONFIG_MAX_BINDS] = {
        platform::VK_LEFT, platform::VK_RIGHT, platform::VK_UP, platform::VK_DOWN,
        'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};
    for (int i = 0; i < KEYCONFIG_MAX_BINDS; ++i) {
        config.m_Player[0].m_Bind[i].m_nDevice = KEYDEVICE_KEYBOARD;
        config.m_Player[0].m_Bind[i].m_wCode = kKeys[i];
    }
    config.m_Player[0].m_nBindCount = KEYCONFIG_MAX_BINDS;
    config.m_nPlayerCount = 1;
    config.m_bEnabled = 0;
}
