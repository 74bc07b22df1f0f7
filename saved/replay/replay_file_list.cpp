/*
 * Lists the replay folder into the shared g_ReplayFiles, gives each entry its last-write local
 * date and time, and sorts the list. BuildReplayList clears the list first, so each call replaces
 * the previous listing. When the option's replay order is 1, only cleared plays are kept.
 * ReplaySortOrder clamps the stored order, so the sort switch always reaches a case and an
 * out-of-range order falls back to date ascending.
 */
#include "saved/replay/replay_file_list.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "base/files.h"
#include "saved/option_data.h"
#include "platform/fs.h"

// g_ReplayFiles is built with the other global objects (saved/globals.cpp).

namespace {

constexpr char kClearedMark[] = "_CLEAR_";

// The extension is removed first, so the mark is matched at the end of the base name, as in
// "Run_CLEAR_.rpl4".
bool IsClearedReplay(const std::string& path) {
    std::string base = path;
    RemoveFileExtStr(base);
    // sizeof counts the terminating zero, so subtracting 1 gives the mark's 7 characters; the size
    // test keeps compare from throwing on names shorter than the mark.
    const size_t n = sizeof kClearedMark - 1;
    return base.size() >= n && base.compare(base.size() - n, n, kClearedMark) == 0;
}

bool DateLess(const ReplayFileEntry& a, const ReplayFileEntry& b) {
    return a.m_nDate != b.m_nDate ? a.m_nDate < b.m_nDate : a.m_nTime < b.m_nTime;
}

bool NameLess(const ReplayFileEntry& a, const ReplayFileEntry& b) {
    return platform::WindowsNameLess(a.m_strFileName, b.m_strFileName);
}

}  // namespace

void FileTimeToLocalDateTime(uint64_t fileTime, int32_t& date, int32_t& time) {
    constexpr uint64_t kTicksPerSecond = 10000000;
    constexpr int64_t kUnixEpoch = 11644473600;  // seconds from 1601 to 1970
    // The ticks are divided down to whole seconds before the epoch offset is subtracted; a file
    // time before 1970 gives a negative time_t.
    const time_t t = static_cast<time_t>(static_cast<int64_t>(fileTime / kTicksPerSecond) - kUnixEpoch);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) {
        date = time = 0;
        return;
    }
    date = (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
    // Packed as decimal digits, so 13:05:09 becomes 130509 and numeric order matches clock order.
    time = tm.tm_hour * 10000 + tm.tm_min * 100 + tm.tm_sec;
}

int ReplaySortOrder() {
    const int order = g_ReplayData.m_nSortOrder;
    return order >= 0 && order <= 3 ? order : 0;
}

void BuildReplayList() {
    g_ReplayFiles.clear();
    std::vector<std::string> paths;
    // If the listing fails, the list stays empty.
    if (!ListFiles(paths, g_PathTable.at(PATH_USER_RPL4), g_ExtTable.at(EXT_RPL4) + "*")) return;
    const bool clearedOnly = g_OptionData.m_nReplayOrder == 1;
    for (const std::string& path : paths) {
        if (clearedOnly && !IsClearedReplay(path)) continue;
        ReplayFileEntry e;
        e.m_strPath = path;
        e.m_strFileName = path;
        ExtractFileNameStr(e.m_strFileName);
        uint64_t written = 0;
        // A file whose times cannot be read keeps date and time 0, so it sorts first by date
        // ascending.
        if (GetFileTimes(path, nullptr, nullptr, &written)) FileTimeToLocalDateTime(written, e.m_nDate, e.m_nTime);
        g_ReplayFiles.push_back(std::move(e));
    }
    switch (ReplaySortOrder()) {
        case 0: std::stable_sort(g_ReplayFiles.begin(), g_ReplayFiles.end(), DateLess); break;
        case 1:
            std::stable_sort(g_ReplayFiles.begin(), g_ReplayFiles.end(),
                             [](const ReplayFileEntry& a, const ReplayFileEntry& b) { return DateLess(b, a); });
            break;
        case 2: std::stable_sort(g_ReplayFiles.begin(), g_ReplayFiles.end(), NameLess); break;
        default:
            std::stable_sort(g_ReplayFiles.begin(), g_ReplayFiles.end(),
                             [](const ReplayFileEntry& a, const ReplayFileEntry& b) { return NameLess(b, a); });
            break;
    }
}
