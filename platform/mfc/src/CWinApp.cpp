// The application object, its thread's message loop, its settings and command line.
#include "mfc/CWinApp.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "ModuleStates.h"
#include "mfc/AfxTempMaps.h"
#include "mfc/CCmdUI.h"
#include "mfc/CCommandLineInfo.h"
#include "mfc/CDialog.h"
#include "mfc/CException.h"
#include "mfc/CWnd.h"
#include "mfc/NewMode.h"
#include "win/WinFile.h"
#include "win/WinInput.h"
#include "win/WinModule.h"
#include "win/WinPath.h"
#include "win/WinProfile.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

namespace {

// The copy comes from strdup, so it belongs to the caller and has to be released with free, as
// Replace does. Null stays null, which InitApplication reads as a name not set yet.
char* Copy(LPCSTR text) { return text ? strdup(text) : nullptr; }

// Frees the text the field holds and stores a copy of the new one, so the field owns its string.
// The free comes first, so text must not point into the string being replaced. A null text just
// clears the field, which is how the destructor uses it.
void Replace(LPCSTR& field, LPCSTR text)
{
    std::free(const_cast<char*>(field));
    field = Copy(text);
}

// The list is built at the first call, so it can be used even while other global objects are still
// being constructed.
std::vector<std::string>& Arguments()
{
    static std::vector<std::string> arguments;
    return arguments;
}

int g_newMode = 0;

// The message filter of modal loops goes to the application of the current module.
HHOOK g_filterHook = nullptr;

// A negative code means the hook may only pass the call on. For other codes the current
// application sees the message first, and a nonzero answer returns 1, which tells the modal loop
// that the message is used up and must not be dispatched.
LRESULT MessageFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0)
        if (CWinApp* app = AfxGetApp())
            if (app->ProcessMessageFilter(code, reinterpret_cast<LPMSG>(lParam)))
                return 1;
    return CallNextHookEx(g_filterHook, code, wParam, lParam);
}

// A shared library's application object starts and ends with the library, as DllMain would.
bool LibraryObserver(HMODULE module, bool attach, void*)
{
    AFX_MODULE_STATE* state = AfxFindModuleState(module);
    if (!state || !state->m_pCurrentWinApp)
        return true;
    // From here to the end of the function the library's state is the current one, so what its
    // InitInstance or ExitInstance asks of the current module concerns the library and not the
    // program that loaded it.
    AFX_MANAGE_STATE(state);
    CWinApp* app = state->m_pCurrentWinApp;
    if (attach) {
        try {
            // InitApplication goes first because it fills in the names that InitInstance may rely
            // on. If it fails, InitInstance is not called.
            return app->InitApplication() && app->InitInstance();
        } catch (CException* e) {
            e->Delete();
            return false;
        }
    }
    try {
        app->ExitInstance();
    } catch (CException* e) {
        e->Delete();
    }
    return true;
}

// Each application object of a library comes through here, but the observer must be added once: a
// second registration would start and end the same application twice.
void WatchLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] { win::AddModuleObserver(LibraryObserver, nullptr); });
}

// Gives the file name without folder and extension: "C:\App\Demo.exe" becomes "Demo", and
// "a.b.exe" becomes "a.b" as only the last dot cuts. The folder is removed before the dot is
// looked for, so a dot in a folder name is not taken for an extension.
std::string FileTitle(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    std::string title = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = title.find_last_of('.');
    if (dot != std::string::npos)
        title.resize(dot);
    return title;
}

}  // namespace

namespace mfc {

void SetCommandLine(std::vector<std::string> arguments) { Arguments() = std::move(arguments); }

}  // namespace mfc

// Hands back the mode that was in force, so that a caller can restore it afterwards.
int _set_new_mode(int mode)
{
    const int previous = g_newMode;
    g_newMode = mode;
    return previous;
}

int _query_new_mode() { return g_newMode; }

CWinThread* AfxGetThread() { return AfxGetApp(); }

