// The frame of the exports the host calls with its own window around the work: the library's
// module state, the host's window wrapped for the call, and no exception past the C boundary.
#pragma once

#include <exception>
#include <string>

#include "HvCommon/HvCommon.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CException.h"
#include "mfc/CWnd.h"

namespace hvdlg {

// Runs work(parent) and answers its result, or `failed` when it threw: a class-library exception,
// a standard one (out of memory among them) or anything else. Each is reported through HvCommon's
// messages with the export's name.
template <class Result, class Work>
Result Guarded(const char* exportName, HWND parentWindow, Result failed, Work&& work)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CWnd parent;
    if (parentWindow)
        parent.Attach(parentWindow);
    struct Detach {
        CWnd& window;
        ~Detach()
        {
            if (window.m_hWnd)
                window.Detach();
        }
    } detach{parent};
    std::string fault;
    try {
        return work(parentWindow ? &parent : nullptr);
    } catch (CException* e) {
        char text[256] = "";
        e->GetErrorMessage(text, sizeof text);
        e->Delete();
        fault = text;
    } catch (const std::exception& e) {
        fault = e.what();
    } catch (...) {
        fault = "unknown exception";
    }
    HvCommon_Message((std::string(exportName) + ": " + fault).c_str(), 0, 0, "HvDlg", 0);
    return failed;
}

}  // namespace hvdlg
