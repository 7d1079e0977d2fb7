// Drawing on windows: their device contexts, class brushes, shapes and frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TestWindows.h"
#include "win/HandleTable.h"
#include "win/Surface.h"
#include "win/WinBitmap.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinIcon.h"
#include "win/WinInput.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"
#include "win/WinRegion.h"
#include "win/WinResource.h"
#include "win/WinShapes.h"
#include "win/testing/Driver.h"

namespace {

using testwindows::Make;

// A COLORREF has red in its lowest byte, while a Surface pixel has it above green and blue:
// RGB(255, 0, 0) is 0x0000FF as the one and 0xFF0000 as the other. Colours must pass through here
// before they are compared with a picture.
uint32_t WindowDrawingPixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Counts the pixels of exactly this colour. Right and bottom are exclusive, and the area must lie
// inside the picture because nothing here checks it.
int Count(const win::Surface& picture, const RECT& area, uint32_t rgb)
{
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            n += picture.Row(y)[x] == rgb;
    return n;
}

// A class painted with a brush of its own, which it keeps.
HWND MakeWithBackground(const char* className, HBRUSH background, DWORD style, int x, int y, int cx, int cy,
                        HWND parent = nullptr, UINT classStyle = 0)
{
    WNDCLASSA c{};
    c.style = classStyle;
    // The default procedure erases the window with the class brush, so a window made here shows
    // its background without any paint code.
    c.lpfnWndProc = DefWindowProcA;
    c.lpszClassName = className;
    c.hbrBackground = background;
    // The result is not looked at. If the name is already registered, the window is made from the
    // class as it stands, with the brush that class was given first.
    RegisterClassA(&c);
    return CreateWindowExA(0, className, "", style, x, y, cx, cy, parent, nullptr, nullptr, nullptr);
}

TEST(WindowContexts, DrawingLandsOnTheWindowAndStaysInItsVisiblePart)
{
    win::testing::Driver driver;
    HWND w = Make("w", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, 60, 40);
    Make("child", WS_CHILD | WS_VISIBLE, 10, 10, 20, 10, w, 1);
    // Lets the first paint happen now; left pending, it would later cover what the test draws.
    driver.RunUntilIdle();

    HDC dc = GetDC(w);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(WindowFromDC(dc), w);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Reaches past the window on all sides, so that only the clipping of the context can limit the
    // fill.
    const RECT everything{-100, -100, 500, 500};
    FillRect(dc, &everything, red);
    EXPECT_EQ(ReleaseDC(w, dc), 1);
    EXPECT_EQ(ReleaseDC(w, dc), 0) << "released twice";

    const win::Surface picture = driver.Capture(w);
    // The window has 60 * 40 = 2400 pixels and the child hides 20 * 10 = 200 of them, which leaves
    // 2200 red.
    EXPECT_EQ(Count(picture, RECT{0, 0, 60, 40}, 0xFF0000), 60 * 40 - 20 * 10);
    EXPECT_EQ(picture.Row(15)[15], WindowDrawingPixel(GetSysColor(COLOR_WINDOW))) << "the child keeps its own pixels";
    // The window's corner is at (20, 20), so the screen pixel at (19, 19) is the nearest one
    // diagonally outside it.
    const win::Surface screen = driver.CaptureScreen();
    EXPECT_EQ(screen.Row(19)[19], WindowDrawingPixel(GetSysColor(COLOR_BACKGROUND))) << "nothing beyond the window";

    // A context kept while its window moves draws where the window is now.
    dc = GetDC(w);
    // The move comes between GetDC and FillRect on purpose: a context that had stored its screen
    // position would draw at the old place.
    MoveWindow(w, 100, 50, 60, 40, FALSE);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    const RECT corner{0, 0, 5, 5};
    FillRect(dc, &corner, blue);
    ReleaseDC(w, dc);
    // The 5 by 5 corner now covers 100 to 104 across and 50 to 54 down, and (102, 52) is inside
    // it.
    EXPECT_EQ(driver.CaptureScreen().Row(52)[102], 0x0000FFu);

    // Contexts that are not a window's are not released by ReleaseDC.
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, memory), 0);
    DeleteDC(memory);
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7777))), nullptr);
    DeleteObject(red);
    DeleteObject(blue);
}