// Without a thread object there is no last cursor position to compare with, so a mouse move counts
// as a reason for idle work here even if the mouse stayed where it was.
BOOL AfxIsIdleMessage(MSG* message)
{
    CWinThread* thread = AfxGetThread();
    if (thread)
        return thread->IsIdleMessage(message);
    return message->message != WM_PAINT && message->message != 0x0118 /* WM_SYSTIMER */;
}

void AfxPostQuitMessage(int exitCode) { ::PostQuitMessage(exitCode); }

namespace {
thread_local MSG t_pumped{};  // the message the pump took last, without an application object
}

// Has to choose the same storage as AfxPumpMessage: the thread's m_msgCur when there is an
// application, t_pumped when there is none. CWnd::RunModalLoop reads the quit code and the idle
// test's message through it right after pumping.
const MSG* AfxGetCurrentMessage()
{
    CWinThread* thread = AfxGetThread();
    return thread ? &thread->m_msgCur : &t_pumped;
}

// Takes one message, waiting if the queue is empty, and handles it. FALSE means WM_QUIT was taken;
// it is already out of the queue, so a nested loop has to post it again for the loop around it.
BOOL AfxPumpMessage()
{
    if (CWinThread* thread = AfxGetThread())
        return thread->PumpMessage();
    if (!::GetMessageA(&t_pumped, nullptr, 0, 0))
        return FALSE;
    if (!CWnd::WalkPreTranslateTree(nullptr, &t_pumped)) {
        ::TranslateMessage(&t_pumped);
        ::DispatchMessageA(&t_pumped);
    }
    return TRUE;
}

