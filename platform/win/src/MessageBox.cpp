// Message boxes: a "#32770" window with an icon, a text and its buttons, run in a modal loop.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>

#include "SystemText.h"
#include "WindowManager.h"
#include "win/WinControlStyles.h"
#include "win/WinError.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"
#include "win/WinResource.h"

namespace win::detail {

namespace {

constexpr int kIconId = 0x14;  // control ids of the box's picture and text
constexpr int kTextId = 0xFFFF;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kMargin = 11;
constexpr int kTitleButtons = 3;  // minimise, maximise and close, as window managers draw them

struct Button {
    int id;
    SystemText text;
};

struct Box {
    std::vector<int> buttons;
    int defaultId = IDOK;
    bool hasCancel = false;
};

std::map<HWND, Box>& Boxes()
{
    static std::map<HWND, Box> boxes;
    return boxes;
}

struct Observers {
    MessageBoxObserver box = nullptr;
    void* boxContext = nullptr;
    BeepObserver beep = nullptr;
    void* beepContext = nullptr;
};

Observers& TheObservers()
{
    static Observers observers;
    return observers;
}

bool ButtonsOf(UINT type, std::vector<Button>& buttons)
{
    using T = SystemText;
    switch (type & MB_TYPEMASK) {
    case MB_OK: buttons = {{IDOK, T::Ok}}; break;
    case MB_OKCANCEL: buttons = {{IDOK, T::Ok}, {IDCANCEL, T::Cancel}}; break;
    case MB_ABORTRETRYIGNORE: buttons = {{IDABORT, T::Abort}, {IDRETRY, T::Retry}, {IDIGNORE, T::Ignore}}; break;
    case MB_YESNOCANCEL: buttons = {{IDYES, T::Yes}, {IDNO, T::No}, {IDCANCEL, T::Cancel}}; break;
    case MB_YESNO: buttons = {{IDYES, T::Yes}, {IDNO, T::No}}; break;
    case MB_RETRYCANCEL: buttons = {{IDRETRY, T::Retry}, {IDCANCEL, T::Cancel}}; break;
    case MB_CANCELTRYCONTINUE: buttons = {{IDCANCEL, T::Cancel}, {IDTRYAGAIN, T::TryAgain}, {IDCONTINUE, T::Continue}}; break;
    default: return false;
    }
    if (type & MB_HELP)
        buttons.push_back({IDHELP, T::Help});
    return true;
}

LPCSTR IconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
    }
}