TEST(WindowContexts, TheWholeWindowAndRegionsOfGetDCEx)
{
    win::testing::Driver driver;
    HWND w = Make("w", WS_POPUP | WS_VISIBLE | WS_BORDER, 10, 10, 40, 30);
    driver.RunUntilIdle();
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    // One pixel at the origin, which for a window context is the corner of the border and not of
    // the client area.
    const RECT first{0, 0, 1, 1};
    HDC whole = GetWindowDC(w);
    FillRect(whole, &first, green);  // the frame's corner, where the client area cannot reach
    ReleaseDC(w, whole);
    EXPECT_EQ(driver.Capture(w).Row(0)[0], 0x00FF00u);

    // A region of the screen limits the context: the window's client starts at (11, 11).
    HRGN band = CreateRectRgn(11, 11, 21, 41);
    HDC limited = GetDCEx(w, band, DCX_INTERSECTRGN);
    const RECT all{0, 0, 100, 100};
    FillRect(limited, &all, green);
    ReleaseDC(w, limited);
    const win::Surface picture = driver.Capture(w);
    // The border takes one pixel on each side, so the client is 38 by 28. The band is 10 wide and
    // 30 high, but the client cuts its height to 28. Screen x 11 is x 1 in the picture.
    EXPECT_EQ(Count(picture, RECT{1, 1, 39, 29}, 0x00FF00), 10 * 28);
    EXPECT_EQ(GetDCEx(w, reinterpret_cast<HRGN>(green), DCX_INTERSECTRGN), nullptr) << "not a region";
    DeleteObject(band);
    DeleteObject(green);
}

// A child that paints its whole client area red, with a context of its class's kind.
LRESULT PaintsRed(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Anything but painting, the erasing of the background included, is left to the default.
    if (message != WM_PAINT)
        return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT client{};
    GetClientRect(window, &client);
    // Fills the whole client area and not just the part in ps, relying on the clipping of the
    // context to hold the drawing in.
    FillRect(dc, &client, red);
    DeleteObject(red);
    EndPaint(window, &ps);
    return 0;
}

