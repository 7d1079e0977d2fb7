// Objects that take commands through a message map: per-class static tables, each chained to its
// base class's, which the class library searches from the object's own class upwards.
//
//     class CMyDialog : public CDialog { ... afx_msg void OnApply(); DECLARE_MESSAGE_MAP() };
//     BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//         ON_BN_CLICKED(IDC_APPLY, OnApply)
//     END_MESSAGE_MAP()
//
// Each ON_ entry checks the handler's signature when it is compiled.
#pragma once

#include <bit>

#include "mfc/CObject.h"
#include "win/WinControlStyles.h"
#include "win/WinMessage.h"

class CCmdTarget;
class CCmdUI;
struct AFX_EVENTSINKMAP;  // mfc/AfxControlContainer.h
namespace com {
class DispatchArguments;
}
namespace mfc::detail {
struct ControlSites;
}

#define afx_msg

using AFX_PMSG = void (CCmdTarget::*)();

// How an entry's handler is called.
enum AfxSig : UINT {
    AfxSig_end = 0,
    // Commands and notifications.
    AfxSigCmd_v,  // void ()
    AfxSigCmd_b,  // BOOL ()            reflected notifications that may pass on
    AfxSigCmd_RANGE,  // void (UINT id)
    AfxSigCmd_EX,  // BOOL (UINT id)
    AfxSigCmdUI,  // void (CCmdUI*)
    AfxSigNotify_v,  // void (NMHDR*, LRESULT*)
    AfxSigNotify_b,  // BOOL (NMHDR*, LRESULT*)
    AfxSigNotify_RANGE,  // void (UINT id, NMHDR*, LRESULT*)
    // Window messages (CWnd.h).
    AfxSig_lwl,  // LRESULT (WPARAM, LPARAM)
    AfxSig_vv,  // void ()
    AfxSig_bv,  // BOOL ()
    AfxSig_uv,  // UINT ()
    AfxSig_is,  // int (LPCREATESTRUCT)
    AfxSig_vwii,  // void (UINT, int, int)       WM_SIZE
    AfxSig_vii,  // void (int, int)             WM_MOVE
    AfxSig_vwp,  // void (UINT, CPoint)         mouse buttons and moves
    AfxSig_bwsp,  // BOOL (UINT, short, CPoint)  WM_MOUSEWHEEL
    AfxSig_vwww,  // void (UINT, UINT, UINT)     keys and characters
    AfxSig_vW,  // void (CWnd*)               focus, capture
    AfxSig_bD,  // BOOL (CDC*)                WM_ERASEBKGND
    AfxSig_hDWw,  // HBRUSH (CDC*, CWnd*, UINT)  WM_CTLCOLOR
    AfxSig_hDw,  // HBRUSH (CDC*, UINT)         reflected WM_CTLCOLOR
    AfxSig_vwwW,  // void (UINT, UINT, CScrollBar*)  WM_HSCROLL, WM_VSCROLL
    AfxSig_vww,  // void (UINT, UINT)          reflected scrolls
    AfxSig_vw,  // void (UINT_PTR)            WM_TIMER
    AfxSig_vbw,  // void (BOOL, UINT)          WM_SHOWWINDOW
    AfxSig_bWww,  // BOOL (CWnd*, UINT, UINT)   WM_SETCURSOR
    AfxSig_vOWNER,  // void (int, LPDRAWITEMSTRUCT) / (int, LPMEASUREITEMSTRUCT)
    AfxSig_vs,  // void (LPDRAWITEMSTRUCT)    reflected owner drawing (and measuring)
    AfxSig_iis,  // int (int, LPCOMPAREITEMSTRUCT)
    AfxSig_is_reflect,  // int (LPCOMPAREITEMSTRUCT)  reflected comparing
    AfxSig_vwl,  // void (UINT, LPARAM)        WM_SYSCOMMAND, WM_PARENTNOTIFY
    AfxSig_vMwb,  // void (CMenu*, UINT, BOOL)  WM_INITMENUPOPUP
    AfxSig_vM,  // void (CMenu*)              WM_INITMENU
    AfxSig_vwWb,  // void (UINT, CWnd*, BOOL)   WM_ACTIVATE
    AfxSig_vs_minmax,  // void (MINMAXINFO*)
    AfxSig_vwW,  // void (UINT, CWnd*)         WM_ENTERIDLE
    AfxSig_vWp,  // void (CWnd*, CPoint)       WM_CONTEXTMENU
    AfxSig_vh,  // void (HDROP)               WM_DROPFILES
    AfxSig_iWww,  // int (CWnd*, UINT, UINT)    WM_MOUSEACTIVATE
    AfxSig_up,  // UINT (CPoint)              WM_NCHITTEST
    AfxSig_vb,  // void (BOOL)                WM_ENABLE
    AfxSig_vbh,  // void (BOOL, DWORD)         WM_ACTIVATEAPP
    AfxSig_vPOS,  // void (WINDOWPOS*)          WM_WINDOWPOSCHANGING/CHANGED
    AfxSig_vwwx,  // void (UINT, UINT, UINT)    WM_MENUSELECT (item, flags, menu as UINT)
    AfxSig_vCALC,  // void (BOOL, NCCALCSIZE_PARAMS*)
    AfxSig_bb,  // BOOL (BOOL)                WM_NCACTIVATE
    AfxSig_vwpNC,  // void (UINT, CPoint)         non-client mouse buttons (screen point)
    AfxSig_bHELPINFO,  // BOOL (HELPINFO*)           WM_HELP
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // 0xC000 for a registered message, which pnRegistered gives
    UINT nCode;  // control notification code, or WM_NOTIFY code
    UINT nID;  // control id (or 0 for window messages)
    UINT nLastID;  // last id of a range
    UINT nSig;
    AFX_PMSG pfn;
    const UINT* pnRegistered = nullptr;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Found by a query of OnCmdMsg that asks only whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    AFX_PMSG pmf;
};

