// The edit control as Windows documents it: what it answers WM_GETDLGCODE, where its formatting
// rectangle lies (EM_GETRECT) and its margins (EM_SETMARGINS, EM_GETMARGINS, EC_USEFONTINFO).
#include <gtest/gtest.h>

#include <string>

#include "TestWindows.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/testing/Driver.h"

namespace {

constexpr DWORD kEditChild = WS_CHILD | WS_VISIBLE;

// A top-level window holding the edits of a test; it and they go with the object.
class EditHost {
public:
    EditHost()
        : m_window(CreateWindowExA(0, "Static", "host", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr,
                                   nullptr, nullptr))
    {
    }
    ~EditHost() { DestroyWindow(m_window); }
    EditHost(const EditHost&) = delete;
    EditHost& operator=(const EditHost&) = delete;

    // An edit whose client area is `width` x `height` pixels.
    HWND Edit(DWORD style, DWORD exStyle, int width, int height) const
    {
        RECT frame{0, 0, width, height};
        AdjustWindowRectEx(&frame, kEditChild | style, FALSE, exStyle);
        return CreateWindowExA(exStyle, "Edit", "", kEditChild | style, 10, 10, frame.right - frame.left,
                               frame.bottom - frame.top, m_window, nullptr, nullptr, nullptr);
    }
    HWND Window() const { return m_window; }

private:
    HWND m_window;
};

// The metrics Windows lays an edit out with, measured on the font itself: its height and the
// average width of the 52 letters, rounded, which EC_USEFONTINFO halves.
struct EditFontMetrics {
    int height = 0;
    int averageWidth = 0;
    bool outline = false;
};

EditFontMetrics MeasureEditFont(HFONT font)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SIZE letters{};
    GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return EditFontMetrics{metrics.tmHeight, (letters.cx / 26 + 1) / 2,
                           (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0};
}

RECT FormatRect(HWND edit)
{
    RECT r{-1, -1, -1, -1};
    SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r;
}

TEST(EditDialogCode, AMultiLineEditWantsEveryKeyAndASingleLineOneDoesNot)
{
    // WM_GETDLGCODE, asked with and without the message of a key, for every key that matters to a
    // dialog: a multi-line edit adds DLGC_WANTALLKEYS whatever its ES_WANTRETURN.
    win::testing::Driver driver;
    EditHost host;
    constexpr LRESULT kSingle = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    constexpr LRESULT kMulti = kSingle | DLGC_WANTALLKEYS;
    struct Case {
        const char* what;
        DWORD style;
        LRESULT expected;
    };
    const Case cases[] = {
        {"single-line", ES_AUTOHSCROLL, kSingle},
        {"single-line with ES_WANTRETURN", ES_AUTOHSCROLL | ES_WANTRETURN, kSingle},
        {"multi-line", ES_MULTILINE | ES_AUTOVSCROLL, kMulti},
        {"multi-line with ES_WANTRETURN", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, kMulti},
        {"read-only multi-line", ES_MULTILINE | ES_READONLY, kMulti},
    };
    const WPARAM keys[] = {VK_RETURN, VK_ESCAPE, VK_TAB, VK_LEFT, 'A', VK_F4};
    for (const Case& c : cases) {
        HWND edit = host.Edit(c.style, 0, 100, 40);
        ASSERT_TRUE(edit) << c.what;
        EXPECT_EQ(SendMessageA(edit, WM_GETDLGCODE, 0, 0), c.expected) << c.what << ", no message";
        for (WPARAM key : keys) {
            MSG message{edit, WM_KEYDOWN, key, 0, 0, {}};
            EXPECT_EQ(SendMessageA(edit, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&message)), c.expected)
                << c.what << ", key " << key;
        }
        DestroyWindow(edit);
    }
}

