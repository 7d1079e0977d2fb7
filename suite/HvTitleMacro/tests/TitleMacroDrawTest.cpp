/*
 * Checks what a loaded macro draws, once as a list of recorded calls and once as pixels. The
 * fixture loads the full sample macro and fills in the project's data before each test. The
 * recording tests compare calls, positions and colours for the highlighted, dimmed and preview
 * states, for missing values and for refused contexts. The last test renders into a bitmap, probes
 * single pixels and keeps the picture as a PNG.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HvTitleMacro/HvTitleMacro.h"
#include "TitleMacroFixture.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/RecordingDC.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinShapes.h"

namespace {

using title_macro_test::MacroFolder;
using title_macro_test::ProjectData;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGrey = RGB(187, 187, 187);

// Draws into a fresh recording context and returns the records by value, so that they outlive it.
// The check inside is an EXPECT because a fatal assertion cannot be used in a function that
// returns a value.
std::vector<win::DrawingRecord> Drawn(const CHvSFMakro& macro, int32_t highlight, int32_t dimmed, int32_t preview)
{
    const HDC dc = win::CreateRecordingDC(220, 100);
    EXPECT_EQ(macro.Draw(dc, highlight, dimmed, preview, kTitleMacroDefaultTextHeight, kTitleMacroLineSpacing), 1);
    std::vector<win::DrawingRecord> records = win::GetDrawingRecords(dc);
    DeleteDC(dc);
    return records;
}

class TitleMacroDraw : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running on a half-prepared macro.
    void SetUp() override
    {
        ASSERT_EQ(macro.ReadFromFile(macros.WriteFullMacro().c_str()), 1);
        ASSERT_EQ(macro.SetInfos(&data.client, &data.planner, &data.project, &data.additional), 1);
    }

    // Members are destroyed in reverse, so the macro goes before the data it was given and the
    // folder it was read from.
    MacroFolder macros;
    ProjectData data;
    CHvSFMakro macro;
};

// Each element at the file's coordinates, its texts filled, in the colour of the state.
TEST_F(TitleMacroDraw, ElementsAtTheFilesCoordinatesInTheColourOfTheState)
{
    // Tells which attributes of a record are compared with the state's colour. A picture brings
    // its own colours, so nothing is compared for it.
    enum class Paint { Pen, PenAndBrush, Text, None };
    struct Element {
        std::string drawn;
        Paint paint;
    };
    // Fixed-metric texts advance half their height per character: "Genève" at 10 is 30 wide.
    const Element elements[] = {
        {"LineTo(0,20,200,20)", Paint::Pen},
        {"Rectangle(0,0,200,80)", Paint::Pen},  // outline only: the brush is hollow
        {"Rectangle(150,60,190,75)", Paint::PenAndBrush},
        {"ExtTextOut(5,2,0,\"Müller Émile\")", Paint::Text},
        {"ExtTextOut(85,25,0,\"Genève\")", Paint::Text},  // centred on 100
        {"ExtTextOut(167,40,0,\"EG 1:50\")", Paint::Text},  // 7 characters of 4 end at 195
        {"ExtTextOut(5,45,0,\"Zeile eins\")", Paint::Text},  // height 0: the default height
        {"ExtTextOut(5,58,0,\"zweite Zeile\")", Paint::Text},  // 12.5 below, rounded
        {"ExtTextOut(5,70,0,\"Datum: 12.03.2026, Datei Haus.hvp\")", Paint::Text},
        {"StretchBlt(160,2,36,16,0,0,4,2,13369376)", Paint::None},  // the whole picture; fehlt.bmp is skipped
        {"ExtTextOut(120,45,0,\"B9P9J9\")", Paint::Text},
    };
    struct State {
        int32_t highlight, dimmed;
        COLORREF color;
    };
    // Highlighting wins over dimming: with both set the colour is red.
    const State states[] = {{0, 0, kBlack}, {1, 0, kRed}, {0, 1, kGrey}, {1, 1, kRed}};
    for (const State& state : states) {
        const std::vector<win::DrawingRecord> records = Drawn(macro, state.highlight, state.dimmed, 0);
        // Fatal on purpose, since the loop below uses the same index into elements.
        ASSERT_EQ(records.size(), std::size(elements)) << "highlight " << state.highlight << ", dimmed " << state.dimmed;
        for (size_t i = 0; i < records.size(); ++i) {
            const win::DrawingRecord& r = records[i];
            const Element& e = elements[i];
            EXPECT_EQ(r.Describe(), e.drawn);
            if (e.paint == Paint::Pen || e.paint == Paint::PenAndBrush) {
                EXPECT_EQ(r.penColor, state.color) << e.drawn;
            }
            // Only outlines need the hollow brush; a line is not filled, so its brush is of no
            // interest.
            if (e.paint == Paint::Pen && r.call == "Rectangle") {
                EXPECT_EQ(r.brushStyle, static_cast<UINT>(BS_NULL)) << e.drawn;
            }
            if (e.paint == Paint::PenAndBrush) {
                EXPECT_EQ(r.brushStyle, static_cast<UINT>(BS_SOLID));
                EXPECT_EQ(r.brushColor, state.color);
            }
            if (e.paint == Paint::Text) {
                EXPECT_EQ(r.textColor, state.color) << e.drawn;
                EXPECT_EQ(r.backgroundMode, TRANSPARENT) << e.drawn;
            }
        }
    }
}

// A placeholder without a value draws nothing, in the dialog's preview as on the sheet: a block
// whose free text is empty must not show "$FreiText".
TEST_F(TitleMacroDraw, AnEmptyPlaceholderDrawsNothingInThePreviewToo)
{
    // Three ways of having no value: a null entry, an empty entry and an empty free text.
    ProjectData partial;
    partial.planner.entries[0] = nullptr;
    partial.project.entries[9] = const_cast<char*>("");
    partial.additional.freeText = "";
    ASSERT_EQ(macro.SetInfos(&partial.client, &partial.planner, &partial.project, &partial.additional), 1);
    auto texts = [&](int32_t preview) {
        std::vector<std::string> drawn;
        // The painter's TextOutA calls are recorded under the name ExtTextOut.
        for (const win::DrawingRecord& r : Drawn(macro, 0, 0, preview))
            if (r.call == "ExtTextOut")
                drawn.push_back(r.text);
        return drawn;
    };
    for (const int32_t preview : {0, 1}) {
        SCOPED_TRACE(preview ? "preview" : "sheet");
        // Only the placeholder vanishes and the characters around it stay, so "Müller Émile" keeps
        // its space and "B9P9J9" ends after "B9P9". Both lines of the free text are missing,
        // because an empty line is not drawn.
        const std::vector<std::string> filled{"Müller ", "Genève", "EG 1:50",
                                              "Datum: 12.03.2026, Datei Haus.hvp", "B9P9"};
        EXPECT_EQ(texts(preview), filled);
    }

    ASSERT_EQ(macro.SetInfos(nullptr, nullptr, nullptr, nullptr), 1);
    for (const int32_t preview : {0, 1}) {
        SCOPED_TRACE(preview ? "preview" : "sheet");
        // The texts that still hold a character of their own are drawn, even if it is a single
        // space; "Genève" and "B9P9J9" consisted of placeholders alone and give no call.
        const std::vector<std::string> left{" ", " ", "Datum: , Datei "};
        EXPECT_EQ(texts(preview), left) << "null records and parameters leave every placeholder empty";
    }
}

TEST_F(TitleMacroDraw, NothingIsDrawnWithoutAMacroOrAContext)
{
    CHvSFMakro empty;
    const HDC dc = win::CreateRecordingDC(10, 10);
    EXPECT_EQ(empty.Draw(dc, 0, 0, 0, 10.0, 12.5), 0);
    EXPECT_EQ(macro.Draw(nullptr, 0, 0, 0, 10.0, 12.5), 0);
    // Not null, but no context either: SaveDC fails on it and nothing is drawn.
    EXPECT_EQ(macro.Draw(reinterpret_cast<HDC>(static_cast<intptr_t>(0x7777)), 0, 0, 0, 10.0, 12.5), 0);
    // Only the macro without a file was given this context, and it must have left no trace there.
    EXPECT_TRUE(win::GetDrawingRecords(dc).empty());
    DeleteDC(dc);
}

// Drawn into a bitmap, kept as title-macro.png for a person to look at (with every text in Arial);
// the pixels show the filled rectangle, the line and the picture stretched the right way round.
TEST_F(TitleMacroDraw, RenderIsKeptAsPng)
{
    std::string text = title_macro_test::FullMacroText();
    const std::string fixedFace = " " + title_macro_test::kFixed;
    // Each pass shortens the text by one occurrence and searches again from the start, until none
    // is left.
    for (size_t at = text.find(fixedFace); at != std::string::npos; at = text.find(fixedFace))
        text.erase(at, fixedFace.size());
    ASSERT_EQ(macro.ReadFromFile(macros.Write("Arial.ini", text).c_str()), 1);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // The macro measures 200 by 80; a margin of 3 on each side makes 206 by 86.
    info.bmiHeader.biWidth = 206;
    // A negative height puts the top row first in memory.
    info.bmiHeader.biHeight = -86;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    // Done before the origin moves so that the margin turns white too; a new bitmap is all zeros,
    // which is black.
    PatBlt(dc, 0, 0, 206, 86, WHITENESS);
    SetViewportOrgEx(dc, 3, 3, nullptr);
    ASSERT_EQ(macro.Draw(dc, 0, 0, 0, kTitleMacroDefaultTextHeight, kTitleMacroLineSpacing), 1);
    // GetPixel takes logical coordinates, so with the origin back at 0 the probes below add the
    // margin of 3 themselves.
    SetViewportOrgEx(dc, 0, 0, nullptr);

    struct Pixel {
        int x, y;
        COLORREF color;
    };
    // The picture's 4 by 2 pixels fill 36 by 16, so each covers 9 by 8. At x 165 the probe is 5
    // into the picture, in column 0; at x 190 it is 30 in, in column 3.
    const Pixel pixels[] = {
        {3 + 50, 3 + 20, kBlack}, {3 + 50, 3 + 21, RGB(255, 255, 255)},  // the line
        {3 + 170, 3 + 67, kBlack},  // inside the filled rectangle
        {3 + 100, 3 + 10, RGB(255, 255, 255)},  // inside the outline
        {3 + 165, 3 + 10, kRed}, {3 + 190, 3 + 10, RGB(0, 0, 255)},  // the picture, red left and blue right
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(GetPixel(dc, p.x, p.y), p.color) << p.x << "," << p.y;

    ASSERT_TRUE(win::SaveDCPng(dc, test_support::OutputPath("title-macro.png")));
    // The bitmap is taken out of the context first, so that it can be deleted.
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

}  // namespace
