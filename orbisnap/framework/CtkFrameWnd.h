// The toolkit's main frame of one document window.
#pragma once

#include "CtkFrameWndT.h"
#include "mfc/CFrameWnd.h"

class CtkFrameWnd : public CtkFrameWndT<CFrameWnd> {
    DECLARE_DYNCREATE(CtkFrameWnd)
};
