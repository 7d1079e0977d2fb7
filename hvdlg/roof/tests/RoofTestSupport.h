// What every roof dialog test needs around the library: its module state, its start as a first
// load starts it, and a settings folder of the test's own.
#pragma once

#include "hvdlg/core/CHvDlgApp.h"
#include "mfc/AfxModuleState.h"
#include "win/testing/OwnSettings.h"

namespace roof_test {

inline AFX_MODULE_STATE* LibraryState() { return AfxModuleStateOf(reinterpret_cast<const void*>(&GetHvDlgApp)); }

// Linked into the test program, the library was loaded before the host asked for it, so the loader
// never started its application object (which registers the dialogs): started here once, as a
// first load would. True when it started.
inline bool StartLinkedLibrary()
{
    static const bool started = [] {
        AFX_MANAGE_STATE(LibraryState());
        return GetHvDlgApp()->InitInstance() != FALSE;
    }();
    return started;
}

using win::testing::OwnSettings;

}  // namespace roof_test