TEST(WindowContexts, ParentContextsOfChildrenPaintInsideClippingParents)
{
    win::testing::Driver driver;
    struct Case {
        const char* what;
        UINT classStyle;
        DWORD parentStyle;
    };
    const Case cases[] = {
        {"own context, clipping parent", 0, WS_CLIPCHILDREN},
        {"parent's context, clipping parent", CS_PARENTDC, WS_CLIPCHILDREN},
        {"parent's context, parent that does not clip", CS_PARENTDC, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        // CS_PARENTDC belongs to the class, so each case needs a class of its own; under a shared
        // name the first style registered would serve for all. The string must live until the
        // window is made, as the class structure only points to it.
        const std::string name = "PaintsRed" + std::to_string(n++);
        WNDCLASSA k{};
        k.style = c.classStyle;
        k.lpfnWndProc = PaintsRed;
        k.lpszClassName = name.c_str();
        RegisterClassA(&k);
        HWND parent = Make("parent", WS_POPUP | WS_VISIBLE | c.parentStyle, 0, 0, 80, 60);
        CreateWindowExA(0, name.c_str(), "", WS_CHILD | WS_VISIBLE, 10, 10, 30, 20, parent, nullptr, nullptr, nullptr);
        const win::Surface picture = driver.Capture(parent);
        EXPECT_EQ(Count(picture, RECT{10, 10, 40, 30}, 0xFF0000), 30 * 20) << c.what;
        // The same count over the whole parent as over the child alone, 600, means that no red
        // pixel fell outside.
        EXPECT_EQ(Count(picture, RECT{0, 0, 80, 60}, 0xFF0000), 30 * 20) << c.what << ": nothing outside the child";
        DestroyWindow(parent);
    }
    // The layer's own controls (all of them CS_PARENTDC) draw inside such a parent, however they
    // came to be shown there.
    struct Shown {
        const char* what;
        bool childHidden;
        bool parentHidden;  // never shown before `after`
        std::function<void(HWND parent, HWND child)> after;
    };
    // Each way ends with the control visible, but differs in what happened before: whether child
    // or parent started hidden, and whether the change itself asked for a repaint.
    const Shown ways[] = {
        {"made visible", false, false, [](HWND, HWND) {}},
        {"shown later", true, false, [](HWND, HWND child) { ShowWindow(child, SW_SHOW); }},
        {"moved", false, false, [](HWND, HWND child) { MoveWindow(child, 12, 12, 90, 30, TRUE); }},
        {"parent repainted", false, false, [](HWND parent, HWND) { InvalidateRect(parent, nullptr, TRUE); }},
        {"parent shown once its children are made", false, true, [](HWND parent, HWND) { ShowWindow(parent, SW_SHOW); }},
        {"laid out without repainting, then the parent shown", false, true,
         [](HWND parent, HWND child) {
             // FALSE asks for no repaint, so the control depends on the later showing of its
             // parent to be drawn.
             MoveWindow(child, 12, 12, 90, 30, FALSE);
             SetWindowPos(parent, nullptr, 0, 0, 130, 90, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
             ShowWindow(parent, SW_SHOW);
         }},
    };
    for (const char* className : {"Button", "Static", "Edit", "ListBox", "ComboBox", "ScrollBar"}) {
        for (const Shown& way : ways) {
            HWND parent = Make("parent", WS_POPUP | WS_CLIPCHILDREN | (way.parentHidden ? 0 : WS_VISIBLE), 0, 0, 120, 80);
            HWND child = CreateWindowExA(0, className, "Text", WS_CHILD | WS_BORDER | (way.childHidden ? 0 : WS_VISIBLE), 10,
                                         10, 90, 30, parent, nullptr, nullptr, nullptr);
            ASSERT_TRUE(child) << className;
            // Draws a visible parent once, so that the step below acts on windows already painted.
            // A hidden parent is left alone, since its cases are about a first showing.
            if (!way.parentHidden)
                driver.Capture(parent);
            way.after(parent, child);
            const win::Surface whole = driver.Capture(parent);
            // The rectangle is read back and not assumed, because some ways move the child and a
            // combo box may choose its own height.
            RECT r{};
            GetWindowRect(child, &r);
            // A RECT is mapped as its two corner points. The parent has no frame, so its client
            // coordinates are also those of the picture.
            MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
            // A window that never painted leaves its surface's black; every control has other pixels.
            int drawn = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    drawn += whole.Row(y)[x] != 0;
            // Half the area is enough to tell a drawn control from an unpainted one without fixing
            // its look: for 90 by 30 that is more than 1350 of 2700 pixels.
            EXPECT_GT(drawn, (r.right - r.left) * (r.bottom - r.top) / 2) << className << ", " << way.what;
            DestroyWindow(parent);
        }
    }
}

TEST(WindowContexts, AnOwnContextKeepsItsStateForTheLifeOfItsWindow)
{
    win::testing::Driver driver;
    // A class may name a system colour in place of a brush. One is added so that colour index 0 is
    // not taken for a null brush.
    HWND w = MakeWithBackground("OwnContext", reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1)),
                                WS_POPUP | WS_VISIBLE, 0, 0, 30, 30, nullptr, CS_OWNDC);
    HWND other = Make("other", WS_POPUP | WS_VISIBLE, 40, 0, 30, 30);
    HDC own = GetDC(w);
    SetTextColor(own, RGB(1, 2, 3));
    // For an own context a release reports success but resets nothing, as the next lines check:
    // the same handle comes back with its text colour.
    EXPECT_EQ(ReleaseDC(w, own), 1);
    EXPECT_EQ(GetDC(w), own);
    EXPECT_EQ(GetTextColor(own), RGB(1, 2, 3));
    PAINTSTRUCT paint;
    InvalidateRect(w, nullptr, FALSE);
    EXPECT_EQ(BeginPaint(w, &paint), own);
    EndPaint(w, &paint);
    EXPECT_EQ(GetTextColor(own), RGB(1, 2, 3)) << "painting keeps the state";

    // Both are held at once; a context released before the second call could be handed out again
    // with the same handle.
    HDC first = GetDC(other), second = GetDC(other);
    EXPECT_NE(first, second) << "windows without CS_OWNDC get a context each time";
    ReleaseDC(other, first);
    ReleaseDC(other, second);

    DestroyWindow(w);
    EXPECT_EQ(GetTextColor(own), CLR_INVALID) << "the own context goes with its window";
}

