// The colour dialog: basic colours, the caller's custom colours, and (opened full) red, green and
// blue fields with a button that adds the colour to the custom ones.
#include <algorithm>
#include <map>
#include <string>

#include "CommonDialogs.h"
#include "SystemText.h"
#include "win/WinCommonDialogs.h"
#include "win/WinControlStyles.h"
#include "win/WinDecoration.h"
#include "win/WinDialog.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowValues.h"

namespace win::detail {

namespace {

// Runs the modal colour picker behind ChooseColorA. The request is wrapped in a ColourDialog on
// that function's stack, and Procedure creates the controls at WM_INITDIALOG and registers the
// state by window, so that later messages and ChooseColourIn can find it. The chosen colour lives
// in current: swatches set it through ShowColour, which also fills the number fields, and typing
// in those fields sets it back through EN_CHANGE. The caller's rgbResult is written on OK alone,
// whereas custom colours go straight into the caller's array.
constexpr int kBasicFirst = 0x2C0;  // 48 swatches
constexpr int kCustomFirst = 0x2F0;  // 16 swatches
// The added 0x100 moves these ids clear of the swatches: 0x2C2 would fall among the basic ones
// (0x2C0 to 0x2EF), while 0x3C2 does not. Each field's label has the field's id plus 0x10.
constexpr int kRedId = 0x2C2 + 0x100;
constexpr int kGreenId = kRedId + 1;
constexpr int kBlueId = kRedId + 2;
constexpr int kAddCustomId = 0x2C8 + 0x100;
constexpr int kDefineId = 0x2CF + 0x100;
constexpr int kCurrentId = 0x2C5 + 0x100;
constexpr int kSwatch = 20;
constexpr int kGap = 4;

// Six rows of eight: the classic palette.
constexpr COLORREF kBasic[48] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),   RGB(128, 255, 255), RGB(0, 128, 255),
    RGB(255, 128, 192), RGB(255, 128, 255), RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),   RGB(128, 64, 64),   RGB(255, 128, 64),
    RGB(0, 255, 0),     RGB(0, 128, 128),   RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),    RGB(0, 0, 255),     RGB(0, 0, 160),
    RGB(128, 0, 128),   RGB(128, 0, 255),   RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),    RGB(0, 0, 0),       RGB(128, 128, 0),
    RGB(128, 128, 64),  RGB(128, 128, 128), RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

// Lives on the stack of ChooseColorA for as long as the dialog runs; the map in Dialogs holds
// plain pointers to it and owns nothing.
struct ColourDialog {
    // The caller's own structure, read and written in place.
    CHOOSECOLORA* choose = nullptr;
    HWND window = nullptr;
    COLORREF current = 0;
    // Custom slot that the add button overwrites next, from 0 to 15.
    int nextCustom = 0;
    // True while ShowColour writes the fields, so that their EN_CHANGE messages are ignored.
    bool updating = false;
    // Owned here: replaced on each repaint of the sample and deleted at WM_DESTROY.
    HBRUSH currentBrush = nullptr;  // behind the sample of the current colour
};

std::map<HWND, ColourDialog*>& Dialogs()
{
    static std::map<HWND, ColourDialog*> dialogs;
    return dialogs;
}

ColourDialog* DialogOf(HWND window)
{
    // Uses find so that a lookup for an unknown window returns null and adds no entry.
    auto it = Dialogs().find(window);
    return it == Dialogs().end() ? nullptr : it->second;
}

HWND Make(HWND dialog, const char* className, const char* text, DWORD style, int id, int x, int y, int w, int h)
{
    // For a child window the menu argument carries the control id.
    HWND c = CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, dialog,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return c;
}

