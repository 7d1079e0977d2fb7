/*
 * Runs the system's file and colour dialogs behind CDialog-style classes. The file dialog's
 * constructor points the OPENFILENAME structure at buffers held by the object, and DoModal passes
 * it to the system. The first WM_INITDIALOG at the hook binds the new window to the waiting
 * object, after which notices reach its virtual handlers through OnNotify. While the window lives,
 * path and folder queries ask the dialog itself; afterwards they read the answer buffer. The
 * colour dialog needs no hook and leaves its result in m_cc.
 */
#include "mfc/CFileDialog.h"

#include <cstring>

#include "mfc/CWinApp.h"

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CDialog)

namespace {

constexpr size_t kDefaultBuffer = 260;
// The hook is a plain callback, so DoModal leaves the object here for it to find. Each thread has
// its own slot, so dialogs on different threads don't mix.
thread_local CFileDialog* t_starting = nullptr;  // the dialog whose hook has not met its window yet

CString Text(const std::string& text) { return CString(text.c_str()); }

// A CDM_ getter's text, asked twice: once for the size.
std::string AskDialog(HWND dialog, UINT message)
{
    // The size returned includes the closing zero, which the resize at the end strips again; zero
    // or less means there is no text.
    const LRESULT needed = ::SendMessageA(dialog, message, 0, 0);
    if (needed <= 0)
        return std::string();
    std::string text(static_cast<size_t>(needed), '\0');
    ::SendMessageA(dialog, message, static_cast<WPARAM>(needed), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags, LPCSTR filter,
                         CWnd* parent, DWORD size)
    : m_bOpenFileDialog(openFileDialog)
{
    m_pParentWnd = parent;
    m_ofn.lStructSize = size ? size : sizeof(OPENFILENAMEA);
    m_fileBuffer.assign(kDefaultBuffer, '\0');
    // At most 259 characters are copied into the zero-filled buffer, so the text stays terminated.
    // m_ofn points into this buffer from here on.
    if (fileName)
        std::strncpy(m_fileBuffer.data(), fileName, kDefaultBuffer - 1);
    m_ofn.lpstrFile = m_fileBuffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(kDefaultBuffer);
    m_ofn.lpstrFileTitle = m_fileTitle;
    m_ofn.nMaxFileTitle = sizeof m_fileTitle;
    // Both flags are forced on: without the hook the object would not be bound to its window.
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLEHOOK;
    m_ofn.lpfnHook = Hook;
    if (defaultExtension) {
        m_defaultExtension = defaultExtension;
        m_ofn.lpstrDefExt = m_defaultExtension.c_str();
    }
    if (filter) {
        m_filter = filter;
        // The filter comes as "Text|*.txt" and the system wants zeros instead, with two at the
        // end. The zero appended below and the string's own terminator make up that pair even when
        // the caller's text has no closing bars.
        for (char& c : m_filter)
            if (c == '|')
                c = '\0';
        m_filter.push_back('\0');
        m_ofn.lpstrFilter = m_filter.c_str();
    }
}

UINT_PTR CFileDialog::Hook(HWND child, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG && t_starting) {
        CFileDialog* dialog = t_starting;
        // Cleared before OnInitDialog runs, so that a further dialog's window is not bound to this
        // object.
        t_starting = nullptr;
        dialog->SubclassWindow(child);
        dialog->OnInitDialog();
        return TRUE;
    }
    return 0;
}

BOOL CFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* notice = reinterpret_cast<const OFNOTIFYA*>(lParam);
    // A null notice is treated as code 0 and so goes to the base class.
    switch (notice ? notice->hdr.code : 0) {
    case CDN_INITDONE: OnInitDone(); break;
    case CDN_SELCHANGE: OnFileNameChange(); break;
    case CDN_FOLDERCHANGE: OnFolderChange(); break;
    case CDN_TYPECHANGE: OnTypeChange(); break;
    case CDN_FILEOK: {
        // Nonzero from OnFileNameOK keeps the dialog open. A dialog procedure passes such a result
        // through DWLP_MSGRESULT, and the TRUE returned says that it was set.
        const LRESULT refuse = OnFileNameOK() ? 1 : 0;
        ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, refuse);
        if (result)
            *result = refuse;
        return TRUE;
    }
    default: return CDialog::OnNotify(wParam, lParam, result);
    }
    if (result)
        *result = 0;
    return TRUE;
}

INT_PTR CFileDialog::DoModal()
{
    m_wholeAnswer.clear();
    m_ofn.hwndOwner = PreModal();
    if (m_ofn.lpTemplateName && !m_ofn.hInstance)
        m_ofn.hInstance = AfxGetResourceHandle();
    // The former value is put back after the call, which also clears the slot if the dialog failed
    // before its window appeared.
    CFileDialog* outer = t_starting;
    t_starting = this;
    const BOOL chosen = m_bOpenFileDialog ? GetOpenFileNameA(&m_ofn) : GetSaveFileNameA(&m_ofn);
    t_starting = outer;
    // The object may outlive the window, so it lets go of it; from here on the getters use the
    // stored answer.
    if (m_hWnd && ::IsWindow(m_hWnd))
        UnsubclassWindow();
    m_hWnd = nullptr;
    if (!chosen && CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
        // The answer is kept by the dialog: taken whole into a buffer of our own.
        m_wholeAnswer = win::TakeFileDialogAnswer();
        if (!m_wholeAnswer.empty()) {
            m_fileBuffer = m_wholeAnswer;
            m_ofn.lpstrFile = m_fileBuffer.data();
            m_ofn.nMaxFile = static_cast<DWORD>(m_fileBuffer.size());
            // In an answer with several names the folder ends at the first zero and the first file
            // name follows it. The offset field is a WORD, hence the cap.
            const size_t firstZero = m_fileBuffer.find('\0');
            m_ofn.nFileOffset = static_cast<WORD>(std::min<size_t>(firstZero + 1, 0xFFFF));
            return IDOK;
        }
    }
    return chosen ? IDOK : IDCANCEL;
}