TEST(EditFormatRect, StartsOnePixelInFromTheClientEdgeAndIsAsHighAsTheLinesThatFit)
{
    // EM_GETRECT of edits in the font they are given: a border or client edge moves the text one
    // pixel in (and one pixel down once the client area has room for a line and two pixels); the
    // rectangle is one line high (a multi-line one: the whole lines that fit, at least one), never
    // below the client area; the margins come off its sides.
    win::testing::Driver driver;
    EditHost host;
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const EditFontMetrics f = MeasureEditFont(font);
    ASSERT_GT(f.height, 4);
    const int h = f.height;
    struct Case {
        const char* what;
        DWORD style, exStyle;
        int clientHeight;
        int top, height, inset;  // the rectangle's top and height, its left less the left margin
    };
    const Case cases[] = {
        {"plain, lower than a line", 0, 0, h - 1, 0, h - 1, 0},
        {"plain, one line", 0, 0, h, 0, h, 0},
        {"plain, roomy", 0, 0, h + 10, 0, h, 0},
        {"client edge, lower than a line", 0, WS_EX_CLIENTEDGE, h - 1, 0, h - 1, 1},
        {"client edge, one line", 0, WS_EX_CLIENTEDGE, h, 0, h, 1},
        {"client edge, one pixel spare", 0, WS_EX_CLIENTEDGE, h + 1, 0, h, 1},
        {"client edge, two pixels spare", 0, WS_EX_CLIENTEDGE, h + 2, 1, h, 1},
        {"client edge, roomy", 0, WS_EX_CLIENTEDGE, h + 10, 1, h, 1},
        {"border, one pixel spare", WS_BORDER, 0, h + 1, 0, h, 1},
        {"border, roomy", WS_BORDER, 0, h + 10, 1, h, 1},
        {"multi-line plain, one line", ES_MULTILINE, 0, h, 0, h, 0},
        {"multi-line plain, a line and a half", ES_MULTILINE, 0, h + h / 2, 0, h, 0},
        {"multi-line plain, three lines", ES_MULTILINE, 0, 3 * h + 1, 0, 3 * h, 0},
        {"multi-line client edge, one pixel spare", ES_MULTILINE, WS_EX_CLIENTEDGE, h + 1, 0, h, 1},
        {"multi-line client edge, roomy", ES_MULTILINE, WS_EX_CLIENTEDGE, h + 10, 1, h, 1},
        {"multi-line client edge, three lines", ES_MULTILINE, WS_EX_CLIENTEDGE, 3 * h + 2, 1, 3 * h, 1},
    };
    for (const Case& c : cases) {
        HWND edit = host.Edit(c.style, c.exStyle, 200, c.clientHeight);
        ASSERT_TRUE(edit) << c.what;
        SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        RECT client{};
        GetClientRect(edit, &client);
        ASSERT_EQ(client.bottom, c.clientHeight) << c.what;
        const DWORD margins = static_cast<DWORD>(SendMessageA(edit, EM_GETMARGINS, 0, 0));
        const RECT r = FormatRect(edit);
        EXPECT_EQ(r.top, c.top) << c.what;
        EXPECT_EQ(r.bottom - r.top, c.height) << c.what;
        EXPECT_EQ(r.left - LOWORD(margins), c.inset) << c.what;
        EXPECT_EQ(client.right - r.right - HIWORD(margins), c.inset) << c.what;
        DestroyWindow(edit);
    }
}