// Alternates between idle work and pumping. While the queue is empty OnIdle is called with 0, 1, 2
// and so on until it returns FALSE; after that PumpMessage waits for the next message. With
// CWinThread::OnIdle that makes two calls, as count 0 returns TRUE and count 1 FALSE. On WM_QUIT
// the result of ExitInstance becomes the result of the loop.
int CWinThread::Run()
{
    bool idle = true;
    LONG idleCount = 0;
    for (;;) {
        // PM_NOREMOVE only looks: the message stays in the queue for PumpMessage to take.
        while (idle && !::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE))
            if (!OnIdle(idleCount++))
                idle = false;
        do {
            if (!PumpMessage())
                return ExitInstance();
            // PumpMessage leaves what it took in m_msgCur. A modal loop run during the dispatch
            // pumps into the same field, so the message tested here can be a later one than the
            // one this call started with.
            if (IsIdleMessage(&m_msgCur)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

int CWinThread::ExitInstance() { return m_nExitCode; }

BOOL CWinThread::PumpMessage()
{
    if (!::GetMessageA(&m_msgCur, nullptr, 0, 0)) {
        // The quit code is the program's; a modal loop that meets it passes it on to the loop
        // outside.
        m_nExitCode = static_cast<int>(m_msgCur.wParam);
        return FALSE;
    }
    // A message taken by PreTranslateMessage is neither translated nor dispatched, so a key that
    // was used up there does not also arrive as a character.
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

// Offers the message to the target window and its parents, up to the main window. TRUE means one
// of them used it and PumpMessage must leave it alone.
BOOL CWinThread::PreTranslateMessage(MSG* message)
{
    CWnd* main = GetMainWnd();
    if (CWnd::WalkPreTranslateTree(main ? main->m_hWnd : nullptr, message))
        return TRUE;
    // A modeless window outside the main window: the main window may still want the key.
    if (main && main->m_hWnd && message->hwnd) {
        // The walk above ends at the target's own top-level window. If that is not the main
        // window, the main window has not been asked yet and gets its turn here; if it is, a
        // second call would offer it the same message twice.
        HWND top = ::GetAncestor(message->hwnd, GA_ROOT);
        if (top != main->m_hWnd)
            return main->PreTranslateMessage(message);
    }
    return FALSE;
}

// The result says whether another idle round is wanted. Count 0 refreshes command states and asks
// for more; count 1 drops the temporary wrappers and ends the idle work. A negative count is
// treated like 0.
BOOL CWinThread::OnIdle(LONG count)
{
    if (count <= 0) {
        // The command states of the main window and its controls.
        if (CWnd* main = GetMainWnd(); main && main->m_hWnd && ::IsWindowVisible(main->m_hWnd)) {
            main->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
            main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
        return TRUE;
    }
    // Pointers obtained for temporary wrappers end here, between messages. Code must not keep them
    // beyond the message it is handling.
    if (count == 1)
        AfxDeleteTempMaps();
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* message)
{
    // A mouse move that did not move, a paint and the caret's blink start no idle round.
    if (message->message == WM_MOUSEMOVE || message->message == WM_NCMOUSEMOVE) {
        // Position and message kind must both be the same as last time. A second WM_MOUSEMOVE at
        // 10,10 returns FALSE, but a WM_NCMOUSEMOVE at that point still starts an idle round.
        if (m_ptCursorLast.x == message->pt.x && m_ptCursorLast.y == message->pt.y && message->message == m_nMsgLast)
            return FALSE;
        m_ptCursorLast = message->pt;
        m_nMsgLast = message->message;
        return TRUE;
    }
    return message->message != WM_PAINT && message->message != 0x0118;
}

BOOL CWinThread::ProcessMessageFilter(int, LPMSG) { return FALSE; }

// Takes over the exception: it is shown and then deleted, so an override has to delete it too.
// AfxWndProc returns the result as the answer to the message; -1 for WM_CREATE makes the creation
// of the window fail, while 0 is the plain answer to others.
LRESULT CWinThread::ProcessWndProcException(CException* exception, const MSG* message)
{
    exception->ReportError();
    exception->Delete();
    return message && message->message == WM_CREATE ? -1 : 0;
}

// Enters the object in its module's state at once, so it can be found as the application before
// InitApplication has run. A null name is accepted; InitApplication then looks for one.
CWinApp::CWinApp(LPCSTR appName)
{
    m_pszAppName = Copy(appName);
    m_moduleState = AfxModuleStateOf(this);
    m_moduleState->m_pCurrentWinApp = this;
    m_hInstance = m_moduleState->m_hCurrentInstanceHandle;
    if (m_moduleState->m_bDLL)
        WatchLibraries();
}

CWinApp::~CWinApp()
{
    DeleteDocTemplates();
    for (LPCSTR* field : {&m_pszAppName, &m_pszExeName, &m_pszHelpFilePath, &m_pszProfileName, &m_pszRegistryKey})
        Replace(*field, nullptr);
    // The state merely borrows the name freed above, so its pointer is cleared along with the
    // application. The test leaves the state alone if a different application object has taken
    // this one's place.
    if (m_moduleState->m_pCurrentWinApp == this) {
        m_moduleState->m_pCurrentWinApp = nullptr;
        m_moduleState->m_lpszCurrentAppName = nullptr;
    }
    AfxForgetModuleState(m_moduleState);
}

// Fills in just the names that are still null, so what the constructor or earlier calls have set
// is kept. The executable name comes first, because the title and the profile name are both
// derived from it when nothing better is there.
BOOL CWinApp::InitApplication()
{
    AFX_MODULE_STATE* state = m_moduleState;
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(state->m_bDLL ? state->m_hCurrentInstanceHandle : nullptr, path, sizeof path);
    if (!m_pszExeName)
        m_pszExeName = Copy(FileTitle(path).c_str());
    if (!m_pszAppName) {
        // The title has to come from this module's string table, so its state is made current for
        // the rest of this block.
        AFX_MANAGE_STATE(state);
        CString title;
        m_pszAppName = Copy(title.LoadString(AFX_IDS_APP_TITLE) ? static_cast<LPCSTR>(title) : m_pszExeName);
    }
    // This is a borrowed pointer, not a copy. Whoever replaces m_pszAppName later has to set it
    // again, or it points to freed memory.
    state->m_lpszCurrentAppName = m_pszAppName;
    if (!m_pszHelpFilePath) {
        std::string help(path);
        const size_t dot = help.find_last_of('.');
        const size_t slash = help.find_last_of('\\');
        // A dot counts as the start of an extension only after the last backslash.
        // "C:\App\Demo.exe" gives "C:\App\Demo.HLP", while "C:\v1.2\Demo" keeps its folder and
        // gives "C:\v1.2\Demo.HLP".
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            help.resize(dot);
        m_pszHelpFilePath = Copy((help + ".HLP").c_str());
    }
    if (!m_pszProfileName)
        m_pszProfileName = Copy((std::string(m_pszExeName) + ".INI").c_str());
    // Modal loops of the window system offer their messages to ProcessMessageFilter.
    if (!g_filterHook)
        g_filterHook = SetWindowsHookExA(WH_MSGFILTER, MessageFilterHook, nullptr, 0);
    return TRUE;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance()
{
    return m_nExitCode;
}

BOOL CWinApp::OnIdle(LONG count) { return CWinThread::OnIdle(count); }

BOOL CWinApp::PreTranslateMessage(MSG* message) { return CWinThread::PreTranslateMessage(message); }

BOOL CWinApp::ProcessMessageFilter(int code, LPMSG message) { return CWinThread::ProcessMessageFilter(code, message); }

int CWinApp::DoMessageBox(LPCSTR prompt, UINT type, UINT helpId)
{
    // A box with OK (or OK and Cancel) and no icon warns; one that asks Yes or No questions.
    if (!(type & MB_ICONMASK)) {
        switch (type & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL: type |= MB_ICONEXCLAMATION; break;
        case MB_YESNO:
        case MB_YESNOCANCEL: type |= MB_ICONQUESTION; break;
        default: break;
        }
    }
    (void)helpId;
    // The active window owns the box, and the main window stands in if there is none. GA_ROOT then
    // turns a child into its top-level window, since that is the one to be disabled while the box
    // is open.
    HWND owner = ::GetActiveWindow();
    if (!owner)
        if (CWnd* main = GetMainWnd())
            owner = main->m_hWnd;
    if (owner)
        owner = ::GetAncestor(owner, GA_ROOT);
    return ::MessageBoxA(owner, prompt, m_pszAppName, type);
}

// A positive code begins a wait, a negative one ends it, and 0 shows the wait cursor again if a
// wait is still on. The count lets waits nest: after 1, 1, -1 it stands at 1 and neither branch
// runs, and the next -1 brings the old cursor back.
void CWinApp::DoWaitCursor(int code)
{
    m_nWaitCursorCount += code;
    // An end without a beginning must not leave the count negative: from -1 the next beginning
    // would reach 0, and the cursor to restore would not be saved.
    if (m_nWaitCursorCount < 0)
        m_nWaitCursorCount = 0;
    if (code > 0 || (code == 0 && m_nWaitCursorCount > 0)) {
        HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
        // Just the outermost beginning saves the cursor. A nested one would get the wait cursor
        // itself as the previous one and restore that at the end.
        if (code > 0 && m_nWaitCursorCount == 1)
            m_hcurWaitCursorRestore = previous;
    } else if (m_nWaitCursorCount == 0) {
        ::SetCursor(m_hcurWaitCursorRestore ? m_hcurWaitCursorRestore : ::LoadCursorA(nullptr, IDC_ARROW));
    }
}

void CWinApp::WinHelp(DWORD_PTR data, UINT command)
{
    // The window the person asked from, as for the application's message boxes: a box the help
    // program shows belongs to it.
    HWND window = ::GetActiveWindow();
    if (!window)
        if (CWnd* main = GetMainWnd())
            window = main->m_hWnd;
    ::WinHelpA(window, m_pszHelpFilePath ? m_pszHelpFilePath : "", command, data);
}

void CWinApp::OnHelp()
{
    // The help of the active dialog (its template id), else the index.
    if (CDialog* dialog = DYNAMIC_DOWNCAST(CDialog, CWnd::FromHandlePermanent(::GetActiveWindow())); dialog && dialog->m_nIDHelp)
        WinHelp(HID_BASE_RESOURCE + dialog->m_nIDHelp, HELP_CONTEXT);
    else
        WinHelp(0, HELP_INDEX);
}

// WM_CLOSE lets the main window run its own closing code, which may also decide to stay open.
// Without a main window the message loop is told to quit directly.
void CWinApp::OnAppExit()
{
    if (CWnd* main = GetMainWnd(); main && main->m_hWnd)
        main->SendMessage(WM_CLOSE);
    else
        ::PostQuitMessage(0);
}

// From here on the profile methods use the registry and not an INI file, as they test
// m_pszRegistryKey. Call it after InitApplication: before that both names can be null, and without
// a profile name GetAppRegistryKey has no key to give.
void CWinApp::SetRegistryKey(LPCSTR key)
{
    Replace(m_pszRegistryKey, key);
    // The profile name becomes the application's name: the key under the registry key.
    Replace(m_pszProfileName, m_pszAppName ? m_pszAppName : m_pszExeName);
}

void CWinApp::SetRegistryKey(UINT keyId)
{
    CString key;
    key.LoadString(keyId);
    SetRegistryKey(key);
}

// Opens the application's key and creates it if needed: with "Vendor" and "Demo" it is
// Software\Vendor\Demo under the current user. The caller has to close the key. Null means that a
// name is not set or that the registry refused.
HKEY CWinApp::GetAppRegistryKey()
{
    if (!m_pszRegistryKey || !m_pszProfileName)
        return nullptr;
    const std::string path = std::string("Software\\") + m_pszRegistryKey + "\\" + m_pszProfileName;
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

// Creates a section that does not exist yet, so even reading a value can leave an empty key
// behind. The caller closes whatever key comes back, be it the section or the application key.
HKEY CWinApp::GetSectionKey(LPCSTR section)
{
    HKEY app = GetAppRegistryKey();
    if (!app || !section || !*section)
        return app;  // an empty section is the application key itself
    HKEY key = nullptr;
    const LONG result = RegCreateKeyExA(app, section, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                                        nullptr, &key, nullptr);
    // The section key stays valid without its parent, so the application key is closed whether or
    // not the section could be opened.
    RegCloseKey(app);
    return result == ERROR_SUCCESS ? key : nullptr;
}

UINT CWinApp::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue)
{
    if (m_pszRegistryKey) {
        HKEY key = GetSectionKey(section);
        if (!key)
            return static_cast<UINT>(defaultValue);
        DWORD value = 0, type = 0, size = sizeof value;
        const LONG result = RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
        RegCloseKey(key);
        // A value of another type or size counts as missing and gives the default. A negative
        // number survives the trip through the unsigned type: -1 is read as 4294967295 and becomes
        // -1 again once converted to int.
        return result == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value ? value : static_cast<UINT>(defaultValue);
    }
    return GetPrivateProfileIntA(section, entry, defaultValue, m_pszProfileName);
}

BOOL CWinApp::WriteProfileInt(LPCSTR section, LPCSTR entry, int value)
{
    if (m_pszRegistryKey) {
        HKEY key = GetSectionKey(section);
        if (!key)
            return FALSE;
        const DWORD v = static_cast<DWORD>(value);
        const LONG result = RegSetValueExA(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
        RegCloseKey(key);
        return result == ERROR_SUCCESS;
    }
    // The longest int, -2147483648, takes 11 characters and the closing zero, so 16 are enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return WritePrivateProfileStringA(section, entry, text, m_pszProfileName);
}

CString CWinApp::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue)
{
    if (m_pszRegistryKey) {
        HKEY key = GetSectionKey(section);
        if (!key)
            return CString(defaultValue);
        DWORD type = 0, size = 0;
        CString value(defaultValue);
        // The first query asks for type and size only, the second one fetches the text. If the
        // second fails, for instance because the value has grown in between, the default already
        // in value is returned.
        if (RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
            // std::string keeps a zero behind its last character, so c_str() ends properly even
            // when the stored data has no zero of its own.
            std::string text(size, '\0');
            if (RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &size) == ERROR_SUCCESS)
                value = text.c_str();
        }
        RegCloseKey(key);
        return value;
    }
    // A long text is read whole: the buffer grows until the value fits.
    for (DWORD room = 256;; room *= 4) {
        std::string buffer(room, '\0');
        const DWORD length = GetPrivateProfileStringA(section, entry, defaultValue ? defaultValue : "", buffer.data(), room,
                                                      m_pszProfileName);
        // A length of room - 1 means the text may have been cut. With 300 characters the first
        // pass returns 255, and the second, with room 1024, returns 300 and is accepted. The
        // growth ends at 4194304, the first size above the limit, with whatever fitted.
        if (length < room - 1 || room > (1u << 20))
            return CString(buffer.c_str(), static_cast<int>(length));
    }
}

BOOL CWinApp::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value)
{
    if (m_pszRegistryKey) {
        if (!entry) {  // removes the section
            HKEY app = GetAppRegistryKey();
            if (!app)
                return FALSE;
            // Without a section name the call fails, so the application's own key is not removed
            // this way.
            const LONG result = section && *section ? RegDeleteKeyA(app, section) : ERROR_INVALID_PARAMETER;
            RegCloseKey(app);
            return result == ERROR_SUCCESS;
        }
        HKEY key = GetSectionKey(section);
        if (!key)
            return FALSE;
        // The size of a REG_SZ value includes its closing zero, hence the + 1. A null value
        // deletes the entry.
        const LONG result = value ? RegSetValueExA(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                                   static_cast<DWORD>(std::strlen(value) + 1))
                                  : RegDeleteValueA(key, entry);
        RegCloseKey(key);
        return result == ERROR_SUCCESS;
    }
    return WritePrivateProfileStringA(section, entry, value, m_pszProfileName);
}

// On TRUE *data is an array made with new[] that the caller must delete[]. On FALSE it is null and
// *bytes is 0, provided both pointers were given.
BOOL CWinApp::GetProfileBinary(LPCSTR section, LPCSTR entry, BYTE** data, UINT* bytes)
{
    if (!data || !bytes)
        return FALSE;
    *data = nullptr;
    *bytes = 0;
    if (m_pszRegistryKey) {
        HKEY key = GetSectionKey(section);
        if (!key)
            return FALSE;
        DWORD type = 0, size = 0;
        BOOL ok = FALSE;
        // Even an empty value gets an array of one byte, so success comes with a pointer that is
        // not null while *bytes is 0.
        if (RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_BINARY) {
            *data = new BYTE[size ? size : 1];
            if (RegQueryValueExA(key, entry, nullptr, &type, *data, &size) == ERROR_SUCCESS) {
                *bytes = size;
                ok = TRUE;
            } else {
                delete[] *data;
                *data = nullptr;
            }
        }
        RegCloseKey(key);
        return ok;
    }
    // In an INI file the bytes are written as letters: each nibble as 'A' + its value.
    const CString text = GetProfileString(section, entry, nullptr);
    // Two letters make one byte, so a text of odd length cannot be a stored block. An empty text
    // also fails, and a missing entry looks just the same.
    if (text.IsEmpty() || text.GetLength() % 2)
        return FALSE;
    const UINT size = static_cast<UINT>(text.GetLength() / 2);
    *data = new BYTE[size];
    for (UINT i = 0; i < size; ++i) {
        // For "DP" high is 3 and low is 15, which gives 0x3F. A letter outside A to P rejects the
        // whole value and not just its byte.
        const int high = text[static_cast<int>(2 * i)] - 'A', low = text[static_cast<int>(2 * i + 1)] - 'A';
        if (high < 0 || high > 15 || low < 0 || low > 15) {
            delete[] *data;
            *data = nullptr;
            return FALSE;
        }
        (*data)[i] = static_cast<BYTE>(high << 4 | low);
    }
    *bytes = size;
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE data, UINT bytes)
{
    if (m_pszRegistryKey) {
        HKEY key = GetSectionKey(section);
        if (!key)
            return FALSE;
        const LONG result = RegSetValueExA(key, entry, 0, REG_BINARY, data, bytes);
        RegCloseKey(key);
        return result == ERROR_SUCCESS;
    }
    std::string text;
    for (UINT i = 0; i < bytes; ++i) {
        // The high nibble goes first, the order GetProfileBinary reads: 0x3F is written as "DP".
        text += static_cast<char>('A' + (data[i] >> 4));
        text += static_cast<char>('A' + (data[i] & 15));
    }
    return WriteProfileString(section, entry, text.c_str());
}

// Argument 0 is the program itself, so the loop starts at 1. Each parameter is sorted into flag or
// text and handed to ParseParam without its mark: "-p" arrives as the flag "p".
void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    const std::vector<std::string>& arguments = Arguments();
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& parameter = arguments[i];
        const BOOL last = i + 1 == arguments.size();
        bool flag = false;
        std::string text = parameter;
        if (!parameter.empty() && parameter[0] == '-') {
            flag = true;
            text = parameter.substr(1);
        } else if (!parameter.empty() && parameter[0] == '/') {
            // "/x" is a flag unless it is a path: a further "/", or a file or folder of that name.
            struct stat info;
            // The search starts behind the leading slash. "/home/a.txt" is a path because of its
            // second slash, while "/p" is one only if something of that name exists. In this block
            // info is the stat record and hides the parameter of the same name.
            const bool path = parameter.find('/', 1) != std::string::npos || stat(parameter.c_str(), &info) == 0;
            if (path) {
                text = win::ToWindowsPath(parameter);
            } else {
                flag = true;
                text = parameter.substr(1);
            }
        }
        info.ParseParam(text.c_str(), flag ? TRUE : FALSE, last);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info)
{
    return info.m_nShellCommand != CCommandLineInfo::AppUnregister;
}

HICON CWinApp::LoadIcon(UINT id) const { return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)); }
HICON CWinApp::LoadIcon(LPCSTR name) const { return ::LoadIconA(AfxGetResourceHandle(), name); }
HICON CWinApp::LoadStandardIcon(LPCSTR name) const { return ::LoadIconA(nullptr, name); }
HCURSOR CWinApp::LoadCursor(UINT id) const { return ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)); }
HCURSOR CWinApp::LoadCursor(LPCSTR name) const { return ::LoadCursorA(AfxGetResourceHandle(), name); }
HCURSOR CWinApp::LoadStandardCursor(LPCSTR name) const { return ::LoadCursorA(nullptr, name); }