void ShowColour(ColourDialog& d, COLORREF colour)
{
    // Drops the high byte, leaving just the three colour bytes.
    d.current = colour & 0xFFFFFF;
    // SetDlgItemInt raises EN_CHANGE before it returns. Without the flag, going from black to (10,
    // 20, 30) would write red, have the handler rebuild current as (10, 0, 0) from the old fields,
    // and then write 0 for green and blue.
    d.updating = true;
    SetDlgItemInt(d.window, kRedId, GetRValue(d.current), FALSE);
    SetDlgItemInt(d.window, kGreenId, GetGValue(d.current), FALSE);
    SetDlgItemInt(d.window, kBlueId, GetBValue(d.current), FALSE);
    d.updating = false;
    // Repainting the sample makes it ask for its brush again through WM_CTLCOLORSTATIC, which
    // picks up the new colour.
    InvalidateRect(GetDlgItem(d.window, kCurrentId), nullptr, TRUE);
}

void OpenFull(ColourDialog& d)
{
    // The same ids are hidden in WM_INITDIALOG, so a control added to the full part belongs in
    // both lists.
    for (int id : {kRedId, kGreenId, kBlueId, kAddCustomId, kCurrentId, kRedId + 0x10, kGreenId + 0x10, kBlueId + 0x10})
        ShowWindow(GetDlgItem(d.window, id), SW_SHOW);
    // Nothing closes the full part again, so the button has no further use.
    EnableWindow(GetDlgItem(d.window, kDefineId), FALSE);
}

// The id is turned into an index: 0x2C8 is basic colour 8, pure red. A custom swatch is white when
// the caller gave no array.
COLORREF SwatchColour(const ColourDialog& d, int id)
{
    if (id >= kBasicFirst && id < kBasicFirst + 48)
        return kBasic[id - kBasicFirst];
    if (id >= kCustomFirst && id < kCustomFirst + 16 && d.choose->lpCustColors)
        return d.choose->lpCustColors[id - kCustomFirst];
    return RGB(255, 255, 255);
}