const char* CFileDialog::Answer() const { return m_ofn.lpstrFile ? m_ofn.lpstrFile : ""; }

CString CFileDialog::GetPathName() const
{
    // m_hWnd is the hook's child window; the real dialog, which answers the CDM_ messages, is its
    // parent.
    if (m_hWnd && ::IsWindow(m_hWnd))
        return Text(AskDialog(::GetParent(m_hWnd), CDM_GETFILEPATH));
    const char* answer = Answer();
    // With several names the first entry is the folder: the path is the first file's.
    const char* second = answer + std::strlen(answer) + 1;
    // "C:\dir", "a.txt" and "b.txt" stored one after another give "C:\dir\a.txt". An empty second
    // entry means that the first one is already a full path.
    if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) && *answer && *second)
        return Text(std::string(answer) + "\\" + second);
    return CString(answer);
}

CString CFileDialog::GetFileName() const
{
    const std::string path = static_cast<LPCSTR>(GetPathName());
    const size_t slash = path.find_last_of("\\/");
    return Text(slash == std::string::npos ? path : path.substr(slash + 1));
}

CString CFileDialog::GetFileExt() const
{
    const std::string name = static_cast<LPCSTR>(GetFileName());
    // Only the last dot counts: "a.tar.gz" has the extension "gz" and, in GetFileTitle, the title
    // "a.tar".
    const size_t dot = name.rfind('.');
    return Text(dot == std::string::npos ? std::string() : name.substr(dot + 1));
}

CString CFileDialog::GetFileTitle() const
{
    const std::string name = static_cast<LPCSTR>(GetFileName());
    const size_t dot = name.rfind('.');
    return Text(dot == std::string::npos ? name : name.substr(0, dot));
}

CString CFileDialog::GetFolderPath() const
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        return Text(AskDialog(::GetParent(m_hWnd), CDM_GETFOLDERPATH));
    const std::string path = static_cast<LPCSTR>(GetPathName());
    const size_t slash = path.find_last_of('\\');
    return Text(slash == std::string::npos ? std::string() : path.substr(0, slash));
}

// A position is the offset of the next name in the answer, plus one (null ends the walk).
POSITION CFileDialog::GetStartPosition() const
{
    const char* answer = Answer();
    // Offset 0 would look like a null position, which is why one is added.
    return *answer ? reinterpret_cast<POSITION>(static_cast<uintptr_t>(1)) : nullptr;
}

// The position must come from GetStartPosition or the previous call. With "C:\dir", "a.txt" and
// "b.txt", the first call gets 1, skips the folder to offset 7, returns "C:\dir\a.txt" and leaves
// 14. The second reads at 13 and finds an empty entry at 19, so it sets the position to null.
CString CFileDialog::GetNextPathName(POSITION& position) const
{
    const char* answer = Answer();
    const size_t first = std::strlen(answer);
    const bool several = (m_ofn.Flags & OFN_ALLOWMULTISELECT) && first > 0 && answer[first + 1] != '\0';
    if (!several) {
        position = nullptr;
        return CString(answer);
    }
    size_t at = reinterpret_cast<uintptr_t>(position) - 1;
    if (at == 0)
        at = first + 1;  // past the folder
    const std::string name = answer + at;
    const size_t next = at + name.size() + 1;
    position = answer[next] ? reinterpret_cast<POSITION>(static_cast<uintptr_t>(next + 1)) : nullptr;
    std::string folder = answer;
    // A root folder such as "C:\" already ends in a separator and must not get a second one.
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    return Text(folder + name);
}

// This and the two methods below need the live dialog window, so they work only between its
// initialization and its closing.
void CFileDialog::SetControlText(int id, LPCSTR text)
{
    ::SendMessageA(::GetParent(m_hWnd), CDM_SETCONTROLTEXT, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(text));
}

void CFileDialog::HideControl(int id) { ::SendMessageA(::GetParent(m_hWnd), CDM_HIDECONTROL, static_cast<WPARAM>(id), 0); }

void CFileDialog::SetDefExt(LPCSTR extension)
{
    ::SendMessageA(::GetParent(m_hWnd), CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>(extension));
}

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent)
{
    m_pParentWnd = parent;
    m_cc.lStructSize = sizeof m_cc;
    m_cc.rgbResult = initial;
    // A zero colour is black, which the dialog selects anyway when CC_RGBINIT is not set.
    m_cc.Flags = flags | (initial ? CC_RGBINIT : 0);
    m_cc.lpCustColors = GetSavedCustomColors();
}

COLORREF* CColorDialog::GetSavedCustomColors()
{
    // One array serves all colour dialogs of the process. The system reads and writes these 16
    // entries, so custom colours carry over from one dialog to the next.
    static COLORREF colours[16] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                   RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                   RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                   RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
    return colours;
}

INT_PTR CColorDialog::DoModal()
{
    m_cc.hwndOwner = PreModal();
    return ChooseColorA(&m_cc) ? IDOK : IDCANCEL;
}