TEST(WindowContexts, TheScreenContextDescribesTheDriversScreenAndDrawsOnTheDesktop)
{
    {
        // The inner block ends this driver before the next one is made, so that the last check
        // sees a fresh screen.
        win::testing::Driver driver(640, 480);
        HDC screen = GetDC(nullptr);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 640);
        EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 480);
        EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
        HDC memory = CreateCompatibleDC(screen);
        EXPECT_EQ(GetDeviceCaps(memory, HORZRES), 640) << "memory contexts describe the screen too";
        DeleteDC(memory);

        Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20);
        driver.RunUntilIdle();  // the desktop's first paint, which would cover what is drawn before it
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        // The band is 40 high and the window 20 by 20 in the same corner. The pixel at (100, 30)
        // is therefore bare desktop, while (10, 10) is under the window.
        const RECT band{0, 0, 640, 40};
        FillRect(screen, &band, red);
        EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
        const win::Surface picture = driver.CaptureScreen();
        EXPECT_EQ(picture.Row(30)[100], 0xFF0000u);
        EXPECT_EQ(picture.Row(10)[10], WindowDrawingPixel(GetSysColor(COLOR_WINDOW))) << "windows stay above the desktop";
        DeleteObject(red);
    }
    win::testing::Driver next(640, 480);
    EXPECT_EQ(next.CaptureScreen().Row(30)[100], WindowDrawingPixel(GetSysColor(COLOR_BACKGROUND))) << "a new driver, a clean screen";
}

TEST(WindowBackgrounds, AClassBrushPaintsTheWindowWithItsPattern)
{
    win::testing::Driver driver;
    HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, RGB(0, 0, 255));
    HWND w = MakeWithBackground("Hatched", hatch, WS_POPUP | WS_VISIBLE, 0, 0, 16, 16);
    const win::Surface picture = driver.Capture(w);
    // Horizontal hatch: one line in every eight rows, over the background colour of the context.
    EXPECT_EQ(Count(picture, RECT{0, 0, 16, 16}, 0x0000FF), 2 * 16);
    // The 14 rows between the two lines are white, the default background colour of a context.
    EXPECT_EQ(Count(picture, RECT{0, 0, 16, 16}, 0xFFFFFF), 14 * 16);
    // The order matters: a class cannot be unregistered while it has a window, and the brush must
    // last as long as the class that paints with it.
    DestroyWindow(w);
    UnregisterClassA("Hatched", nullptr);
    DeleteObject(hatch);
}

TEST(WindowShapes, AShapeClipsDrawingAndHitTesting)
{
    win::testing::Driver driver;
    HWND parent = Make("parent", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100);
    // A stock object is shared and is not deleted at the end.
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    HWND round = MakeWithBackground("Round", black, WS_CHILD | WS_VISIBLE, 20, 20, 40, 40, parent);
    // A window's shape is given in coordinates of the window itself, so this disc touches all four
    // sides of the 40 by 40 child.
    HRGN disc = CreateEllipticRgn(0, 0, 40, 40);
    EXPECT_EQ(SetWindowRgn(round, disc, TRUE), 1);

    const win::Surface picture = driver.Capture(parent);
    // In the parent's coordinates (40, 40) is the child's (20, 20), its centre. The child's (1,
    // 1), at (21, 21), is inside its rectangle but outside the disc.
    EXPECT_EQ(picture.Row(40)[40], 0x000000u) << "the middle of the disc";
    EXPECT_EQ(picture.Row(21)[21], WindowDrawingPixel(GetSysColor(COLOR_WINDOW))) << "the corner shows the parent";
    EXPECT_EQ(WindowFromPoint(POINT{40, 40}), round);
    EXPECT_EQ(WindowFromPoint(POINT{21, 21}), parent);
    // The parent itself is the answer for a point that is inside it but in none of its children.
    EXPECT_EQ(ChildWindowFromPoint(parent, POINT{21, 21}), parent);

    // GetWindowRgn copies into a region that must already exist; its first shape does not matter.
    // This copy stays with the test, which deletes it.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(round, copy), COMPLEXREGION);
    EXPECT_TRUE(EqualRgn(copy, disc));
    // The window owns its shape: a new one deletes the old, and so does the window's end.
    HRGN square = CreateRectRgn(0, 0, 10, 10);
    EXPECT_EQ(SetWindowRgn(round, square, FALSE), 1);
    // A type of zero means that the handle no longer names an object.
    EXPECT_EQ(GetObjectType(disc), 0u);
    // The refused call must leave the square in place, because the check after DestroyWindow
    // relies on the window still owning it.
    EXPECT_EQ(SetWindowRgn(round, reinterpret_cast<HRGN>(black), FALSE), 0) << "not a region";
    DestroyWindow(round);
    EXPECT_EQ(GetObjectType(square), 0u);
    DeleteObject(copy);
}

