// A report-style list control of five columns in a window of its own, as the explorer's item list
// stands when items fill their columns.
#pragma once

#include "mfc/CListCtrl.h"
#include "mfc/CRect.h"
#include "mfc/CWnd.h"
#include "win/WinCommonControls.h"
#include "win/WinWindow.h"

namespace hvexpldbtest {

struct ReportList {
    static constexpr int kColumns = 5;

    ReportList()
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "list", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0);
        created = list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 1) != FALSE;
        for (int column = 0; created && column < kColumns; ++column)
            list.InsertColumn(column, "c", LVCFMT_LEFT, 50);
    }
    ~ReportList() { parent.DestroyWindow(); }
    ReportList(const ReportList&) = delete;
    ReportList& operator=(const ReportList&) = delete;

    CWnd parent;
    CListCtrl list;
    bool created = false;
};

}  // namespace hvexpldbtest