// What OnCmdMsg hands a WM_NOTIFY handler.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// OnCmdMsg codes: a command, the question of its state, and WM_NOTIFY codes packed as
// MAKELONG(code, WM_NOTIFY).
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;
constexpr int CN_EXTCOMMAND = -2;
constexpr int CN_NOTIFY = 0x004E;  // WM_NOTIFY
// Reflected messages: a control hears its own notification as WM_REFLECT_BASE + message.
constexpr UINT WM_REFLECT_BASE = 0xBC00;

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Offers a command (CN_COMMAND or a control's notification code), a state question
    // (CN_UPDATE_COMMAND_UI, pExtra a CCmdUI*) or a notification (pExtra an AFX_NOTIFY*) to the
    // message map; with pHandlerInfo it only tells whether a handler exists. TRUE when handled.
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);

    // The wait cursor, counted.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // The events of object controls this target takes (an empty map here).
    static const AFX_EVENTSINKMAP* GetThisEventSinkMap();
    virtual const AFX_EVENTSINKMAP* GetEventSinkMap() const;

    friend class CWnd;
    friend struct mfc::detail::ControlSites;
};

// The entry of a map (or one of its bases) for a message, code and id: found once and then
// remembered, so that later lookups of the same message cost one table look-up.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id);

#define DECLARE_MESSAGE_MAP()                          \
protected:                                             \
    static const AFX_MSGMAP* GetThisMessageMap();      \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                          \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                   \
    {                                                                                 \
        using ThisClass = theClass;                                                   \
        using TheBaseClass = baseClass;                                               \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {

#define END_MESSAGE_MAP()                                                         \
    {0, 0, 0, 0, AfxSig_end, nullptr}                                             \
    }                                                                             \
    ;                                                                             \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &messageEntries[0]}; \
    return &messageMap;                                                           \
    }

// A handler checked against its signature `type` (a pointer to a member of CCmdTarget or CWnd),
// kept as an AFX_PMSG and called back as `type` by the entry's AfxSig.
#define AFX_MSG_HANDLER(type, member) std::bit_cast<AFX_PMSG>(static_cast<type>(&ThisClass::member))

#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), AfxSigCmd_v, AFX_MSG_HANDLER(void (CCmdTarget::*)(), memberFxn)},
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                   \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(idLast), AfxSigCmd_RANGE, \
     AFX_MSG_HANDLER(void (CCmdTarget::*)(UINT), memberFxn)},
#define ON_COMMAND_EX(id, memberFxn) \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), AfxSigCmd_EX, AFX_MSG_HANDLER(BOOL (CCmdTarget::*)(UINT), memberFxn)},
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                      \
    {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), static_cast<UINT>(id), static_cast<UINT>(id), AfxSigCmdUI, \
     AFX_MSG_HANDLER(void (CCmdTarget::*)(CCmdUI*), memberFxn)},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                                            \
    {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), static_cast<UINT>(id), static_cast<UINT>(idLast), AfxSigCmdUI, \
     AFX_MSG_HANDLER(void (CCmdTarget::*)(CCmdUI*), memberFxn)},
#define ON_CONTROL(code, id, memberFxn) \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), AfxSigCmd_v, AFX_MSG_HANDLER(void (CCmdTarget::*)(), memberFxn)},
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn)                                                  \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(idLast), AfxSigCmd_RANGE, \
     AFX_MSG_HANDLER(void (CCmdTarget::*)(UINT), memberFxn)},
#define ON_NOTIFY(code, id, memberFxn)                                                                              \
    {WM_NOTIFY, static_cast<UINT>(static_cast<WORD>(code)), static_cast<UINT>(id), static_cast<UINT>(id), AfxSigNotify_v, \
     AFX_MSG_HANDLER(void (CCmdTarget::*)(NMHDR*, LRESULT*), memberFxn)},
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                                                        \
    {WM_NOTIFY, static_cast<UINT>(static_cast<WORD>(code)), static_cast<UINT>(id), static_cast<UINT>(idLast), AfxSigNotify_RANGE, \
     AFX_MSG_HANDLER(void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*), memberFxn)},
// Reflection: a control's map takes its own notifications before its parent hears them.
#define ON_CONTROL_REFLECT(code, memberFxn) \
    {WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0, AfxSigCmd_v, AFX_MSG_HANDLER(void (CCmdTarget::*)(), memberFxn)},
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
    {WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0, AfxSigCmd_b, AFX_MSG_HANDLER(BOOL (CCmdTarget::*)(), memberFxn)},
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                             \
    {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(static_cast<WORD>(code)), 0, 0, AfxSigNotify_v, \
     AFX_MSG_HANDLER(void (CCmdTarget::*)(NMHDR*, LRESULT*), memberFxn)},
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                                          \
    {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(static_cast<WORD>(code)), 0, 0, AfxSigNotify_b, \
     AFX_MSG_HANDLER(BOOL (CCmdTarget::*)(NMHDR*, LRESULT*), memberFxn)},

// The notification entries of the standard controls.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