// The pixels of a rectangle (window coordinates) of a picture, row by row.
std::vector<uint32_t> PixelsOf(const win::Surface& picture, const RECT& area)
{
    // The rows are joined without their width, so two results are only worth comparing when they
    // come from areas of the same shape.
    std::vector<uint32_t> pixels;
    for (int y = area.top; y < area.bottom; ++y)
        pixels.insert(pixels.end(), picture.Row(y) + area.left, picture.Row(y) + area.right);
    return pixels;
}

// Gives a child's rectangle in the client coordinates of its parent, by mapping both corners from
// the screen. A picture of a parent with a frame needs a further shift, as the frame is part of
// it.
RECT RectInParent(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST(WindowRepaint, ControlsUnderAWindowThatGoesShowAgain)
{
    // A box over a button is hidden, moved away or destroyed: the button under it is drawn again,
    // whether the parent clips its children or not.
    struct Case {
        const char* what;
        DWORD parentStyle;
        std::function<void(HWND)> uncover;
    };
    const Case cases[] = {
        {"hidden", 0, [](HWND box) { ShowWindow(box, SW_HIDE); }},
        {"hidden, parent clipping its children", WS_CLIPCHILDREN, [](HWND box) { ShowWindow(box, SW_HIDE); }},
        {"moved away", 0, [](HWND box) { SetWindowPos(box, nullptr, 200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }},
        {"destroyed", WS_CLIPCHILDREN, [](HWND box) { DestroyWindow(box); }},
    };
    for (const Case& c : cases) {
        // A new driver for each case, so that no window or pixel is carried over.
        win::testing::Driver driver;
        HWND parent = Make("parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE | c.parentStyle, 0, 0, 320, 200);
        HWND button = CreateWindowExA(0, "Button", "Save", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 90, 26, parent,
                                      nullptr, nullptr, nullptr);
        driver.RunUntilIdle();
        RECT r = RectInParent(button);
        POINT origin{0, 0};
        ClientToScreen(parent, &origin);
        RECT frame{};
        GetWindowRect(parent, &frame);
        // Moves the rectangle from client to picture coordinates by adding the distance from the
        // window's corner to its client area. If the client began 4 across and 23 down, the button
        // at (20, 20) would be at (24, 43).
        r = RECT{r.left + origin.x - frame.left, r.top + origin.y - frame.top, r.right + origin.x - frame.left,
                 r.bottom + origin.y - frame.top};
        // Taken before the box exists, as the state the button has to return to.
        const std::vector<uint32_t> shown = PixelsOf(driver.Capture(parent), r);
        // A box above it in z-order: a progress bar over the button while work runs.
        HWND box = MakeWithBackground("RepaintBox", CreateSolidBrush(RGB(200, 0, 0)), WS_CHILD | WS_VISIBLE, 10, 10,
                                      120, 50, parent);
        // Raises the box above its older sibling, the button. Its area, from (10, 10) to (130,
        // 60), holds the whole button, from (20, 20) to (110, 46).
        SetWindowPos(box, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        driver.RunUntilIdle();
        // Without this check the last comparison would also pass if the box had never covered the
        // button.
        ASSERT_TRUE(PixelsOf(driver.Capture(parent), r) != shown) << c.what << ": the box covers the button";
        c.uncover(box);
        driver.RunUntilIdle();
        EXPECT_TRUE(PixelsOf(driver.Capture(parent), r) == shown) << c.what << ": the button is not drawn again";
    }
}

TEST(WindowRepaint, AToolBarDrawnAgainKeepsTheControlsOnIt)
{
    // Lists and buttons placed on a tool bar stay when the bar draws itself again (a button
    // checked).
    win::testing::Driver driver;
    InitCommonControls();
    HWND frame = Make("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 200);
    // The bar is made without WS_CLIPCHILDREN, so its own drawing is not kept off the controls by
    // that style. Its size of zero is settled by TB_AUTOSIZE below.
    HWND bar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT, 0, 0, 0, 0, frame, nullptr,
                               nullptr, nullptr);
    const TBBUTTON buttons[] = {{0, 101, TBSTATE_ENABLED, BTNS_CHECK, {}, 0, 0},
                                {0, 0, 0, BTNS_SEP, {}, 0, 0}};
    // Must come before any buttons are added, as it tells the bar which layout of TBBUTTON the
    // caller was built with.
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(bar, TB_ADDBUTTONSA, 2, reinterpret_cast<LPARAM>(buttons));
    SendMessageA(bar, TB_AUTOSIZE, 0, 0);
    HWND ok = CreateWindowExA(0, "Button", "OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 200, 1, 40, 22, bar, nullptr,
                              nullptr, nullptr);
    HWND list = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 60, 1, 130, 100, bar,
                                nullptr, nullptr, nullptr);
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("<All makers>"));
    // Selects the only entry, so that the closed list has text that could be lost.
    SendMessageA(list, CB_SETCURSEL, 0, 0);
    driver.RunUntilIdle();
    const RECT listRect = RectInParent(list), okRect = RectInParent(ok);
    // One rectangle around both controls: left edge from the list, right edge from the button, and
    // the outer top and bottom of the two.
    const RECT controls{listRect.left, std::min(listRect.top, okRect.top), okRect.right,
                        std::max(listRect.bottom, okRect.bottom)};
    const std::vector<uint32_t> shown = PixelsOf(driver.Capture(bar), controls);
    // Changes the look of button 101, which lies outside the compared area, so that the bar has a
    // reason to draw itself.
    SendMessageA(bar, TB_CHECKBUTTON, 101, TRUE);
    driver.RunUntilIdle();
    EXPECT_TRUE(PixelsOf(driver.Capture(bar), controls) == shown) << "the controls on the bar were drawn over";
}

TEST(WindowRepaint, AResizedWindowDrawsTheControlsOnItsBarAgain)
{
    // A frame that erases all its client area (it does not clip its children) lays its tool bar
    // out again as it is sized; the list and the button on the bar, which the bar clips, show as
    // on a frame made at that size, however it was sized.
    constexpr COLORREF kWorkspace = RGB(128, 128, 128);
    struct Case {
        const char* what;
        std::function<void(HWND)> size;
    };
    const Case cases[] = {
        {"sized", [](HWND frame) { SetWindowPos(frame, nullptr, 0, 0, 560, 300, SWP_NOMOVE | SWP_NOZORDER); }},
        {"moved and sized", [](HWND frame) { SetWindowPos(frame, nullptr, 30, 20, 560, 300, SWP_NOZORDER); }},
        {"maximized", [](HWND frame) { ShowWindow(frame, SW_MAXIMIZE); }},
        {"maximized and restored", [](HWND frame) {
             ShowWindow(frame, SW_MAXIMIZE);
             ShowWindow(frame, SW_RESTORE);
         }},
    };
    InitCommonControls();
    testwindows::Log log;
    // The log is a local reached through a shared pointer, which is why the pointer is cleared at
    // the end of the test.
    testwindows::CurrentLog() = &log;
    log.handler = [&](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        // Only the frame gets special treatment; for other windows the handler gives no result.
        if (log.names[window] != "frame")
            return std::nullopt;
        if (message == WM_ERASEBKGND) {
            RECT client{};
            GetClientRect(window, &client);
            HBRUSH brush = CreateSolidBrush(kWorkspace);
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            DeleteObject(brush);
            // A nonzero answer says that the background is already erased, so the default does not
            // paint over it.
            return 1;
        }
        // The low word of lParam is the new client width, which the bar takes while its height
        // stays 30. While the frame is being created there is no bar yet, and the search finds
        // nothing to move.
        if (message == WM_SIZE)
            if (HWND bar = FindWindowExA(window, nullptr, TOOLBARCLASSNAMEA, nullptr))
                MoveWindow(bar, 0, 0, LOWORD(lParam), 30, TRUE);
        return std::nullopt;
    };
    // Both the window that is resized and the one it is compared with come from here, so any
    // difference between them is due to the resizing.
    auto make = [](int x, int y, int width, int height) {
        HWND frame = Make("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, width, height);
        HWND bar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | TBSTYLE_FLAT, 0, 0,
                                   width, 30, frame, nullptr, nullptr, nullptr);
        HWND list = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 60, 3, 130, 100, bar,
                                    nullptr, nullptr, nullptr);
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("<All makers>"));
        SendMessageA(list, CB_SETCURSEL, 0, 0);
        CreateWindowExA(0, "Button", "OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 200, 2, 40, 24, bar, nullptr, nullptr,
                        nullptr);
        return frame;
    };
    // The controls, from the frame's picture: what is on the screen.
    auto controls = [](win::testing::Driver& driver, HWND frame) {
        RECT outer{};
        GetWindowRect(frame, &outer);
        POINT bar{0, 0};
        ClientToScreen(frame, &bar);
        const int left = bar.x - outer.left, top = bar.y - outer.top;
        // Spans both controls in the bar: the list from 60 to 190 and the button from 200 to 240,
        // with the button's rows 2 to 25.
        return PixelsOf(driver.Capture(frame), RECT{left + 60, top + 2, left + 240, top + 26});
    };
    for (const Case& c : cases) {
        win::testing::Driver driver;
        HWND frame = make(0, 0, 400, 200);
        driver.RunUntilIdle();
        c.size(frame);
        driver.RunUntilIdle();
        // The final rectangle is read back because maximizing and restoring choose it themselves;
        // the fresh frame is then made in exactly that place.
        RECT sized{};
        GetWindowRect(frame, &sized);
        const std::vector<uint32_t> shown = controls(driver, frame);
        // The pixels are already copied, so the first frame can go and cannot overlap the fresh
        // one.
        DestroyWindow(frame);
        HWND fresh = make(sized.left, sized.top, sized.right - sized.left, sized.bottom - sized.top);
        driver.RunUntilIdle();
        EXPECT_TRUE(shown == controls(driver, fresh)) << c.what << ": the controls on the bar are not drawn";
        DestroyWindow(fresh);
    }
    testwindows::CurrentLog() = nullptr;
}

