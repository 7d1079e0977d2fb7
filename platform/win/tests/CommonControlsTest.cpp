/*
 * Exercises the common controls as a program would, through window messages, notifications and
 * simulated input, and checks answers, notices and painted pixels. Most tests make a Driver first
 * and then a Host, whose window is the parent of the control: the control's notices travel to the
 * host's procedure, which records them and passes WM_NOTIFY to a callback the test sets. Time
 * moves only as far as a test advances it, so delays and repeats can be counted. Tables of cases
 * usually run in order on one control, each case starting from the state the last one left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/WinBitmap.h"
#include "win/WinCommonControls.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinIcon.h"
#include "win/WinInput.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinSysColor.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowGeometry.h"
#include "win/testing/Driver.h"

namespace {

// A top-level window that hears what its controls tell it.
struct Host {
    // One WM_HSCROLL or WM_VSCROLL as heard: the message tells the direction, the code is the low
    // word of wParam and the position the high word.
    struct Scroll {
        UINT message;
        int code;
        int position;
    };
    std::vector<UINT> notices;
    std::vector<Scroll> scrolls;
    // A callback often holds references to a test's locals or to a loop's case. It has to be
    // cleared or replaced before those go, since destroying the window can still send notices
    // here.
    std::function<LRESULT(NMHDR*)> answer;  // the answer to WM_NOTIFY, 0 without one
    HWND window = nullptr;

    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The pointer is null until the constructor stores it, after CreateWindowExA has returned.
        // Messages of the creation therefore go to DefWindowProcA and are not recorded.
        auto* host = reinterpret_cast<Host*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (host && message == WM_NOTIFY) {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            host->notices.push_back(header->code);
            return host->answer ? host->answer(header) : 0;
        }
        if (host && (message == WM_HSCROLL || message == WM_VSCROLL)) {
            // The position is carried in 16 bits; the cast to SHORT keeps the sign of a negative
            // one before it widens to int.
            host->scrolls.push_back({message, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam))});
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    // Registers the window class, makes the parent window and only then ties this object to it.
    // The result of RegisterClassA is not looked at, so a class already registered under this name
    // by an earlier Host serves as well.
    Host()
    {
        InitCommonControls();
        WNDCLASSA c{};
        c.lpfnWndProc = Procedure;
        c.lpszClassName = "CommonControlsHost";
        c.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        RegisterClassA(&c);
        window = CreateWindowExA(0, "CommonControlsHost", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400,
                                 nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // Destroying the parent takes its child controls with it. Notices sent meanwhile still find
    // the members, as they are destroyed after this body has run.
    ~Host() { DestroyWindow(window); }

    // Makes a visible child control of the host. For a child window the menu parameter carries the
    // control's id, which is why the id is cast to HMENU.
    HWND Make(const char* className, DWORD style, int x, int y, int width, int height, int id, const char* text = "")
    {
        return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, window,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    }
};

// A 32-bit bitmap from rows of 0x00RRGGBB pixels.
HBITMAP Picture(int width, int height, const std::vector<uint32_t>& pixels)
{
    // The rows run from the top, and 32-bit rows need no padding. CreateBitmap reads width times
    // height pixels, so the vector must hold at least that many.
    return CreateBitmap(width, height, 1, 32, pixels.data());
}

COLORREF PixelAt(HDC dc, int x, int y) { return GetPixel(dc, x, y); }

// Draws one masked image with several styles over a white strip and reads back a solid and a clear
// pixel, then covers selection, bad arguments, icons and removal. The list keeps its background
// colour between draws, so each case sets it again.
TEST(ImageList, MaskedImagesDrawOverWhatIsThere)
{
    win::testing::Driver driver;
    // Two 2x2 images side by side; magenta is the colour key.
    const uint32_t key = 0xFF00FF;
    // Each row of the strip holds a row of image 0 and then one of image 1. Image 0 is red on its
    // main diagonal and clear elsewhere; image 1 is green on that diagonal and blue elsewhere.
    HBITMAP strip = Picture(4, 2, {0xFF0000, key, 0x00FF00, 0x0000FF,  //
                                   key, 0xFF0000, 0x0000FF, 0x00FF00});
    HIMAGELIST list = ImageList_Create(2, 2, ILC_COLOR32 | ILC_MASK, 2, 2);
    ASSERT_TRUE(list);
    // The answer is the index of the first image added. The strip is 4 pixels wide and the images
    // 2, so one call adds two images.
    EXPECT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 2);

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 8, 2);
    SelectObject(dc, target);
    PatBlt(dc, 0, 0, 8, 2, WHITENESS);

    struct Case {
        const char* what;
        UINT style;
        COLORREF background;
        COLORREF clearPixel;  // what shows at (x+1, 0), where image 0 is clear
        COLORREF solidPixel;  // what shows at (x, 0)
    };
    const Case cases[] = {
        {"transparent keeps the destination", ILD_TRANSPARENT, CLR_NONE, RGB(255, 255, 255), RGB(255, 0, 0)},
        {"normal with a background fills it", ILD_NORMAL, RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 0, 0)},
        {"normal without a background is transparent", ILD_NORMAL, CLR_NONE, RGB(255, 255, 255), RGB(255, 0, 0)},
        {"the mask is white where clear", ILD_MASK, CLR_NONE, RGB(255, 255, 255), RGB(0, 0, 0)},
    };
    int x = 0;
    for (const Case& c : cases) {
        PatBlt(dc, 0, 0, 8, 2, WHITENESS);
        ImageList_SetBkColor(list, c.background);
        EXPECT_TRUE(ImageList_Draw(list, 0, dc, x, 0, c.style)) << c.what;
        EXPECT_EQ(PixelAt(dc, x + 1, 0), c.clearPixel) << c.what;
        EXPECT_EQ(PixelAt(dc, x, 0), c.solidPixel) << c.what;
        // Moves the place of drawing through 0, 2, 4 and back to 0. The strip is wiped before each
        // case, so coming back to 0 does not show an older image.
        x = (x + 2) % 6;
    }
    // Selected: blended half-way with the highlight colour, the clear pixel untouched.
    PatBlt(dc, 0, 0, 8, 2, WHITENESS);
    ImageList_SetBkColor(list, CLR_NONE);
    // Image 0's solid pixel is red (255, 0, 0) and the blend colour blue (0, 0, 255). Half of
    // each, rounded down, gives (127, 0, 127).
    ImageList_DrawEx(list, 0, dc, 0, 0, 0, 0, CLR_DEFAULT, RGB(0, 0, 255), ILD_SELECTED);
    EXPECT_EQ(PixelAt(dc, 0, 0), RGB(127, 0, 127));
    EXPECT_EQ(PixelAt(dc, 1, 0), RGB(255, 255, 255));

    // Bad indexes and handles fail without drawing.
    EXPECT_FALSE(ImageList_Draw(list, 2, dc, 0, 0, ILD_NORMAL));
    // Indexes run from 0 to 1 here, so 2 is the first one past the end and -1 lies before the
    // start.
    EXPECT_FALSE(ImageList_Draw(list, -1, dc, 0, 0, ILD_NORMAL));
    EXPECT_FALSE(ImageList_Remove(list, 5));
    // A bitmap handle stands where an image list is expected: it counts no images.
    EXPECT_EQ(ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(strip)), 0);

    // An icon made from an image draws the same pixels back.
    HICON icon = ImageList_GetIcon(list, 1, ILD_NORMAL);
    ASSERT_TRUE(icon);
    // The icon is added after the two images, so it gets index 2. It was made from image 1, whose
    // diagonal is green, hence the two green pixels read back below.
    EXPECT_EQ(ImageList_AddIcon(list, icon), 2);
    PatBlt(dc, 0, 0, 8, 2, WHITENESS);
    ImageList_Draw(list, 2, dc, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(PixelAt(dc, 0, 0), RGB(0, 255, 0));
    EXPECT_EQ(PixelAt(dc, 1, 1), RGB(0, 255, 0));
    DestroyIcon(icon);

    // Index -1 removes all the images, while the list itself stays usable until it is destroyed.
    EXPECT_TRUE(ImageList_Remove(list, -1));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_TRUE(ImageList_Destroy(list));
    // A second destroy of the same handle is answered with failure.
    EXPECT_FALSE(ImageList_Destroy(list));
    // The DC goes before its bitmap, because a bitmap still selected into a DC cannot be deleted.
    DeleteDC(dc);
    DeleteObject(target);
    DeleteObject(strip);
    ReleaseDC(nullptr, screen);
}

// Stores one pixel at each colour depth and reads it back, which shows how the depth rounds it. A
// fresh list for each case keeps the depths apart.
TEST(ImageList, ColourDepthReducesTheImages)
{
    const uint32_t odd = 0x123456;
    HBITMAP one = Picture(1, 1, {odd});
    struct Case {
        UINT depth;
        COLORREF expected;
    };
    // At 16 bits each part keeps five bits, the top ones repeated below: 0x34 is 52, 52 >> 3 is 6,
    // and 6 << 3 | 6 >> 2 is 49, or 0x31. At 8 bits each part goes to the nearest multiple of
    // 0x33, so 0x56 becomes 0x66. At 4 bits the nearest of the sixteen colours is dark blue.
    const Case cases[] = {
        {ILC_COLOR32, RGB(0x12, 0x34, 0x56)},
        {ILC_COLOR24, RGB(0x12, 0x34, 0x56)},
        {ILC_COLOR16, RGB(0x10, 0x31, 0x52)},
        {ILC_COLOR8, RGB(0x00, 0x33, 0x66)},
        {ILC_COLOR4, RGB(0x00, 0x00, 0x80)},
    };
    HDC dc = CreateCompatibleDC(nullptr);
    // Made without starting pixels; the draw covers its single pixel in each case before that
    // pixel is read.
    HBITMAP target = CreateBitmap(1, 1, 1, 32, nullptr);
    SelectObject(dc, target);
    for (const Case& c : cases) {
        HIMAGELIST list = ImageList_Create(1, 1, c.depth, 1, 1);
        ASSERT_EQ(ImageList_Add(list, one, nullptr), 0);
        ImageList_Draw(list, 0, dc, 0, 0, ILD_NORMAL);
        EXPECT_EQ(GetPixel(dc, 0, 0), c.expected) << "depth " << c.depth;
        ImageList_Destroy(list);
    }
    DeleteDC(dc);
    DeleteObject(target);
    DeleteObject(one);
}

// Follows a spin control joined to an edit: how it finds and sits beside its buddy, how a click is
// offered to the parent before the number changes, how the number is read back from the text, and
// how a held arrow speeds up.
TEST(UpDownControl, ArrowsStepTheBuddysNumberUnlessRefused)
{
    win::testing::Driver driver;
    Host host;
    HWND edit = host.Make("Edit", WS_BORDER, 10, 10, 80, 20, 1);
    // UDS_AUTOBUDDY takes the window just before this one in the z-order, so the edit has to be
    // made first.
    HWND spin = host.Make(UPDOWN_CLASSA, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY, 0, 0, 10, 10, 2);
    ASSERT_TRUE(spin);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(spin, UDM_GETBUDDY, 0, 0)), edit);
    // It sits at the right end of its buddy, which gives up the room.
    RECT editRect{}, spinRect{};
    GetWindowRect(edit, &editRect);
    GetWindowRect(spin, &spinRect);
    EXPECT_EQ(spinRect.left, editRect.right);
    EXPECT_EQ(spinRect.top, editRect.top);

    SendMessageA(spin, UDM_SETRANGE32, 0, 1500);
    SendMessageA(spin, UDM_SETPOS32, 0, 999);
    // Reads the edit afresh at each call, since the control writes its number there as text
    // (UDS_SETBUDDYINT).
    auto text = [&] { return driver.Inspect(edit).text; };
    EXPECT_EQ(text(), "999");

    // The two points lie near the top and the bottom of the control, which is as high as its 20
    // pixel buddy: y = 2 hits the up arrow and y = 17 the down arrow.
    const POINT up{5, 2}, down{5, 17};
    struct Case {
        const char* what;
        POINT arrow;
        bool refuse;
        const char* shows;
    };
    // The number runs 999, 1,000, 1,000 and 999 through the rows. The refused row starts and ends
    // at 1,000, so a step that slipped through would show as 1,001.
    const Case cases[] = {
        {"the up arrow adds one, with a thousands separator", up, false, "1,000"},
        {"a refused step keeps the number", up, true, "1,000"},
        {"the down arrow takes one off", down, false, "999"},
    };
    for (const Case& c : cases) {
        host.notices.clear();
        host.scrolls.clear();
        // A nonzero answer to UDN_DELTAPOS refuses the step. The callback refers to this turn's
        // case, so it is set anew on each turn.
        host.answer = [&](NMHDR* h) -> LRESULT {
            EXPECT_EQ(h->hwndFrom, spin);
            return c.refuse ? 1 : 0;
        };
        driver.Click(spin, c.arrow);
        EXPECT_EQ(host.notices, std::vector<UINT>{UDN_DELTAPOS}) << c.what;
        EXPECT_EQ(text(), c.shows) << c.what;
        // A step tells the position; the release ends the scroll.
        ASSERT_FALSE(host.scrolls.empty()) << c.what;
        EXPECT_EQ(host.scrolls.back().code, SB_ENDSCROLL) << c.what;
        // A step that is made sends its position and then the end of the scroll, which is two
        // messages. A refused one sends only the end.
        EXPECT_EQ(host.scrolls.size(), c.refuse ? 1u : 2u) << c.what;
    }

    // A person's own number is read back; text that is no number is an error.
    SetWindowTextA(edit, "1,200");
    // Starts as TRUE so that the check below proves the control wrote FALSE, and not that it left
    // the variable alone.
    BOOL error = TRUE;
    EXPECT_EQ(SendMessageA(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 1200);
    EXPECT_FALSE(error);
    SetWindowTextA(edit, "many");
    // UDM_GETPOS has no pointer for an error; it reports one through a nonzero high word.
    EXPECT_NE(HIWORD(SendMessageA(spin, UDM_GETPOS, 0, 0)), 0);

    // Held, the arrow repeats on the clock, with the acceleration given.
    host.answer = nullptr;
    SendMessageA(spin, UDM_SETPOS32, 0, 0);
    // Each entry gives the seconds held and the step from then on: by 1 from the start, by 10
    // after one second.
    UDACCEL accel[] = {{0, 1}, {1, 10}};
    SendMessageA(spin, UDM_SETACCEL, 2, reinterpret_cast<LPARAM>(accel));
    driver.Press(spin, up);
    driver.AdvanceTime(1050);  // 1 at once, 5 repeats of 1 within the first second, then 10
    driver.Release(spin, up);
    // The sum is 1 for the press, 5 for the repeats within the first second and 10 for one repeat
    // after it: 1 + 5 + 10 = 16.
    EXPECT_EQ(SendMessageA(spin, UDM_GETPOS32, 0, 0), 16);
}

// Two controls without a buddy get the same range and the same click at its top end. One stays
// there and the other, with UDS_WRAP, goes on at the bottom.
TEST(UpDownControl, RangeEndsClampOrWrap)
{
    win::testing::Driver driver;
    Host host;
    HWND clamp = host.Make(UPDOWN_CLASSA, 0, 10, 10, 16, 30, 1);
    HWND wrap = host.Make(UPDOWN_CLASSA, UDS_WRAP, 40, 10, 16, 30, 2);
    // The default range runs from 100 to 0: the up arrow lowers the position.
    EXPECT_EQ(SendMessageA(clamp, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));
    SendMessageA(clamp, UDM_SETPOS, 0, 50);
    driver.Click(clamp, POINT{8, 2});
    EXPECT_EQ(LOWORD(SendMessageA(clamp, UDM_GETPOS, 0, 0)), 49);
    for (HWND h : {clamp, wrap}) {
        // Upper end 5 and lower end 1. Starting at 5, a click on the up arrow leaves the clamping
        // control at 5 and takes the wrapping one round to 1.
        SendMessageA(h, UDM_SETRANGE, 0, MAKELONG(5, 1));
        SendMessageA(h, UDM_SETPOS, 0, 5);
        driver.Click(h, POINT{8, 2});
    }
    EXPECT_EQ(LOWORD(SendMessageA(clamp, UDM_GETPOS, 0, 0)), 5);
    EXPECT_EQ(LOWORD(SendMessageA(wrap, UDM_GETPOS, 0, 0)), 1);
    // A position beyond the range is brought into it.
    SendMessageA(clamp, UDM_SETPOS32, 0, 99);
    EXPECT_EQ(SendMessageA(clamp, UDM_GETPOS32, 0, 0), 5);
}

// Each message is checked twice: by its own answer, which for most is the old value, and by the
// position afterwards. The last part checks that the painted bar follows the position.
TEST(ProgressBar, MessagesAnswerAsDocumented)
{
    win::testing::Driver driver;
    Host host;
    HWND bar = host.Make(PROGRESS_CLASSA, 0, 10, 10, 200, 20, 1);
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        int position;  // PBM_GETPOS afterwards
    };
    // The rows share one bar, so each answer is the position of the row before. The range 10 to 50
    // first lifts the position from 0 to 10. Later a step of 10 from 45 gives 55, which is past
    // 50; taking off the width of the range, 40, leaves 15.
    const Case cases[] = {
        {"the old range comes back", PBM_SETRANGE, 0, MAKELPARAM(10, 50), MAKELONG(0, 100), 10},
        {"the old position comes back", PBM_SETPOS, 30, 0, 10, 30},
        {"past the top is kept at the top", PBM_SETPOS, 80, 0, 30, 50},
        {"a delta moves", PBM_DELTAPOS, static_cast<WPARAM>(-15), 0, 50, 35},
        {"a step of ten", PBM_STEPIT, 0, 0, 35, 45},
        {"a step past the end starts again", PBM_STEPIT, 0, 0, 45, 15},
        {"an empty range is refused", PBM_SETRANGE32, 5, 5, 0, 15},
        {"the low end", PBM_GETRANGE, TRUE, 0, 10, 15},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessageA(bar, c.message, c.wParam, c.lParam), c.result) << c.what;
        EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), c.position) << c.what;
    }
    // Half full: the highlight reaches the middle and no further.
    SendMessageA(bar, PBM_SETRANGE32, 0, 100);
    SendMessageA(bar, PBM_SETPOS, 50, 0);
    SendMessageA(bar, PBM_SETBARCOLOR, 0, RGB(0, 0, 255));
    // The bar is 200 pixels wide and half full, so x = 20 lies well inside the filled part and x =
    // 180 well outside it. Row 10 is the middle of its height.
    const win::Surface picture = driver.Capture(bar);
    EXPECT_EQ(picture.Row(10)[20] & 0xFFFFFF, 0x0000FFu);
    EXPECT_NE(picture.Row(10)[180] & 0xFFFFFF, 0x0000FFu);
}

// Sends the trackbar keys, a click, a drag and tick messages. The parent has to hear the scroll
// codes in order, ending with TB_ENDTRACK, and the position has to agree with them.
TEST(Trackbar, KeysClicksAndDragsReportTheirCodes)
{
    win::testing::Driver driver;
    Host host;
    // The range of 200 set below leaves 17 of the 217 pixels over, so the thumb's travel of one
    // pixel changes the position by one. The drag further down depends on this width.
    HWND track = host.Make(TRACKBAR_CLASSA, TBS_AUTOTICKS, 10, 10, 217, 30, 1);  // a pixel a step
    SendMessageA(track, TBM_SETRANGE, TRUE, MAKELONG(0, 200));
    SendMessageA(track, TBM_SETPAGESIZE, 0, 50);
    SendMessageA(track, TBM_SETPOS, TRUE, 100);
    // The keys pressed below go to the window with the focus.
    SetFocus(track);
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<int> codes;
        int position;
    };
    // From 100 the position runs 101, 51, 200, 0 and 50: a line is 1 and a page is 50. The click
    // at x = 150 lies right of the thumb, which is at the left end by then, so it moves one page
    // up the range and does not jump to the pointer.
    const Case cases[] = {
        {"right arrow", [&] { driver.PressKey(VK_RIGHT); }, {TB_LINEDOWN, TB_ENDTRACK}, 101},
        {"page up", [&] { driver.PressKey(VK_PRIOR); }, {TB_PAGEUP, TB_ENDTRACK}, 51},
        {"end", [&] { driver.PressKey(VK_END); }, {TB_BOTTOM, TB_ENDTRACK}, 200},
        {"home", [&] { driver.PressKey(VK_HOME); }, {TB_TOP, TB_ENDTRACK}, 0},
        {"a click on the channel pages toward it", [&] { driver.Click(track, POINT{150, 15}); },
         {TB_PAGEDOWN, TB_ENDTRACK}, 50},
    };
    for (const Case& c : cases) {
        // Cleared before each act so that only its own scroll messages are compared.
        host.scrolls.clear();
        c.act();
        std::vector<int> codes;
        for (const Host::Scroll& s : host.scrolls) {
            codes.push_back(s.code);
            EXPECT_EQ(s.message, static_cast<UINT>(WM_HSCROLL)) << c.what;
        }
        EXPECT_EQ(codes, c.codes) << c.what;
        EXPECT_EQ(SendMessageA(track, TBM_GETPOS, 0, 0), c.position) << c.what;
    }
    // Dragging the thumb tracks, then tells the final position.
    RECT thumb{};
    SendMessageA(track, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    // The drag must begin on the thumb, so its rectangle is asked for at the present position, 50.
    const POINT from{(thumb.left + thumb.right) / 2, 15};
    host.scrolls.clear();
    // With one pixel to a step, letting go at x = 108, the middle of the control, gives 100, the
    // middle of the range.
    driver.Drag(track, from, POINT{108, 15});
    ASSERT_GE(host.scrolls.size(), 3u);
    EXPECT_EQ(host.scrolls[0].code, TB_THUMBTRACK);
    // The last message ends the tracking, so the final position is in the one before it. At least
    // three messages are required above, which keeps this index in range and leaves room for a
    // track message.
    const auto& last = host.scrolls[host.scrolls.size() - 2];
    EXPECT_EQ(last.code, TB_THUMBPOSITION);
    EXPECT_EQ(last.position, 100);
    EXPECT_EQ(host.scrolls.back().code, TB_ENDTRACK);
    EXPECT_EQ(SendMessageA(track, TBM_GETPOS, 0, 0), 100);
    // Ticks: the ends, and those set; out of the range is refused.
    EXPECT_TRUE(SendMessageA(track, TBM_SETTIC, 0, 40));
    EXPECT_FALSE(SendMessageA(track, TBM_SETTIC, 0, 400));
    // Counts the two ends and the tick set at 40. TBM_GETTIC leaves the ends out, so its index 0
    // is 40, and an index beyond the set ticks gives -1.
    EXPECT_EQ(SendMessageA(track, TBM_GETNUMTICS, 0, 0), 3);
    EXPECT_EQ(SendMessageA(track, TBM_GETTIC, 0, 0), 40);
    EXPECT_EQ(SendMessageA(track, TBM_GETTIC, 5, 0), -1);
}

}  // namespace

namespace {

// Makes a tab control with one tab for each name. Each tab carries 100 plus its index as its
// value, which lets a test tell that a value came back with the right tab: index 2 has 102.
HWND MakeTabs(Host& host, DWORD style, const std::vector<std::string>& names)
{
    HWND tabs = host.Make(WC_TABCONTROLA, style, 10, 10, 240, 160, 7);
    for (size_t i = 0; i < names.size(); ++i) {
        TCITEMA item{};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = const_cast<LPSTR>(names[i].c_str());
        item.lParam = static_cast<LPARAM>(100 + i);
        // Inserting at index i, the present count, appends the tab, and the answer is the index it
        // got.
        EXPECT_EQ(SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item)), static_cast<LRESULT>(i));
    }
    return tabs;
}

// The middle of a tab in the control's client coordinates, as a place to click. It is asked for at
// each use, since the layout of the tabs can change.
POINT CentreOf(HWND tabs, int index)
{
    RECT r{};
    SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Checks the order of the notices round a click, and that the parent can stop a change. It then
// covers the keyboard, setting the selection by message, reading an item back and hit testing.
TEST(TabControl, ClicksAskBeforeChangingAndARefusalKeepsTheTab)
{
    win::testing::Driver driver;
    Host host;
    HWND tabs = MakeTabs(host, 0, {"General", "Layout", "Colours"});
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0);
    struct Case {
        const char* what;
        int click;
        bool refuse;
        std::vector<UINT> heard;
        int selected;
    };
    // Tab 0 is selected at first. The rows choose 2, refuse 1 and click 2 again, so the selection
    // is 2 after each of them. A refusal drops only TCN_SELCHANGE; the click itself is still told.
    const Case cases[] = {
        {"a click chooses", 2, false, {TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}, 2},
        {"a refusal keeps the tab", 1, true, {TCN_SELCHANGING, NM_CLICK}, 2},
        {"the chosen tab again is no change", 2, false, {NM_CLICK}, 2},
    };
    for (const Case& c : cases) {
        host.notices.clear();
        // Only TCN_SELCHANGING can be refused, by a nonzero answer; the other notices get 0.
        host.answer = [&](NMHDR* h) -> LRESULT { return h->code == TCN_SELCHANGING && c.refuse; };
        driver.Click(tabs, CentreOf(tabs, c.click));
        EXPECT_EQ(host.notices, c.heard) << c.what;
        EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), c.selected) << c.what;
    }
    // The last callback refers to a case of the loop that has ended, so it must go before any
    // further notice comes.
    host.answer = nullptr;
    // The keyboard moves too; TCM_SETCURSEL is silent.
    host.notices.clear();
    driver.PressKey(VK_LEFT);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 1);
    // The answer is the tab selected before, 1 from the key press. The notices compared below hold
    // only the two of that key, which proves this message sent none.
    EXPECT_EQ(SendMessageA(tabs, TCM_SETCURSEL, 0, 0), 1);
    EXPECT_EQ(host.notices, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    // Items keep their values; bad indexes fail.
    TCITEMA item{};
    char text[32] = "";
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text;
    // The control needs the size of the buffer to know how much of the text it may write.
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMA, 2, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ(text, "Colours");
    EXPECT_EQ(item.lParam, 102);
    EXPECT_FALSE(SendMessageA(tabs, TCM_GETITEMA, 3, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(SendMessageA(tabs, TCM_SETCURSEL, 9, 0), -1);
    // The structure takes the point first and then the flags, which the control fills in.
    TCHITTESTINFO hit{CentreOf(tabs, 1), 0};
    EXPECT_EQ(SendMessageA(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.flags, TCHT_ONITEM);
}

// Gives the same six names to a control with one row and to one with several, and compares the
// page area each leaves. It then checks that the rows change places when a tab of another row is
// chosen.
TEST(TabControl, MultipleRowsShrinkThePageArea)
{
    win::testing::Driver driver;
    Host host;
    const std::vector<std::string> names = {"First page", "Second page", "Third page", "Fourth page", "Fifth page",
                                            "Sixth page"};
    HWND single = MakeTabs(host, 0, names);
    HWND multi = MakeTabs(host, TCS_MULTILINE, names);
    EXPECT_EQ(SendMessageA(single, TCM_GETROWCOUNT, 0, 0), 1);
    const int rows = static_cast<int>(SendMessageA(multi, TCM_GETROWCOUNT, 0, 0));
    // The real number of rows depends on the width of the names, so the checks below use the
    // number read and not a fixed one.
    EXPECT_GE(rows, 2);
    RECT one{0, 0, 240, 160}, many{0, 0, 240, 160};
    // With FALSE the message turns the control's window rectangle into its page area, in place.
    SendMessageA(single, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&one));
    SendMessageA(multi, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&many));
    RECT tab{};
    SendMessageA(multi, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
    // Each row beyond the first pushes the page down by the height of one tab: with 3 rows of 20
    // pixels it starts 40 pixels lower than with one row.
    EXPECT_EQ(many.top - one.top, (rows - 1) * (tab.bottom - tab.top));
    EXPECT_EQ(many.left, one.left);
    // Back from the page area to the window.
    SendMessageA(multi, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&many));
    // TRUE turns the page area back into the window rectangle, so the rectangle that began as 0 to
    // 160 has to come back exactly.
    EXPECT_EQ(many.top, 0);
    EXPECT_EQ(many.bottom, 160);
    // Choosing a tab of an upper row brings its row down to the page.
    const int last = static_cast<int>(names.size()) - 1;
    // Choosing the first tab puts its row next to the page, and its bottom edge serves as the
    // measure for the last tab, once that is chosen.
    SendMessageA(multi, TCM_SETCURSEL, 0, 0);
    RECT before{}, after{};
    SendMessageA(multi, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&before));
    SendMessageA(multi, TCM_SETCURSEL, static_cast<WPARAM>(last), 0);
    SendMessageA(multi, TCM_GETITEMRECT, static_cast<WPARAM>(last), reinterpret_cast<LPARAM>(&after));
    EXPECT_EQ(after.bottom, before.bottom);
}

}  // namespace

namespace {

// A report view of three columns: name, size, kind.
HWND MakeReport(Host& host, DWORD style = 0)
{
    // No image list or callback is set here; a test adds what it needs. The style given by the
    // caller is joined to the report style.
    HWND list = host.Make(WC_LISTVIEWA, LVS_REPORT | LVS_SHOWSELALWAYS | style, 10, 10, 400, 300, 9);
    const char* titles[] = {"Name", "Size", "Kind"};
    for (int c = 0; c < 3; ++c) {
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<LPSTR>(titles[c]);
        column.cx = 100;
        EXPECT_EQ(SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column)), c);
    }
    // The names are out of order on purpose, so that a sort has work to do. The param follows the
    // alphabet, alpha 1 to delta 4, so sorting by number also sorts by name.
    const struct {
        const char* name;
        const char* size;
        LPARAM param;
    } rows[] = {{"delta", "40", 4}, {"alpha", "10", 1}, {"charlie", "30", 3}, {"bravo", "20", 2}};
    for (int i = 0; i < 4; ++i) {
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        // Row i goes in at index i, the end of the list so far, so the rows keep the order of the
        // table.
        item.iItem = i;
        item.pszText = const_cast<LPSTR>(rows[i].name);
        item.lParam = rows[i].param;
        EXPECT_EQ(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), i);
        // The item is inserted first and its other columns are then set one by one, as only column
        // 0 can be given on insertion.
        item.mask = LVIF_TEXT;
        item.iSubItem = 1;
        item.pszText = const_cast<LPSTR>(rows[i].size);
        SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        item.iSubItem = 2;
        // The text of the third column is not stored: the list asks the parent for it with
        // LVN_GETDISPINFOA each time it is needed.
        item.pszText = LPSTR_TEXTCALLBACKA;
        SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    return list;
}

// Reads the text of one cell, up to 63 characters. For a callback cell this makes the list ask the
// parent, so the result depends on the host's present answer. The buffer starts empty, so a
// message that writes nothing gives "".
std::string ItemText(HWND list, int index, int subItem = 0)
{
    char text[64] = "";
    LVITEMA item{};
    item.iSubItem = subItem;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return text;
}

std::vector<int> Selected(HWND list)
{
    std::vector<int> items;
    // Each search begins after the index given, so starting from -1 includes item 0. The loop
    // feeds each hit back in and stops at the -1 that ends the search.
    for (int i = -1; (i = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;)
        items.push_back(i);
    return items;
}

// A point on the label of a row, 10 pixels in from its left edge and half way down. Clicks and
// drags use it.
POINT RowPoint(HWND list, int index)
{
    RECT r{};
    // The message reads the wanted part of the item from the left field before it overwrites the
    // rectangle.
    r.left = LVIR_LABEL;
    SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return POINT{r.left + 10, (r.top + r.bottom) / 2};
}

// The list calls this with the values of two items, not their indexes. The third argument is the
// wParam of LVM_SORTITEMS, used here to turn the order round. The differences are small, so
// narrowing them to int loses nothing.
int CompareParams(LPARAM a, LPARAM b, LPARAM descending) { return descending ? static_cast<int>(b - a) : static_cast<int>(a - b); }

// Covers the talk between a report list and its parent: header clicks, sorting by a comparison
// function and cell texts asked for on demand. It ends with searches and with indexes that do not
// exist.
TEST(ListView, ReportSortsReportsColumnClicksAndAsksForCallbackTexts)
{
    win::testing::Driver driver;
    Host host;
    HWND list = MakeReport(host);
    std::vector<int> clicked;
    host.answer = [&](NMHDR* h) -> LRESULT {
        if (h->code == LVN_COLUMNCLICK)
            clicked.push_back(reinterpret_cast<NMLISTVIEW*>(h)->iSubItem);
        if (h->code == LVN_GETDISPINFOA) {
            auto* info = reinterpret_cast<NMLVDISPINFOA*>(h);
            // The list reads the text through this pointer after the callback has returned, so the
            // buffer must outlive the call; static gives it that.
            static char kind[32];
            // The list fills in the value of the item asked about, which is how the answer can
            // follow an item wherever sorting has put it.
            std::snprintf(kind, sizeof kind, "kind %d", static_cast<int>(info->item.lParam));
            info->item.pszText = kind;
        }
        return 0;
    };
    // A click on the "Size" title.
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    ASSERT_TRUE(IsWindowVisible(header));
    RECT title{};
    // The rectangle is in the header's own coordinates, so the click below goes to the header and
    // not to the list. Column 1 is "Size".
    SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&title));
    driver.Click(header, POINT{(title.left + title.right) / 2, (title.top + title.bottom) / 2});
    EXPECT_EQ(clicked, std::vector<int>{1});

    SendMessageA(list, LVM_SORTITEMS, FALSE, reinterpret_cast<LPARAM>(CompareParams));
    EXPECT_EQ((std::vector<std::string>{ItemText(list, 0), ItemText(list, 1), ItemText(list, 2), ItemText(list, 3)}),
              (std::vector<std::string>{"alpha", "bravo", "charlie", "delta"}));
    // After the sort "delta" is in row 3; its size of 40 and its value of 4 have to have moved
    // with it.
    EXPECT_EQ(ItemText(list, 3, 1), "40") << "sub-items move with their item";
    EXPECT_EQ(ItemText(list, 3, 2), "kind 4") << "a callback text comes from the parent";
    SendMessageA(list, LVM_SORTITEMS, TRUE, reinterpret_cast<LPARAM>(CompareParams));
    EXPECT_EQ(ItemText(list, 0), "delta");

    // An answer that gives no text reads as empty.
    host.answer = [](NMHDR* h) -> LRESULT {
        if (h->code == LVN_GETDISPINFOA)
            reinterpret_cast<NMLVDISPINFOA*>(h)->item.pszText = nullptr;
        return 0;
    };
    EXPECT_EQ(ItemText(list, 0, 2), "");
    host.answer = nullptr;

    // Finding by value and by text; misses and bad indexes fail.
    LVFINDINFOA find{};
    find.flags = LVFI_PARAM;
    find.lParam = 2;
    // The start of -1 searches from the first item. The list is in descending order now, delta,
    // charlie, bravo, alpha, so the value 2 of "bravo" is at index 2.
    EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 2);
    find.flags = LVFI_STRING | LVFI_PARTIAL;
    // A partial search matches the beginning of a text whatever its case, so "CHA" finds "charlie"
    // at index 1.
    find.psz = "CHA";
    EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 1);
    find.psz = "zulu";
    EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), -1);
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    // There are four items, so index 4 is the first one past the end.
    item.iItem = 4;
    EXPECT_FALSE(SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_FALSE(SendMessageA(list, LVM_DELETEITEM, 7, 0));
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, 9, LVNI_ALL), -1);
}

// The list repaints itself alone (a change of focus, of an item), its header is not told: the
// list's painting leaves the header's place to it.
TEST(ListView, RepaintingTheListLeavesItsHeaderShown)
{
    // Compares one pixel of the header with the button colour after each event that makes the list
    // repaint, first with the list as it is and then with a window procedure that fills the whole
    // client area.
    win::testing::Driver driver;
    Host host;
    HWND list = MakeReport(host);
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    ASSERT_TRUE(header);
    RECT title{};
    ASSERT_TRUE(SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&title)));
    // A point of the second title's face, right of its text.
    const POINT face{(title.left + title.right) / 2 + 30, (title.top + title.bottom) / 2};
    // A COLORREF has red in its lowest byte, while the captured surface has it in the third, so
    // red and blue change places and green stays.
    const uint32_t buttonFace = ((GetSysColor(COLOR_BTNFACE) & 0xFF) << 16) | (GetSysColor(COLOR_BTNFACE) & 0xFF00) |
                                ((GetSysColor(COLOR_BTNFACE) >> 16) & 0xFF);
    // Captures the list, not the header, yet uses a point in header coordinates. That works
    // because the header begins at the list's top left corner.
    auto faceShown = [&] { return driver.Capture(list).Row(face.y)[face.x] & 0xFFFFFF; };
    ASSERT_EQ(faceShown(), buttonFace);
    struct Case {
        const char* what;
        std::function<void()> repaint;
    };
    const Case cases[] = {
        {"the list gains the focus", [&] { SetFocus(list); }},
        {"the list loses it", [&] { SetFocus(host.window); }},
        {"an item changes", [&] { SendMessageA(list, LVM_DELETEITEM, 3, 0); }},
    };
    for (const Case& c : cases) {
        c.repaint();
        // Lets the pending paint messages run, so that the capture shows the state after the
        // repaint.
        driver.RunUntilIdle();
        EXPECT_EQ(faceShown(), buttonFace) << c.what;
    }
    // A list whose owner erases its whole client area, as views of lists do.
    static WNDPROC original = nullptr;
    // The replacing procedure is a lambda without captures, since only such a one converts to a
    // WNDPROC. It reaches the list's own procedure through this static variable, which has to be
    // set before the replacement takes effect.
    original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(list, GWLP_WNDPROC));
    SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_ERASEBKGND) {
            RECT client{};
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            // A nonzero answer says the background has been erased, so the list does not erase it
            // again itself.
            return 1;
        }
        return CallWindowProcA(original, window, message, wParam, lParam);
    }));
    for (const Case& c : cases) {
        c.repaint();
        driver.RunUntilIdle();
        EXPECT_EQ(faceShown(), buttonFace) << c.what << ", its owner erasing";
    }
    // The list gets its own procedure back before the host destroys it.
    SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
}

// Overfills the first column of a row, empties the second and counts foreign pixels there. Whole
// row selection and grid lines are switched on, because both concern the row across its columns.
TEST(ListView, ALongLabelStaysInItsColumnAlsoWithWholeRowSelection)
{
    win::testing::Driver driver;
    Host host;
    HWND list = MakeReport(host, LVS_NOSORTHEADER);
    // A mask of 0 means that all the extended styles are taken from the value given.
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    // Forty wide letters are far more than the 100 pixels of the column can show.
    item.pszText = const_cast<LPSTR>("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    ASSERT_TRUE(SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    item.iSubItem = 1;
    item.pszText = const_cast<LPSTR>("");
    ASSERT_TRUE(SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    RECT row{};
    row.left = LVIR_BOUNDS;
    SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    // The second column of the first row holds nothing: no text runs into it.
    const win::Surface picture = driver.Capture(list);
    const uint32_t window = ((GetSysColor(COLOR_WINDOW) & 0xFF) << 16) | (GetSysColor(COLOR_WINDOW) & 0xFF00) |
                            ((GetSysColor(COLOR_WINDOW) >> 16) & 0xFF);
    int inked = 0;
    // Column 1 runs from x = 100 to 200. Leaving out 4 pixels at each side and 2 at the top and
    // bottom keeps the grid lines out of the count, so whatever differs from the window colour is
    // text that ran over.
    for (int y = row.top + 2; y < row.bottom - 2; ++y)
        for (int x = 100 + 4; x < 200 - 4; ++x)
            inked += (picture.Row(y)[x] & 0xFFFFFF) != window ? 1 : 0;
    EXPECT_EQ(inked, 0);
}

// Turns the report into an icon view and checks that the spacing asked for is reported back and
// really places the items.
TEST(ListView, IconSpacingSetsTheIconViewsGrid)
{
    win::testing::Driver driver;
    Host host;
    HWND list = MakeReport(host, LVS_ICON);
    // MakeReport has already put in the report style, and LVS_ICON has no bits of its own to
    // replace it. The type bits must therefore be cleared by hand.
    SetWindowLongA(list, GWL_STYLE, (GetWindowLongA(list, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_ICON);
    // Returns the whole bounds of an item; the checks take the left edge for the column step and
    // the top edge for the row step.
    auto iconLeft = [&](int index) {
        RECT r{};
        r.left = LVIR_BOUNDS;
        SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return r;
    };
    const LRESULT standard = SendMessageA(list, LVM_GETITEMSPACING, FALSE, 0);
    // The answer is the spacing before the change, so it has to equal the one just read.
    EXPECT_EQ(SendMessageA(list, LVM_SETICONSPACING, 0, MAKELPARAM(130, 110)), standard) << "the grid it had";
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMSPACING, FALSE, 0), MAKELONG(130, 110));
    EXPECT_EQ(iconLeft(1).left - iconLeft(0).left, 130);
    // Three columns of 130 take 390 of the 400 pixels and a fourth does not fit, so item 3 begins
    // the second row, 110 pixels lower.
    EXPECT_EQ(iconLeft(3).top - iconLeft(0).top, 110) << "three to a row in 400 pixels";
    SendMessageA(list, LVM_SETICONSPACING, 0, MAKELPARAM(-1, -1));
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMSPACING, FALSE, 0), standard) << "-1 gives the default back";
}

// Tells apart three things a list keeps: the selected items, the item with the focus and the mark
// from which a range is taken. A table of clicks and keys is followed by a change the parent
// refuses.
TEST(ListView, ClicksAndKeysSelectWithControlAndShift)
{
    win::testing::Driver driver;
    Host host;
    HWND list = MakeReport(host);
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<int> selected;
        int focused;
    };
    // Each row starts from the selection the row before it left. The Ctrl click on 3 also moves
    // the mark there, so the Shift click on 0 takes 0 to 3. Down then goes from the focus at 0 to
    // 1 and sets the mark anew, from which Shift+End reaches 3. The last click, at y = 250, lies
    // below the four rows; it clears the selection and leaves the focus at 0.
    const Case cases[] = {
        {"a click selects one", [&] { driver.Click(list, RowPoint(list, 1)); }, {1}, 1},
        {"Ctrl adds", [&] {
             driver.KeyDown(VK_CONTROL);
             driver.Click(list, RowPoint(list, 3));
             driver.KeyUp(VK_CONTROL);
         }, {1, 3}, 3},
        {"Shift takes the range from the mark", [&] {
             driver.KeyDown(VK_SHIFT);
             driver.Click(list, RowPoint(list, 0));
             driver.KeyUp(VK_SHIFT);
         }, {0, 1, 2, 3}, 0},
        {"Down moves one", [&] { driver.PressKey(VK_DOWN); }, {1}, 1},
        {"Shift+End extends", [&] { driver.PressKey(VK_END, win::testing::kShift); }, {1, 2, 3}, 3},
        {"Ctrl+Home moves the focus alone", [&] { driver.PressKey(VK_HOME, win::testing::kControl); }, {1, 2, 3}, 0},
        {"a click on nothing clears", [&] { driver.Click(list, POINT{50, 250}); }, {}, 0},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(Selected(list), c.selected) << c.what;
        EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), c.focused) << c.what;
    }
    // A refused change keeps the item as it is.
    std::vector<UINT> heard;
    host.answer = [&](NMHDR* h) -> LRESULT {
        heard.push_back(h->code);
        // A nonzero answer to LVN_ITEMCHANGING refuses the change. Only item 2 is refused, so
        // changes to other items still go through.
        return h->code == LVN_ITEMCHANGING && reinterpret_cast<NMLISTVIEW*>(h)->iItem == 2;
    };
    driver.Click(list, RowPoint(list, 2));
    // Nothing was selected before the click, so an empty selection shows that item 2 was not
    // taken.
    EXPECT_EQ(Selected(list), std::vector<int>{});
    EXPECT_EQ(std::count(heard.begin(), heard.end(), LVN_ITEMCHANGED), 0);
    // The callback refers to a local that is destroyed before the host is, and the host's
    // destructor can still bring notices.
    host.answer = nullptr;
}

// Presses on an item, moves away and lets go. The parent has to hear the beginning of a drag with
// the right index and no click.
TEST(ListView, DraggingAnItemTellsItsIndex)
{
    win::testing::Driver driver;
    Host host;
    HWND list = MakeReport(host);
    int dragged = -1;
    host.answer = [&](NMHDR* h) -> LRESULT {
        if (h->code == LVN_BEGINDRAG)
            dragged = reinterpret_cast<NMLISTVIEW*>(h)->iItem;
        return 0;
    };
    const POINT from = RowPoint(list, 2);
    // The move of 40 by 30 pixels is long enough to count as a drag and not as an unsteady click.
    driver.Drag(list, from, POINT{from.x + 40, from.y + 30});
    EXPECT_EQ(dragged, 2);
    EXPECT_EQ(std::count(host.notices.begin(), host.notices.end(), NM_CLICK), 0) << "a drag is no click";
    host.answer = nullptr;
}

// Toggles the first item's box with the mouse and then with the space bar, and checks in between
// that a click elsewhere in the row selects and leaves the box alone.
TEST(ListView, CheckBoxesToggleByClickAndSpace)
{
    win::testing::Driver driver;
    Host host;
    HWND list = MakeReport(host);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
                 LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    // The state image number sits in bits 12 to 15 of the item's state. Image 1 is the empty box
    // and image 2 the ticked one, so a ticked item gives 0x2000 >> 12 = 2.
    auto checked = [&](int i) { return (SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK) >> 12) == 2; };
    EXPECT_FALSE(checked(0));
    RECT bounds{};
    bounds.left = LVIR_BOUNDS;
    SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&bounds));
    // Six pixels from the left edge of the row lies on the box, which comes before the label.
    driver.Click(list, POINT{bounds.left + 6, (bounds.top + bounds.bottom) / 2});
    EXPECT_TRUE(checked(0));
    driver.Click(list, POINT{250, (bounds.top + bounds.bottom) / 2});  // full row: a click far right selects
    EXPECT_EQ(Selected(list), std::vector<int>{0});
    // The click before gave the item the selection and the focus, so the space bar acts on it. Its
    // box was ticked by the first click, and this unticks it.
    driver.PressKey(VK_SPACE);
    EXPECT_FALSE(checked(0));
}

}  // namespace

namespace {

// Adds an item and returns its handle, or null when the tree refuses. The item's value is the
// first letter of its text, which the sorting test uses for its own comparison.
HTREEITEM AddNode(HWND tree, HTREEITEM parent, const char* text, HTREEITEM after = TVI_LAST, int children = 0)
{
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_PARAM;
    insert.item.pszText = const_cast<LPSTR>(text);
    insert.item.cChildren = children;
    insert.item.lParam = static_cast<LPARAM>(text[0]);
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Returns "(none)" when the tree does not know the handle. Null and deleted handles can therefore
// stand in the tables beside real names.
std::string NodeText(HWND tree, HTREEITEM item)
{
    char text[64] = "";
    TVITEMA data{};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = text;
    data.cchTextMax = sizeof text;
    if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data)))
        return "(none)";
    return text;
}

// One step through the tree: the code tells the relation, such as child, parent or next sibling,
// and the item is where to start. Null is passed for codes that need no start, such as the root or
// the selection.
HTREEITEM Next(HWND tree, HTREEITEM item, UINT code)
{
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

// Builds a small tree with each way of placing an item, walks it in all directions, sorts one
// branch and deletes it. Handles of the deleted items are then used again to see that they are
// refused.
TEST(TreeView, InsertsWalksSortsAndRefusesBadHandles)
{
    win::testing::Driver driver;
    Host host;
    HWND tree = host.Make(WC_TREEVIEWA, TVS_HASBUTTONS | TVS_LINESATROOT, 10, 10, 200, 300, 3);
    HTREEITEM fruit = AddNode(tree, TVI_ROOT, "fruit");
    HTREEITEM tools = AddNode(tree, TVI_ROOT, "tools");
    HTREEITEM pear = AddNode(tree, fruit, "pear");
    // Under "fruit" the order becomes apple, fig, pear: "pear" comes first, "apple" is put in
    // front of it, and "fig" is placed by its text between the two.
    HTREEITEM apple = AddNode(tree, fruit, "apple", TVI_FIRST);
    HTREEITEM fig = AddNode(tree, fruit, "fig", TVI_SORT);
    AddNode(tree, tools, "saw");
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 6);
    struct Case {
        const char* what;
        HTREEITEM from;
        UINT code;
        std::string expected;
    };
    const Case cases[] = {
        {"root", nullptr, TVGN_ROOT, "fruit"},
        {"next sibling", fruit, TVGN_NEXT, "tools"},
        {"no next", tools, TVGN_NEXT, "(none)"},
        {"first child (inserted first)", fruit, TVGN_CHILD, "apple"},
        {"sorted in the middle", apple, TVGN_NEXT, "fig"},
        {"previous", pear, TVGN_PREVIOUS, "fig"},
        {"parent", pear, TVGN_PARENT, "fruit"},
        {"collapsed children are not visible", fruit, TVGN_NEXTVISIBLE, "tools"},
        {"no selection yet", nullptr, TVGN_CARET, "(none)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NodeText(tree, Next(tree, c.from, c.code)), c.expected) << c.what;
    (void)fig;
    // Sorting by text and by the caller's comparison.
    SendMessageA(tree, TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(fruit));
    EXPECT_EQ(NodeText(tree, Next(tree, fruit, TVGN_CHILD)), "apple");
    // Compares the values, which are the first letters. Taking a from b puts the largest first, so
    // 'p' comes before 'f' and 'a', and "pear" leads.
    TVSORTCB sort{fruit, [](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(b - a); }, 0};
    SendMessageA(tree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
    EXPECT_EQ(NodeText(tree, Next(tree, fruit, TVGN_CHILD)), "pear");
    // Deleting a branch takes its children; stale handles fail.
    std::vector<UINT> heard;
    host.answer = [&](NMHDR* h) -> LRESULT {
        heard.push_back(h->code);
        return 0;
    };
    EXPECT_TRUE(SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(fruit)));
    // One notice for "fruit" and one for each of its three children makes 4. Of the 6 items,
    // "tools" and "saw" are left.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), TVN_DELETEITEMA), 4);
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 2);
    // "pear" went with its parent, though only the parent was named in the message. From here on
    // its handle has to be refused by each message that is given it.
    EXPECT_EQ(NodeText(tree, pear), "(none)");
    EXPECT_FALSE(SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(apple)));
    EXPECT_EQ(Next(tree, apple, TVGN_NEXT), nullptr);
    EXPECT_EQ(AddNode(tree, pear, "orphan"), nullptr);
    EXPECT_FALSE(SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(pear)));
    host.answer = nullptr;
}

// Checks which row is at the top as the height of the tree changes from nothing to more than
// enough and then to too little.
TEST(TreeView, GrowingShowsRowsScrolledOutWhileItHadNoHeightAndTheWheelScrolls)
{
    win::testing::Driver driver;
    Host host;
    // Made without height, as a pane that opens later: selecting the last row scrolls it to the top.
    HWND tree = host.Make(WC_TREEVIEWA, TVS_HASBUTTONS, 10, 10, 200, 0, 3);
    // With this item and the 30 added below the tree holds 31 rows.
    HTREEITEM first = AddNode(tree, TVI_ROOT, "first");
    HTREEITEM last = first;
    for (int i = 0; i < 30; ++i)
        last = AddNode(tree, TVI_ROOT, ("row " + std::to_string(i)).c_str());
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(last));
    // Without height not even one row fits, so bringing the last one into view puts it at the top.
    EXPECT_EQ(Next(tree, nullptr, TVGN_FIRSTVISIBLE), last);
    // Tall enough for every row: none stays scrolled out.
    SetWindowPos(tree, nullptr, 0, 0, 200, 2000, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(Next(tree, nullptr, TVGN_FIRSTVISIBLE), first);
    // Shorter again: a wheel notch down scrolls three rows, up back.
    SetWindowPos(tree, nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
    SetFocus(tree);
    driver.Wheel(tree, -WHEEL_DELTA);
    // The wheel moves three rows: the top goes from "first" past "row 0" and "row 1" to "row 2". A
    // negative delta turns the wheel toward the user and scrolls down.
    EXPECT_EQ(NodeText(tree, Next(tree, nullptr, TVGN_FIRSTVISIBLE)), "row 2");
    driver.Wheel(tree, WHEEL_DELTA);
    EXPECT_EQ(Next(tree, nullptr, TVGN_FIRSTVISIBLE), first);
}

// Runs one tree through selecting, opening, collapsing and dragging while the parent's answers
// change through two flags. The item "lazy" has no children at first; the parent claims they exist
// and adds one only as the item opens.
TEST(TreeView, SelectionAndExpansionAskFirstAndChildrenComeByCallback)
{
    win::testing::Driver driver;
    Host host;
    HWND tree = host.Make(WC_TREEVIEWA, TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 10, 10, 200, 300, 3);
    HTREEITEM first = AddNode(tree, TVI_ROOT, "first");
    HTREEITEM lazy = AddNode(tree, TVI_ROOT, "lazy", TVI_LAST, I_CHILDRENCALLBACK);
    HTREEITEM third = AddNode(tree, TVI_ROOT, "third");
    bool refuseSelection = false, refuseExpansion = false;
    std::vector<UINT> heard;
    // One callback serves most of the test. It writes down each notice before it answers, and
    // reads the two flags at the time of the call, so the test switches its behaviour without
    // setting a new one.
    host.answer = [&](NMHDR* h) -> LRESULT {
        heard.push_back(h->code);
        if (h->code == TVN_GETDISPINFOA) {
            auto* info = reinterpret_cast<NMTVDISPINFOA*>(h);
            // The tree asks this for an item made with I_CHILDRENCALLBACK. The answer 1 gives the
            // item a button although it holds no child yet.
            if (info->item.mask & TVIF_CHILDREN)
                info->item.cChildren = 1;
        }
        if (h->code == TVN_ITEMEXPANDINGA && !refuseExpansion) {
            // Children are added as the item opens.
            AddNode(tree, reinterpret_cast<NMTREEVIEWA*>(h)->itemNew.hItem, "inside");
        }
        if (h->code == TVN_SELCHANGINGA)
            return refuseSelection;
        return h->code == TVN_ITEMEXPANDINGA && refuseExpansion;
    };
    RECT r{};
    // The message takes the handle of the item from the first bytes of the rectangle it is going
    // to fill. Copying it in with memcpy avoids writing through a pointer of another type.
    std::memcpy(&r, &third, sizeof third);
    ASSERT_TRUE(SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
    driver.Click(tree, POINT{r.left + 3, (r.top + r.bottom) / 2});
    EXPECT_EQ(Next(tree, nullptr, TVGN_CARET), third);
    EXPECT_NE(std::find(heard.begin(), heard.end(), TVN_SELCHANGEDA), heard.end());
    // A refusal keeps the selection, by keys too.
    refuseSelection = true;
    // Home would select the first item. While the refusal stands the selection stays on the third
    // one.
    driver.PressKey(VK_HOME);
    EXPECT_EQ(Next(tree, nullptr, TVGN_CARET), third);
    refuseSelection = false;
    // With the refusal gone, one key up from the third item reaches "lazy", which the expansion
    // steps below need as the selected item.
    driver.PressKey(VK_UP);
    EXPECT_EQ(Next(tree, nullptr, TVGN_CARET), lazy);

    // The lazy item shows a button because the parent says it has children; a refusal keeps it shut.
    refuseExpansion = true;
    driver.PressKey(VK_RIGHT);
    // The right key asks to open the selected item. The callback adds the child only when it lets
    // the item open, so the refusal also leaves the item empty.
    EXPECT_FALSE(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(lazy), TVIS_EXPANDED));
    refuseExpansion = false;
    heard.clear();
    std::memcpy(&r, &lazy, sizeof lazy);
    // FALSE asks for the whole row and TRUE, further down, for the label alone. The label's left
    // edge serves to find the button.
    SendMessageA(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    RECT label{};
    std::memcpy(&label, &lazy, sizeof lazy);
    SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label));
    // The button lies just left of the label, so 10 pixels before the label hits it.
    driver.Click(tree, POINT{label.left - 10, (r.top + r.bottom) / 2});  // the button
    EXPECT_TRUE(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(lazy), TVIS_EXPANDED));
    EXPECT_EQ(NodeText(tree, Next(tree, lazy, TVGN_NEXTVISIBLE)), "inside");
    EXPECT_NE(std::find(heard.begin(), heard.end(), TVN_ITEMEXPANDEDA), heard.end());
    // Collapsing moves a selection inside to the collapsed item.
    HTREEITEM inside = Next(tree, lazy, TVGN_CHILD);
    // The selection is put on the child first, because an item that is about to be hidden cannot
    // keep it.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(inside));
    SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(lazy));
    EXPECT_EQ(Next(tree, nullptr, TVGN_CARET), lazy);

    // A drag from an item tells which item.
    HTREEITEM dragged = nullptr;
    host.answer = [&](NMHDR* h) -> LRESULT {
        if (h->code == TVN_BEGINDRAGA)
            dragged = reinterpret_cast<NMTREEVIEWA*>(h)->itemNew.hItem;
        return 0;
    };
    std::memcpy(&label, &first, sizeof first);
    SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label));
    const POINT from{label.left + 4, (label.top + label.bottom) / 2};
    // Starts on the label of "first" and moves 30 by 40 pixels, enough to make the press a drag.
    driver.Drag(tree, from, POINT{from.x + 30, from.y + 40});
    EXPECT_EQ(dragged, first);
    // The callback writes to a local that is gone before the host is destroyed.
    host.answer = nullptr;
}

TEST(TreeView, AnItemChosenByTypingIsScrolledWholeIntoView)
{
    // The folders of a drive, opened just before the letters come: the tree has not been painted
    // since, so its scroll bars are still to come, the horizontal one too as the names are wider
    // than the tree. Once they are there, the item typed shows whole, on the last row.
    struct Case {
        const char* what;
        int width, height;
        bool paintedFirst;
    };
    // The second and third rows type before the first painting, when the tree has no scroll bars
    // yet. The third row's other width and height change how the rows fit into it, so that the
    // result does not rest on one lucky size.
    const Case cases[] = {
        {"the bars already there", 100, 100, true},
        {"the bars still to come", 100, 100, false},
        {"the bars still to come, a row more", 90, 107, false},
    };
    for (const Case& c : cases) {
        // A new driver and host for each case, because a tree that has been painted once already
        // has its bars.
        win::testing::Driver driver;
        Host host;
        HWND tree = host.Make(WC_TREEVIEWA, TVS_HASBUTTONS | TVS_LINESATROOT | TVS_HASLINES | WS_BORDER, 10, 10,
                              c.width, c.height, 3);
        // The branch is two levels deep, so its names are indented as well, which helps to make
        // them wider than the tree.
        HTREEITEM computer = AddNode(tree, TVI_ROOT, "Poste de travail");
        HTREEITEM drive = AddNode(tree, computer, "Z:");
        for (const char* name : {"bin", "boot", "dev", "etc", "home", "lib", "media", "mnt", "opt", "proc", "root",
                                 "run", "sbin", "srv", "sys", "tmp", "usr", "var"})
            AddNode(tree, drive, name, TVI_LAST, 1);
        for (HTREEITEM open : {computer, drive})
            SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(open));
        // Letters are searched for from the selected item on, so the search begins at the drive,
        // just above its folders.
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(drive));
        SetFocus(tree);
        if (c.paintedFirst)
            driver.RunUntilIdle();
        driver.Type("tmp");
        driver.RunUntilIdle();
        HTREEITEM chosen = Next(tree, nullptr, TVGN_CARET);
        // The rest of the checks need the right item; if another were selected the position of its
        // row would mean nothing.
        ASSERT_EQ(NodeText(tree, chosen), "tmp") << c.what;
        RECT row{}, client{};
        std::memcpy(&row, &chosen, sizeof chosen);
        SendMessageA(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&row));
        GetClientRect(tree, &client);
        // The client area must have lost at least the height of a horizontal bar. Without that bar
        // the case would not test what it is for.
        ASSERT_LE(client.bottom, c.height - GetSystemMetrics(SM_CYHSCROLL)) << c.what << ": the horizontal bar came";
        EXPECT_GE(row.top, 0) << c.what;
        EXPECT_LE(row.bottom, client.bottom) << c.what;
        // If one more row of the same height would pass the bottom edge, the chosen row is the
        // last that fits whole. Together with the two checks above it pins the row's place.
        EXPECT_GT(row.bottom + (row.bottom - row.top), client.bottom) << c.what << ": on the last whole row";
    }
}

// Types letters into a tree and follows which item they reach. Letters that come close together
// form one search text, a pause begins a new one, and the search passes over items that are not
// shown. The table runs in order, as the search starts from the present selection.
TEST(TreeView, TypedLettersSelectTheNextShownItemThatBeginsWithThem)
{
    win::testing::Driver driver;
    Host host;
    HWND tree = host.Make(WC_TREEVIEWA, TVS_HASBUTTONS | TVS_LINESATROOT, 10, 10, 200, 300, 3);
    for (const char* name : {"Cougar", "Leopard", "Lemur", "Lion", "Llama"})
        AddNode(tree, TVI_ROOT, name);
    HTREEITEM lynx = AddNode(tree, TVI_ROOT, "Lynx");
    AddNode(tree, lynx, "Lapin");  // shut in: never found
    HTREEITEM bear = AddNode(tree, TVI_ROOT, "Ours");
    AddNode(tree, bear, "Loutre");
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(bear));
    AddNode(tree, TVI_ROOT, "Tiger");
    AddNode(tree, TVI_ROOT, "\xC3\x89lan");
    // The first item is selected before the callback is set, so this change is not among those
    // counted at the end.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Next(tree, nullptr, TVGN_ROOT)));
    SetFocus(tree);
    std::vector<std::string> changes;  // "label by keyboard" for each selection change heard
    bool slowParent = false;  // takes 3 s over each new selection, as a list filled from a folder does
    host.answer = [&](NMHDR* h) -> LRESULT {
        if (h->code == TVN_SELCHANGEDA) {
            const auto* notice = reinterpret_cast<NMTREEVIEWA*>(h);
            changes.push_back(NodeText(tree, notice->itemNew.hItem) +
                              (notice->action == TVC_BYKEYBOARD ? " by keyboard" : ""));
            if (slowParent)
                driver.AdvanceTime(3000);
        }
        return 0;
    };

    struct Case {
        uint64_t pause;  // milliseconds since the letters before
        const char* typed;
        const char* selected;
        bool beeps;
        bool slowParent;
    };
    // A letter repeated without a pause moves on: from "Leopard" to "Lemur". The "a" that follows
    // makes the text "lla", which fits "Llama". For "la" the "l" first reaches "Leopard"; the "a"
    // then finds nothing shown, so there is a beep and the selection stays.
    const Case cases[] = {
        {0, "l", "Leopard", false, false},  // the first after the selection
        {0, "l", "Lemur", false, false},  // the same letter again: the next one
        {0, "a", "Llama", false, false},  // "lla" narrows from there
        {1500, "l", "Lynx", false, false},  // after a pause the letters start afresh
        {0, "l", "Loutre", false, false},  // inside an open item; the shut one's child is passed over
        {0, "l", "Leopard", false, false},  // round past the end
        {1500, "LIO", "Lion", false, false},  // capitals find small letters
        {1500, "\xC3\xA9", "\xC3\x89lan", false, false},  // and accented ones
        {1500, "x", "\xC3\x89lan", true, false},  // nothing begins so: the selection stays
        {1500, "la", "Leopard", true, false},  // "la" only in the shut item
        {1500, "lo", "Loutre", false, true},  // the time the parent takes is no pause ("o" alone: "Ours")
    };
    for (const Case& c : cases) {
        // The driver keeps all beeps heard so far, so each case compares with the number at its
        // own start.
        const size_t beeps = driver.Beeps().size();
        driver.AdvanceTime(c.pause);
        // The parent is slow only while the letters are typed; the pause before them is already
        // over.
        slowParent = c.slowParent;
        driver.Type(c.typed);
        slowParent = false;
        EXPECT_EQ(NodeText(tree, Next(tree, nullptr, TVGN_CARET)), c.selected) << "typed " << c.typed;
        EXPECT_EQ(driver.Beeps().size() > beeps, c.beeps) << "typed " << c.typed;
    }
    EXPECT_EQ(changes.front(), "Leopard by keyboard");
    // Not one per row, as several letters can move the selection more than once. The first six
    // rows make one change each, "LIO" makes two (Lemur, then Lion), the accented letter one, "x"
    // none, "la" one (Leopard), and "lo" two (Lemur, then Loutre): 6 + 2 + 1 + 0 + 1 + 2 = 12.
    EXPECT_EQ(changes.size(), 12u) << "one change for each item reached, none for letters that stay";

    // The pad's plus opens the item without searching for "+"; a parent that takes a key keeps its
    // letter out of the search.
    driver.AdvanceTime(1500);
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(lynx));
    const size_t beeps = driver.Beeps().size();
    // Had the plus sign been searched for, no item would begin with it and a beep would follow.
    // The count taken before shows that none came.
    driver.PressKey(VK_ADD);
    EXPECT_TRUE(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(lynx), TVIS_EXPANDED));
    EXPECT_EQ(driver.Beeps().size(), beeps);
    // A nonzero answer to TVN_KEYDOWN takes the key. "Tiger" would match the letter, so the
    // selection staying on "Lynx" shows that the letter was held back.
    host.answer = [](NMHDR* h) -> LRESULT { return h->code == TVN_KEYDOWN; };
    driver.Type("t");
    EXPECT_EQ(NodeText(tree, Next(tree, nullptr, TVGN_CARET)), "Lynx");
    host.answer = nullptr;
    // The same letter again with no parent in the way finds its item, so the earlier miss was the
    // parent's doing.
    driver.Type("t");
    EXPECT_EQ(NodeText(tree, Next(tree, nullptr, TVGN_CARET)), "Tiger");
}

}  // namespace

namespace {

// Checks where the bar places itself, how its parts are divided and filled, and that the simple
// mode has a text of its own beside those of the parts.
TEST(StatusBar, PartsTextsAndSimpleMode)
{
    win::testing::Driver driver;
    Host host;
    HWND bar = host.Make(STATUSCLASSNAMEA, SBARS_SIZEGRIP, 0, 0, 0, 0, 11, "Ready");
    // It lies along the bottom of its parent, full width.
    RECT parent{}, placed{};
    GetClientRect(host.window, &parent);
    GetWindowRect(bar, &placed);
    // The window rectangle is in screen coordinates. Mapping its two corners into the parent's
    // makes it comparable with the parent's client area.
    MapWindowPoints(nullptr, host.window, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.bottom, parent.bottom);
    EXPECT_EQ(placed.right - placed.left, parent.right);

    // Each number is the right edge of a part, in pixels, and -1 lets the last part run to the end
    // of the bar. Part 1 therefore lies between 100 and 200.
    const int edges[3] = {100, 200, -1};
    EXPECT_TRUE(SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges)));
    // A bar must have at least one part, so a count of 0 is refused and the three parts stay.
    EXPECT_FALSE(SendMessageA(bar, SB_SETPARTS, 0, reinterpret_cast<LPARAM>(edges)));
    EXPECT_TRUE(SendMessageA(bar, SB_SETTEXTA, 1 | SBT_POPOUT, reinterpret_cast<LPARAM>("Line 4")));
    EXPECT_FALSE(SendMessageA(bar, SB_SETTEXTA, 5, reinterpret_cast<LPARAM>("nowhere")));
    char text[32] = "";
    const LRESULT got = SendMessageA(bar, SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Line 4");
    EXPECT_EQ(LOWORD(got), 6);
    EXPECT_EQ(HIWORD(got), SBT_POPOUT);
    int back[3] = {};
    EXPECT_EQ(SendMessageA(bar, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(back)), 3);
    EXPECT_EQ(back[1], 200);
    RECT part{};
    EXPECT_TRUE(SendMessageA(bar, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part)));
    EXPECT_EQ(part.left, 100);
    // The simple text stands in for the parts and leaves them as they were.
    SendMessageA(bar, SB_SIMPLE, TRUE, 0);
    // SB_SIMPLEID names the simple text, which is stored apart from the parts. Part 1 must still
    // have its own text once the mode is off again.
    SendMessageA(bar, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>("Loading..."));
    EXPECT_TRUE(SendMessageA(bar, SB_ISSIMPLE, 0, 0));
    SendMessageA(bar, SB_SIMPLE, FALSE, 0);
    SendMessageA(bar, SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Line 4");
}

}  // namespace

namespace {

// A window that relays its mouse messages to a tooltip and answers its text requests.
struct TipHost {
    // The window procedure finds its host here and not in the window's data, so the host can be
    // reached as soon as it is set. It points to a local of the test and is set back to null at
    // the end.
    static TipHost*& Current()
    {
        static TipHost* host = nullptr;
        return host;
    }
    HWND window = nullptr;
    HWND tip = nullptr;
    std::vector<UINT> heard;
    int asked = 0;

    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        TipHost* host = Current();
        if (host && host->tip && message == WM_MOUSEMOVE) {
            // The tooltip gets no mouse messages of the window by itself. It judges by the relayed
            // copy whether the pointer is over a tool, so the message keeps its window and its
            // coordinates.
            MSG relayed{window, message, wParam, lParam, 0, {0, 0}};
            SendMessageA(host->tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
        }
        if (host && message == WM_NOTIFY) {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            host->heard.push_back(header->code);
            // The tool's id comes in the header and the text goes into the notice's own buffer of
            // 80 characters. Tool 7 therefore shows as "Tool 7".
            if (header->code == TTN_NEEDTEXT) {
                ++host->asked;
                std::snprintf(reinterpret_cast<NMTTDISPINFOA*>(header)->szText, 80, "Tool %d",
                              static_cast<int>(header->idFrom));
            }
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
};

// Moves the pointer over two tools and past them while the clock is advanced by hand. The tip must
// wait, show, go again by itself, and ask the parent for a text only for the tool that was added
// without one.
TEST(Tooltip, TextAskedForShowsAfterTheDelayAndGoesAgain)
{
    win::testing::Driver driver;
    InitCommonControls();
    TipHost host;
    TipHost::Current() = &host;
    WNDCLASSA c{};
    c.lpfnWndProc = TipHost::Procedure;
    c.lpszClassName = "TipHost";
    RegisterClassA(&c);
    host.window = CreateWindowExA(0, "TipHost", "Tips", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                  nullptr, nullptr, nullptr);
    host.tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                               host.window, nullptr, nullptr, nullptr);
    // The tip must exist before the pointer moves, since the host relays only once its tip is set.
    ASSERT_TRUE(host.tip);
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = host.window;
    tool.uId = 7;
    // The rectangle is in the client coordinates of the host's window. The second tool lies to the
    // right, with a gap between 110 and 150.
    tool.rect = RECT{10, 10, 110, 60};
    tool.lpszText = LPSTR_TEXTCALLBACKA;
    ASSERT_TRUE(SendMessageA(host.tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
    tool.uId = 8;
    tool.rect = RECT{150, 10, 250, 60};
    tool.lpszText = const_cast<LPSTR>("Fixed text");
    SendMessageA(host.tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(SendMessageA(host.tip, TTM_GETTOOLCOUNT, 0, 0), 2);

    driver.MoveTo(host.window, POINT{50, 30});
    driver.AdvanceTime(400);
    EXPECT_FALSE(IsWindowVisible(host.tip)) << "not before the delay";
    EXPECT_EQ(host.asked, 0);
    // This makes 550 ms at rest, while the first step stopped at 400; the delay lies between the
    // two.
    driver.AdvanceTime(150);
    EXPECT_TRUE(IsWindowVisible(host.tip));
    EXPECT_EQ(driver.Inspect(host.tip).text, "Tool 7");
    EXPECT_NE(std::find(host.heard.begin(), host.heard.end(), TTN_SHOW), host.heard.end());
    // It goes by itself after a while, and at once for a click.
    driver.AdvanceTime(5100);
    EXPECT_FALSE(IsWindowVisible(host.tip));
    EXPECT_NE(std::find(host.heard.begin(), host.heard.end(), TTN_POP), host.heard.end());
    // x = 200 lies within the second tool, which runs from 150 to 250. Its text was given with the
    // tool, so the count of requests stays at 1.
    driver.MoveTo(host.window, POINT{200, 30});
    driver.AdvanceTime(600);
    EXPECT_EQ(driver.Inspect(host.tip).text, "Fixed text");
    EXPECT_EQ(host.asked, 1) << "a fixed text needs no asking";
    // Off every tool, nothing shows.
    driver.MoveTo(host.window, POINT{130, 150});
    // The point lies below both tools. The wait is longer than the delay, so a tip that was going
    // to show would have done so.
    driver.AdvanceTime(1000);
    EXPECT_FALSE(IsWindowVisible(host.tip));
    // The window goes while the host can still be found, and only then is the pointer to the local
    // cleared.
    DestroyWindow(host.window);
    TipHost::Current() = nullptr;
}

}  // namespace

namespace {

// Parent of a toolbar for one test. It keeps the command ids it hears, in order, and answers the
// tooltip's request for a text with one made from the command's id. Current has to point to it
// before the window is made, and is cleared once the window is gone.
struct CommandHost {
    static CommandHost*& Current()
    {
        static CommandHost* host = nullptr;
        return host;
    }
    std::vector<int> commands;
    int asked = 0;
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        CommandHost* host = Current();
        if (host && message == WM_COMMAND) {
            host->commands.push_back(LOWORD(wParam));
            return 0;
        }
        if (host && message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TTN_NEEDTEXT) {
            auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
            // The id in the header is the button's command, so button 102 gets the text "Command
            // 102".
            ++host->asked;
            std::snprintf(info->szText, sizeof info->szText, "Command %d", static_cast<int>(info->hdr.idFrom));
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
};

// Clicks each kind of button and compares the commands sent with the checks shown afterwards. The
// later parts cover a press that ends elsewhere, redrawing only on a real change, and tips whose
// text comes from the frame.
TEST(Toolbar, ButtonsCheckGroupsAndTooltips)
{
    win::testing::Driver driver;
    InitCommonControls();
    CommandHost host;
    CommandHost::Current() = &host;
    WNDCLASSA c{};
    c.lpfnWndProc = CommandHost::Procedure;
    c.lpszClassName = "CommandHost";
    RegisterClassA(&c);
    HWND frame = CreateWindowExA(0, "CommandHost", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND bar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT, 0, 0, 0, 0,
                               frame, reinterpret_cast<HMENU>(static_cast<intptr_t>(50)), nullptr, nullptr);
    // An image strip of four 16x15 images.
    std::vector<uint32_t> pixels(64 * 15, 0x336699);
    HBITMAP strip = CreateBitmap(64, 15, 1, 32, pixels.data());
    // Without a module handle the second field is taken as a bitmap handle. The number of images
    // in the strip goes in the message itself, and the answer is the index of the first one.
    TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(strip)};
    EXPECT_EQ(SendMessageA(bar, TB_ADDBITMAP, 4, reinterpret_cast<LPARAM>(&add)), 0);
    // The separator takes up an index like a button, so command 102 is at index 2 and 104 at index
    // 4. The two neighbours with BTNS_CHECKGROUP form a group in which one check excludes the
    // other. Command 105 has no enabled state and so starts disabled.
    const TBBUTTON buttons[] = {
        {0, 101, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
        {0, 0, 0, BTNS_SEP, {}, 0, 0},
        {1, 102, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECKGROUP, {}, 0, 0},
        {2, 103, TBSTATE_ENABLED, BTNS_CHECKGROUP, {}, 0, 0},
        {3, 104, TBSTATE_ENABLED, BTNS_CHECK, {}, 0, 0},
        {3, 105, 0, BTNS_BUTTON, {}, 0, 0},
    };
    // Tells the bar which size of structure the program uses. It has to come before the buttons
    // are added.
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    ASSERT_TRUE(SendMessageA(bar, TB_ADDBUTTONSA, 6, reinterpret_cast<LPARAM>(buttons)));
    SendMessageA(bar, TB_AUTOSIZE, 0, 0);
    // Takes an index, while the check below takes a command id; the two differ because of the
    // separator.
    auto centre = [&](int index) {
        RECT r{};
        SendMessageA(bar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    auto checked = [&](int command) { return SendMessageA(bar, TB_ISBUTTONCHECKED, static_cast<WPARAM>(command), 0) != 0; };
    struct Case {
        const char* what;
        int index;
        std::vector<int> commands;
        bool checked102, checked103, checked104;
    };
    // The rows follow one another: 102 is checked at first, then 103 takes the check from it, and
    // a second click on 103 leaves it checked but still sends its command. Command 104 stands
    // alone and toggles by itself. The last two rows send nothing and change nothing.
    const Case cases[] = {
        {"a plain button sends its command", 0, {101}, true, false, false},
        {"the other of a group takes the check", 3, {103}, false, true, false},
        {"the checked one of a group stays checked", 3, {103}, false, true, false},
        {"a check button toggles", 4, {104}, false, true, true},
        {"a disabled button says nothing", 5, {}, false, true, true},
        {"a separator says nothing", 1, {}, false, true, true},
    };
    for (const Case& k : cases) {
        host.commands.clear();
        driver.Click(bar, centre(k.index));
        EXPECT_EQ(host.commands, k.commands) << k.what;
        EXPECT_EQ(checked(102), k.checked102) << k.what;
        EXPECT_EQ(checked(103), k.checked103) << k.what;
        EXPECT_EQ(checked(104), k.checked104) << k.what;
    }
    // A press let go off the button is no click.
    host.commands.clear();
    driver.Press(bar, centre(0));
    // The release goes to the frame, far from the button, so the press on the button is not
    // completed and no command is sent.
    driver.Release(frame, POINT{300, 150});
    EXPECT_TRUE(host.commands.empty());
    EXPECT_EQ(SendMessageA(bar, TB_GETSTATE, 999, 0), -1);
    // An unknown command has no state, hence -1 above. Command 104 is at index 4 because the
    // separator is counted.
    EXPECT_EQ(SendMessageA(bar, TB_COMMANDTOINDEX, 104, 0), 4);
    // Setting a state a button has already draws nothing (idle updates set them all the time);
    // a change draws the bar again.
    ValidateRect(bar, nullptr);
    RECT pending{};
    // By now 103 is checked and 101 enabled, so both messages ask for what is already there. The
    // empty update region shows that nothing was marked for drawing.
    SendMessageA(bar, TB_CHECKBUTTON, 103, TRUE);
    SendMessageA(bar, TB_ENABLEBUTTON, 101, TRUE);
    EXPECT_FALSE(GetUpdateRect(bar, &pending, FALSE));
    // This is a real change: 102 takes the check, 103 of the same group loses it, and the bar has
    // something to draw.
    SendMessageA(bar, TB_CHECKBUTTON, 102, TRUE);
    EXPECT_TRUE(GetUpdateRect(bar, &pending, FALSE));
    EXPECT_FALSE(checked(103)) << "its group's check moved";

    // Resting on a button, its text comes from the frame after the delay.
    HWND tip = reinterpret_cast<HWND>(SendMessageA(bar, TB_GETTOOLTIPS, 0, 0));
    ASSERT_TRUE(tip);
    // Index 2 is the button with command 102. Resting there for 600 ms is enough for the tip to
    // show.
    driver.MoveTo(bar, centre(2));
    driver.AdvanceTime(600);
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(driver.Inspect(tip).text, "Command 102");
    DestroyWindow(frame);
    DeleteObject(strip);
    CommandHost::Current() = nullptr;
}


// A parent that keeps the WM_COMMAND codes and WM_NOTIFY notices of a ComboBoxEx and gives texts
// for entries that ask for them.
struct ComboExHost {
    // Set before the frame is made and cleared after it is destroyed, because the notices of
    // deleted entries come while the window is being destroyed.
    static ComboExHost*& Current()
    {
        static ComboExHost* host = nullptr;
        return host;
    }
    std::vector<std::pair<int, int>> commands;  // id, code
    std::vector<UINT> notices;
    std::vector<LPARAM> deleted;  // lParams of CBEN_DELETEITEM
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        ComboExHost* host = Current();
        if (host && message == WM_COMMAND) {
            host->commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
            return 0;
        }
        if (host && message == WM_NOTIFY) {
            // Only the header is read until the code is known. The entry behind it is there for
            // the codes tested below.
            auto* notice = reinterpret_cast<NMCOMBOBOXEXA*>(lParam);
            host->notices.push_back(notice->hdr.code);
            if (notice->hdr.code == CBEN_DELETEITEM)
                host->deleted.push_back(notice->ceItem.lParam);
            if (notice->hdr.code == CBEN_GETDISPINFOA && (notice->ceItem.mask & CBEIF_TEXT))
                std::snprintf(notice->ceItem.pszText, static_cast<size_t>(notice->ceItem.cchTextMax), "asked %d",
                              static_cast<int>(notice->ceItem.iItem));
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
};

// Fills a box with entries that carry image, indent and value, reads them back, and picks one as a
// person would. It ends by deleting entries, where the parent must be told the value of each one
// that goes.
TEST(ComboBoxEx, EntriesKeepImagesIndentsAndValuesAndChoicesReachTheParent)
{
    win::testing::Driver driver;
    InitCommonControls();
    ComboExHost host;
    ComboExHost::Current() = &host;
    WNDCLASSA c{};
    c.lpfnWndProc = ComboExHost::Procedure;
    c.lpszClassName = "ComboExHost";
    RegisterClassA(&c);
    HWND frame = CreateWindowExA(0, "ComboExHost", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND box = CreateWindowExA(0, WC_COMBOBOXEXA, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 200, 150, frame,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(4532)), nullptr, nullptr);
    ASSERT_TRUE(box);
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 2, 2);
    // The strip is blue at first and its right half is then made green, which gives image 0 in
    // blue and image 1 in green. The colour found in the field later tells which image was drawn.
    std::vector<uint32_t> pixels(32 * 16, 0x0000FF);
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x)
            pixels[static_cast<size_t>(y * 32 + x)] = 0x00FF00;
    HBITMAP strip = CreateBitmap(32, 16, 1, 32, pixels.data());
    ImageList_Add(images, strip, nullptr);
    // The answer is the image list the box had before, which was none.
    EXPECT_EQ(SendMessageA(box, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images)), 0);

    struct Entry {
        const char* text;
        int image, indent;
        LPARAM value;
    };
    const Entry entries[] = {{"Catalogue", 0, 0, 100}, {"Doors", 1, 1, 101}, {"Inner", 1, 2, 102}};
    for (const Entry& e : entries) {
        COMBOBOXEXITEMA item{};
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT | CBEIF_LPARAM;
        // An index of -1 appends the entry. The answer is the index it got, compared with its
        // place in the table, which the pointer difference gives.
        item.iItem = -1;
        item.pszText = const_cast<LPSTR>(e.text);
        item.iImage = item.iSelectedImage = e.image;
        item.iIndent = e.indent;
        item.lParam = e.value;
        EXPECT_EQ(SendMessageA(box, CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), &e - entries);
    }
    // An entry whose text the parent gives, inserted before the second.
    COMBOBOXEXITEMA asked{};
    asked.mask = CBEIF_TEXT | CBEIF_LPARAM;
    asked.iItem = 1;
    asked.pszText = LPSTR_TEXTCALLBACKA;
    asked.lParam = 7;
    EXPECT_EQ(SendMessageA(box, CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&asked)), 1);
    // One notice came for each of the three appended entries and one for this insertion. The order
    // is now Catalogue, the asked one, Doors, Inner.
    EXPECT_EQ(std::count(host.notices.begin(), host.notices.end(), CBEN_INSERTITEM), 4);
    EXPECT_EQ(driver.Inspect(box).items.size(), 4u);

    struct Read {
        INT_PTR index;
        BOOL ok;
        std::string text;
        int image, indent;
        LPARAM value;
    };
    // Entry 1 gives its text through the parent and has neither image nor indent, so both read 0.
    // The rows that fail expect the empty structure back as it was sent.
    const Read reads[] = {
        {0, TRUE, "Catalogue", 0, 0, 100},
        {1, TRUE, "asked 1", 0, 0, 7},
        {3, TRUE, "Inner", 1, 2, 102},
        {4, FALSE, "", 0, 0, 0},  // past the end
        {-1, FALSE, "", 0, 0, 0},  // the field, with nothing selected
        {-7, FALSE, "", 0, 0, 0},
    };
    for (const Read& r : reads) {
        char text[64] = "";
        COMBOBOXEXITEMA item{};
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_INDENT | CBEIF_LPARAM;
        item.iItem = r.index;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        EXPECT_EQ(SendMessageA(box, CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)), r.ok) << r.index;
        EXPECT_EQ(text, r.text) << r.index;
        EXPECT_EQ(item.iImage, r.image) << r.index;
        EXPECT_EQ(item.iIndent, r.indent) << r.index;
        EXPECT_EQ(item.lParam, r.value) << r.index;
    }
    // A text cut to the caller's buffer stays terminated.
    char small[4] = "xxx";
    COMBOBOXEXITEMA cut{};
    cut.mask = CBEIF_TEXT;
    cut.iItem = 0;
    cut.pszText = small;
    // Four characters hold "Cat" and the terminating zero. The buffer was full of other letters
    // before, so the end must have been written.
    cut.cchTextMax = sizeof small;
    EXPECT_TRUE(SendMessageA(box, CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&cut)));
    EXPECT_STREQ(small, "Cat");
    // Index 2 is "Doors" since the insertion before it, and its value is 101.
    EXPECT_EQ(SendMessageA(box, CB_GETITEMDATA, 2, 0), 101);
    EXPECT_EQ(SendMessageA(box, CB_GETITEMDATA, 9, 0), CB_ERR);

    // A person opens the list and picks an entry: the parent hears the choice under the box's id.
    driver.Pick(box, "Inner");
    EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), 3);
    EXPECT_NE(std::find(host.commands.begin(), host.commands.end(), std::make_pair(4532, static_cast<int>(CBN_SELCHANGE))),
              host.commands.end());
    // The selection field shows the image (green, the second one) and the text, without the indent.
    HWND combo = reinterpret_cast<HWND>(SendMessageA(box, CBEM_GETCOMBOCONTROL, 0, 0));
    // The box is a frame round an ordinary combo box, which is asked for here because that is
    // where the selection field is drawn.
    ASSERT_TRUE(combo);
    win::Surface picture = driver.Capture(combo);
    bool green = false;
    // "Inner" uses image 1, the green one. Scanning the middle row over the first 30 pixels finds
    // the 16 pixel image without fixing its exact place; the blue image would not match.
    for (int x = 0; x < 30 && !green; ++x)
        green = picture.Row(picture.Height() / 2)[x] == 0x00FF00;
    EXPECT_TRUE(green);

    // Deleting tells the parent the value of what went; bad indexes fail.
    EXPECT_EQ(SendMessageA(box, CBEM_DELETEITEM, 0, 0), 3);
    // The delete before it answered 3, the number of entries left, so index 5 does not exist and
    // no further value may be reported.
    EXPECT_EQ(SendMessageA(box, CBEM_DELETEITEM, 5, 0), CB_ERR);
    EXPECT_EQ(host.deleted, std::vector<LPARAM>{100});
    // Cleared so that the three values counted after DestroyWindow are only those of the entries
    // left.
    host.deleted.clear();
    DestroyWindow(frame);
    EXPECT_EQ(host.deleted.size(), 3u);  // every entry left is told of as the box goes
    // The box used this list without owning it. It is destroyed by the test, after the box has
    // gone.
    ImageList_Destroy(images);
    DeleteObject(strip);
    ComboExHost::Current() = nullptr;
}


// A tip that is always shown, for a button of the host that is a tool of its own (TTF_SUBCLASS).
HWND TipOfButton(Host& host, HWND button, const char* text, TTTOOLINFOA& tool)
{
    // Makes the tip and registers the button with it. The tool's description is left in the
    // caller's structure, because the same window and id are needed to remove the tool again.
    HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, host.window,
                               nullptr, nullptr, nullptr);
    tool = TTTOOLINFOA{};
    tool.cbSize = sizeof tool;
    // The first flag says that the id is a window, so the whole button is the tool. The second
    // lets the tip listen to that window's mouse messages itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = host.window;
    tool.uId = reinterpret_cast<UINT_PTR>(button);
    tool.lpszText = const_cast<LPSTR>(text);
    EXPECT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
    return tip;
}

// Shows that a tool with TTF_SUBCLASS needs no relaying by the parent, that the button underneath
// still gets its click, and that removing the tool cuts the connection.
TEST(Tooltip, SubclassedToolsHearThePointerWithoutRelaying)
{
    win::testing::Driver driver;
    InitCommonControls();
    Host host;  // relays nothing itself
    HWND button = host.Make("Button", BS_PUSHBUTTON, 20, 20, 80, 24, 31, "Zoom");
    TTTOOLINFOA tool{};
    HWND tip = TipOfButton(host, button, "Zoom in", tool);
    driver.MoveTo(button);
    driver.AdvanceTime(600);
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(driver.Inspect(tip).text, "Zoom in");
    // The button still works as a button.
    driver.Click(button);
    EXPECT_FALSE(IsWindowVisible(tip)) << "a click puts the tip away";
    // Without the tool the button's pointer no longer reaches the tip.
    SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    // The pointer leaves the button and comes back, so that a tool still connected would have had
    // a new chance to show its tip. The wait is the same one that showed it before.
    driver.MoveTo(host.window, POINT{300, 300});
    driver.MoveTo(button);
    driver.AdvanceTime(600);
    EXPECT_FALSE(IsWindowVisible(tip));
    // The test destroys the tip itself before the host's window goes.
    DestroyWindow(tip);
}

TEST(Tooltip, ATipGoesWhenAModalBoxOpensOverItsWindow)
{
    // The tip shown while a key opens a modal box does not stay over the box.
    win::testing::Driver driver;
    InitCommonControls();
    Host host;
    HWND button = host.Make("Button", BS_PUSHBUTTON, 20, 20, 80, 24, 32, "Save");
    TTTOOLINFOA tool{};
    HWND tip = TipOfButton(host, button, "Save the plan", tool);
    driver.MoveTo(button);
    driver.AdvanceTime(600);
    ASSERT_TRUE(IsWindowVisible(tip));
    // Starts as true so that the check fails if the step below never runs.
    bool shownMeanwhile = true;
    // MessageBoxA does not return until the box is closed. What is to happen while it is open is
    // therefore handed to the driver beforehand: look at the tip, then close the box with Return.
    driver.Then([&] {
        shownMeanwhile = IsWindowVisible(tip) != FALSE;
        driver.PressKey(VK_RETURN);
    });
    MessageBoxA(host.window, "Saved.", "Plan", MB_OK);
    EXPECT_FALSE(shownMeanwhile);
    DestroyWindow(tip);
}

// Gives the focus to the buddy edit and presses arrow keys. With UDS_ARROWKEYS the up-down takes
// them as steps, which the parent can refuse as it can a click.
TEST(UpDownControl, ArrowKeysInTheBuddyStepIt)
{
    win::testing::Driver driver;
    InitCommonControls();
    Host host;
    struct Case {
        const char* what;
        DWORD style;
        int key;
        bool refuse;
        const char* shown;
    };
    // Each case begins at 5 in a range from 0 to 10, so 6, 4 and 5 tell a step up, a step down and
    // no step apart.
    const Case cases[] = {
        {"up steps up", UDS_ARROWKEYS, VK_UP, false, "6"},
        {"down steps down", UDS_ARROWKEYS, VK_DOWN, false, "4"},
        {"a refusal keeps the number", UDS_ARROWKEYS, VK_UP, true, "5"},
        {"without the style the keys stay the edit's", 0, VK_UP, false, "5"},
    };
    int id = 40;
    for (const Case& c : cases) {
        HWND edit = host.Make("Edit", WS_BORDER, 10, 10, 60, 22, id++);
        HWND spin = host.Make(UPDOWN_CLASSA, UDS_SETBUDDYINT | c.style, 70, 10, 16, 22, id++);
        SendMessageA(spin, UDM_SETRANGE32, 0, 10);
        // There is no automatic buddy here, so it is named by message. This comes before the
        // position is set, so that the 5 is written into the edit.
        SendMessageA(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
        SendMessageA(spin, UDM_SETPOS32, 0, 5);
        host.answer = [&](NMHDR* h) -> LRESULT { return h->code == UDN_DELTAPOS && c.refuse; };
        SetFocus(edit);
        driver.PressKey(c.key);
        EXPECT_EQ(driver.Inspect(edit).text, c.shown) << c.what;
        // The up-down goes first, and the key after it reaches the edit alone. The text must not
        // change any more.
        DestroyWindow(spin);
        driver.PressKey(VK_UP);  // the buddy outlives its up-down unharmed
        EXPECT_EQ(driver.Inspect(edit).text, c.shown) << c.what;
        DestroyWindow(edit);
    }
}

// What a parent of a list or tree view answers about renaming, and what it heard.
struct Renaming {
    // For the beginning a nonzero answer means no, while for the end it means yes. The two flags
    // are named after what the parent does, and each is returned as it is.
    bool refuseBegin = false;
    bool takeEnd = true;
    std::vector<std::string> ends;  // the texts of END notices, "<cancel>" for none
};

// Serves list and tree alike, since their notices differ only in the code and in the structure
// that holds the text.
LRESULT AnswerRenaming(Renaming& r, NMHDR* h)
{
    if (h->code == LVN_BEGINLABELEDITA || h->code == TVN_BEGINLABELEDITA)
        return r.refuseBegin;
    if (h->code == LVN_ENDLABELEDITA || h->code == TVN_ENDLABELEDITA) {
        const char* text = h->code == LVN_ENDLABELEDITA ? reinterpret_cast<NMLVDISPINFOA*>(h)->item.pszText
                                                         : reinterpret_cast<NMTVDISPINFOA*>(h)->item.pszText;
        // A null text means that the renaming was given up, which is kept as "<cancel>" so that
        // the tests can compare it.
        r.ends.push_back(text ? text : "<cancel>");
        return r.takeEnd;
    }
    return 0;
}

// Goes through the four ways a renaming can end, each started with F2, and then the start by a
// second click with its wait for a possible double click.
TEST(ListView, LabelsAreRenamedByKeyOrSecondClickUnlessRefused)
{
    win::testing::Driver driver;
    Host host;
    Renaming renaming;
    // The callback refers to the variable itself, so giving it a new value for each case changes
    // the answers without setting a new callback.
    host.answer = [&](NMHDR* h) { return AnswerRenaming(renaming, h); };
    HWND list = host.Make(WC_LISTVIEWA, LVS_REPORT | LVS_EDITLABELS | LVS_SINGLESEL, 10, 10, 300, 200, 50);
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH | LVCF_TEXT;
    column.cx = 150;
    column.pszText = const_cast<LPSTR>("Name");
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    for (const char* name : {"Oak", "Pine"}) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        // An index beyond the end appends the item, so "Oak" is item 0 and "Pine" item 1.
        item.iItem = 99;
        item.pszText = const_cast<LPSTR>(name);
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    auto text = [&](int index) {
        char buffer[64] = "";
        LVITEMA item{};
        item.pszText = buffer;
        item.cchTextMax = sizeof buffer;
        SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        return std::string(buffer);
    };
    struct Case {
        const char* what;
        bool refuseBegin, takeEnd;
        int finishKey;
        const char* expected;
        std::vector<std::string> ends;
    };
    // Case by case "Birch", "Elm" and "Ash" are typed. Only the first is taken, so the label stays
    // "Birch" in the other rows: "Elm" is heard and refused, and "Ash" is cancelled. In the last
    // row no edit opens, so "Yew" is not typed and no end is heard.
    const Case cases[] = {
        {"taken", false, true, VK_RETURN, "Birch", {"Birch"}},
        {"refused at the end", false, false, VK_RETURN, "Birch", {"Elm"}},
        {"cancelled", false, true, VK_ESCAPE, "Birch", {"<cancel>"}},
        {"refused at the start", true, true, VK_RETURN, "Birch", {}},
    };
    const std::vector<std::string> typed{"Birch", "Elm", "Ash", "Yew"};
    size_t n = 0;
    for (const Case& c : cases) {
        renaming = Renaming{c.refuseBegin, c.takeEnd, {}};
        SetFocus(list);
        // An index of -1 ends any renaming still going on, so each case begins without an edit.
        SendMessageA(list, LVM_EDITLABELA, static_cast<WPARAM>(-1), 0);
        LVITEMA state{};
        // F2 renames the item with the focus, so item 0 is selected and given the focus first.
        state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
        driver.PressKey(VK_F2);
        HWND edit = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0));
        EXPECT_EQ(edit != nullptr, !c.refuseBegin) << c.what;
        if (edit) {
            EXPECT_EQ(GetFocus(), edit) << c.what;
            driver.Type(typed[n]);
            driver.PressKey(c.finishKey);
            // The edit belongs to one renaming only: it is destroyed when that ends, whether the
            // text was taken, refused or cancelled.
            EXPECT_FALSE(IsWindow(edit)) << c.what;
        }
        ++n;
        EXPECT_EQ(text(0), c.expected) << c.what;
        EXPECT_EQ(renaming.ends, c.ends) << c.what;
    }
    // A second click on the selected item's label starts renaming once no double click follows;
    // the edit's focus going elsewhere ends it with what was typed.
    renaming = Renaming{};
    RECT label{};
    label.left = LVIR_LABEL;
    SendMessageA(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&label));
    const POINT at{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
    driver.Click(list, at);
    // Waits past the double click time, so that the next click counts as a second single one.
    driver.AdvanceTime(1000);
    EXPECT_FALSE(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0)) << "the first click only selects";
    driver.Click(list, at);
    driver.AdvanceTime(1000);
    HWND edit = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0));
    ASSERT_TRUE(edit);
    driver.Type("Larch");
    SetFocus(host.window);
    // No key ended the edit. Moving the focus to another window did, and the parent takes the
    // text.
    EXPECT_EQ(text(1), "Larch");
    EXPECT_EQ(SendMessageA(list, LVM_EDITLABELA, 7, 0), 0) << "no such item";
}

// The same agreement between control and parent as for the list, on a tree: F2 and a message both
// start the renaming, the parent may refuse either end, and handles that do not exist are turned
// away.
TEST(TreeView, LabelsAreRenamedUnlessRefused)
{
    win::testing::Driver driver;
    Host host;
    Renaming renaming;
    host.answer = [&](NMHDR* h) { return AnswerRenaming(renaming, h); };
    HWND tree = host.Make(WC_TREEVIEWA, TVS_EDITLABELS | TVS_HASLINES, 10, 10, 200, 200, 60);
    TVINSERTSTRUCTA insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<LPSTR>("Doors");
    auto doors = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(doors));
    auto text = [&] {
        char buffer[64] = "";
        TVITEMA item{};
        item.mask = TVIF_TEXT;
        item.hItem = doors;
        item.pszText = buffer;
        item.cchTextMax = sizeof buffer;
        SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        return std::string(buffer);
    };
    SetFocus(tree);
    driver.PressKey(VK_F2);
    ASSERT_TRUE(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0));
    driver.Type("Gates");
    driver.PressKey(VK_RETURN);
    EXPECT_EQ(text(), "Gates");
    renaming.takeEnd = false;
    // The message answers with the edit it opened, or with null when the parent or a bad handle
    // prevents it.
    HWND edit = reinterpret_cast<HWND>(SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(doors)));
    ASSERT_TRUE(edit);
    driver.Type("Walls");
    // FALSE means not to cancel, so "Walls" is offered to the parent like a text ended with
    // Return. The parent's refusal then keeps "Gates".
    EXPECT_TRUE(SendMessageA(tree, TVM_ENDEDITLABELNOW, FALSE, 0));
    EXPECT_EQ(text(), "Gates") << "the parent did not take it";
    renaming.refuseBegin = true;
    EXPECT_FALSE(SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(doors)));
    EXPECT_FALSE(SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(static_cast<intptr_t>(0x777))));
    // Two edits were opened and both ended with a text. The refused beginning and the bad handle
    // opened none and so add nothing here.
    EXPECT_EQ(renaming.ends, (std::vector<std::string>{"Gates", "Walls"}));
}

}  // namespace

namespace {

// Appends an item that has only a text. Unlike AddNode it says nothing about children and gives
// the item no value.
HTREEITEM AddTreeItem(HWND tree, HTREEITEM parent, const char* text)
{
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<LPSTR>(text);
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

UINT StateImageOf(HWND tree, HTREEITEM item)
{
    // The number of the state image is in bits 12 to 15. For check boxes 1 is the empty box and 2
    // the ticked one.
    return static_cast<UINT>(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK)) >> 12;
}

RECT TreeItemRect(HWND tree, HTREEITEM item)
{
    RECT r{};
    *reinterpret_cast<HTREEITEM*>(&r) = item;
    // The handle put into the rectangle's first bytes tells which item is meant. TRUE asks for the
    // rectangle of the label alone, not of the whole row.
    SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    return r;
}

// Pixels of a colour in a column or row of a window's capture.
int CountInColumn(const win::Surface& picture, int x, int top, int bottom, uint32_t colour)
{
    // The range takes in the top row and leaves out the bottom one, so ranges that meet do not
    // count a pixel twice. The top byte of each pixel is ignored.
    int count = 0;
    for (int y = top; y < bottom; ++y)
        count += (picture.Row(y)[x] & 0xFFFFFF) == colour ? 1 : 0;
    return count;
}

}  // namespace

// First measures the dotted lines in a capture, column by column, and then works the check boxes
// with the mouse and the space bar. Two pictures are saved along the way.
TEST(TreeView, LinesJoinItemsAndCheckBoxesTickOnClickAndSpace)
{
    win::testing::Driver driver;
    Host host;
    HWND tree = host.Make(WC_TREEVIEWA, WS_BORDER | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES, 10,
                          10, 220, 200, 70);
    HTREEITEM doors = AddTreeItem(tree, TVI_ROOT, "Portes");
    HTREEITEM inner = AddTreeItem(tree, doors, "Porte int\xC3\xA9rieure");
    HTREEITEM outer = AddTreeItem(tree, doors, "Porte d'entr\xC3\xA9" "e");
    HTREEITEM windows = AddTreeItem(tree, TVI_ROOT, "Fen\xC3\xAAtres");
    // The branch has to be open, or its children would have neither rows nor lines to measure.
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(doors));
    for (HTREEITEM item : {doors, inner, outer, windows})
        EXPECT_EQ(StateImageOf(tree, item), 1u) << "a new item's box is unticked";

    // The lines: dotted, in the grey of disabled text, down the root column past "Portes" to
    // "Fenêtres" and down the children's column from "Porte intérieure" to "Porte d'entrée".
    const win::Surface picture = driver.Capture(tree);
    const uint32_t grey = GetSysColor(COLOR_GRAYTEXT) & 0xFFFFFF;
    const uint32_t line = ((grey & 0xFF) << 16) | (grey & 0xFF00) | (grey >> 16);  // COLORREF to 0xRRGGBB
    const int indent = static_cast<int>(SendMessageA(tree, TVM_GETINDENT, 0, 0));
    RECT frame{}, client{};
    GetWindowRect(tree, &frame);
    POINT origin{0, 0};
    ClientToScreen(tree, &origin);
    // The capture begins at the window's corner, border included, and item rectangles at the
    // client area's. These are the offsets between the two.
    const int dx = origin.x - frame.left, dy = origin.y - frame.top;
    const RECT first = TreeItemRect(tree, doors), last = TreeItemRect(tree, windows);
    // Each line runs down the middle of its level's indent: half an indent for the roots and one
    // and a half for their children. With an indent of 20 that is 10 and 30.
    const int rootColumn = dx + indent / 2, kidsColumn = dx + indent + indent / 2;
    // A dotted line colours every other pixel, so about half of the distance has to be in the
    // line's colour. One is taken off for where the dots begin: 40 rows need at least 19.
    EXPECT_GE(CountInColumn(picture, rootColumn, dy + first.bottom, dy + last.top, line), (last.top - first.bottom) / 2 - 1)
        << "the root line passes the children";
    const RECT kid1 = TreeItemRect(tree, inner), kid2 = TreeItemRect(tree, outer);
    EXPECT_GE(CountInColumn(picture, kidsColumn, dy + kid1.top, dy + kid2.top, line), (kid2.top - kid1.top) / 2 - 1);
    const int kid2Middle = (kid2.top + kid2.bottom) / 2;
    // The line of the last child ends at the middle of its row, where it turns to the label.
    EXPECT_EQ(CountInColumn(picture, kidsColumn, dy + kid2Middle + 1, dy + kid2.bottom, line), 0)
        << "no line below the last child";
    win::SavePng(picture, test_support::OutputPath("tree-lines-and-check-boxes.png"));

    // A click on the box: NM_CLICK first, with the box as it was, then the tick; again to untick.
    GetClientRect(tree, &client);
    const RECT label = TreeItemRect(tree, inner);
    TVHITTESTINFO hit{};
    // No box has this state, so the 1 found later must come from the notice.
    UINT stateSeenAtClick = 99;
    host.answer = [&](NMHDR* h) -> LRESULT {
        if (h->code == NM_CLICK)
            stateSeenAtClick = StateImageOf(tree, inner);
        return 0;
    };
    // The box sits just before the label.
    const POINT box{label.left - 8, (label.top + label.bottom) / 2};
    hit.pt = box;
    SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    // Makes sure that the point hits the box before it is clicked; otherwise the checks below
    // would be about the label.
    ASSERT_EQ(hit.flags, TVHT_ONITEMSTATEICON);
    ASSERT_EQ(hit.hItem, inner);
    host.notices.clear();
    driver.Click(tree, box);
    // The state seen inside the notice is still the unticked 1, and after the click it is 2. A
    // parent that reads the box in NM_CLICK thus sees the state before the change.
    EXPECT_EQ(stateSeenAtClick, 1u);
    EXPECT_EQ(StateImageOf(tree, inner), 2u);
    EXPECT_NE(std::find(host.notices.begin(), host.notices.end(), static_cast<UINT>(NM_CLICK)), host.notices.end());
    EXPECT_NE(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0), reinterpret_cast<LRESULT>(inner))
        << "a click on the box does not select";
    driver.Click(tree, box);
    EXPECT_EQ(StateImageOf(tree, inner), 1u);
    // A press on the box released elsewhere ticks nothing.
    driver.Press(tree, box);
    // The release lies to the right of the label, in the same row. Pressing and letting go both
    // have to be on the box for it to change.
    driver.Release(tree, POINT{label.right + 30, box.y});
    EXPECT_EQ(StateImageOf(tree, inner), 1u);
    host.answer = nullptr;

    // Space ticks the selected item's box, after TVN_KEYDOWN.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(outer));
    // The selection was moved by message just before; clearing afterwards leaves only the notices
    // of the key.
    host.notices.clear();
    driver.PressKey(VK_SPACE);
    EXPECT_EQ(StateImageOf(tree, outer), 2u);
    EXPECT_NE(std::find(host.notices.begin(), host.notices.end(), static_cast<UINT>(TVN_KEYDOWN)), host.notices.end());
    const win::Surface ticked = driver.Capture(tree);
    win::SavePng(ticked, test_support::OutputPath("tree-check-box-ticked.png"));
}

// Follows the style bit of the horizontal bar as a wide name comes and goes, and checks the range,
// the page and the shift of the rows in between.
TEST(TreeView, NamesWiderThanTheTreeGetAHorizontalScrollBar)
{
    win::testing::Driver driver;
    Host host;
    HWND tree = host.Make(WC_TREEVIEWA, WS_BORDER | TVS_HASLINES | TVS_LINESATROOT, 10, 10, 120, 200, 71);
    HTREEITEM shortName = AddTreeItem(tree, TVI_ROOT, "Bois");
    driver.RunUntilIdle();
    UpdateWindow(tree);
    EXPECT_FALSE(GetWindowLongA(tree, GWL_STYLE) & WS_HSCROLL) << "short names need none";
    HTREEITEM longName = AddTreeItem(tree, TVI_ROOT, "Carrelage mural en gr\xC3\xA8s c\xC3\xA9rame \xC3\xA9maill\xC3\xA9");
    InvalidateRect(tree, nullptr, TRUE);
    // The tree fits its bars to its contents as it paints, so a paint is forced before the style
    // is read.
    UpdateWindow(tree);
    ASSERT_TRUE(GetWindowLongA(tree, GWL_STYLE) & WS_HSCROLL);
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(tree, SB_HORZ, &info));
    const RECT name = TreeItemRect(tree, longName);
    RECT client{};
    GetClientRect(tree, &client);
    // The page is the visible width and the range the width of the contents. The largest position
    // counts from 0, so one is added to compare it with the right edge of the name.
    EXPECT_EQ(static_cast<int>(info.nPage), client.right);
    EXPECT_GE(info.nMax + 1, name.right) << "the range reaches the end of the longest name";
    // Scrolling moves the items left; the end moves into view.
    SendMessageA(tree, WM_HSCROLL, SB_RIGHT, 0);
    const RECT scrolled = TreeItemRect(tree, longName);
    EXPECT_LT(scrolled.left, name.left);
    // Scrolled fully to the right, the end of the name may lie a few pixels past the edge, but no
    // more than 4.
    EXPECT_LE(scrolled.right, client.right + 4);
    // A short name is moved by the same distance as the long one, though it would fit without
    // scrolling.
    EXPECT_EQ(TreeItemRect(tree, shortName).left, scrolled.left) << "every row moves alike";
    SendMessageA(tree, WM_HSCROLL, SB_LEFT, 0);
    EXPECT_EQ(TreeItemRect(tree, longName).left, name.left);
    // Without the long name the bar goes again.
    SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(longName));
    InvalidateRect(tree, nullptr, TRUE);
    UpdateWindow(tree);
    EXPECT_FALSE(GetWindowLongA(tree, GWL_STYLE) & WS_HSCROLL);
}

// Works only from the painted picture: it looks for the white highlight lines of two tabs and of
// the page, and compares where they lie and where they are broken.
TEST(TabControl, TheSelectedTabStandsOutAndJoinsItsPage)
{
    win::testing::Driver driver;
    Host host;
    HWND tabs = MakeTabs(host, 0, {"General", "Layout", "Colours"});
    const win::Surface picture = driver.Capture(tabs);
    win::SavePng(picture, test_support::OutputPath("tab-control-selected.png"));
    RECT frame{}, selected{}, other{}, page{};
    GetWindowRect(tabs, &frame);
    POINT origin{0, 0};
    ClientToScreen(tabs, &origin);
    // Tab rectangles are in client coordinates and the capture begins at the window's corner, so
    // these offsets are added before a pixel is read.
    const int dx = origin.x - frame.left, dy = origin.y - frame.top;
    SendMessageA(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&selected));
    SendMessageA(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&other));
    GetClientRect(tabs, &page);
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
    const uint32_t highlight = 0xFFFFFF;
    // The tops: the selected tab's highlight line is above the others'.
    auto topLine = [&](const RECT& tab) {
        // Looks down the middle of the tab and returns the first white row, or -1 when there is
        // none.
        const int x = dx + (tab.left + tab.right) / 2;
        for (int y = 0; y < picture.Height(); ++y)
            if ((picture.Row(y)[x] & 0xFFFFFF) == highlight)
                return y;
        return -1;
    };
    EXPECT_LT(topLine(selected), topLine(other));
    // The page's top edge (a highlight line below the tabs) runs under the other tabs but not
    // under the selected one, which is open into its page.
    const int otherX = dx + (other.left + other.right) / 2;
    // Starts one row below the other tab's own highlight, so that the next white row found is the
    // edge of the page and not the top of the tab again.
    int edge = topLine(other) + 1;
    while (edge < picture.Height() && (picture.Row(edge)[otherX] & 0xFFFFFF) != highlight)
        ++edge;
    // The edge must come before the page area begins. This also covers a search that ran off the
    // picture, before the row is read again below.
    ASSERT_LT(edge, dy + page.top) << "no page edge under the other tab";
    EXPECT_NE(picture.Row(edge)[dx + (selected.left + selected.right) / 2] & 0xFFFFFF, highlight);
}
