// The layout of a frame's control bars: for each bar its id, whether it shows, floats and lies
// horizontally, where its floating frame stands; for each dock bar the ids of its bars in rows.
// Stored in the profile under sections named after a profile name ("<name>-Summary",
// "<name>-Bar<n>"); a stored layout that does not hold together is not loaded.
#pragma once

#include <vector>

#include "mfc/CObject.h"
#include "mfc/CPoint.h"

class CControlBarInfo {
public:
    UINT m_nBarID = 0;
    BOOL m_bVisible = TRUE;
    BOOL m_bFloating = FALSE;
    BOOL m_bHorz = TRUE;
    BOOL m_bDockBar = FALSE;
    CPoint m_pointPos{-1, -1};  // the floating frame's top-left corner (screen)
    int m_nMRUWidth = 32767;
    // A dock bar's bars, 0 between two rows.
    std::vector<UINT> m_arrBarID;
};

class CDockState : public CObject {
    DECLARE_DYNAMIC(CDockState)
public:
    CDockState() = default;
    ~CDockState() override { Clear(); }
    CDockState(const CDockState&) = delete;
    CDockState& operator=(const CDockState& other);

    void SaveState(LPCSTR profileName) const;
    // Reads the layout stored under the name; FALSE, and an empty state, when there is none or
    // it does not hold together (counts out of range, a bar listed twice, an unknown dock bar).
    BOOL LoadState(LPCSTR profileName);
    void Clear();
    // The largest number of bars a stored layout may name.
    static constexpr int kMaxBars = 256;

    std::vector<CControlBarInfo*> m_arrBarInfo;  // owned
};
