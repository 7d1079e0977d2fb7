// The thread that runs windows: its message loop with idle processing and pre-translation.
#pragma once

#include "mfc/CCmdTarget.h"
#include "win/WinMessage.h"

class CException;
class CWnd;

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread() = default;

    virtual BOOL InitInstance() { return FALSE; }
    // Pumps messages, running OnIdle(0), OnIdle(1), ... whenever the queue is empty until it
    // answers FALSE, until WM_QUIT; then ExitInstance, whose answer it gives.
    virtual int Run();
    virtual int ExitInstance();
    // Takes one message from the queue and handles it; FALSE on WM_QUIT (its code is kept).
    virtual BOOL PumpMessage();
    // Offers a message to the windows of its target up to the main window (dialogs give their
    // keyboard there); TRUE when one of them took it.
    virtual BOOL PreTranslateMessage(MSG* message);
    // Idle work: 0 updates the command states of the main window's controls, 1 frees the temporary
    // wrappers. TRUE while more idle work is wanted.
    virtual BOOL OnIdle(LONG count);
    // Whether a message starts a new round of idle work (not a paint, nor a mouse move that
    // did not move).
    virtual BOOL IsIdleMessage(MSG* message);
    // The message filter of modal loops (message boxes, dialog boxes, menus): TRUE when taken.
    virtual BOOL ProcessMessageFilter(int code, LPMSG message);
    // An exception of the class library that escaped a window's handler: the person is told, the
    // message gets -1 (WM_CREATE) or 0.
    virtual LRESULT ProcessWndProcException(CException* exception, const MSG* message);
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }

    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
    BOOL m_bAutoDelete = FALSE;
    MSG m_msgCur{};

protected:
    POINT m_ptCursorLast{-1, -1};
    UINT m_nMsgLast = 0;
    int m_nExitCode = 0;
};

// The current thread object (the application object on the user-interface thread).
CWinThread* AfxGetThread();
// Pumps one message as the thread does; FALSE on WM_QUIT (whose code AfxGetCurrentMessage keeps).
BOOL AfxPumpMessage();
const MSG* AfxGetCurrentMessage();
BOOL AfxIsIdleMessage(MSG* message);
// Posts WM_QUIT with the code.
void AfxPostQuitMessage(int exitCode);
