// The toolkit's main frame over the frame base of several document windows.
#pragma once

#include "CtkFrameWndT.h"
#include "mfc/CMDIFrameWnd.h"

class CtkMDIFrameWnd : public CtkFrameWndT<CMDIFrameWnd> {
    DECLARE_DYNCREATE(CtkMDIFrameWnd)
};
