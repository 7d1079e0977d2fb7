// The editor's floating fields for the texture origin or angle: a panel over the status bar that
// passes its edits' notices on to the editor, which answers them.
#pragma once

#include "mfc/CWnd.h"

namespace tegulon {

class FloatingFields : public CWnd {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace tegulon
