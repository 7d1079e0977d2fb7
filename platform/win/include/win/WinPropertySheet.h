// Property sheets: a dialog with a tab per page, OK, Cancel, Apply and Help. Each page is a child
// dialog from its own template, made when it is first shown; the sheet talks to its pages with
// WM_NOTIFY (PSN_) and they to it with the PSM_ messages. Pages are made into handles with
// CreatePropertySheetPageA, so an outside module can hand pages to a sheet it did not build
// (LPFNADDPROPSHEETPAGE).
#pragma once

#include "win/WinCommonControls.h"
#include "win/WinDialog.h"
#include "win/WinTypes.h"

DECLARE_HANDLE(HPROPSHEETPAGE);

struct PROPSHEETPAGEA;
// PSPCB_ADDREF when the handle is made, PSPCB_CREATE before the page's window is made (0 refuses
// the page), PSPCB_RELEASE once when the handle goes.
using LPFNPSPCALLBACKA = UINT (*)(HWND window, UINT message, PROPSHEETPAGEA* page);
constexpr UINT PSPCB_ADDREF = 0;
constexpr UINT PSPCB_RELEASE = 1;
constexpr UINT PSPCB_CREATE = 2;

constexpr DWORD PSP_DEFAULT = 0x0000;
constexpr DWORD PSP_DLGINDIRECT = 0x0001;
constexpr DWORD PSP_USEHICON = 0x0002;
constexpr DWORD PSP_USEICONID = 0x0004;
constexpr DWORD PSP_USETITLE = 0x0008;
constexpr DWORD PSP_HASHELP = 0x0020;
constexpr DWORD PSP_USEREFPARENT = 0x0040;
constexpr DWORD PSP_USECALLBACK = 0x0080;

// The page's description; the page dialog gets a copy of it (dwSize bytes, so a caller may put
// its own data after it) as the lParam of WM_INITDIALOG.
struct PROPSHEETPAGEA {
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    union {
        LPCSTR pszTemplate;
        LPCDLGTEMPLATEA pResource;  // PSP_DLGINDIRECT
    };
    union {
        HICON hIcon;
        LPCSTR pszIcon;
    };
    LPCSTR pszTitle;  // PSP_USETITLE: a text or a string id of hInstance
    DLGPROC pfnDlgProc;
    LPARAM lParam;
    LPFNPSPCALLBACKA pfnCallback;
    UINT* pcRefParent;  // PSP_USEREFPARENT: counted up while the handle lives
};
using LPPROPSHEETPAGEA = PROPSHEETPAGEA*;
using LPCPROPSHEETPAGEA = const PROPSHEETPAGEA*;

// PSH_PROPSHEETPAGE: ppsp holds nPages descriptions; otherwise phpage holds nPages handles,
// which the sheet takes over (each is destroyed when the sheet goes).
constexpr DWORD PSH_DEFAULT = 0x0000;
constexpr DWORD PSH_PROPTITLE = 0x0001;
constexpr DWORD PSH_USEHICON = 0x0002;
constexpr DWORD PSH_USEICONID = 0x0004;
constexpr DWORD PSH_PROPSHEETPAGE = 0x0008;
constexpr DWORD PSH_USEPSTARTPAGE = 0x0040;
constexpr DWORD PSH_NOAPPLYNOW = 0x0080;
constexpr DWORD PSH_USECALLBACK = 0x0100;
constexpr DWORD PSH_HASHELP = 0x0200;
constexpr DWORD PSH_MODELESS = 0x0400;

// PSCB_PRECREATE (lParam the sheet's template) and PSCB_INITIALIZED (the sheet exists).
using PFNPROPSHEETCALLBACK = int (*)(HWND sheet, UINT message, LPARAM lParam);
constexpr UINT PSCB_INITIALIZED = 1;
constexpr UINT PSCB_PRECREATE = 2;

struct PROPSHEETHEADERA {
    DWORD dwSize;
    DWORD dwFlags;
    HWND hwndParent;
    HINSTANCE hInstance;
    union {
        HICON hIcon;
        LPCSTR pszIcon;
    };
    LPCSTR pszCaption;  // a text or a string id of hInstance
    UINT nPages;
    union {
        UINT nStartPage;
        LPCSTR pStartPage;  // PSH_USEPSTARTPAGE: the title of the first page shown
    };
    union {
        LPCPROPSHEETPAGEA ppsp;
        HPROPSHEETPAGE* phpage;
    };
    PFNPROPSHEETCALLBACK pfnCallback;
};
using LPCPROPSHEETHEADERA = const PROPSHEETHEADERA*;

