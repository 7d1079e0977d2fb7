// The common dialogs: open and save (an explorer-style dialog of our own controls), colour, and
// the folder browser. People see POSIX paths in them; callers get Windows paths.
#pragma once

#include <string>
#include <vector>

#include "win/WinControlStyles.h"
#include "win/WinMessage.h"
#include "win/WinTypes.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;  // the module of lpTemplateName, or the template itself with OFN_ENABLETEMPLATEHANDLE
    LPCSTR lpstrFilter;  // pairs of "description\0patterns\0", patterns separated by ';', ended by "\0"
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;  // 1-based
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};
using LPOPENFILENAMEA = OPENFILENAMEA*;
using OPENFILENAME = OPENFILENAMEA;
using LPOPENFILENAME = LPOPENFILENAMEA;
// The record without the three last fields, as older callers fill it.
constexpr DWORD OPENFILENAME_SIZE_VERSION_400A = static_cast<DWORD>(offsetof(OPENFILENAMEA, pvReserved));

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_ENABLETEMPLATEHANDLE = 0x00000080;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_SHAREAWARE = 0x00004000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000;
constexpr DWORD OFN_NONETWORKBUTTON = 0x00020000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
constexpr DWORD OFN_LONGNAMES = 0x00200000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;
constexpr DWORD OFN_DONTADDTORECENT = 0x02000000;
constexpr DWORD OFN_FORCESHOWHIDDEN = 0x10000000;

// What the hook of an explorer-style dialog hears (WM_NOTIFY, OFNOTIFYA). The hook is the
// procedure of the child dialog below the standard controls; it answers CDN_FILEOK with a
// nonzero DWLP_MSGRESULT to keep the dialog open.
constexpr UINT CDN_FIRST = 0u - 601;
constexpr UINT CDN_INITDONE = CDN_FIRST;
constexpr UINT CDN_SELCHANGE = CDN_FIRST - 1;
constexpr UINT CDN_FOLDERCHANGE = CDN_FIRST - 2;
constexpr UINT CDN_HELP = CDN_FIRST - 4;
constexpr UINT CDN_FILEOK = CDN_FIRST - 5;
constexpr UINT CDN_TYPECHANGE = CDN_FIRST - 6;

struct OFNOTIFYA {
    NMHDR hdr;
    LPOPENFILENAMEA lpOFN;
    LPSTR pszFile;
};
using LPOFNOTIFYA = OFNOTIFYA*;

// Messages the hook sends to the dialog (its child's parent). The getters copy into lParam's
// buffer of wParam characters and answer the characters the whole text needs with its zero (the
// buffer then holds nothing when it is too small); a negative answer is a failure.
constexpr UINT CDM_FIRST = WM_USER + 100;
constexpr UINT CDM_GETSPEC = CDM_FIRST;  // the name field
constexpr UINT CDM_GETFILEPATH = CDM_FIRST + 1;  // the chosen file, a Windows path
constexpr UINT CDM_GETFOLDERPATH = CDM_FIRST + 2;  // the open folder, a Windows path
constexpr UINT CDM_SETCONTROLTEXT = CDM_FIRST + 4;  // wParam control id, lParam text
constexpr UINT CDM_HIDECONTROL = CDM_FIRST + 5;  // wParam control id
constexpr UINT CDM_SETDEFEXT = CDM_FIRST + 6;

// Control ids of the standard part.
constexpr int chx1 = 0x0410;  // "Open as read-only"
constexpr int pshHelp = 0x040E;
constexpr int stc2 = 0x0441;  // "Files of type:"
constexpr int stc3 = 0x0442;  // "File name:"
constexpr int stc4 = 0x0443;  // "Look in:"
constexpr int stc32 = 0x045F;  // in a child template: where the standard controls go
constexpr int lst1 = 0x0460;  // the folder's contents
constexpr int cmb1 = 0x0470;  // the file types
constexpr int cmb2 = 0x0471;  // the folder box
constexpr int edt1 = 0x0480;  // the file name
constexpr int kFileDialogUpButton = 0xA001;  // "Up one level"

// FALSE when the person cancels or on an error (CommDlgExtendedError then says which).
// FNERR_BUFFERTOOSMALL: the first two bytes of lpstrFile hold the characters needed (0xFFFF when
// more), and the whole answer is kept for TakeFileDialogAnswer.
BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);
DWORD CommDlgExtendedError();

constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_NOTEMPLATE = 0x0003;
constexpr DWORD CDERR_FINDRESFAILURE = 0x0006;
constexpr DWORD CDERR_NOHOOK = 0x000B;
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// ---- The colour dialog.

using LPCCHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
struct CHOOSECOLORA {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;  // the initial colour with CC_RGBINIT, the chosen one after OK
    COLORREF* lpCustColors;  // 16 colours the dialog reads and changes
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
using LPCHOOSECOLORA = CHOOSECOLORA*;
constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_SHOWHELP = 0x00000008;
constexpr DWORD CC_ENABLEHOOK = 0x00000010;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
constexpr DWORD CC_ANYCOLOR = 0x00000100;
BOOL ChooseColorA(LPCHOOSECOLORA choose);

// ---- The folder browser. An item id list here names one file-system folder; it is task memory
// (the process heap), freed with CoTaskMemFree.

struct SHITEMID {
    USHORT cb;
    BYTE abID[1];
};
struct ITEMIDLIST {
    SHITEMID mkid;
};
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = LPITEMIDLIST;
using PCIDLIST_ABSOLUTE = LPCITEMIDLIST;

using BFFCALLBACK = int (*)(HWND, UINT, LPARAM, LPARAM);
struct BROWSEINFOA {
    HWND hwndOwner;
    PCIDLIST_ABSOLUTE pidlRoot;
    LPSTR pszDisplayName;  // MAX_PATH characters: the chosen folder's name
    LPCSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};
using LPBROWSEINFOA = BROWSEINFOA*;
constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;
constexpr UINT BIF_STATUSTEXT = 0x0004;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;
// Callback messages and the messages the callback may send to the browser.
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_SETSTATUSTEXTA = WM_USER + 100;
constexpr UINT BFFM_ENABLEOK = WM_USER + 101;
constexpr UINT BFFM_SETSELECTIONA = WM_USER + 102;  // wParam TRUE: lParam is a path, else an id list

// Null when the person cancels.
PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA info);
// The Windows path of a folder's id list into a MAX_PATH buffer; FALSE for a list that names none.
BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE list, LPSTR path);
// An id list of task memory for a Windows path, for callers that hand one to the browser.
PIDLIST_ABSOLUTE ILCreateFromPathA(LPCSTR path);

namespace win {

// The whole answer of the last file dialog that ended with FNERR_BUFFERTOOSMALL (the zero-separated
// form it would have written, with its final zeros), handed out once; empty when there is none.
std::string TakeFileDialogAnswer();

// What a test sees of each common dialog as it opens.
struct CommonDialogRecord {
    enum class Kind { Open, Save, Colour, Folder } kind = Kind::Open;
    std::string title;
    std::vector<std::pair<std::string, std::string>> filters;  // description, patterns
    DWORD flags = 0;
    std::string initialFolder;  // POSIX
};
using CommonDialogObserver = void (*)(HWND dialog, const CommonDialogRecord& record, void* context);
void SetCommonDialogObserver(CommonDialogObserver observer, void* context);

}  // namespace win
