/*
 * Creates and runs dialogs from templates, modal and modeless. Both kinds go through
 * CreateDlgIndirect, which ties the object to its window during creation; AfxDlgProc then receives
 * WM_INITDIALOG and calls OnInitDialog to fill the controls. DoModal wraps this in disabling the
 * owner, running a message loop and cleaning up. OnOK saves the controls and, like OnCancel,
 * closes through EndDialog, which ends the loop. WF_CONTINUEMODAL connects these steps: it is set
 * before creation, and the loop runs only if it still stands afterwards.
 */
#include "mfc/CDialog.h"

#include "ControlSites.h"
#include "mfc/CException.h"
#include "mfc/CWinApp.h"
#include "win/WinCommonControls.h"
#include "win/WinMemory.h"
#include "win/WinResource.h"
#include "win/WinWindowTree.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

namespace {

// A modal dialog its initialisation left where its template put it appears centred on its owner
// (on the screen without one); a dialog that placed itself, a visible one and a modeless one
// beside an enabled owner stay where they are.
void CenterUnplacedModalDialog(HWND dialog, const RECT& before, DWORD styleBefore)
{
    // The style from before OnInitDialog is tested as well as the present one, and the handle is
    // checked because OnInitDialog may have destroyed the window.
    if ((styleBefore & WS_VISIBLE) || !::IsWindow(dialog) || (::GetWindowLongA(dialog, GWL_STYLE) & (WS_VISIBLE | WS_CHILD)))
        return;
    RECT after{};
    ::GetWindowRect(dialog, &after);
    if (after.left != before.left || after.top != before.top)
        return;
    HWND owner = ::GetWindow(dialog, GW_OWNER);
    // DoModal disables the owner before it creates the dialog, so an owner that is still enabled
    // points to a modeless dialog.
    if (owner && ::IsWindowEnabled(owner))
        return;
    if (CWnd* window = CWnd::FromHandlePermanent(dialog))
        window->CenterWindow();
}

}  // namespace

INT_PTR AfxDlgProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    // FALSE leaves a message to the default handling of the dialog manager.
    if (message != WM_INITDIALOG)
        return FALSE;
    CDialog* object = DYNAMIC_DOWNCAST(CDialog, CWnd::FromHandlePermanent(dialog));
    if (!object)
        return TRUE;
    if (mfc::detail::g_connectDialogControls)
        mfc::detail::g_connectDialogControls(object);
    // Position and style are noted just before OnInitDialog, so that a move or a show made there
    // can be told from what the template gave.
    RECT before{};
    ::GetWindowRect(dialog, &before);
    const DWORD styleBefore = static_cast<DWORD>(::GetWindowLongA(dialog, GWL_STYLE));
    const BOOL focusSet = object->OnInitDialog();
    CenterUnplacedModalDialog(dialog, before, styleBefore);
    // TRUE lets the dialog manager focus its default control; FALSE keeps the focus OnInitDialog
    // has set.
    return focusSet;
}

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_nIDHelp(templateId), m_lpszTemplateName(MAKEINTRESOURCEA(templateId)), m_pParentWnd(parent)
{
}

// A template name can be a real string or an integer id packed into a pointer. Only the packed id
// can serve as the help id.
CDialog::CDialog(LPCSTR templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent)
{
    if (IS_INTRESOURCE(templateName))
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<uintptr_t>(templateName));
}

// Virtual calls made from here no longer reach a derived class, whose part of the object is
// already gone. A derived class that handles messages during destruction should destroy the window
// in its own destructor.
CDialog::~CDialog()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) { return Create(MAKEINTRESOURCEA(templateId), parent); }

BOOL CDialog::Create(LPCSTR templateName, CWnd* parent)
{
    m_lpszTemplateName = templateName;
    if (IS_INTRESOURCE(templateName) && !m_nIDHelp)
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<uintptr_t>(templateName));
    HINSTANCE instance = AfxGetResourceHandle();
    HRSRC resource = FindResourceA(instance, templateName, RT_DIALOG);
    auto dialogTemplate = static_cast<LPCDLGTEMPLATEA>(LockResource(LoadResource(instance, resource)));
    if (!dialogTemplate)
        return FALSE;
    if (!parent)
        parent = AfxGetMainWnd();
    return CreateDlgIndirect(dialogTemplate, parent, instance);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEA dialogTemplate, CWnd* parent)
{
    if (!parent)
        parent = AfxGetMainWnd();
    return CreateDlgIndirect(dialogTemplate, parent, nullptr);
}

// The memory is locked only while the window is being created, and the handle is not freed here.
BOOL CDialog::CreateIndirect(HGLOBAL dialogTemplate, CWnd* parent)
{
    auto locked = static_cast<LPCDLGTEMPLATEA>(GlobalLock(dialogTemplate));
    const BOOL created = locked && CreateIndirect(locked, parent);
    if (locked)
        GlobalUnlock(dialogTemplate);
    return created;
}

// Only stores the template; it is read in DoModal, so the memory must stay valid until then. A
// template name, if there is one, takes precedence there.
BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATEA dialogTemplate, CWnd* parent)
{
    m_lpDialogTemplate = dialogTemplate;
    m_pParentWnd = parent;
    return dialogTemplate != nullptr;
}

