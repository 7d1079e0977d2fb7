#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "GdiCanvas.h"
#include "win/PngWriter.h"
#include "win/TemporaryFolder.h"
#include "win/WinDecoration.h"
#include "win/WinFont.h"
#include "win/WinRegion.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"

namespace {

using gdi_test::Canvas;

std::string CommandOutput(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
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
    canvas.at(2, 1) = 0x336699;
    const std::string path = folder.Posix("small.png");
    ASSERT_TRUE(win::SaveDCPng(canvas.dc(), path));
    EXPECT_EQ(CommandOutput("identify -format '%w %h' " + path), "3 2");
    const std::string pixel = CommandOutput("convert " + path + " -format '%[fx:int(255*p{2,1}.r)],%[fx:int(255*p{2,1}.g)],%[fx:int(255*p{2,1}.b)]' info:");
    EXPECT_EQ(pixel, "51,102,153");
    EXPECT_FALSE(win::SaveBitmapPng(nullptr, path));
    EXPECT_FALSE(win::SaveDCPng(canvas.dc(), folder.Posix("missing/folder/x.png")));
}

// Every primitive, decoration and text mode on one sheet, written for a person to look at once.
TEST(Gallery, SheetOfEverythingIsWritten)
{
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
    Pie(dc, 220, 10, 280, 60, 280, 35, 250, 10);
    Chord(dc, 290, 10, 350, 60, 350, 35, 290, 35);
    Arc(dc, 360, 10, 420, 60, 420, 35, 360, 35);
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
    SetPolyFillMode(dc, WINDING);
    Polygon(dc, star, 5);
    SetROP2(dc, R2_XORPEN);
    Rectangle(dc, 360, 70, 420, 110);
    SetROP2(dc, R2_COPYPEN);

    RECT r{10, 130, 70, 170};
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    r = RECT{80, 130, 140, 170};
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_MIDDLE);
    r = RECT{150, 130, 210, 170};
    DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
    const UINT buttons[] = {DFCS_BUTTONPUSH, DFCS_BUTTONPUSH | DFCS_PUSHED, DFCS_BUTTONCHECK | DFCS_CHECKED,
                            DFCS_BUTTONCHECK | DFCS_INACTIVE | DFCS_CHECKED, DFCS_BUTTONRADIO | DFCS_CHECKED,
                            DFCS_BUTTONRADIO | DFCS_FLAT};
    int x = 220;
    for (UINT state : buttons) {
        r = RECT{x, 130, x + 16, 146};
        DrawFrameControl(dc, &r, DFC_BUTTON, state);
        x += 22;
    }
    x = 220;
    for (UINT state : {DFCS_SCROLLUP, DFCS_SCROLLDOWN | DFCS_PUSHED, DFCS_SCROLLLEFT | DFCS_INACTIVE,
                       DFCS_SCROLLRIGHT | DFCS_FLAT, DFCS_SCROLLCOMBOBOX}) {
        r = RECT{x, 152, x + 16, 168};
        DrawFrameControl(dc, &r, DFC_SCROLL, state);
        x += 22;
    }
    const RECT focus{10, 180, 140, 200};
    DrawFocusRect(dc, &focus);

