/*
 * Checks the calls a host receives when a macro is exported. A callback table writes each call as
 * one line of text into a Host, and the tests compare these lines in order. They cover the full
 * sample macro, the refused arguments, a table with empty slots and coordinates far outside the
 * permitted range.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HvTitleMacro/HvTitleMacro.h"
#include "TitleMacroFixture.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"

namespace {

using title_macro_test::kFixed;
using title_macro_test::MacroFolder;
using title_macro_test::ProjectData;

// The host's side: each slot call as one line of text.
struct Host {
    std::vector<std::string> calls;
};

// The host context comes back through the callbacks as an untyped pointer; here it must be the
// address of a Host.
Host& Of(void* context) { return *static_cast<Host*>(context); }
std::string Point(POINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// The lambdas capture nothing and reach the Host only through the context argument, so one table
// serves several hosts.
tSFExportCallBacks RecordingTable()
{
    tSFExportCallBacks table{};
    // The painter uses neither this slot nor the next three. They are recorded so that an
    // unexpected call would show up as an extra line.
    table.SetLineStyle = [](void* c, int32_t style) { Of(c).calls.push_back("LineStyle " + std::to_string(style)); };
    table.Unused = [](void* c) { Of(c).calls.push_back("Slot1"); };
    table.Slot2 = [](void* c, int32_t v) { Of(c).calls.push_back("Slot2 " + std::to_string(v)); };
    table.Slot3 = [](void* c, int32_t v) { Of(c).calls.push_back("Slot3 " + std::to_string(v)); };
    table.SetColor = [](void* c, COLORREF color) { Of(c).calls.push_back("Color " + std::to_string(color)); };
    table.Line = [](void* c, POINT from, POINT to) { Of(c).calls.push_back("Line " + Point(from) + " " + Point(to)); };
    table.Rectangle = [](void* c, POINT a, POINT b, int32_t filled) {
        Of(c).calls.push_back("Rectangle " + Point(a) + " " + Point(b) + " " + std::to_string(filled));
    };
    // The record and its strings are copied into the line during the call, as they need not exist
    // afterwards.
    table.Text = [](void* c, const tSFExportText* t) {
        Of(c).calls.push_back("Text " + std::to_string(t->x) + "," + std::to_string(t->y) + " h" + std::to_string(t->height) +
                              " w" + std::to_string(t->width) + " " + std::to_string(t->zero) + " " + t->face + " a" +
                              std::to_string(t->alignment) + " \"" + t->text + "\" " + std::to_string(t->flags));
    };
    table.Picture = [](void* c, const char* path, int32_t zero, POINT a, POINT b) {
        Of(c).calls.push_back("Picture " + std::string(path) + " " + std::to_string(zero) + " " + Point(a) + " " + Point(b));
    };
    return table;
}

// The width of a text in a face of the platform's own, measured independently of the macro.
int32_t MeasuredWidth(const char* face, int height, const std::string& text)
{
    // The width of an Arial text depends on the fonts installed, so it cannot be written down as a
    // constant.
    const HDC dc = CreateCompatibleDC(nullptr);
    // Height, weight, character set and face must match what the painter's TextFont asks for, or
    // the widths would differ.
    const HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    const HGDIOBJ previous = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);
    return size.cx;
}

TEST(TitleMacroExport, EmitsTheDrawnElementsInFileOrder)
{
    MacroFolder macros;
    CHvSFMakro macro;
    ASSERT_EQ(macro.ReadFromFile(macros.WriteFullMacro().c_str()), 1);
    ProjectData data;
    ASSERT_EQ(macro.SetInfos(&data.client, &data.planner, &data.project, &data.additional), 1);

    const std::string dated = "Datum: 12.03.2026, Datei Haus.hvp";
    // The colour comes once, ahead of everything. The right-aligned text has 7 characters of 4 at
    // height 8, so it is 28 wide and starts at 195 - 28 = 167. The second line of the free text is
    // at 45 + 12.5, rounded to 58. The unreadable picture leaves no line.
    const std::vector<std::string> expected{
        "Color 0",
        "Line 0,20 200,20",
        "Rectangle 0,0 200,80 0",
        "Rectangle 150,60 190,75 1",
        "Text 5,2 h10 w60 0 " + kFixed + " a0 \"Müller Émile\" 0",
        "Text 85,25 h10 w30 0 " + kFixed + " a1 \"Genève\" 0",
        "Text 167,40 h8 w28 0 " + kFixed + " a2 \"EG 1:50\" 0",
        "Text 5,45 h10 w50 0 " + kFixed + " a0 \"Zeile eins\" 0",
        "Text 5,58 h10 w60 0 " + kFixed + " a0 \"zweite Zeile\" 0",
        "Text 5,70 h10 w" + std::to_string(MeasuredWidth("Arial", 10, dated)) + " 0 Arial a0 \"" + dated + "\" 0",
        "Picture " + macros.folder.Windows("logo.bmp") + " 0 160,2 196,18",
        "Text 120,45 h10 w30 0 " + kFixed + " a0 \"B9P9J9\" 0",
    };
    Host host;
    const tSFExportCallBacks table = RecordingTable();
    const HDC measuring = CreateCompatibleDC(nullptr);
    ASSERT_EQ(macro.Export(measuring, &host, &table), 1);
    EXPECT_EQ(host.calls, expected);
    DeleteDC(measuring);

    Host ownMeasuring;
    ASSERT_EQ(macro.Export(nullptr, &ownMeasuring, &table), 1);
    EXPECT_EQ(ownMeasuring.calls, expected) << "without a measuring context the library measures in one of its own";
}

TEST(TitleMacroExport, RefusesWithoutHostContextTableOrMacroAndSkipsMissingSlots)
{
    MacroFolder macros;
    CHvSFMakro macro;
    Host host;
    const tSFExportCallBacks table = RecordingTable();
    EXPECT_EQ(macro.Export(nullptr, &host, &table), 0) << "nothing loaded";
    ASSERT_EQ(macro.ReadFromFile(macros.WriteFullMacro().c_str()), 1);
    EXPECT_EQ(macro.Export(nullptr, nullptr, &table), 0);
    EXPECT_EQ(macro.Export(nullptr, &host, nullptr), 0);
    // Neither null, which would be replaced by a context of the library's own, nor a real context.
    EXPECT_EQ(macro.Export(reinterpret_cast<HDC>(static_cast<intptr_t>(0x7777)), &host, &table), 0) << "not a context";
    EXPECT_TRUE(host.calls.empty());

    // All slots start as null and only Line is filled in. Without SetColor not even the colour is
    // reported, and the export still succeeds.
    tSFExportCallBacks linesOnly{};
    linesOnly.Line = table.Line;
    ASSERT_EQ(macro.Export(nullptr, &host, &linesOnly), 1);
    const std::vector<std::string> lines{"Line 0,20 200,20"};
    EXPECT_EQ(host.calls, lines);
}

TEST(TitleMacroExport, CoordinatesBeyondTheRangeOfGdiAreClamped)
{
    MacroFolder macros;
    const std::string limit = std::to_string(kTitleMacroCoordinateLimit);
    struct Case {
        const char* line;
        std::string exported;
    };
    // Numbers too large for 32 or even 64 bits are cut to the limit instead of making the file
    // malformed, each sign being kept. A leading plus is accepted, and "-0" gives 0.
    const Case cases[] = {
        {"2147483647,-2147483648,134217727,-134217727", limit + ",-" + limit + " " + limit + ",-" + limit},
        {"99999999999999999999999,-99999999999999999999999,+12,-0", limit + ",-" + limit + " 12,0"},
        {"134217728,-134217728,0,0", limit + ",-" + limit + " 0,0"},
    };
    const tSFExportCallBacks table = RecordingTable();
    for (const Case& c : cases) {
        // The width is 2 to the power of 32, which would become 0 if it were simply cut to 32
        // bits.
        const std::string path =
            macros.Write("far.ini", std::string("[Makro]\r\nBreite=4294967296\r\nHoehe=1\r\n[Elemente]\r\nLinie1=") + c.line + "\r\n");
        CHvSFMakro macro;
        ASSERT_EQ(macro.ReadFromFile(path.c_str()), 1) << c.line;
        int32_t width = 0, height = 0;
        macro.GetSize(width, height);
        EXPECT_EQ(width, kTitleMacroCoordinateLimit);
        Host host;
        ASSERT_EQ(macro.Export(nullptr, &host, &table), 1);
        // The colour and the line; fatal because the second entry is read next.
        ASSERT_EQ(host.calls.size(), 2u);
        EXPECT_EQ(host.calls[1], "Line " + c.exported) << c.line;
    }
}

}  // namespace
