#include "CtvApplication.h"

#include <string>

#include "CtqMessagePrompter.h"
#include "core/CtvMessageServer.h"
#include "mfc/CWinApp.h"
#include "publish/CtvPreferencesKernel.h"
#include "win/WinFile.h"

namespace {

bool g_outOfMemory = false;

// The user text of the id, or the built-in English one when the message server has none (or an
// empty one, which would leave the person with a blank box).
CtvString MessageText(int id, const char* builtIn)
{
    CtvString text;
    if (!CtvMessageServer::GetInstance()->Lookup(id, text) || text.IsEmpty())
        text = CtvString(builtIn);
    return text;
}

// The folder of the program's file, with its closing backslash.
std::string ProgramFolder()
{
    char path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string file(path, length < MAX_PATH ? length : 0);
    const size_t slash = file.find_last_of('\\');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

}  // namespace

CtvApplication::CtvApplication() { ::GetPreferencesKernel(); }

CtvApplication::~CtvApplication() = default;

CtvApplication* CtvApplication::Instance() { return dynamic_cast<CtvApplication*>(AfxGetApp()); }

CtvPreferencesKernel& CtvApplication::GetPreferencesKernel() { return ::GetPreferencesKernel(); }

CtvPreferences& CtvApplication::GetPreferences() { return ::GetPreferencesKernel().GetPreferences(); }

bool CtvApplication::IsOutOfMemory() { return g_outOfMemory; }

void CtvApplication::SetOutOfMemory(bool outOfMemory) { g_outOfMemory = outOfMemory; }

void CtvApplication::ReportFatalError(CtvDocument* /*document*/)
{
    std::string text = g_outOfMemory ? MessageText(kOutOfMemoryMessage, "%s has run out of memory. Aborting.").ToStdString()
                                     : MessageText(kInternalErrorMessage, "%s internal error. Aborting.").ToStdString();
    // The text may come from a message file: only its one "%s" is filled in, never anything
    // else it holds is taken as a format.
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, m_name.ToStdString());
    CtqMessagePrompter prompter;
    prompter.Prompt(CtvString(text.c_str()), CtvMessagePrompter::kIconError, CtvMessagePrompter::kOk, 1, 0);
}

void CtvApplication::SetPreferencesFile(const CtvString& path)
{
    m_preferencesFile = path;
    SavePreferencesFilePath();
}

void CtvApplication::GetFileVersion(int& major, int& minor, int& release, int& build)
{
    major = minor = release = build = 0;
}

CtvString CtvApplication::GetVersionString()
{
    int major = 0, minor = 0, release = 0, build = 0;
    GetFileVersion(major, minor, release, build);
    return CtvString((std::to_string(major) + "." + std::to_string(minor)).c_str());
}

CtvString CtvApplication::GetVersionFormat() { return MessageText(kVersionFormatMessage, "%d.%d.%d (Build %d)"); }

void CtvApplication::ReadSettings()
{
    CWinApp* app = AfxGetApp();
    CtvString path(app ? static_cast<LPCSTR>(app->GetProfileString("", "Preferences File", "")) : "");
    if (path.IsEmpty())
        SetPreferencesFile(CtvString((ProgramFolder() + m_name.ToStdString() + ".ini").c_str()));
    else
        m_preferencesFile = path;
    ::GetPreferencesKernel().SetPreferencesFile(m_preferencesFile);
}
