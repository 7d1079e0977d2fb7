// The application object: one per module (the program, or a shared library of the suite), made
// as a static object. The program's InitInstance and Run come from the class library's entry
// (mfc/AfxMain.h); a shared library's InitInstance runs when the library is loaded and its
// ExitInstance when it is unloaded.
#pragma once

#include <string>
#include <vector>

#include "mfc/AfxHelp.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CList.h"
#include "mfc/CString.h"
#include "mfc/CWinThread.h"
#include "win/WinMessageBox.h"
#include "win/WinRegistry.h"
#include "win/WinResource.h"

class CCommandLineInfo;
class CDocTemplate;
class CWnd;

constexpr UINT ID_HELP = 0xE146;  // 57670
constexpr UINT ID_APP_EXIT = 0xE141;
constexpr UINT AFX_IDS_APP_TITLE = 0xE000;
constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;  // 57345

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    // The name is the application's title (the caption of its message boxes); without one, the
    // string AFX_IDS_APP_TITLE of its module, else the name of its file.
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    // The start of the program (or library): module, name, help file and profile name.
    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL OnIdle(LONG count) override;
    BOOL PreTranslateMessage(MSG* message) override;
    BOOL ProcessMessageFilter(int code, LPMSG message) override;

    // Message boxes of the application: see AfxMessageBox.
    virtual int DoMessageBox(LPCSTR prompt, UINT type, UINT helpId);
    // 1 shows the wait cursor (counted), -1 ends one, 0 shows it again when counted.
    virtual void DoWaitCursor(int code);
    // Help: the help program (WinHelpA) with m_pszHelpFilePath, for the active window of the
    // thread, else the main window.
    virtual void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT);

    // Settings: with a registry key, values of the key "Software\<key>\<profile name>\<section>" of
    // HKEY_CURRENT_USER (an empty section names the application key itself; "a\b" is a path of
    // keys); without one, the INI file m_pszProfileName.
    void SetRegistryKey(LPCSTR key);
    void SetRegistryKey(UINT keyId);
    HKEY GetAppRegistryKey();  // the caller closes it
    HKEY GetSectionKey(LPCSTR section);  // the caller closes it
    UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue);
    BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);
    CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue = nullptr);
    BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);
    // *data is allocated with new[]; the caller deletes it.
    BOOL GetProfileBinary(LPCSTR section, LPCSTR entry, BYTE** data, UINT* bytes);
    BOOL WriteProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE data, UINT bytes);

    // The command line of the program, each parameter handed to info.ParseParam: "-x" is the flag
    // "x"; "/x" is a flag when x holds no further "/" and the path "/x" does not exist, otherwise
    // a path, which is handed on as a Windows path ("Z:\..."); other parameters as they are.
    void ParseCommandLine(CCommandLineInfo& info);
    BOOL ProcessShellCommand(CCommandLineInfo& info);

    // Document templates: the application owns those added and deletes them when it ends.
    void AddDocTemplate(CDocTemplate* docTemplate);
    POSITION GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
    CDocTemplate* GetNextDocTemplate(POSITION& position) const { return m_templateList.GetNext(position); }
    // Closes the documents of every template (their frames go with them).
    void CloseAllDocuments(BOOL endSession);
    // A new document of the first template.
    afx_msg void OnFileNew();
    void DeleteDocTemplates();

    // The look of dialogs: the classic controls are the only ones here.
    BOOL Enable3dControls() { return TRUE; }
    BOOL Enable3dControlsStatic() { return TRUE; }
    void SetDialogBkColor(COLORREF = 0, COLORREF = 0) {}

    // Icons and cursors of the current resource module, and the standard ones.
    HICON LoadIcon(UINT id) const;
    HICON LoadIcon(LPCSTR name) const;
    HICON LoadStandardIcon(LPCSTR name) const;
    HCURSOR LoadCursor(UINT id) const;
    HCURSOR LoadCursor(LPCSTR name) const;
    HCURSOR LoadStandardCursor(LPCSTR name) const;

    // Strings the application owns (malloc'ed, freed with it); a program may replace one with
    // free() and its own strdup().
    LPCSTR m_pszAppName = nullptr;
    LPCSTR m_pszExeName = nullptr;
    LPCSTR m_pszHelpFilePath = nullptr;
    LPCSTR m_pszProfileName = nullptr;
    LPCSTR m_pszRegistryKey = nullptr;
    HINSTANCE m_hInstance = nullptr;
    HINSTANCE m_hPrevInstance = nullptr;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = 1;  // SW_SHOWNORMAL

protected:
    afx_msg void OnHelp();
    afx_msg void OnAppExit();
    DECLARE_MESSAGE_MAP()

private:
    CList<CDocTemplate*, CDocTemplate*> m_templateList;
    int m_nWaitCursorCount = 0;
    HCURSOR m_hcurWaitCursorRestore = nullptr;
    AFX_MODULE_STATE* m_moduleState = nullptr;
};

// A message box of the current application: its title as the caption; a box with OK or OK and
// Cancel and no icon gets the warning icon, one with Yes and No the question icon. The owner is
// the active window of the application.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT textId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));

namespace mfc {

// The program's parameters, which ParseCommandLine reads (the class library's entry sets them).
void SetCommandLine(std::vector<std::string> arguments);

}  // namespace mfc
