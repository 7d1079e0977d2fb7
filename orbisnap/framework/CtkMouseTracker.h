// The hidden child of a frame window that tells views when the pointer enters, hovers over and
// leaves them, each time the class library updates its commands while idle.
#pragma once

#include "mfc/CWnd.h"

class CtvView;

class CtkMouseTracker : public CWnd {
    DECLARE_DYNAMIC(CtkMouseTracker)
public:
    CtkMouseTracker() = default;
    ~CtkMouseTracker() override;

    // The view last under the pointer, process-wide; null when none.
    static CtvView* GetTrackedView();
    // One step of the tracking: the view under the pointer hears that the pointer entered, hovers
    // or, when it moved off, left. Long work that pumps its own messages calls it between steps.
    static void Track();

protected:
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