BOOL CDialog::InitModalIndirect(HGLOBAL dialogTemplate, CWnd* parent)
{
    m_hDialogTemplate = dialogTemplate;
    m_pParentWnd = parent;
    return dialogTemplate != nullptr;
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATEA dialogTemplate, CWnd* parent, HINSTANCE instance)
{
    if (!instance)
        instance = AfxGetResourceHandle();
    // As the class library does, the common controls a template may name are registered first.
    InitCommonControls();
    // The hook attaches this object to the window while it is being created. It must be set before
    // the call, as WM_INITDIALOG arrives during it and AfxDlgProc looks the object up by its
    // handle.
    AfxHookWindowCreate(this);
    HWND dialog = ::CreateDialogIndirectParamA(instance, dialogTemplate, parent ? parent->m_hWnd : nullptr,
                                               AfxDlgProc, 0);
    // A hook still in place means that no window was attached, so no window destruction will lead
    // to PostNcDestroy. It is called here instead.
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    if (!dialog)
        m_nFlags &= ~WF_CONTINUEMODAL;
    // The second test fails when the window was destroyed during its own initialisation.
    return dialog != nullptr && m_hWnd == dialog;
}

HWND CDialog::PreModal()
{
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    const bool given = owner != nullptr;
    if (!given) {
        CWnd* main = AfxGetMainWnd();
        owner = main ? main->m_hWnd : ::GetActiveWindow();
    }
    // An owner has to be a top-level window, so a child window given as the parent is replaced by
    // its root.
    if (owner)
        owner = ::GetAncestor(owner, GA_ROOT);
    // Without a parent the dialog belongs to the window of the main window's family the person
    // worked in last: over a modal dialog, that dialog, which is then disabled in its turn.
    if (owner && !given)
        owner = ::GetLastActivePopup(owner);
    return owner;
}

INT_PTR CDialog::DoModal()
{
    HINSTANCE instance = AfxGetResourceHandle();
    LPCDLGTEMPLATEA dialogTemplate = m_lpDialogTemplate;
    HGLOBAL global = m_hDialogTemplate;
    if (m_lpszTemplateName) {
        HRSRC resource = FindResourceA(instance, m_lpszTemplateName, RT_DIALOG);
        dialogTemplate = static_cast<LPCDLGTEMPLATEA>(LockResource(LoadResource(instance, resource)));
        global = nullptr;
    }
    if (global)
        dialogTemplate = static_cast<LPCDLGTEMPLATEA>(GlobalLock(global));
    if (!dialogTemplate)
        return -1;

    HWND owner = PreModal();
    bool enableOwner = false;
    // An owner that is already disabled is left alone, so that this dialog does not later enable
    // what another one has disabled.
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        enableOwner = true;
    }
    // Result and flag are set before creation, because OnInitDialog may already call EndDialog.
    // The loop is then skipped, and -1 remains the result only if no other was given.
    m_nModalResult = -1;
    m_nFlags |= WF_CONTINUEMODAL;
    try {
        if (CreateDlgIndirect(dialogTemplate, CWnd::FromHandle(owner), instance)) {
            if (m_nFlags & WF_CONTINUEMODAL) {
                DWORD flags = MLF_SHOWONIDLE;
                if (GetStyle() & DS_NOIDLEMSG)
                    flags |= MLF_NOIDLEMSG;
                RunModalLoop(flags);
            }
            if (m_hWnd)
                SetWindowPos(nullptr, 0, 0, 0, 0,
                             SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        }
    } catch (CException* e) {
        // An exception from creation or from the loop goes no further. The call returns -1, and
        // the steps below still unlock the template and enable the owner.
        e->Delete();
        m_nModalResult = -1;
    }
    m_nFlags &= ~WF_CONTINUEMODAL;
    if (global)
        GlobalUnlock(global);
    // The owner is enabled before the dialog goes, so that the activation moves back to it.
    if (enableOwner)
        ::EnableWindow(owner, TRUE);
    if (owner && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(owner);
    DestroyWindow();
    PostModal();
    return m_nModalResult;
}

void CDialog::EndDialog(int result)
{
    // Either flag will do: during initialisation the loop has not started, and only
    // WF_CONTINUEMODAL is set.
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
        EndModalLoop(result);
    ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog()
{
    if (!UpdateData(FALSE)) {
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;  // a value was refused: the dialog stays open on it
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::GotoDlgCtrl(CWnd* control)
{
    // The 1 as last parameter says that a window handle is passed, not a direction. Unlike a plain
    // SetFocus, the message also keeps the default button up to date.
    if (control)
        ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1);
}

BOOL CDialog::PreTranslateMessage(MSG* message)
{
    CWnd::PreTranslateMessage(message);  // the tooltips see the pointer first
    // The dialog's keyboard and mouse input goes through the dialog manager.
    const UINT m = message->message;
    if ((m < WM_KEYFIRST || m > WM_KEYLAST) && (m < WM_MOUSEFIRST || m > WM_MOUSELAST))
        return FALSE;
    return ::IsDialogMessageA(m_hWnd, message);
}

BOOL CDialog::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    // Commands and their states go on to the owner and then to the application.
    if ((code != CN_COMMAND && code != CN_UPDATE_COMMAND_UI) || id >= 0xF000)
        return FALSE;
    if (CWnd* owner = GetParent())
        if (owner->OnCmdMsg(id, code, extra, handlerInfo))
            return TRUE;
    if (CWinThread* thread = AfxGetThread())
        if (thread->OnCmdMsg(id, code, extra, handlerInfo))
            return TRUE;
    return FALSE;
}
