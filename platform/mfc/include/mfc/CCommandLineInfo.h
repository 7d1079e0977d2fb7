// What the command line asks: CWinApp::ParseCommandLine hands it each parameter in turn.
#pragma once

#include "mfc/CObject.h"
#include "mfc/CString.h"

class CCommandLineInfo : public CObject {
public:
    CCommandLineInfo() = default;

    // `param` without its "-" or "/" when `flag`; `last` for the last parameter.
    virtual void ParseParam(LPCSTR param, BOOL flag, BOOL last);

    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 } m_nShellCommand = FileNew;
    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;
};