HPROPSHEETPAGE CreatePropertySheetPageA(LPCPROPSHEETPAGEA page);
// For a page no sheet has taken; FALSE for a handle that names no page.
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);
// Modal: answers 1 after OK, 0 after Cancel, -1 when the sheet cannot be made. PSH_MODELESS:
// answers the sheet's window, shown; OK and Cancel then only end the sheet's run (PSM_GETRESULT,
// PSM_GETCURRENTPAGEHWND answers null) and its owner destroys it.
INT_PTR PropertySheetA(LPCPROPSHEETHEADERA header);

// What an outside module is given to add its pages to a sheet; FALSE refuses the page.
using LPFNADDPROPSHEETPAGE = BOOL (*)(HPROPSHEETPAGE page, LPARAM lParam);

// Notices to the pages (WM_NOTIFY with a PSHNOTIFY); a page answers in DWLP_MSGRESULT.
constexpr UINT PSN_FIRST = 0u - 200;
constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;  // 0 accepts
constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;  // TRUE keeps the page shown
constexpr UINT PSN_APPLY = PSN_FIRST - 2;  // PSNRET_*; lParam TRUE for OK, FALSE for Apply
constexpr UINT PSN_RESET = PSN_FIRST - 3;  // the sheet is cancelled
constexpr UINT PSN_HELP = PSN_FIRST - 5;
constexpr UINT PSN_QUERYCANCEL = PSN_FIRST - 9;  // TRUE keeps the sheet open

constexpr LRESULT PSNRET_NOERROR = 0;
constexpr LRESULT PSNRET_INVALID = 1;  // the sheet stays open and shows that page
constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;  // the sheet stays open on the page it shows

struct PSHNOTIFY {
    NMHDR hdr;  // hwndFrom: the sheet
    LPARAM lParam;
};
using LPPSHNOTIFY = PSHNOTIFY*;

constexpr UINT PSM_SETCURSEL = WM_USER + 101;  // wParam index, or lParam the page's handle
constexpr UINT PSM_REMOVEPAGE = WM_USER + 102;  // wParam index, or lParam the page's handle
constexpr UINT PSM_ADDPAGE = WM_USER + 103;  // lParam a handle
constexpr UINT PSM_CHANGED = WM_USER + 104;  // wParam the page's window: Apply is enabled
constexpr UINT PSM_RESTARTWINDOWS = WM_USER + 105;
constexpr UINT PSM_REBOOTSYSTEM = WM_USER + 106;
constexpr UINT PSM_CANCELTOCLOSE = WM_USER + 107;
constexpr UINT PSM_QUERYSIBLINGS = WM_USER + 108;  // to every made page until one answers nonzero
constexpr UINT PSM_UNCHANGED = WM_USER + 109;
constexpr UINT PSM_APPLY = WM_USER + 110;
constexpr UINT PSM_SETTITLEA = WM_USER + 111;  // wParam PSH_PROPTITLE or 0, lParam the text
constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;  // wParam PSBTN_*
constexpr UINT PSM_SETCURSELID = WM_USER + 114;
constexpr UINT PSM_GETTABCONTROL = WM_USER + 116;
constexpr UINT PSM_ISDIALOGMESSAGE = WM_USER + 117;
constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;  // null once the sheet's run has ended
constexpr UINT PSM_HWNDTOINDEX = WM_USER + 129;
constexpr UINT PSM_INDEXTOHWND = WM_USER + 130;
constexpr UINT PSM_PAGETOINDEX = WM_USER + 131;
constexpr UINT PSM_INDEXTOPAGE = WM_USER + 132;
constexpr UINT PSM_GETRESULT = WM_USER + 135;  // modeless: 1 after OK, 0 after Cancel, -1 while running

constexpr int PSBTN_OK = 3;
constexpr int PSBTN_APPLYNOW = 4;
constexpr int PSBTN_CANCEL = 5;
constexpr int PSBTN_HELP = 6;

// The sheet's own controls.
constexpr int ID_APPLY_NOW = 0x3021;
constexpr int AFX_IDC_TAB_CONTROL = 0x3020;
