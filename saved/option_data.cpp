#include "saved/option_data.h"

#include "base/files.h"
#include "base/log.h"
#include "platform/fs.h"
#include "records/damaged_files.h"

// The record passes, compiled once here (see records/data_record.h).
template class cRecord<cOptionData>;
template class cRecord<cFreeData>;
template class cRecord<cReplayData>;

// g_OptionData, g_FreeData and g_ReplayData are built with the other global objects (saved/globals.cpp).

namespace {
cCheckedVector<std::string> MakeOptionLabels() {
    cCheckedVector<std::string> v;
    for (int i = 0; i <= 20; ++i) v.push_back(Format("%d.%d", i / 2, (i % 2) * 5));
    v.push_back("OFF");
    v.push_back("");
    return v;
}
}  // namespace

const cCheckedVector<std::string> g_OptionLabels = MakeOptionLabels();

cOptionData::cOptionData() { m_strName = "aaa"; }

void cOptionData::OnLoaded(const cLoadContext& ctx) {
    if (ctx.Below(932)) {
        m_nReplayAutoSave = 0;
        m_nReplayOrder = 2;
    }
    if (ctx.Below(934)) m_nMessageAuto = 21;
    if (ctx.Below(986)) {
        m_nBgmVolume = m_nBgmVolume != 0 ? 7 : 0;
        if (m_nSeVolume >= 4) m_nSeVolume = m_nSeVolume + 1 > 10 ? 10 : m_nSeVolume + 1;
    }
}

const std::string& MessageAutoLabel(int32_t v) {
    // Values below 0 are not offered by the options; they show as 0.
    return g_OptionLabels.at(v < 0 ? 0 : (v > 21 ? 21 : v));
}

// A file that is there but cannot be read (damaged, cut short, or written by
// a newer version) leaves the defaults in use, not half of its values; it is kept aside before the end
// saves write over it, and the report says why.
bool LoadUserFile(cDataRecord& record, const std::string& path) {
    if (record.LoadFile(path)) return true;
    if (!platform::PathExists(path)) return false;
    if (!IsNotedDamaged(path)) ReportLogf("%s", LastDataFileError().c_str());
    NoteDamagedFile(path);
    return false;
}

void LoadUserOptionFiles() {
    LoadUserFile(g_FreeData, g_PathTable.at(PATH_FREE_FILE));
    LoadUserFile(g_ReplayData, g_PathTable.at(PATH_REPLAY_FILE));
    LoadUserFile(g_OptionData, g_PathTable.at(PATH_OPTION_FILE));
}

std::vector<int> ApplyReplayIniKeys(cOptionData& opt, const cIniReplayKey& autoSave, const cIniReplayKey& order,
                                    const cIniReplayKey& messageAuto) {
    std::vector<int> rows;
    if (autoSave.bSet) {
        opt.m_nReplayAutoSave = autoSave.nValue;
        rows.push_back(6);
    }
    if (order.bSet) {
        opt.m_nReplayOrder = order.nValue;
        rows.push_back(7);
    }
    if (messageAuto.bSet) {
        opt.m_nMessageAuto = messageAuto.nValue;
        rows.push_back(8);
    }
    return rows;
}

bool SaveOptionFile() { return g_OptionData.SaveFile(g_PathTable.at(PATH_OPTION_FILE)); }

void SaveUserFilesAtExit() {
    g_FreeData.SaveFile(g_PathTable.at(PATH_FREE_FILE));
    g_ReplayData.SaveFile(g_PathTable.at(PATH_REPLAY_FILE));
    // The options too: a program closed on the options screen keeps what
    // was set there only through this save.
    SaveOptionFile();
}