    HFONT gui = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    HFONT bold = CreateFontA(-13, 0, 0, 0, FW_BOLD, 1, 1, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(dc, gui);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 10, 210, "TextOut: Tahoma stands in, aliased", 34);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 200));
    const RECT box{10, 230, 200, 250};
    ExtTextOutA(dc, 12, 232, ETO_OPAQUE | ETO_CLIPPED, &box, "ExtTextOut opaque and clipped to its box", 40, nullptr);
    SetBkMode(dc, TRANSPARENT);
    RECT wrap{210, 210, 330, 290};
    FrameRect(dc, &wrap, GetSysColorBrush(COLOR_3DSHADOW));
    DrawTextA(dc, "DrawText with word break wraps this sentence inside its frame.", -1, &wrap, DT_WORDBREAK);
    RECT ellipsis{340, 210, 470, 230};
    FrameRect(dc, &ellipsis, GetSysColorBrush(COLOR_3DSHADOW));
    DrawTextA(dc, "&End ellipsis cuts what does not fit", -1, &ellipsis, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    SelectObject(dc, bold);
    TextOutA(dc, 10, 260, "Bold italic underlined", 22);
    DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>("Disabled"), 0, 10, 290, 0, 0, DST_TEXT | DSS_DISABLED);
    HRGN clip = CreateEllipticRgn(340, 240, 470, 350);
    SelectClipRgn(dc, clip);
    FillRect(dc, &focus, red);
    const RECT clipped{340, 240, 470, 350};
    FillRect(dc, &clipped, hatch);
    SelectClipRgn(dc, nullptr);

    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(thin), static_cast<HGDIOBJ>(wide), static_cast<HGDIOBJ>(dashed),
                      static_cast<HGDIOBJ>(red), static_cast<HGDIOBJ>(hatch), static_cast<HGDIOBJ>(gui),
                      static_cast<HGDIOBJ>(bold), static_cast<HGDIOBJ>(clip)})
        EXPECT_TRUE(DeleteObject(o));

    const std::string path = "gdi-gallery.png";
    ASSERT_TRUE(win::SaveBitmapPng(sheet.bitmap(), path));
    std::ifstream written(path, std::ios::binary);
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
    for (int style = HS_HORIZONTAL; style <= HS_DIAGCROSS; ++style) {
        const int x = 14 + style * 78;
        HBRUSH hatch = CreateHatchBrush(style, RGB(0, 0, 160));
        const RECT cell{x, 10, x + 56, 50};
        FillRect(dc, &cell, hatch);
        FrameRect(dc, &cell, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        RECT label{x - 10, 52, x + 66, 66};
        DrawTextA(dc, hatchNames[style] + 3, -1, &label, DT_CENTER | DT_SINGLELINE);
        DeleteObject(hatch);
    }

    const LOGBRUSH black{BS_SOLID, RGB(0, 0, 0), 0};
    const LOGBRUSH red{BS_SOLID, RGB(200, 30, 30), 0};
    const LOGBRUSH hatched{BS_HATCHED, RGB(0, 120, 0), HS_DIAGCROSS};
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
        HGDIOBJ old = SelectObject(dc, pen);
        const POINT zigzag[4] = {{x, 150}, {x + 20, 90}, {x + 40, 150}, {x + 50, 110}};
        Polyline(dc, zigzag, 4);
        SelectObject(dc, old);
        DeleteObject(pen);
        // The path the pen follows, thin, over it.
        SelectObject(dc, GetStockObject(WHITE_PEN));
        Polyline(dc, zigzag, 4);
        RECT label{x - 12, 165, x + 64, 179};
        DrawTextA(dc, sample.name, -1, &label, DT_CENTER | DT_SINGLELINE);
        x += 78;
    }
    const DWORD userStyle[4] = {6, 2, 1, 2};
    const Sample cosmetic[] = {{"cosmetic alternate", PS_COSMETIC | PS_ALTERNATE, 1, &black},
                               {"cosmetic user style", PS_COSMETIC | PS_USERSTYLE, 1, &black},
                               {"geometric user style", PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 4, &red}};
    int y = 200;
    for (const Sample& sample : cosmetic) {
        const bool user = (sample.style & PS_STYLE_MASK) == PS_USERSTYLE;
        HPEN pen = ExtCreatePen(sample.style, sample.width, sample.brush, user ? 4 : 0, user ? userStyle : nullptr);
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, 20, y, nullptr);
        LineTo(dc, 220, y);
        SelectObject(dc, old);
        DeleteObject(pen);
        TextOutA(dc, 230, y - 6, sample.name, static_cast<int>(std::strlen(sample.name)));
        y += 20;
    }
    SelectObject(dc, oldFont);
    DeleteObject(gui);

    const std::string path = "gdi-hatches-and-pens.png";
    ASSERT_TRUE(win::SaveBitmapPng(sheet.bitmap(), path));
    EXPECT_EQ(CommandOutput("identify -format '%w %h' " + path), "480 260");
    std::printf("hatches and pens written to %s\n", path.c_str());
}

}  // namespace
