/*
 * Keeps a toolbar layout as a list of CControlBarInfo records and moves it to and from the
 * application's profile. The state owns the records: assignment copies them deeply, and Clear
 * deletes them. SaveState writes a numbered section for each bar and then a summary holding the
 * count; LoadState starts from that count and checks nearly every value it reads. A load ends
 * either with the full list or with an empty one, so callers don't meet half a layout.
 */
#include "mfc/CDockState.h"

#include <algorithm>
#include <string>

#include "mfc/CWinApp.h"

IMPLEMENT_DYNAMIC(CDockState, CObject)

namespace {

std::string Section(LPCSTR profileName, const char* suffix) { return std::string(profileName) + "-" + suffix; }

// Both directions must build the same name, or saved bars are not found again: profile "Main" and
// index 0 give "Main-Bar0".
std::string BarSection(LPCSTR profileName, size_t index)
{
    return std::string(profileName) + "-Bar" + std::to_string(index);
}

// A stored flag is 0 or 1; anything else marks the entry as damaged.
bool ReadFlag(CWinApp* app, const std::string& section, const char* entry, BOOL& flag)
{
    // The default of -1 makes a missing entry fail the test below just as a damaged one does.
    const int value = static_cast<int>(app->GetProfileInt(section.c_str(), entry, -1));
    if (value != 0 && value != 1)
        return false;
    flag = value;
    return true;
}

}  // namespace

CDockState& CDockState::operator=(const CDockState& other)
{
    // Without this test Clear would delete the very records about to be copied.
    if (this == &other)
        return *this;
    Clear();
    for (const CControlBarInfo* info : other.m_arrBarInfo)
        m_arrBarInfo.push_back(new CControlBarInfo(*info));
    return *this;
}

void CDockState::Clear()
{
    for (CControlBarInfo* info : m_arrBarInfo)
        delete info;
    m_arrBarInfo.clear();
}

void CDockState::SaveState(LPCSTR profileName) const
{
    CWinApp* app = AfxGetApp();
    if (!app || !profileName)
        return;
    for (size_t i = 0; i < m_arrBarInfo.size(); ++i) {
        const CControlBarInfo& info = *m_arrBarInfo[i];
        const std::string section = BarSection(profileName, i);
        const char* name = section.c_str();
        app->WriteProfileInt(name, "BarID", static_cast<int>(info.m_nBarID));
        app->WriteProfileInt(name, "Visible", info.m_bVisible ? 1 : 0);
        app->WriteProfileInt(name, "Horz", info.m_bHorz ? 1 : 0);
        app->WriteProfileInt(name, "Floating", info.m_bFloating ? 1 : 0);
        app->WriteProfileInt(name, "DockBar", info.m_bDockBar ? 1 : 0);
        app->WriteProfileInt(name, "XPos", info.m_pointPos.x);
        app->WriteProfileInt(name, "YPos", info.m_pointPos.y);
        app->WriteProfileInt(name, "MRUWidth", info.m_nMRUWidth);
        app->WriteProfileInt(name, "Bars", static_cast<int>(info.m_arrBarID.size()));
        // Entries left over from a longer earlier list may stay in the profile; LoadState reads
        // only as many as "Bars" says.
        for (size_t j = 0; j < info.m_arrBarID.size(); ++j)
            app->WriteProfileInt(name, ("Bar#" + std::to_string(j)).c_str(), static_cast<int>(info.m_arrBarID[j]));
    }
    // The summary last: a layout whose writing stopped half-way is not read back as whole.
    app->WriteProfileInt(Section(profileName, "Summary").c_str(), "Bars", static_cast<int>(m_arrBarInfo.size()));
}

BOOL CDockState::LoadState(LPCSTR profileName)
{
    Clear();
    CWinApp* app = AfxGetApp();
    if (!app || !profileName)
        return FALSE;
    // No summary yields -1 and so FALSE, while a stored 0 is a valid empty layout and gives TRUE.
    const int count = static_cast<int>(app->GetProfileInt(Section(profileName, "Summary").c_str(), "Bars", -1));
    if (count < 0 || count > kMaxBars)
        return FALSE;
    auto damaged = [this] {
        Clear();
        return FALSE;
    };
    std::vector<UINT> ids;
    for (int i = 0; i < count; ++i) {
        const std::string section = BarSection(profileName, static_cast<size_t>(i));
        const char* name = section.c_str();
        auto* info = new CControlBarInfo;
        // The record joins the list before it is checked, so that Clear in damaged() frees it too.
        m_arrBarInfo.push_back(info);
        const int id = static_cast<int>(app->GetProfileInt(name, "BarID", 0));
        // Bar ids must lie in 1 to 0xFFFF and be unique within the layout; a repeated id rejects
        // the whole load.
        if (id <= 0 || id > 0xFFFF || std::find(ids.begin(), ids.end(), static_cast<UINT>(id)) != ids.end())
            return damaged();
        info->m_nBarID = static_cast<UINT>(id);
        ids.push_back(info->m_nBarID);
        if (!ReadFlag(app, section, "Visible", info->m_bVisible) || !ReadFlag(app, section, "Horz", info->m_bHorz) ||
            !ReadFlag(app, section, "Floating", info->m_bFloating) ||
            !ReadFlag(app, section, "DockBar", info->m_bDockBar))
            return damaged();
        info->m_pointPos.x = static_cast<int>(app->GetProfileInt(name, "XPos", -1));
        info->m_pointPos.y = static_cast<int>(app->GetProfileInt(name, "YPos", -1));
        // A missing width takes 32767, the largest value the next check accepts.
        info->m_nMRUWidth = static_cast<int>(app->GetProfileInt(name, "MRUWidth", 32767));
        if (info->m_nMRUWidth <= 0 || info->m_nMRUWidth > 32767)
            return damaged();
        const int bars = static_cast<int>(app->GetProfileInt(name, "Bars", 0));
        // Only a dock bar may list other bars. The upper limit also bounds the loop below when the
        // stored count is damaged.
        if (bars < 0 || bars > 2 * kMaxBars || (bars > 0 && !info->m_bDockBar))
            return damaged();
        for (int j = 0; j < bars; ++j) {
            const int barId = static_cast<int>(app->GetProfileInt(name, ("Bar#" + std::to_string(j)).c_str(), -1));
            // Unlike a bar's own id, 0 is accepted here; a missing entry reads as -1 and fails.
            if (barId < 0 || barId > 0xFFFF)
                return damaged();
            info->m_arrBarID.push_back(static_cast<UINT>(barId));
        }
    }
    return TRUE;
}