// The extent of the text in the dialog font, as its "Static" will draw it: wrapped at `width`,
// or with 0 on its own line breaks only.
SIZE TextExtent(const std::string& text, int width)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT r{0, 0, width, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (width > 0 ? DT_WORDBREAK : 0));
    SelectObject(dc, oldFont);
    ReleaseDC(nullptr, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// The part of the screen a box may take: the work area, without the desktop's panels.
RECT WorkArea()
{
    RECT area{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// The text's size in the box. Its lines keep their own length up to five eighths of the work
// area's width; longer ones wrap there, or at three quarters or seven eighths when the box would
// otherwise be taller than the work area. `chrome` is the height the box adds to the text's.
SIZE WrappedText(const std::string& text, int chrome)
{
    const RECT area = WorkArea();
    const SIZE natural = TextExtent(text, 0);
    SIZE size = natural;
    for (const int eighths : {5, 6, 7}) {
        const int limit = (area.right - area.left) * eighths / 8;
        if (natural.cx <= limit)
            return natural;
        size = TextExtent(text, limit);
        if (size.cy + chrome <= area.bottom - area.top)
            break;
    }
    return size;
}

// The width the box's title bar needs for the whole caption. A window manager draws the title in
// a bold face of its own, centred between the icon at one end of its bar and up to three buttons
// at the other: the caption is measured in the wider of the caption face and the desktop's
// sans-serif face (DejaVu Sans on Debian), with room for three buttons on either side of it.
int CaptionWidth(const std::string& caption)
{
    LOGFONTA desktop{};
    GetObjectA(CaptionFont(), sizeof desktop, &desktop);
    std::strcpy(desktop.lfFaceName, "DejaVu Sans");
    HFONT desktopFont = CreateFontIndirectA(&desktop);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, CaptionFont());
    int widest = 0;
    for (HFONT font : {CaptionFont(), desktopFont}) {
        SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32A(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
        widest = std::max<int>(widest, size.cx);
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(desktopFont);
    return widest + 2 * kTitleButtons * (GetSystemMetrics(SM_CXSIZE) + 2);
}

void Answer(HWND box, int id)
{
    auto it = Boxes().find(box);
    if (it == Boxes().end())
        return;
    const Box& b = it->second;
    if (id == IDCANCEL && !b.hasCancel) {
        if (b.buttons.size() == 1 && b.buttons[0] == IDOK)
            id = IDOK;  // an OK-only box closes with Escape
        else
            return;
    }
    if (std::find(b.buttons.begin(), b.buttons.end(), id) == b.buttons.end())
        return;
    if (id == IDHELP) {
        // Help leaves the box open and asks the owner.
        if (HWND owner = GetWindow(box, GW_OWNER))
            PostMessageA(owner, WM_COMMAND, IDHELP, 0);
        return;
    }
    win::EndModalLoop(box, id);
}

// Keys the box handles itself: Enter, Escape, Tab and arrows, and the buttons' access keys.
bool HandleBoxKey(HWND box, MSG& message)
{
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN && message.message != WM_CHAR)
        return false;
    if (message.hwnd != box && !IsChild(box, message.hwnd))
        return false;
    auto it = Boxes().find(box);
    if (it == Boxes().end())
        return false;
    const Box& b = it->second;
    if (message.message == WM_CHAR)
        return true;  // the box takes no text
    const int key = static_cast<int>(message.wParam);
    HWND focus = GetFocus();
    int focusId = IsChild(box, focus) ? GetDlgCtrlID(focus) : 0;
    switch (key) {
    case VK_RETURN: Answer(box, std::count(b.buttons.begin(), b.buttons.end(), focusId) ? focusId : b.defaultId); return true;
    case VK_ESCAPE: Answer(box, IDCANCEL); return true;
    case VK_TAB:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        const bool back = key == VK_LEFT || key == VK_UP || (key == VK_TAB && (GetKeyState(VK_SHIFT) & 0x8000));
        auto at = std::find(b.buttons.begin(), b.buttons.end(), focusId);
        size_t index = at == b.buttons.end() ? 0 : static_cast<size_t>(at - b.buttons.begin());
        index = back ? (index + b.buttons.size() - 1) % b.buttons.size() : (index + 1) % b.buttons.size();
        SetFocus(GetDlgItem(box, b.buttons[index]));
        return true;
    }
    case VK_SPACE: return false;  // the focused button clicks itself
    default: break;
    }
    // Access keys: the letter after '&' in a button's text.
    for (int id : b.buttons) {
        char text[64];
        GetDlgItemTextA(box, id, text, sizeof text);
        const char* amp = std::strchr(text, '&');
        if (amp && amp[1] && std::toupper(static_cast<unsigned char>(amp[1])) == key) {
            Answer(box, id);
            return true;
        }
    }
    return message.message == WM_KEYDOWN;
}

}  // namespace

LRESULT MessageBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: return FALSE;  // the box places the focus itself
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED || lParam == 0)
            Answer(window, LOWORD(wParam));
        return 0;
    case WM_CLOSE: Answer(window, IDCANCEL); return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            Answer(window, IDCANCEL);
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            auto it = Boxes().find(window);
            if (it != Boxes().end())
                SetFocus(GetDlgItem(window, it->second.defaultId));
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_NCDESTROY: Boxes().erase(window); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace win::detail

using namespace win::detail;

