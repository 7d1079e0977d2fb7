// The dialog library as its tests meet it: linked into the test program, so loaded before the
// host asks for it. Its dialogs are built from its own templates, under its own module state.
#pragma once

#include "hvdlg/core/CHvDlgApp.h"
#include "mfc/AfxModuleState.h"

namespace hvdlg_test {

inline AFX_MODULE_STATE* LibraryState() { return AfxModuleStateOf(reinterpret_cast<const void*>(&GetHvDlgApp)); }

// The loader never started the library's application object (which registers the dialogs):
// started here once, as a first load would. True when it started.
inline bool StartLinkedLibrary()
{
    static const bool started = [] {
        AFX_MANAGE_STATE(LibraryState());
        return GetHvDlgApp()->InitInstance() != FALSE;
    }();
    return started;
}

}  // namespace hvdlg_test
