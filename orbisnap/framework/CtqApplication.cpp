/*
 * Starts the program, runs its message loop under an out-of-memory handler and reads the version
 * from the module's own resource. Run installs OnOutOfMemory for the length of the loop, so a
 * failed allocation becomes an exception that ends in Run's own catch. There GetActiveDocument
 * finds the document handed to the fatal-error report, and the result becomes -1.
 */
#include "CtqApplication.h"

#include <new>
#include <vector>

#include "CtqDocument.h"
#include "mfc/CDocTemplate.h"
#include "mfc/CFrameWnd.h"
#include "mfc/NewMode.h"
#include "win/WinCommonControls.h"
#include "win/WinFile.h"
#include "win/WinVersion.h"

IMPLEMENT_DYNAMIC(CtqApplication, CtkApplication)

CtqApplication::CtqApplication(LPCSTR appName) : CtkApplication(appName) {}

CtqApplication::~CtqApplication() = default;

void CtqApplication::GetFileVersion(int& major, int& minor, int& release, int& build)
{
    // Zeroed first, so that each early return below leaves 0, 0, 0, 0.
    major = minor = release = build = 0;
    char path[MAX_PATH] = {};
    if (::GetModuleFileNameA(m_hInstance, path, MAX_PATH) == 0)
        return;
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSizeA(path, &handle);
    if (size == 0)
        return;
    std::vector<char> block(size);
    if (!::GetFileVersionInfoA(path, handle, size, block.data()))
        return;
    // Will point into block, which must therefore outlive the reads through info.
    void* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueA(block.data(), "\\", &value, &length) || !value || length < sizeof(VS_FIXEDFILEINFO))
        return;
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
    // Each double word packs two parts: a dwFileVersionMS of 0x00020005 gives major 2 and minor 5.
    major = static_cast<int>(info->dwFileVersionMS >> 16);
    minor = static_cast<int>(info->dwFileVersionMS & 0xFFFF);
    release = static_cast<int>(info->dwFileVersionLS >> 16);
    build = static_cast<int>(info->dwFileVersionLS & 0xFFFF);
}

void CtqApplication::SavePreferencesFilePath()
{
    WriteProfileString("", "Preferences File", GetPreferencesFile().ToStdString().c_str());
}

BOOL CtqApplication::InitInstance()
{
    ::InitCommonControls();
    if (!InitApplication())
        return FALSE;
    return CWinApp::InitInstance();
}

void CtqApplication::OnOutOfMemory()
{
    SetOutOfMemory(true);
    // Throwing leaves operator new's retry loop; a handler that returned would be called again
    // after each failed attempt.
    throw std::bad_alloc();
}

int CtqApplication::Run()
{
    // Mode 1 sends malloc failures to the new-handler too, so they also arrive as std::bad_alloc.
    const int previousMode = _set_new_mode(1);
    const std::new_handler previousHandler = std::set_new_handler(&CtqApplication::OnOutOfMemory);
    int result = -1;
    try {
        result = CtkApplication::Run();
    } catch (...) {
        CtqDocument* document = GetActiveDocument();
        ReportFatalError(document ? static_cast<CtvDocument*>(document) : nullptr);
        result = -1;
    }
    // The catch falls through to here, so the earlier handler and mode come back after a reported
    // failure as well.
    std::set_new_handler(previousHandler);
    _set_new_mode(previousMode);
    return result;
}

int CtqApplication::ExitInstance() { return CtkApplication::ExitInstance(); }

CtqDocument* CtqApplication::GetActiveDocument()
{
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd))
        if (auto* document = dynamic_cast<CtqDocument*>(frame->GetActiveDocument()))
            return document;
    POSITION position = GetFirstDocTemplatePosition();
    if (!position)
        return nullptr;
    CDocTemplate* docTemplate = GetNextDocTemplate(position);
    POSITION documentPosition = docTemplate ? docTemplate->GetFirstDocPosition() : nullptr;
    return documentPosition ? dynamic_cast<CtqDocument*>(docTemplate->GetNextDoc(documentPosition)) : nullptr;
}