int MessageBoxA(HWND owner, LPCSTR textIn, LPCSTR captionIn, UINT type)
{
    std::vector<Button> buttons;
    if (!ButtonsOf(type, buttons)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    HWND ownerTop = nullptr;
    if (owner) {
        auto o = FindOrFail(owner);
        if (!o)
            return 0;
        ownerTop = TopLevelOf(*o)->handle;
    }
    const std::string text = textIn ? textIn : "";
    const std::string caption = captionIn ? captionIn : win::Text(win::SystemText::Error);
    size_t defaultIndex = (type & MB_DEFMASK) >> 8;
    if (defaultIndex >= buttons.size())
        defaultIndex = 0;
    LPCSTR iconName = IconOf(type);

    // Layout in client coordinates.
    const int iconSize = GetSystemMetrics(SM_CXICON);
    const int captionAndFrame = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME);
    const SIZE textSize = WrappedText(text, captionAndFrame + 3 * kMargin + kButtonHeight);
    const int textLeft = kMargin + (iconName ? iconSize + kMargin : 0);
    const int textTop = kMargin + (iconName && textSize.cy < iconSize ? (iconSize - textSize.cy) / 2 : 0);
    const int buttonsWidth = static_cast<int>(buttons.size()) * kButtonWidth + (static_cast<int>(buttons.size()) - 1) * 6;
    const RECT area = WorkArea();
    // A caption longer than the work area is as wide as it and ends in an ellipsis.
    const int captionWidth = std::min<int>(CaptionWidth(caption), area.right - area.left - 2 * GetSystemMetrics(SM_CXDLGFRAME));
    const int clientWidth = std::max({textLeft + textSize.cx + kMargin, buttonsWidth + 2 * kMargin, captionWidth, 120});
    const int contentBottom = std::max(textTop + textSize.cy, iconName ? kMargin + iconSize : 0);
    const int buttonsTop = contentBottom + kMargin;
    const int clientHeight = buttonsTop + kButtonHeight + kMargin;

    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_CLIPSIBLINGS;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | ((type & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0);
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // Centred on the owner (on the work area without one), and kept on the work area.
    RECT around = area;
    if (ownerTop)
        GetWindowRect(ownerTop, &around);
    const int x = std::max<int>(area.left, std::min<int>(area.right - width, around.left + ((around.right - around.left) - width) / 2));
    const int y = std::max<int>(area.top, std::min<int>(area.bottom - height, around.top + ((around.bottom - around.top) - height) / 2));

    HWND box = CreateWindowExA(exStyle, "#32770", caption.c_str(), style, x, y, width, height, ownerTop, nullptr,
                               nullptr, nullptr);
    if (!box)
        return 0;
    // The box is a dialog window that answers for itself rather than through a dialog procedure.
    SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MessageBoxProcedure));
    Box state;
    for (const Button& b : buttons) {
        state.buttons.push_back(b.id);
        state.hasCancel = state.hasCancel || b.id == IDCANCEL;
    }
    state.defaultId = buttons[defaultIndex].id;
    Boxes()[box] = state;

    if (iconName) {
        HWND icon = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_ICON, kMargin, kMargin, iconSize,
                                    iconSize, box, reinterpret_cast<HMENU>(static_cast<intptr_t>(kIconId)), nullptr,
                                    nullptr);
        SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, iconName)), 0);
    }
    CreateWindowExA(0, "Static", text.c_str(), WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX, textLeft,
                    textTop, textSize.cx, textSize.cy, box, reinterpret_cast<HMENU>(static_cast<intptr_t>(kTextId)),
                    nullptr, nullptr);
    int buttonLeft = (clientWidth - buttonsWidth) / 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const DWORD buttonStyle =
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        CreateWindowExA(0, "Button", Text(buttons[i].text), buttonStyle, buttonLeft, buttonsTop, kButtonWidth, kButtonHeight,
                        box, reinterpret_cast<HMENU>(static_cast<intptr_t>(buttons[i].id)), nullptr, nullptr);
        buttonLeft += kButtonWidth + 6;
    }
    // Sent, so that the thread's hooks see a dialog initialising.
    SendMessageA(box, WM_INITDIALOG, reinterpret_cast<WPARAM>(GetDlgItem(box, state.defaultId)), 0);

    // The owner (or, task-modal without one, every top-level window) waits for the answer.
    std::vector<HWND> disabled;
    if (ownerTop) {
        if (!EnableWindow(ownerTop, FALSE))
            disabled.push_back(ownerTop);
    } else if (type & MB_TASKMODAL) {
        std::vector<HWND> tops;
        for (Window* t : Manager().topLevels)
            if (t->handle != box)
                tops.push_back(t->handle);
        for (HWND t : tops)
            if (!EnableWindow(t, FALSE))
                disabled.push_back(t);
    }
    if (IsWindow(box))
        ShowWindow(box, SW_SHOW);
    MessageBeep(type & MB_ICONMASK);
    if (Observers& o = TheObservers(); o.box && IsWindow(box))
        o.box(box, text.c_str(), caption.c_str(), type, o.boxContext);

    INT_PTR result = 0;
    if (IsWindow(box))
        result = RunModalLoop(box, MSGF_MESSAGEBOX, [box](MSG& m) { return HandleBoxKey(box, m); });
    for (HWND h : disabled)
        EnableWindow(h, TRUE);
    if (IsWindow(box))
        DestroyWindow(box);
    return result < 0 ? 0 : static_cast<int>(result);
}

BOOL MessageBeep(UINT type)
{
    if (Observers& o = TheObservers(); o.beep)
        o.beep(type, o.beepContext);
    return TRUE;
}

namespace win {

void SetMessageBoxObserver(MessageBoxObserver observer, void* context)
{
    detail::TheObservers().box = observer;
    detail::TheObservers().boxContext = context;
}

void SetBeepObserver(BeepObserver observer, void* context)
{
    detail::TheObservers().beep = observer;
    detail::TheObservers().beepContext = context;
}

}  // namespace win