TEST(WindowFrames, CaptionsShowTheirTextInTheCaptionColour)
{
    win::testing::Driver driver;
    HWND titled = Make("A title", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 160, 60);
    const int frame = GetSystemMetrics(SM_CXDLGFRAME);
    // The strip inside the frame, one row short of SM_CYCAPTION, so that only the caption is
    // counted.
    const RECT caption{frame, frame, 160 - frame, frame + GetSystemMetrics(SM_CYCAPTION) - 1};
    const uint32_t text = WindowDrawingPixel(GetSysColor(COLOR_CAPTIONTEXT));
    EXPECT_GT(Count(driver.Capture(titled), caption, text), 10);
    SetWindowTextA(titled, "");
    // With an empty title the count must drop to zero, which shows that the pixels counted before
    // were text and no other part of the caption.
    EXPECT_EQ(Count(driver.Capture(titled), caption, text), 0);
}

TEST(GdiHandles, CloseHandleRefusesGdiObjectsAndIcons)
{
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    EXPECT_FALSE(CloseHandle(bitmap));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // A refusal must not destroy the object on the way, so the type is asked for after the failed
    // call.
    EXPECT_EQ(GetObjectType(bitmap), OBJ_BITMAP) << "the bitmap lives on";
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(CloseHandle(dc));
    // The refused context is still whole and can be deleted by the call meant for it.
    EXPECT_TRUE(DeleteDC(dc));
    // A system icon loaded this way is shared, so the test does not destroy it.
    HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
    EXPECT_FALSE(CloseHandle(icon));
    EXPECT_TRUE(DeleteObject(bitmap));
}

}  // namespace