INT_PTR Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ColourDialog* d = DialogOf(window);
    if (message == WM_INITDIALOG) {
        d = reinterpret_cast<ColourDialog*>(lParam);
        d->window = window;
        // From here on DialogOf finds the state; messages that arrive earlier are turned away by
        // the null test below.
        Dialogs()[window] = d;
        const int left = 8;
        Make(window, "Static", Text(SystemText::BasicColors), SS_LEFT, -1, left, 8, 200, 16);
        // Eight to a row at a pitch of 24 pixels (20 plus the gap): swatch 10 is in column 2 of
        // row 1, at x = 56, y = 52.
        for (int i = 0; i < 48; ++i)
            Make(window, "Button", "", BS_OWNERDRAW | WS_TABSTOP, kBasicFirst + i, left + (i % 8) * (kSwatch + kGap),
                 28 + (i / 8) * (kSwatch + kGap), kSwatch, kSwatch);
        // Each block starts where the one above ends. Six rows from 28 put this heading at 180,
        // and two custom rows put the buttons at 256.
        const int customTop = 28 + 6 * (kSwatch + kGap) + 8;
        Make(window, "Static", Text(SystemText::CustomColors), SS_LEFT, -1, left, customTop, 200, 16);
        for (int i = 0; i < 16; ++i)
            Make(window, "Button", "", BS_OWNERDRAW | WS_TABSTOP, kCustomFirst + i, left + (i % 8) * (kSwatch + kGap),
                 customTop + 20 + (i / 8) * (kSwatch + kGap), kSwatch, kSwatch);
        const int buttonsTop = customTop + 20 + 2 * (kSwatch + kGap) + 8;
        Make(window, "Button", Text(SystemText::DefineCustomColors), BS_PUSHBUTTON | WS_TABSTOP, kDefineId, left, buttonsTop,
             8 * (kSwatch + kGap) - kGap, 23);
        Make(window, "Button", Text(SystemText::Ok), BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, left, buttonsTop + 30, 70, 23);
        Make(window, "Button", Text(SystemText::Cancel), BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, left + 80, buttonsTop + 30, 70, 23);
        // The full part, right of the swatches.
        const int fullLeft = left + 8 * (kSwatch + kGap) + 16;
        Make(window, "Static", "", SS_BLACKFRAME, kCurrentId, fullLeft, 28, 120, 60);
        const char* labels[3] = {Text(SystemText::Red), Text(SystemText::Green), Text(SystemText::Blue)};
        for (int i = 0; i < 3; ++i) {
            Make(window, "Static", labels[i], SS_LEFT, kRedId + 0x10 + i, fullLeft, 100 + i * 28, 50, 16);
            Make(window, "Edit", "", WS_BORDER | ES_NUMBER | WS_TABSTOP, kRedId + i, fullLeft + 54, 97 + i * 28, 50, 22);
            // Three digits still allow 999; the EN_CHANGE handler caps the value at 255.
            SendDlgItemMessageA(window, kRedId + i, EM_LIMITTEXT, 3, 0);
        }
        // Wide enough for the French "Ajouter aux couleurs personnalisées".
        Make(window, "Button", Text(SystemText::AddToCustomColors), BS_PUSHBUTTON | WS_TABSTOP, kAddCustomId, fullLeft, buttonsTop + 30,
             180, 23);
        // The controls of the full part are created either way and merely hidden, so ShowColour
        // can fill the fields in both forms. The client width is 406 when full and 208 when not.
        const bool full = (d->choose->Flags & CC_FULLOPEN) != 0;
        const int clientWidth = full ? fullLeft + 190 : fullLeft - 8;
        if (!full)
            for (int id : {kRedId, kGreenId, kBlueId, kAddCustomId, kCurrentId, kRedId + 0x10, kGreenId + 0x10, kBlueId + 0x10})
                ShowWindow(GetDlgItem(window, id), SW_HIDE);
        if (d->choose->Flags & CC_PREVENTFULLOPEN)
            EnableWindow(GetDlgItem(window, kDefineId), FALSE);
        RECT frame{0, 0, clientWidth, buttonsTop + 62};
        // The layout is measured in client pixels, so the frame and caption are added before the
        // window is sized.
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)));
        SetWindowPos(window, nullptr, 40, 40, frame.right - frame.left, frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
        // Without CC_RGBINIT the dialog starts from black and ignores rgbResult.
        ShowColour(*d, (d->choose->Flags & CC_RGBINIT) ? d->choose->rgbResult : RGB(0, 0, 0));
        // The owner's hook sees the finished dialog first, with the request as its lParam; it may
        // give the dialog a title of its own.
        if ((d->choose->Flags & CC_ENABLEHOOK) && d->choose->lpfnHook)
            d->choose->lpfnHook(window, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(d->choose));
        // Read after the hook has run, so the record carries a title the hook may have set.
        char title[256] = "";
        GetWindowTextA(window, title, sizeof title);
        CommonDialogRecord record;
        record.kind = CommonDialogRecord::Kind::Colour;
        record.title = title;
        record.flags = d->choose->Flags;
        AnnounceCommonDialog(window, record);
        return TRUE;
    }
    if (!d)
        return FALSE;
    switch (message) {
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        const int id = static_cast<int>(item->CtlID);
        RECT r = item->rcItem;
        // BF_ADJUST shrinks r to the inside of the sunken edge, so the fill that follows leaves
        // the edge visible.
        DrawEdge(item->hDC, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        HBRUSH brush = CreateSolidBrush(SwatchColour(*d, id));
        FillRect(item->hDC, &r, brush);
        DeleteObject(brush);
        if (item->itemState & ODS_FOCUS)
            DrawFocusRect(item->hDC, &item->rcItem);
        // A dialog procedure's return value only says that the message was handled; the result for
        // the sender goes in DWLP_MSGRESULT.
        SetWindowLongPtrA(window, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
        // This message is an exception: the brush itself is the return value. The control paints
        // with it after the return, so it cannot be deleted here and is kept until the next
        // request or WM_DESTROY.
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(window, kCurrentId)) {
            if (d->currentBrush)
                DeleteObject(d->currentBrush);
            d->currentBrush = CreateSolidBrush(d->current);
            return reinterpret_cast<INT_PTR>(d->currentBrush);
        }
        return FALSE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        // A command with no control handle is accepted too, whatever its notification code.
        if (id == IDOK && (code == BN_CLICKED || lParam == 0)) {
            d->choose->rgbResult = d->current;
            EndDialog(window, IDOK);
        } else if (id == IDCANCEL && (code == BN_CLICKED || lParam == 0)) {
            EndDialog(window, IDCANCEL);
        } else if (id == kDefineId && code == BN_CLICKED) {
            OpenFull(*d);
        } else if (id == kAddCustomId && code == BN_CLICKED && d->choose->lpCustColors) {
            // Stored in the caller's array at once, so an added colour stays there even if the
            // dialog is then cancelled.
            d->choose->lpCustColors[d->nextCustom] = d->current;
            InvalidateRect(GetDlgItem(window, kCustomFirst + d->nextCustom), nullptr, TRUE);
            // After slot 15 the next one is slot 0 again.
            d->nextCustom = (d->nextCustom + 1) % 16;
        } else if (code == BN_CLICKED && ((id >= kBasicFirst && id < kBasicFirst + 48) ||
                                          (id >= kCustomFirst && id < kCustomFirst + 16))) {
            // Picking a custom swatch also makes it the next to be overwritten: after a click on
            // slot 5, adding fills 5 and then 6. The basic ids are all lower, so one comparison
            // tells the groups apart.
            if (id >= kCustomFirst)
                d->nextCustom = id - kCustomFirst;
            ShowColour(*d, SwatchColour(*d, id));
        } else if (code == EN_CHANGE && !d->updating && (id == kRedId || id == kGreenId || id == kBlueId)) {
            auto part = [&](int field) {
                BOOL ok = FALSE;
                const UINT v = GetDlgItemInt(window, field, &ok, FALSE);
                // Capped before the cast, since 300 cut to a byte would become 44 instead of 255.
                // An empty field counts as 0.
                return static_cast<BYTE>(ok ? std::min(v, 255u) : 0u);
            };
            // Sets current directly rather than through ShowColour, which would rewrite the field
            // while it is being typed in.
            d->current = RGB(part(kRedId), part(kGreenId), part(kBlueId));
            InvalidateRect(GetDlgItem(window, kCurrentId), nullptr, TRUE);
        }
        return TRUE;
    }
    case WM_DESTROY:
        if (d->currentBrush)
            DeleteObject(d->currentBrush);
        d->currentBrush = nullptr;
        // Must happen before ChooseColorA returns, because the pointer in the map refers to its
        // local variable.
        Dialogs().erase(window);
        return FALSE;
    default: return FALSE;
    }
}

}  // namespace

bool ChooseColourIn(HWND dialog, COLORREF colour)
{
    // Works only while the dialog is open, and selects the colour without closing it.
    ColourDialog* d = DialogOf(dialog);
    if (!d)
        return false;
    ShowColour(*d, colour);
    return true;
}

}  // namespace win::detail

using namespace win::detail;

BOOL ChooseColorA(LPCHOOSECOLORA choose)
{
    // The size must match exactly; otherwise the call fails before a window is created.
    if (!choose || choose->lStructSize != sizeof(CHOOSECOLORA))
        return FALSE;
    ColourDialog d;
    d.choose = choose;
    const EmptyDialogTemplate frame(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK, 100, 100, win::Text(win::SystemText::ColorTitle));
    // The call returns only when the dialog has ended, so d outlives its use. Cancel and a failure
    // to create the dialog both come out as FALSE.
    const INT_PTR result = DialogBoxIndirectParamA(nullptr, frame.Get(),
                                                   choose->hwndOwner, Procedure, reinterpret_cast<LPARAM>(&d));
    return result == IDOK ? TRUE : FALSE;
}