TEST(EditMargins, SetAndReadBackAsWindowsDocumentsThem)
{
    // EM_SETMARGINS -> EM_GETMARGINS, in order on one edit: only the sides named change;
    // EC_USEFONTINFO is 0 without a font and half the font's average character width with one,
    // which WM_SETFONT also sets; the formatting rectangle follows. (The stock GUI font is the
    // bitmap face "MS Sans Serif", whose margins stay as they are, so an outline font is made.)
    win::testing::Driver driver;
    EditHost host;
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
    const EditFontMetrics f = MeasureEditFont(font);
    ASSERT_TRUE(f.outline);
    const int fromFont = f.averageWidth / 2;
    ASSERT_GT(fromFont, 0);
    HWND edit = host.Edit(0, WS_EX_CLIENTEDGE, 300, 40);
    ASSERT_TRUE(edit);
    struct Step {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        int left, right;
    };
    const Step steps[] = {
        {"a new edit, no font set", 0, 0, 0, 0, 0},
        {"left only", EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(10, 99), 10, 0},
        {"right only", EM_SETMARGINS, EC_RIGHTMARGIN, MAKELONG(99, 7), 10, 7},
        {"neither side named", EM_SETMARGINS, 0, MAKELONG(20, 20), 10, 7},
        {"font information without a font", EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
         MAKELONG(EC_USEFONTINFO, EC_USEFONTINFO), 0, 0},
        {"a font set", WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE, fromFont, fromFont},
        {"left in pixels", EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(3, 0), 3, fromFont},
        {"both, the left from the font", EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(EC_USEFONTINFO, 4),
         fromFont, 4},
        {"both zero", EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(0, 0), 0, 0},
        {"the font taken away", WM_SETFONT, 0, FALSE, 0, 0},
    };
    for (const Step& s : steps) {
        if (s.message)
            SendMessageA(edit, s.message, s.wParam, s.lParam);
        const DWORD margins = static_cast<DWORD>(SendMessageA(edit, EM_GETMARGINS, 0, 0));
        EXPECT_EQ(LOWORD(margins), s.left) << s.what;
        EXPECT_EQ(HIWORD(margins), s.right) << s.what;
        const RECT r = FormatRect(edit);
        EXPECT_EQ(r.left, 1 + s.left) << s.what;
        EXPECT_EQ(r.right, 300 - 1 - s.right) << s.what;
    }
    DestroyWindow(edit);

    // A control too narrow for the font's margins and two characters keeps the ones it has.
    HWND narrow = host.Edit(0, 0, 16, 40);
    SendMessageA(narrow, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(1, 0));
    SendMessageA(narrow, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EXPECT_EQ(SendMessageA(narrow, EM_GETMARGINS, 0, 0), MAKELONG(1, 0));
    DestroyWindow(narrow);
    DeleteObject(font);
}

TEST(EditMargins, TheTextStartsAtTheFormattingRectangle)
{
    // The caret's place before the first character (EM_POSFROMCHAR) is the rectangle's corner.
    win::testing::Driver driver;
    EditHost host;
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    for (DWORD style : {DWORD{0}, DWORD{ES_MULTILINE}}) {
        HWND edit = host.Edit(style, WS_EX_CLIENTEDGE, 200, 40);
        SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        SetWindowTextA(edit, "text");
        for (int left : {0, 9}) {
            SendMessageA(edit, EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(left, 0));
            const RECT r = FormatRect(edit);
            const auto at = static_cast<DWORD>(SendMessageA(edit, EM_POSFROMCHAR, 0, 0));
            EXPECT_EQ(static_cast<short>(LOWORD(at)), r.left) << "style " << style << ", margin " << left;
            EXPECT_EQ(static_cast<short>(HIWORD(at)), r.top) << "style " << style << ", margin " << left;
        }
        DestroyWindow(edit);
    }
}

TEST(EditFormatRect, AMultiLineEditTakesTheRectangleItIsGiven)
{
    // EM_SETRECT on a multi-line edit: the rectangle given, less the client edge's pixel and the
    // margins; null gives back the default. A single-line edit keeps its own.
    win::testing::Driver driver;
    EditHost host;
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const int h = MeasureEditFont(font).height;
    HWND multi = host.Edit(ES_MULTILINE, WS_EX_CLIENTEDGE, 200, 10 * h);
    SendMessageA(multi, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(multi, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(2, 3));
    const RECT given{10, 10, 150, 10 + 4 * h + 5};
    SendMessageA(multi, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&given));
    EXPECT_EQ(FormatRect(multi), (RECT{10 + 1 + 2, 11, 150 - 1 - 3, 11 + 4 * h}));
    SendMessageA(multi, EM_SETRECT, 0, 0);
    EXPECT_EQ(FormatRect(multi), (RECT{1 + 2, 1, 200 - 1 - 3, 1 + 9 * h}));

    HWND single = host.Edit(0, WS_EX_CLIENTEDGE, 200, h + 10);
    SendMessageA(single, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const RECT before = FormatRect(single);
    SendMessageA(single, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&given));
    EXPECT_EQ(FormatRect(single), before);
    DestroyWindow(multi);
    DestroyWindow(single);
}

}  // namespace
