/*
 * Draws sheets of GDI output, a window of controls and a property sheet, saves each as a PNG and
 * checks the result with the ImageMagick commands identify and convert or by reading the file
 * back. The first test compares the size and one pixel of a tiny image with what those commands
 * report. The two drawing tests paint on a Canvas and save its bitmap, while the last builds real
 * windows and saves what the Driver captures. The sheet files are checked only for their
 * signature, their size or being readable, so the look of the drawings is left to the person who
 * opens them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "DialogTemplateBuilder.h"
#include "GdiCanvas.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/TemporaryFolder.h"
#include "win/WinBitmap.h"
#include "win/WinCommonControls.h"
#include "win/WinDecoration.h"
#include "win/WinGdiObjects.h"
#include "win/WinPropertySheet.h"
#include "win/WinRichEdit.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"
#include "win/WinFont.h"
#include "win/WinRegion.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"

namespace {

using gdi_test::Canvas;

// Runs a shell command and returns its standard output unchanged. The result is empty both when
// the pipe cannot be opened and when the command prints nothing, so a caller that expects some
// text fails in either case.
std::string CommandOutput(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    // fgets stores at most 255 characters and a null per pass; a longer line arrives in pieces,
    // which the appending joins again.
    char buffer[256];
    while (fgets(buffer, sizeof(buffer), pipe))
        out += buffer;
    pclose(pipe);
    return out;
}

TEST(PngWriter, WritesPixelsThatAnIndependentReaderSees)
{
    win::TemporaryFolder folder;
    Canvas canvas(3, 2, 0x000000);
    // Pixel (2, 1) is the last one of the 3 by 2 image, so a writer that flipped the rows would
    // put the colour somewhere else.
    canvas.at(2, 1) = 0x336699;
    const std::string path = folder.Posix("small.png");
    ASSERT_TRUE(win::SaveDCPng(canvas.dc(), path));
    EXPECT_EQ(CommandOutput("identify -format '%w %h' " + path), "3 2");
    const std::string pixel = CommandOutput("convert " + path + " -format '%[fx:int(255*p{2,1}.r)],%[fx:int(255*p{2,1}.g)],%[fx:int(255*p{2,1}.b)]' info:");
    // 0x336699 splits into 0x33 = 51, 0x66 = 102 and 0x99 = 153. Three different values make a
    // swap of red and blue visible.
    EXPECT_EQ(pixel, "51,102,153");
    // A null bitmap and a path in a folder that does not exist must both be reported through the
    // result.
    EXPECT_FALSE(win::SaveBitmapPng(nullptr, path));
    EXPECT_FALSE(win::SaveDCPng(canvas.dc(), folder.Posix("missing/folder/x.png")));
}

// Every primitive, decoration and text mode on one sheet, written for a person to look at once.
TEST(Gallery, SheetOfEverythingIsWritten)
{
    // Canvas takes its fill as 0xRRGGBB, whereas RGB() below builds a COLORREF with red in the
    // lowest byte, so the two notations are not interchangeable.
    Canvas sheet(480, 360, 0xD4D0C8);
    HDC dc = sheet.dc();
    HPEN thin = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HPEN wide = CreatePen(PS_INSIDEFRAME, 4, RGB(0, 0, 160));
    HPEN dashed = CreatePen(PS_DASH, 1, RGB(160, 0, 0));
    HBRUSH red = CreateSolidBrush(RGB(220, 60, 60));
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 120, 0));
    SelectObject(dc, thin);
    SelectObject(dc, red);
    Rectangle(dc, 10, 10, 70, 50);
    RoundRect(dc, 80, 10, 140, 50, 16, 16);
    Ellipse(dc, 150, 10, 210, 50);
    // Arcs run counterclockwise from the first radial point to the second. Around the centre (250,
    // 35) that is from the right, (280, 35), to the top, (250, 10), so the pie is the upper right
    // quarter. The chord and the arc go from right to left and give upper halves.
    Pie(dc, 220, 10, 280, 60, 280, 35, 250, 10);
    Chord(dc, 290, 10, 350, 60, 350, 35, 290, 35);
    Arc(dc, 360, 10, 420, 60, 420, 35, 360, 35);
    // PS_INSIDEFRAME keeps the 4 pixel line within the bounding rectangle, so these shapes do not
    // grow beyond their cells.
    SelectObject(dc, wide);
    SelectObject(dc, hatch);
    Rectangle(dc, 10, 70, 70, 110);
    Ellipse(dc, 80, 70, 140, 110);
    SelectObject(dc, dashed);
    MoveToEx(dc, 150, 70, nullptr);
    LineTo(dc, 280, 110);
    const POINT star[5] = {{320, 65}, {345, 115}, {290, 85}, {350, 85}, {295, 115}};
    SelectObject(dc, thin);
    SelectObject(dc, red);
    // The edges of the star wind twice around its middle. WINDING fills that pentagon too, while
    // the default ALTERNATE mode would leave it empty.
    SetPolyFillMode(dc, WINDING);
    Polygon(dc, star, 5);
    // XOR combines pen and brush with what is on the sheet: the brush 0xDC3C3C over 0xD4D0C8 gives
    // 0x08ECF4, and the black pen changes nothing. The mode has to go back to R2_COPYPEN, or the
    // later shapes would be mixed with the background as well.
    SetROP2(dc, R2_XORPEN);
    Rectangle(dc, 360, 70, 420, 110);
    SetROP2(dc, R2_COPYPEN);

    RECT r{10, 130, 70, 170};
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    r = RECT{80, 130, 140, 170};
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_MIDDLE);
    r = RECT{150, 130, 210, 170};
    // Without BF_MIDDLE only the etched border is drawn and the sheet colour stays inside it.
    DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
    const UINT buttons[] = {DFCS_BUTTONPUSH, DFCS_BUTTONPUSH | DFCS_PUSHED, DFCS_BUTTONCHECK | DFCS_CHECKED,
                            DFCS_BUTTONCHECK | DFCS_INACTIVE | DFCS_CHECKED, DFCS_BUTTONRADIO | DFCS_CHECKED,
                            DFCS_BUTTONRADIO | DFCS_FLAT};
    // Each glyph is 16 wide with a gap of 6, hence the step of 22. The six buttons start at 220
    // and the last one ends at 330 + 16 = 346.
    int x = 220;
    for (UINT state : buttons) {
        r = RECT{x, 130, x + 16, 146};
        DrawFrameControl(dc, &r, DFC_BUTTON, state);
        x += 22;
    }
    // The scroll bar glyphs form a second row below, so x returns to the left edge.
    x = 220;
    for (UINT state : {DFCS_SCROLLUP, DFCS_SCROLLDOWN | DFCS_PUSHED, DFCS_SCROLLLEFT | DFCS_INACTIVE,
                       DFCS_SCROLLRIGHT | DFCS_FLAT, DFCS_SCROLLCOMBOBOX}) {
        r = RECT{x, 152, x + 16, 168};
        DrawFrameControl(dc, &r, DFC_SCROLL, state);
        x += 22;
    }
    const RECT focus{10, 180, 140, 200};
    DrawFocusRect(dc, &focus);

    // A negative height asks for the character height without internal leading, here 11 pixels,
    // where a positive one would mean the whole cell.
    HFONT gui = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    HFONT bold = CreateFontA(-13, 0, 0, 0, FW_BOLD, 1, 1, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(dc, gui);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 10, 210, "TextOut: Tahoma stands in, aliased", 34);
    // ETO_OPAQUE fills the box with the background colour, so the pale yellow must be set before
    // the call. The length argument, 40, is the exact number of characters and has to change with
    // the text.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 200));
    const RECT box{10, 230, 200, 250};
    ExtTextOutA(dc, 12, 232, ETO_OPAQUE | ETO_CLIPPED, &box, "ExtTextOut opaque and clipped to its box", 40, nullptr);
    // Back to transparent, or the wrapped text would carry yellow bars behind its lines.
    SetBkMode(dc, TRANSPARENT);
    RECT wrap{210, 210, 330, 290};
    FrameRect(dc, &wrap, GetSysColorBrush(COLOR_3DSHADOW));
    DrawTextA(dc, "DrawText with word break wraps this sentence inside its frame.", -1, &wrap, DT_WORDBREAK);
    RECT ellipsis{340, 210, 470, 230};
    FrameRect(dc, &ellipsis, GetSysColorBrush(COLOR_3DSHADOW));
    // The ampersand is not printed but underlines the E, as DT_NOPREFIX is absent. DT_VCENTER
    // takes effect only together with DT_SINGLELINE.
    DrawTextA(dc, "&End ellipsis cuts what does not fit", -1, &ellipsis, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    SelectObject(dc, bold);
    TextOutA(dc, 10, 260, "Bold italic underlined", 22);
    // With DST_TEXT the string travels in the LPARAM. The zeros for its length, width and height
    // let the call measure the null-terminated text itself.
    DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>("Disabled"), 0, 10, 290, 0, 0, DST_TEXT | DSS_DISABLED);
    // SelectClipRgn works with a copy of the region, so the handle still belongs to the test and
    // is deleted with the other objects below.
    HRGN clip = CreateEllipticRgn(340, 240, 470, 350);
    SelectClipRgn(dc, clip);
    // The focus rectangle lies at x 10 to 140 and the clip ellipse at x 340 to 470, so this fill
    // must leave no mark. A red bar over the focus rectangle would mean that clipping is not
    // applied; the next fill shows the ellipse itself.
    FillRect(dc, &focus, red);
    const RECT clipped{340, 240, 470, 350};
    FillRect(dc, &clipped, hatch);
    SelectClipRgn(dc, nullptr);

    // A pen, brush or font that is still selected must not be deleted. Stock objects take the
    // places of thin, red and bold first, so that every DeleteObject in the loop can succeed.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(thin), static_cast<HGDIOBJ>(wide), static_cast<HGDIOBJ>(dashed),
                      static_cast<HGDIOBJ>(red), static_cast<HGDIOBJ>(hatch), static_cast<HGDIOBJ>(gui),
                      static_cast<HGDIOBJ>(bold), static_cast<HGDIOBJ>(clip)})
        EXPECT_TRUE(DeleteObject(o));

    const std::string path = test_support::OutputPath("gdi-gallery.png");
    ASSERT_TRUE(win::SaveBitmapPng(sheet.bitmap(), path));
    std::ifstream written(path, std::ios::binary);
    // The buffer starts as zeros, so a file that cannot be opened or is too short fails the
    // comparison. In a PNG signature the letters stand in bytes 1 to 3, after one non-text byte.
    char signature[8] = {};
    written.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::printf("gallery written to %s\n", path.c_str());
}

// The hatch brushes and the extended pens (ends, corners, dashes, brushes) on one sheet, for a
// person to look at once.
TEST(Gallery, HatchesAndExtendedPensSheetIsWritten)
{
    Canvas sheet(480, 260, 0xFFFFFF);
    HDC dc = sheet.dc();
    HFONT gui = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    HGDIOBJ oldFont = SelectObject(dc, gui);
    SetBkMode(dc, TRANSPARENT);
    const char* hatchNames[] = {"HS_HORIZONTAL", "HS_VERTICAL", "HS_FDIAGONAL", "HS_BDIAGONAL", "HS_CROSS", "HS_DIAGCROSS"};
    // The hatch styles run from 0 to 5 without gaps, which lets the style serve as the index into
    // hatchNames and as the column number. The names must therefore stay in the order of the
    // constants.
    for (int style = HS_HORIZONTAL; style <= HS_DIAGCROSS; ++style) {
        // The columns are 78 apart: style 5 starts at 14 + 390 = 404 and its label ends at 470,
        // just inside the 480 pixel sheet.
        const int x = 14 + style * 78;
        HBRUSH hatch = CreateHatchBrush(style, RGB(0, 0, 160));
        const RECT cell{x, 10, x + 56, 50};
        FillRect(dc, &cell, hatch);
        FrameRect(dc, &cell, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        RECT label{x - 10, 52, x + 66, 66};
        // Skips the three characters of "HS_", since the full name would hardly fit the 76 pixel
        // label.
        DrawTextA(dc, hatchNames[style] + 3, -1, &label, DT_CENTER | DT_SINGLELINE);
        // The brush was only passed to FillRect and never selected, so it can go at once.
        DeleteObject(hatch);
    }

    const LOGBRUSH black{BS_SOLID, RGB(0, 0, 0), 0};
    const LOGBRUSH red{BS_SOLID, RGB(200, 30, 30), 0};
    const LOGBRUSH hatched{BS_HATCHED, RGB(0, 120, 0), HS_DIAGCROSS};
    // One row of a pen table. The brush is held by address, so the LOGBRUSH it points to has to
    // outlive the table.
    struct Sample {
        const char* name;
        DWORD style, width;
        const LOGBRUSH* brush;
    };
    const Sample samples[] = {
        {"flat, mitre", PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER, 12, &black},
        {"square, bevel", PS_GEOMETRIC | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL, 12, &black},
        {"round, round", PS_GEOMETRIC | PS_ENDCAP_ROUND | PS_JOIN_ROUND, 12, &black},
        {"dash, flat", PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 6, &red},
        {"dot, round", PS_GEOMETRIC | PS_DOT | PS_ENDCAP_ROUND, 6, &red},
        {"hatched brush", PS_GEOMETRIC | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 14, &hatched},
    };
    int x = 20;
    for (const Sample& sample : samples) {
        HPEN pen = ExtCreatePen(sample.style, sample.width, sample.brush, 0, nullptr);
        // On the first pass this is the pen the context started with, later the white stock pen
        // left by the previous pass. Neither has to be deleted.
        HGDIOBJ old = SelectObject(dc, pen);
        // Four points give two free ends and two sharp corners, which show the cap and the join.
        // The corners are about 37 and 32 degrees, so a mitre reaches roughly 3.2 and 3.6 line
        // widths, well below the default limit of 10 at which it would turn into a bevel.
        const POINT zigzag[4] = {{x, 150}, {x + 20, 90}, {x + 40, 150}, {x + 50, 110}};
        Polyline(dc, zigzag, 4);
        // The pen has to leave the context before it can be deleted.
        SelectObject(dc, old);
        DeleteObject(pen);
        // The path the pen follows, thin, over it.
        SelectObject(dc, GetStockObject(WHITE_PEN));
        Polyline(dc, zigzag, 4);
        RECT label{x - 12, 165, x + 64, 179};
        DrawTextA(dc, sample.name, -1, &label, DT_CENTER | DT_SINGLELINE);
        x += 78;
    }
    // Lengths alternate between drawn and empty: 6 on, 2 off, 1 on, 2 off, a pattern that repeats
    // after 11 units.
    const DWORD userStyle[4] = {6, 2, 1, 2};
    const Sample cosmetic[] = {{"cosmetic alternate", PS_COSMETIC | PS_ALTERNATE, 1, &black},
                               {"cosmetic user style", PS_COSMETIC | PS_USERSTYLE, 1, &black},
                               {"geometric user style", PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 4, &red}};
    int y = 200;
    for (const Sample& sample : cosmetic) {
        // ExtCreatePen takes a style array only with PS_USERSTYLE and wants a count of zero and a
        // null pointer otherwise. The mask strips the type, cap and join bits, so the cosmetic and
        // the geometric row are both recognised.
        const bool user = (sample.style & PS_STYLE_MASK) == PS_USERSTYLE;
        HPEN pen = ExtCreatePen(sample.style, sample.width, sample.brush, user ? 4 : 0, user ? userStyle : nullptr);
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, 20, y, nullptr);
        LineTo(dc, 220, y);
        SelectObject(dc, old);
        DeleteObject(pen);
        // Starting 6 pixels higher puts the middle of the 11 pixel text about level with the line.
        TextOutA(dc, 230, y - 6, sample.name, static_cast<int>(std::strlen(sample.name)));
        y += 20;
    }
    SelectObject(dc, oldFont);
    DeleteObject(gui);

    const std::string path = test_support::OutputPath("gdi-hatches-and-pens.png");
    ASSERT_TRUE(win::SaveBitmapPng(sheet.bitmap(), path));
    EXPECT_EQ(CommandOutput("identify -format '%w %h' '" + path + "'"), "480 260");
    std::printf("hatches and pens written to %s\n", path.c_str());
}

}  // namespace

namespace {

// Every control of the layer in one window, and a property sheet, for a person to look at once.
TEST(Gallery, ControlsAndAPropertySheetAreWritten)
{
    // Declared before the windows are made, so it is still there when they are destroyed at the
    // end of the test.
    win::testing::Driver driver(800, 600);
    // The toolbar, tab, list view and similar classes must be registered before CreateWindowExA
    // can find them.
    InitCommonControls();
    HWND frame = CreateWindowExA(0, "#32770", "Controls", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 700, 520, nullptr,
                                 nullptr, nullptr, nullptr);
    // Makes a visible child of frame. The static counter starts at 100 and gives each control its
    // own identifier, passed in the menu argument as is usual for child windows.
    auto make = [&](const char* className, const char* text, DWORD style, int x, int y, int cx, int cy) {
        static int id = 100;
        return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, frame,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(id++)), nullptr, nullptr);
    };
    // A strip of four 16x16 images of different colours.
    std::vector<uint32_t> pixels(64 * 16);
    // Integer division picks the colour by column: x = 40 gives 40 / 16 = 2, the third colour,
    // 0x4060C0.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x)
            pixels[static_cast<size_t>(y * 64 + x)] = std::array<uint32_t, 4>{0xC04040, 0x40A040, 0x4060C0, 0xC0A020}[x / 16];
    HBITMAP strip = CreateBitmap(64, 16, 1, 32, pixels.data());
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 4, 4);
    // The bitmap is 64 wide and the images are 16 wide, so one call adds four images with the
    // indices 0 to 3 used below.
    ImageList_Add(images, strip, nullptr);

    HWND toolbar = make(TOOLBARCLASSNAMEA, "", TBSTYLE_FLAT, 0, 0, 0, 0);
    // The toolbar learns the size of TBBUTTON here, which has to happen before any button is
    // added.
    SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    // Each row begins with image index, command, state and style. The two check-group buttons are
    // exclusive with the first one down, and a state of 0 leaves the last button disabled.
    const TBBUTTON buttons[] = {{0, 1, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
                                {0, 0, 0, BTNS_SEP, {}, 0, 0},
                                {1, 2, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECKGROUP, {}, 0, 0},
                                {2, 3, TBSTATE_ENABLED, BTNS_CHECKGROUP, {}, 0, 0},
                                {3, 4, 0, BTNS_BUTTON, {}, 0, 0}};
    SendMessageA(toolbar, TB_ADDBUTTONSA, 5, reinterpret_cast<LPARAM>(buttons));
    SendMessageA(toolbar, TB_AUTOSIZE, 0, 0);

    make("Button", "Push", BS_PUSHBUTTON, 10, 40, 80, 24);
    HWND check = make("Button", "Check", BS_AUTOCHECKBOX, 100, 40, 80, 20);
    SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
    make("Button", "Radio", BS_AUTORADIOBUTTON, 190, 40, 80, 20);
    make("Static", "A label", SS_LEFT, 280, 44, 80, 16);
    HWND edit = make("Edit", "12", WS_BORDER, 370, 40, 60, 22);
    HWND spin = make(UPDOWN_CLASSA, "", UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 0, 0, 0, 0);
    // The order matters: the buddy must be known before the position, because UDS_SETBUDDYINT
    // writes the position into it, and the range must be set so that 12 is checked against 0 to
    // 99.
    SendMessageA(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    SendMessageA(spin, UDM_SETRANGE32, 0, 99);
    SendMessageA(spin, UDM_SETPOS32, 0, 12);
    // For a combo box the height of 120 includes the list that drops down, not just the closed
    // field.
    HWND combo = make("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL, 450, 40, 110, 120);
    for (const char* text : {"First", "Second"})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    HWND comboEx = make(WC_COMBOBOXEXA, "", CBS_DROPDOWNLIST, 570, 40, 120, 120);
    SendMessageA(comboEx, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    COMBOBOXEXITEMA entry{};
    entry.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT;
    // An index of -1 appends the item at the end.
    entry.iItem = -1;
    entry.pszText = const_cast<LPSTR>("Folder");
    entry.iImage = entry.iSelectedImage = 2;
    SendMessageA(comboEx, CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&entry));
    SendMessageA(comboEx, CB_SETCURSEL, 0, 0);

    HWND progress = make(PROGRESS_CLASSA, "", 0, 10, 80, 200, 18);
    // The range was never set, so 60 counts against the default of 0 to 100.
    SendMessageA(progress, PBM_SETPOS, 60, 0);
    HWND slider = make(TRACKBAR_CLASSA, "", TBS_AUTOTICKS, 220, 76, 200, 30);
    SendMessageA(slider, TBM_SETPOS, TRUE, 30);
    HWND scroll = make("ScrollBar", "", SBS_HORZ, 430, 80, 150, 18);
    // No redraw here, because setting the position next draws both changes at once.
    SetScrollRange(scroll, SB_CTL, 0, 100, FALSE);
    SetScrollPos(scroll, SB_CTL, 40, TRUE);

    HWND tabs = make(WC_TABCONTROLA, "", 0, 10, 115, 330, 40);
    for (const char* text : {"General", "Textures", "Lighting"}) {
        TCITEMA tab{};
        tab.mask = TCIF_TEXT;
        tab.pszText = const_cast<LPSTR>(text);
        // Index 9 lies beyond the last tab, so each new tab goes to the end and the order of the
        // list is kept.
        SendMessageA(tabs, TCM_INSERTITEMA, 9, reinterpret_cast<LPARAM>(&tab));
    }
    HWND listBox = make("ListBox", "", WS_BORDER | WS_VSCROLL, 350, 115, 120, 80);
    for (const char* text : {"Oak", "Pine", "Birch"})
        SendMessageA(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageA(listBox, LB_SETCURSEL, 1, 0);
    HWND rich = make(RICHEDIT_CLASSA, "", WS_BORDER | ES_MULTILINE | ES_READONLY, 480, 115, 210, 80);
    // Text that begins with the RTF header is read as markup. The colour table has an empty entry
    // 0 and red as entry 1, which \cf1 selects, and \fs32 counts half points, so "Large" is 16
    // points high.
    SetWindowTextA(rich, "{\\rtf1{\\colortbl;\\red200\\green0\\blue0;}Plain \\b bold\\b0  \\i italic\\i0\\par "
                         "\\cf1 red\\cf0  \\ul under\\ulnone\\par\\fs32 Large}");

    HWND list = make(WC_LISTVIEWA, "", LVS_REPORT | WS_BORDER, 10, 205, 330, 150);
    // A mask of 0 applies the value to all extended styles, not just to selected bits.
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    for (int c = 0; c < 2; ++c) {
        LVCOLUMNA column{};
        column.mask = LVCF_WIDTH | LVCF_TEXT;
        column.cx = 150;
        column.pszText = const_cast<LPSTR>(c == 0 ? "Name" : "Size");
        SendMessageA(list, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
    }
    for (int i = 0; i < 5; ++i) {
        // The item only points at this string, so it has to live until the insert message has
        // returned.
        const std::string name = "Object " + std::to_string(i + 1);
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = i;
        // Five rows share four images, so the last row wraps round to image 0.
        item.iImage = i % 4;
        item.pszText = const_cast<LPSTR>(name.c_str());
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        const std::string size = std::to_string((i + 1) * 120) + " KB";
        // The row must exist before its second column can be filled. The same structure is reused
        // with subitem 1, and the row number goes in the WPARAM; row 4 gets 5 * 120 = "600 KB".
        item.iSubItem = 1;
        item.pszText = const_cast<LPSTR>(size.c_str());
        SendMessageA(list, LVM_SETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
    }
    LVITEMA selected{};
    // The mask limits the change to the selection bit, which leaves the state image behind the
    // check boxes alone.
    selected.state = selected.stateMask = LVIS_SELECTED;
    SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&selected));

    HWND tree = make(WC_TREEVIEWA, "", WS_BORDER | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 350,
                     205, 340, 150);
    SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
    TVINSERTSTRUCTA insert{};
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.hParent = TVI_ROOT;
    insert.item.pszText = const_cast<LPSTR>("Catalogue");
    // The returned handle is needed as the parent of the three children. The image fields are
    // still zero here, so the root shows image 0 and the children image 2.
    auto root = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    HTREEITEM last = root;
    for (const char* text : {"Doors", "Windows", "Roofs"}) {
        insert.hParent = root;
        insert.item.iImage = insert.item.iSelectedImage = 2;
        insert.item.pszText = const_cast<LPSTR>(text);
        last = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    }
    // Only an item that already has children can be expanded, so this follows the loop. The
    // selection then falls on "Roofs", the last handle returned.
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(last));

    HWND status = make(STATUSCLASSNAMEA, "", SBARS_SIZEGRIP, 0, 0, 0, 0);
    // These are right edges, not widths: 0 to 300, 300 to 500, and -1 for the rest of the bar.
    const int parts[] = {300, 500, -1};
    SendMessageA(status, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
    SendMessageA(status, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("Ready"));
    SendMessageA(status, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>("5 objects"));

    const std::string controlsPath = test_support::OutputPath("controls-gallery.png");
    ASSERT_TRUE(win::SavePng(driver.Capture(frame), controlsPath));
    // The size equals that given for the whole frame, so the capture includes the caption and the
    // border.
    EXPECT_EQ(CommandOutput("identify -format '%w %h' " + controlsPath), "700 520");
    std::printf("controls written to %s\n", controlsPath.c_str());

    // A sheet of two pages with Apply and Help, over the controls.
    std::vector<BYTE> pageBytes[2];
    for (int p = 0; p < 2; ++p) {
        testdialogs::DialogTemplateBuilder b(false, WS_CHILD | WS_CAPTION | DS_SETFONT, 0, 0, 0, 220, 120,
                                             p == 0 ? "General" : "Placement");
        b.Font(8, "MS Sans Serif");
        // In dialog templates the class ordinals 0x80, 0x81 and 0x82 stand for button, edit and
        // static.
        b.Item(0x82, "", "Name:", 10, WS_CHILD | WS_VISIBLE, 7, 9, 40, 10);
        b.Item(0x81, "", "Door", 11, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 50, 7, 100, 14);
        b.Item(0x80, "", "On the floor", 12, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 7, 30, 100, 10);
        pageBytes[p] = b.Bytes();
    }
    // The pages hold pointers into these templates, and a property sheet may create a page only
    // when it is first shown, so both must live as long as the sheet.
    testdialogs::TemplateInMemory first(pageBytes[0]), second(pageBytes[1]);
    PROPSHEETPAGEA pages[2] = {};
    for (int p = 0; p < 2; ++p) {
        pages[p].dwSize = sizeof pages[p];
        // PSP_DLGINDIRECT makes pResource a template in memory; without it the page would be
        // looked up as a resource.
        pages[p].dwFlags = PSP_DLGINDIRECT;
        pages[p].pResource = (p == 0 ? first : second).As<DLGTEMPLATE>();
    }
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    // PSH_PROPSHEETPAGE says that ppsp is an array of page structures and not of handles.
    // PSH_MODELESS makes the call return the window at once, where a modal sheet would wait for an
    // answer and never reach the capture.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_HASHELP;
    header.hwndParent = frame;
    header.pszCaption = "Object";
    header.nPages = 2;
    header.ppsp = pages;
    HWND sheet = reinterpret_cast<HWND>(PropertySheetA(&header));
    ASSERT_TRUE(sheet);
    const std::string sheetPath = test_support::OutputPath("property-sheet-gallery.png");
    ASSERT_TRUE(win::SavePng(driver.Capture(sheet), sheetPath));
    // The sheet works out its own size from the pages, so the test only asks that the file can be
    // read.
    EXPECT_FALSE(CommandOutput("identify -format '%w' " + sheetPath).empty());
    std::printf("property sheet written to %s\n", sheetPath.c_str());
    // A modeless sheet has to be destroyed by its caller, and here that happens before its owner
    // goes.
    DestroyWindow(sheet);
    DestroyWindow(frame);
    ImageList_Destroy(images);
    DeleteObject(strip);
}

}  // namespace
