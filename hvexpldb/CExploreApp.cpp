/*
 * Holds the library's single application object and the settings the host gives it. The
 * constructor derives default help and profile paths from the running program's path; StoreFolders
 * and the setters later replace them with what the host supplies. InitInstance and ExitInstance
 * frame the library's life, pairing the start and end of COM. The frame and the host window are
 * kept as handles or pointers whose windows may go, hence the IsWindow tests.
 */
#include "hvexpldb/CExploreApp.h"

#include <cstdlib>
#include <cstring>

#include "com/ComRuntime.h"
#include "hvexpldb/CMainFrame.h"
#include "win/WinCommonControls.h"
#include "win/WinFile.h"

namespace {
CExploreApp theApp;

// The class library owns its strings with malloc and free.
void ReplaceOwned(LPCSTR& field, const std::string& text)
{
    // `text` is already a copy of its own, so a caller may even pass the field's current text.
    // Freeing a null field does nothing.
    std::free(const_cast<char*>(field));
    field = strdup(text.c_str());
}

std::string Given(const char* text) { return text ? text : ""; }
}  // namespace

BEGIN_MESSAGE_MAP(CExploreApp, CWinApp)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CExploreApp::CExploreApp()
{
    char program[MAX_PATH] = {};
    // A null module means the program of the process, not this library, so the paths follow the
    // host's folder.
    GetModuleFileNameA(nullptr, program, sizeof program);
    SetProgramPath(program);
}

CExploreApp::~CExploreApp() = default;

std::string CExploreApp::HostFolderOf(const std::string& programPath)
{
    const size_t slash = programPath.find_last_of('\\');
    // Without a backslash just a drive can be kept: "C:Halvo.exe" gives "C:", "Halvo.exe" gives an
    // empty text.
    if (slash == std::string::npos)
        return programPath.size() >= 2 && programPath[1] == ':' ? programPath.substr(0, 2) : std::string();
    std::string folder = programPath.substr(0, slash + 1);
    if (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

void CExploreApp::SetProgramPath(const std::string& programPath)
{
    m_hostFolder = HostFolderOf(programPath);
    // With an empty host folder the names stay relative, since a lone backslash would point to the
    // drive's root.
    const std::string prefix = m_hostFolder.empty() ? std::string() : m_hostFolder + "\\";
    m_iniPath = prefix + "Halvo.ini";
    ReplaceOwned(m_pszHelpFilePath, prefix + "Halvo.hlp");
    ReplaceOwned(m_pszProfileName, m_iniPath);
}

BOOL CExploreApp::InitInstance()
{
    INITCOMMONCONTROLSEX classes{sizeof classes, 0x6FF};
    InitCommonControlsEx(&classes);
    // S_FALSE, COM already started on this thread, counts as success and also needs its
    // CoUninitialize. A refusal, such as another threading model, must not be balanced, so the
    // result is kept for ExitInstance.
    m_comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    // The explorer is made hidden; the host shows it with FensterAnzeigen.
    m_nCmdShow = 0;
    return CWinApp::InitInstance();
}

int CExploreApp::ExitInstance()
{
    if (LiveFrame())
        ::ShowWindow(m_frame->GetSafeHwnd(), SW_HIDE);
    // The window belongs to the host. Destroying a wrapper still attached would destroy that
    // window too.
    m_hostWrapper.Detach();
    if (m_comStarted)
        CoUninitialize();
    m_comStarted = false;
    return CWinApp::ExitInstance();
}

void CExploreApp::OnAppExit()
{
    // The host alone ends the library.
}

void CExploreApp::StoreFolders(const CatalogFolders& folders)
{
    m_objectsFolder = Given(folders.objects);
    m_texturesFolder = Given(folders.textures);
    // This needs the objects folder stored above. With objects "C:\Data\Objets" and no materials
    // the default is "C:\Data\"; an empty but non-null text counts as given.
    if (folders.materials) {
        m_materialsFolder = folders.materials;
    } else {
        // The objects folder up to and including its last backslash, or all of it.
        const size_t slash = m_objectsFolder.find_last_of('\\');
        m_materialsFolder = slash == std::string::npos ? m_objectsFolder : m_objectsFolder.substr(0, slash + 1);
    }
    SetProfileName(folders.ini);
    SetHelpFilePath(folders.help);
    // Unlike objects and textures, a null here keeps the folder from an earlier call.
    if (folders.animations)
        m_animationsFolder = folders.animations;
    if (folders.myObjects)
        m_myObjectsFolder = folders.myObjects;
    if (folders.myTextures)
        m_myTexturesFolder = folders.myTextures;
}

void CExploreApp::SetHelpFilePath(const char* path)
{
    if (path && *path)
        ReplaceOwned(m_pszHelpFilePath, path);
}

void CExploreApp::SetProfileName(const char* path)
{
    // IniPath() does not follow this change; it keeps the path made by SetProgramPath.
    if (path && *path)
        ReplaceOwned(m_pszProfileName, path);
}

void CExploreApp::SetMyFolders(const char* objects, const char* textures)
{
    m_myObjectsFolder = Given(objects);
    m_myTexturesFolder = Given(textures);
}

void CExploreApp::SetAlternativePaths(const char* objects, const char* textures, const char* materials)
{
    m_alternativePaths[0] = Given(objects);
    m_alternativePaths[1] = Given(textures);
    m_alternativePaths[2] = Given(materials);
}

const std::string& CExploreApp::AlternativePaths(int which) const
{
    static const std::string none;
    // `which` counts from 1, the array from 0. Other values give the static empty text, so the
    // returned reference stays valid.
    return which >= 1 && which <= 3 ? m_alternativePaths[which - 1] : none;
}

void CExploreApp::SetHostWindow(HWND window)
{
    m_hostWindow = window;
    if (m_hostWrapper.GetSafeHwnd() != window) {
        // The old handle must be let go before another is attached. A handle that is no window is
        // still recorded, but the wrapper stays empty.
        m_hostWrapper.Detach();
        if (window && ::IsWindow(window))
            m_hostWrapper.Attach(window);
    }
}

CMainFrame* CExploreApp::LiveFrame() const
{
    return m_frame && ::IsWindow(m_frame->GetSafeHwnd()) ? m_frame : nullptr;
}

CWnd* CExploreApp::GetMainWnd() { return LiveFrame(); }

CExploreApp& ExploreApp() { return theApp; }