// Flags are compared without regard to case, and unknown ones are ignored. The first parameter
// that is not a flag becomes the file name, and further ones are dropped.
void CCommandLineInfo::ParseParam(LPCSTR param, BOOL flag, BOOL)
{
    if (flag) {
        const CString option(param);
        if (option.CompareNoCase("p") == 0)
            m_nShellCommand = FilePrint;
        else if (option.CompareNoCase("pt") == 0)
            m_nShellCommand = FilePrintTo;
        else if (option.CompareNoCase("dde") == 0)
            m_nShellCommand = FileDDE;
        else if (option.CompareNoCase("Unregister") == 0 || option.CompareNoCase("Unregserver") == 0)
            m_nShellCommand = AppUnregister;
        else if (option.CompareNoCase("Embedding") == 0)
            m_bRunEmbedded = TRUE;
        else if (option.CompareNoCase("Automation") == 0)
            m_bRunAutomated = TRUE;
        return;
    }
    if (m_strFileName.IsEmpty()) {
        m_strFileName = param;
        // Only the plain start turns into opening a file. After "/p report.txt" the command stays
        // FilePrint, with the file name beside it.
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
    }
}

int AfxMessageBox(LPCSTR text, UINT type, UINT helpId)
{
    if (CWinApp* app = AfxGetApp())
        return app->DoMessageBox(text, type, helpId);
    // No application: a box of the same kind with the program's name as caption.
    if (!(type & MB_ICONMASK))
        type |= ((type & MB_TYPEMASK) == MB_YESNO || (type & MB_TYPEMASK) == MB_YESNOCANCEL) ? MB_ICONQUESTION
                                                                                          : MB_ICONEXCLAMATION;
    return ::MessageBoxA(::GetActiveWindow(), text, AfxGetAppName(), type);
}

int AfxMessageBox(UINT textId, UINT type, UINT helpId)
{
    CString text;
    text.LoadString(textId);
    // A helpId of -1 stands for none given, and the id of the text then serves as help id too.
    return AfxMessageBox(text, type, helpId == static_cast<UINT>(-1) ? textId : helpId);
}
