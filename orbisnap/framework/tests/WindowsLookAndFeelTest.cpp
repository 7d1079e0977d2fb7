/*
 * Checks the Windows painter and its binding to the visual-styles library, in both the classic and
 * the themed look. Each test first picks a library through Use, then draws and compares what was
 * recorded. Classic output is read from the recording canvas, while themed output is read from a
 * call list kept inside the fake library and fetched through its exports. The loaded library is
 * shared by all tests, so the choice must come before any drawing, and TearDown returns to the
 * classic look.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "DrawCanvas.h"
#include "FakeUxTheme.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/ClfVisualStyles.h"
#include "framework/ClfWindowsLAF.h"
#include "framework/CtvBitmap.h"
#include "widgets/CtwSliderDrawInfo.h"
#include "win/WinDecoration.h"
#include "win/WinError.h"
#include "win/WinModule.h"

namespace {

using framework_test::RecordingCanvas;

enum class Library { None, Recording, Partial };

// The Windows painter with the visual-styles library of a test: none (the classic look), the
// recording one that answers "themed", or the recording one without GetThemeInt and GetThemeColor.
class WindowsPainter : public ::testing::Test {
protected:
    // Points the module search at the folder of the chosen fake library, or at no folder, and
    // loads again. The path has to be set before Load, which looks for the library there. The call
    // list is emptied at the end so that Drawn reports only what follows.
    void Use(Library library)
    {
        std::vector<std::string> folders;
        if (library == Library::Recording)
            folders.push_back(FAKE_UXTHEME_FOLDER);
        else if (library == Library::Partial)
            folders.push_back(PARTIAL_UXTHEME_FOLDER);
        win::SetModuleSearchPath(folders);
        const bool loaded = ClfVisualStyles::Get().Load();
        // A fatal assertion leaves this helper but not the calling test, which goes on with its
        // next statement.
        ASSERT_EQ(loaded, library != Library::None);
        if (loaded)
            Bind<FakeUxThemeClearFunction>("FakeUxThemeClear")();
    }
    // The binding is reached through a static Get and outlasts the fixture, so a library left
    // loaded would turn the next test's painter themed.
    void TearDown() override { Use(Library::None); }

    template <class F>
    F Bind(const char* name)
    {
        // F has to match the export's real signature, because the cast switches off any check by
        // the compiler.
        auto function = reinterpret_cast<F>(GetProcAddress(ClfVisualStyles::Get().GetModule(), name));
        EXPECT_NE(function, nullptr) << name;
        return function;
    }

    // The theme parts drawn since the library was loaded: (class, part, state, rect).
    std::vector<FakeThemeCall> Drawn()
    {
        std::vector<FakeThemeCall> drawn;
        // With no library there is no call list to fetch. An empty answer lets a test use the same
        // check for both looks.
        if (!ClfVisualStyles::Get().GetModule())
            return drawn;
        // The list also holds lookups of colours, sizes and other calls. Only background drawing
        // is copied out, and the copies stay as they are when the library's list is cleared later.
        for (const FakeThemeCall& call : *Bind<FakeUxThemeCallsFunction>("FakeUxThemeCalls")())
            if (call.function == "DrawThemeBackground")
                drawn.push_back(call);
        return drawn;
    }
    void ClearCalls() { Bind<FakeUxThemeClearFunction>("FakeUxThemeClear")(); }

    ClfWindowsLAF painter;
    RecordingCanvas canvas;
};

// Turns a colour of the look and feel into the form in which the canvas records pens and text, so
// the two can be compared directly.
COLORREF ColourRef(int id)
{
    const CtvColor c = ClfLookAndFeel::GetColour(id);
    return RGB(c.r, c.g, c.b);
}

// A vector can be compared and printed by the test macros, which a plain RECT cannot.
std::vector<int64_t> Box(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// Every function of the binding, called with empty arguments: its name in the library, how to call
// it, and what it answers when the library or the function is missing.
struct BoundFunction {
    const char* name;
    // Each result is widened to 64 bits, so that handles, result codes, flags and colours fit in
    // one table.
    std::function<int64_t()> call;
    int64_t fallback;
};

// Lists the binding's functions with null or zero arguments, so calls may reach the fake library
// but carry nothing to work on. Two entries differ in shape: the one for OpenThemeData also closes
// what it opened, and SetThemeAppProperties returns nothing, so its entry answers a constant 0.
std::vector<BoundFunction> EveryBoundFunction()
{
    using S = ClfVisualStyles;
    const auto handle = [](const void* h) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(h)); };
    // Widened in the same way as the results, so a failure code compares equal with its sign kept.
    const int64_t fail = E_FAIL;
    return {
        {"OpenThemeData", [&] { HTHEME t = S::OpenThemeData(nullptr, u"BUTTON"); S::CloseThemeData(t); return handle(t); }, 0},
        {"CloseThemeData", [] { return int64_t{S::CloseThemeData(nullptr)}; }, fail},
        {"DrawThemeBackground", [] { return int64_t{S::DrawThemeBackground(nullptr, nullptr, 0, 0, nullptr, nullptr)}; }, fail},
        {"DrawThemeText", [] { return int64_t{S::DrawThemeText(nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, nullptr)}; }, fail},
        {"GetThemeBackgroundContentRect", [] { return int64_t{S::GetThemeBackgroundContentRect(nullptr, nullptr, 0, 0, nullptr, nullptr)}; }, fail},
        {"GetThemeBackgroundExtent", [] { return int64_t{S::GetThemeBackgroundExtent(nullptr, nullptr, 0, 0, nullptr, nullptr)}; }, fail},
        {"GetThemePartSize", [] { return int64_t{S::GetThemePartSize(nullptr, nullptr, 0, 0, nullptr, 0, nullptr)}; }, fail},
        {"GetThemeTextExtent", [] { return int64_t{S::GetThemeTextExtent(nullptr, nullptr, 0, 0, nullptr, 0, 0, nullptr, nullptr)}; }, fail},
        {"GetThemeTextMetrics", [] { return int64_t{S::GetThemeTextMetrics(nullptr, nullptr, 0, 0, nullptr)}; }, fail},
        {"GetThemeBackgroundRegion", [] { return int64_t{S::GetThemeBackgroundRegion(nullptr, nullptr, 0, 0, nullptr, nullptr)}; }, fail},
        {"HitTestThemeBackground", [] { return int64_t{S::HitTestThemeBackground(nullptr, nullptr, 0, 0, 0, nullptr, nullptr, POINT{0, 0}, nullptr)}; }, fail},
        {"DrawThemeEdge", [] { return int64_t{S::DrawThemeEdge(nullptr, nullptr, 0, 0, nullptr, 0, 0, nullptr)}; }, fail},
        {"DrawThemeIcon", [] { return int64_t{S::DrawThemeIcon(nullptr, nullptr, 0, 0, nullptr, nullptr, 0)}; }, fail},
        {"IsThemePartDefined", [] { return int64_t{S::IsThemePartDefined(nullptr, 0, 0)}; }, 0},
        {"IsThemeBackgroundPartiallyTransparent", [] { return int64_t{S::IsThemeBackgroundPartiallyTransparent(nullptr, 0, 0)}; }, 0},
        {"GetThemeColor", [] { return int64_t{S::GetThemeColor(nullptr, 0, 0, 0, nullptr)}; }, fail},
        {"GetThemeMetric", [] { return int64_t{S::GetThemeMetric(nullptr, nullptr, 0, 0, 0, nullptr)}; }, fail},
        {"GetThemeString", [] { return int64_t{S::GetThemeString(nullptr, 0, 0, 0, nullptr, 0)}; }, fail},
        {"GetThemeBool", [] { return int64_t{S::GetThemeBool(nullptr, 0, 0, 0, nullptr)}; }, fail},
        {"GetThemeInt", [] { return int64_t{S::GetThemeInt(nullptr, 0, 0, 0, nullptr)}; }, fail},
        {"GetThemeEnumValue", [] { return int64_t{S::GetThemeEnumValue(nullptr, 0, 0, 0, nullptr)}; }, fail},
        {"GetThemePosition", [] { return int64_t{S::GetThemePosition(nullptr, 0, 0, 0, nullptr)}; }, fail},
        {"GetThemeFont", [] { return int64_t{S::GetThemeFont(nullptr, nullptr, 0, 0, 0, nullptr)}; }, fail},
        {"GetThemeRect", [] { return int64_t{S::GetThemeRect(nullptr, 0, 0, 0, nullptr)}; }, fail},
        {"GetThemeMargins", [] { return int64_t{S::GetThemeMargins(nullptr, nullptr, 0, 0, 0, nullptr, nullptr)}; }, fail},
        {"GetThemeIntList", [] { return int64_t{S::GetThemeIntList(nullptr, 0, 0, 0, nullptr)}; }, fail},
        {"GetThemePropertyOrigin", [] { return int64_t{S::GetThemePropertyOrigin(nullptr, 0, 0, 0, nullptr)}; }, fail},
        {"SetWindowTheme", [] { return int64_t{S::SetWindowTheme(nullptr, nullptr, nullptr)}; }, fail},
        {"GetThemeFilename", [] { return int64_t{S::GetThemeFilename(nullptr, 0, 0, 0, nullptr, 0)}; }, fail},
        {"GetThemeSysColor", [] { return int64_t{S::GetThemeSysColor(nullptr, 0)}; }, 0xFFFFFF},
        {"GetThemeSysColorBrush", [&] { return handle(S::GetThemeSysColorBrush(nullptr, 0)); }, 0},
        {"GetThemeSysBool", [] { return int64_t{S::GetThemeSysBool(nullptr, 0)}; }, 0},
        {"GetThemeSysSize", [] { return int64_t{S::GetThemeSysSize(nullptr, 0)}; }, 0},
        {"GetThemeSysFont", [] { return int64_t{S::GetThemeSysFont(nullptr, 0, nullptr)}; }, fail},
        {"GetThemeSysString", [] { return int64_t{S::GetThemeSysString(nullptr, 0, nullptr, 0)}; }, fail},
        {"GetThemeSysInt", [] { return int64_t{S::GetThemeSysInt(nullptr, 0, nullptr)}; }, fail},
        {"IsThemeActive", [] { return int64_t{S::IsThemeActive()}; }, 0},
        {"IsAppThemed", [] { return int64_t{S::IsAppThemed()}; }, 0},
        {"GetWindowTheme", [&] { return handle(S::GetWindowTheme(nullptr)); }, 0},
        {"EnableThemeDialogTexture", [] { return int64_t{S::EnableThemeDialogTexture(nullptr, 0)}; }, fail},
        {"IsThemeDialogTextureEnabled", [] { return int64_t{S::IsThemeDialogTextureEnabled(nullptr)}; }, 0},
        {"GetThemeAppProperties", [] { return int64_t{S::GetThemeAppProperties()}; }, 0},
        {"SetThemeAppProperties", [] { S::SetThemeAppProperties(1); return int64_t{0}; }, 0},
        {"GetCurrentThemeName", [] { return int64_t{S::GetCurrentThemeName(nullptr, 0, nullptr, 0, nullptr, 0)}; }, fail},
        {"GetThemeDocumentationProperty", [] { return int64_t{S::GetThemeDocumentationProperty(nullptr, nullptr, nullptr, 0)}; }, fail},
        {"DrawThemeParentBackground", [] { return int64_t{S::DrawThemeParentBackground(nullptr, nullptr, nullptr)}; }, fail},
        {"EnableTheming", [] { return int64_t{S::EnableTheming(FALSE)}; }, fail},
    };
}

TEST_F(WindowsPainter, EveryFunctionIsLookedUpByItsNameAtEachCall)
{
    const auto functions = EveryBoundFunction();
    // Pins the size of the table, so an entry dropped by mistake is noticed instead of silently
    // going untested.
    EXPECT_EQ(functions.size(), 47u);

    Use(Library::None);
    for (const BoundFunction& f : functions)
        EXPECT_EQ(f.call(), f.fallback) << f.name;

    // The same table, built before any library was chosen, now has to reach the loaded one. A
    // binding that kept its first lookup would still give the fallbacks.
    Use(Library::Recording);
    for (const BoundFunction& f : functions)
        f.call();
    // A set, because a function may be recorded more than once: CloseThemeData is called by its
    // own entry and by the one for OpenThemeData.
    std::set<std::string> reached;
    for (const FakeThemeCall& call : *Bind<FakeUxThemeCallsFunction>("FakeUxThemeCalls")())
        reached.insert(call.function);
    for (const BoundFunction& f : functions)
        EXPECT_EQ(reached.count(f.name), 1u) << f.name << " did not reach the library";
}

TEST_F(WindowsPainter, ADisabledFlatButtonDrawsOnlyItsCaptionInGrey)
{
    for (Library library : {Library::None, Library::Recording}) {
        Use(library);
        canvas.Clear();
        // The state has no ClfStateEnabled, which makes the button disabled, and the last argument
        // makes it flat. No face, edge or theme part may be drawn in either look.
        painter.DrawButton(&canvas.draw, CtvRect(0, 0, 40, 20), "Go", ClfStateVisible, 0, nullptr, 4, 0, true);
        const auto records = canvas.Records();
        // Fatal, since the lines below index the first record.
        ASSERT_EQ(records.size(), 1u) << "themed " << (library != Library::None);
        EXPECT_EQ(records[0].call, "ExtTextOut");
        EXPECT_EQ(records[0].text, "Go");
        EXPECT_EQ(records[0].textColor, ColourRef(15));
        EXPECT_TRUE(Drawn().empty());
    }
}

TEST_F(WindowsPainter, ThemeStatesFollowTheStateWord)
{
    struct Case {
        int state;
        // The expected theme state from each of three mappings. They part on two flags: checked
        // moves only the tool bar, from 1 to 5 or with hot from 2 to 6, and focus moves only the
        // slider thumb, from 1 to 4.
        int push, toolBar, sliderThumb;
    };
    const int on = ClfStateEnabled;
    const Case cases[] = {
        {0, 4, 4, 5},
        {ClfStateChecked | ClfStateHot, 4, 4, 5},  // disabled comes first
        {on, 1, 1, 1},
        {on | ClfStateHot, 2, 2, 2},
        {on | ClfStateDown | ClfStateHot, 3, 3, 3},
        {on | ClfStateChecked, 1, 5, 1},
        {on | ClfStateChecked | ClfStateHot, 2, 6, 2},
        {on | ClfStateChecked | ClfStateDown, 3, 5, 3},  // checked before down
        {on | ClfStateFocused, 1, 1, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClfWindowsLAF::PushState(c.state), c.push) << std::hex << c.state;
        EXPECT_EQ(ClfWindowsLAF::ToolBarState(c.state), c.toolBar) << std::hex << c.state;
        EXPECT_EQ(ClfWindowsLAF::SliderThumbState(c.state), c.sliderThumb) << std::hex << c.state;
    }

    Use(Library::Recording);
    // Flat buttons are drawn with the tool bar's part and therefore its states: checked and hot
    // gives 6, checked alone gives 5, as in the table above.
    painter.DrawButton(&canvas.draw, CtvRect(0, 0, 24, 22), "", on | ClfStateChecked | ClfStateHot, 0, nullptr, 4, 0,
                       true);
    painter.DrawButton(&canvas.draw, CtvRect(0, 0, 24, 22), "", on | ClfStateChecked, 0, nullptr, 4, 0, true);
    const auto drawn = Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].themeClass, "TOOLBAR");
    EXPECT_EQ(drawn[0].part, 1);
    EXPECT_EQ(drawn[0].state, 6);
    EXPECT_EQ(drawn[1].state, 5);
}

TEST_F(WindowsPainter, ThemedPartsLandWhereTheClassicOnesDo)
{
    Use(Library::Recording);
    // The border moves classic drawing by 2 in both directions, and a theme part has to get the
    // same shift before it reaches the library.
    canvas.draw.SetBorder(2);
    canvas.draw.SetOrigin(0, 0);
    painter.DrawButton(&canvas.draw, CtvRect(0, 0, 60, 24), "", ClfStateEnabled | ClfStateUp, 0, nullptr, 4, 0, false);
    const auto drawn = Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].themeClass, "BUTTON");
    EXPECT_EQ(drawn[0].state, 1);
    // The box from 0, 0 to 60, 24 moved by 2 becomes 2, 2 to 62, 26; its size stays the same.
    EXPECT_EQ(Box(drawn[0].rect), (std::vector<int64_t>{2, 2, 62, 26}));
}

TEST_F(WindowsPainter, OnlyThumbsOfSixteenPixelsGetAGripper)
{
    Use(Library::Recording);
    CtwSliderDrawInfo horizontal;
    // 1 means horizontal and 0 vertical, the same coding that DrawProgress takes in its
    // next-to-last argument.
    horizontal.orientation = 1;
    CtwSliderDrawInfo vertical;
    vertical.orientation = 0;
    struct Case {
        int w, h;
        const CtwSliderDrawInfo* info;
        int state;
        std::vector<int> parts;
    };
    // The sizes sit on both sides of the limit. A horizontal thumb 15 wide and a vertical one 15
    // high are one pixel short and draw the thumb alone (2 or 3), while 16 adds the gripper (8 or
    // 9).
    const Case cases[] = {
        {15, 16, &horizontal, ClfStateEnabled, {2}},
        {16, 16, &horizontal, ClfStateEnabled, {2, 8}},
        {16, 15, &vertical, ClfStateEnabled, {3}},
        {16, 40, &vertical, ClfStateEnabled, {3, 9}},
        {40, 40, &horizontal, 0, {}},  // disabled: no thumb at all
    };
    for (const Case& c : cases) {
        // The library keeps adding to its list, so without this each case would also see the parts
        // of the ones before.
        ClearCalls();
        painter.DrawScrollThumb(&canvas.draw, 0, 0, c.w, c.h, c.state, *c.info);
        std::vector<int> parts;
        for (const FakeThemeCall& call : Drawn())
            parts.push_back(call.part);
        EXPECT_EQ(parts, c.parts) << c.w << " x " << c.h;
    }
}

TEST_F(WindowsPainter, AFullProgressBarIsChunkedToItsRightEdge)
{
    Use(Library::Recording);
    // Filled from 0 to 100 in a range of 0 to 100, so the chunks have to cover the whole inside.
    painter.DrawProgress(&canvas.draw, CtvRect(0, 0, 50, 16), 0, 100, 0, 100, 1, 0);
    const auto drawn = Drawn();
    std::vector<std::vector<int64_t>> boxes;
    for (const FakeThemeCall& call : drawn)
        boxes.push_back(Box(call.rect));
    // The bar, then chunks of 6 with gaps of 2 across the inside (3, 3, 47, 13), the last one cut.
    const std::vector<std::vector<int64_t>> expected = {{0, 0, 50, 16},  {3, 3, 9, 13},   {11, 3, 17, 13},
                                                        {19, 3, 25, 13}, {27, 3, 33, 13}, {35, 3, 41, 13},
                                                        {43, 3, 47, 13}};
    // Chunks start every 8 pixels from 3, at 3, 11, 19, 27, 35 and 43. The last would end at 49
    // and is cut at the inside edge, 47.
    EXPECT_EQ(boxes, expected);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn[0].part, 1);
    // The bar itself is part 1 and its chunks part 3; the vertical bar below uses part 4 for its
    // chunks.
    EXPECT_EQ(drawn.back().part, 3);

    // Vertical bars grow from the bottom.
    ClearCalls();
    painter.DrawProgress(&canvas.draw, CtvRect(0, 0, 16, 50), 0, 100, 0, 100, 0, 0);
    const auto column = Drawn();
    ASSERT_GE(column.size(), 2u);
    EXPECT_EQ(column[1].part, 4);
    // The inside ends at 47, so the lowest chunk spans 41 to 47. Going up by 8, a sixth would
    // start at 1, beyond the inside edge at 3, and so is the last.
    EXPECT_EQ(Box(column[1].rect), (std::vector<int64_t>{3, 41, 13, 47}));
    EXPECT_EQ(column.size(), 7u) << "the bar and six chunks up to the top";
}

TEST_F(WindowsPainter, ALibraryWithoutAFunctionGetsItsFallBack)
{
    Use(Library::Partial);
    // The library counts as present although two functions are missing, so the painter still takes
    // the themed path and has to cope with each missing answer by itself.
    EXPECT_TRUE(ClfVisualStyles::IsAppThemed());
    int value = 77;
    EXPECT_EQ(ClfVisualStyles::GetThemeInt(nullptr, 0, 0, 0, &value), E_FAIL);
    COLORREF colour = 0;
    EXPECT_EQ(ClfVisualStyles::GetThemeColor(nullptr, 0, 0, 0, &colour), E_FAIL);
    EXPECT_EQ(ClfVisualStyles::GetThemeSysColor(nullptr, 0), RGB(1, 2, 3)) << "present in this library";

    // Without chunk sizes the filled part is one chunk (the loop could not advance).
    painter.DrawProgress(&canvas.draw, CtvRect(0, 0, 50, 16), 0, 50, 0, 100, 1, 0);
    const auto drawn = Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    // The inside is 44 wide, from 3 to 47, and half of it is 22, so the single chunk ends at 25.
    EXPECT_EQ(Box(drawn[1].rect), (std::vector<int64_t>{3, 3, 25, 13}));

    // Without a border colour from the style, the border takes the 3D shadow.
    canvas.Clear();
    painter.DrawBorder(&canvas.draw, 0, 0, 30, 20, ClfStateSunken | ClfStateEnabled);
    const auto outlines = canvas.Records("Rectangle");
    ASSERT_EQ(outlines.size(), 2u);
    // The first outline is where the style's colour would have gone, so this is the one that shows
    // the fallback.
    EXPECT_EQ(outlines[0].penColor, ColourRef(19));
    EXPECT_EQ(outlines[1].penColor, ColourRef(0));
}

TEST_F(WindowsPainter, WithoutTheLibraryEveryFunctionFallsBack)
{
    Use(Library::None);
    EXPECT_FALSE(ClfVisualStyles::IsAppThemed());
    EXPECT_EQ(ClfVisualStyles::OpenThemeData(nullptr, u"BUTTON"), nullptr);
    EXPECT_EQ(ClfVisualStyles::GetThemeSysColor(nullptr, 0), 0xFFFFFFu);
    EXPECT_EQ(ClfVisualStyles::GetThemeSysSize(nullptr, 0), 0);
    EXPECT_EQ(ClfVisualStyles::DrawThemeBackground(nullptr, nullptr, 1, 1, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(ClfVisualStyles::EnableTheming(TRUE), E_FAIL);
    // Returns nothing to compare; the call only has to come back without a library behind it.
    ClfVisualStyles::SetThemeAppProperties(3);

    // The classic push button: a face and 3D edges, no theme.
    painter.DrawButton(&canvas.draw, CtvRect(0, 0, 60, 24), "OK", ClfStateEnabled | ClfStateUp, 0, nullptr, 4, 0,
                       false);
    // Lines appear only because the edges are drawn by hand here; the themed button leaves them to
    // the library.
    EXPECT_FALSE(canvas.Records("LineTo").empty());
    EXPECT_EQ(canvas.Records("ExtTextOut").size(), 2u) << "the face and the caption";
}

TEST_F(WindowsPainter, ClassicControlsGoThroughTheSystemsFrameControls)
{
    Use(Library::None);
    struct Case {
        int direction, state;
        UINT flags;
    };
    // Directions 0 to 3 are left, up, right and down. Being disabled wins over being pressed: the
    // third case has the down flag but not the enabled one, and gets inactive without flat.
    const Case cases[] = {
        {3, ClfStateEnabled | ClfStateDown, DFCS_SCROLLDOWN | DFCS_FLAT},  // pressed: flat
        {0, ClfStateEnabled, DFCS_SCROLLLEFT},
        {2, ClfStateDown, DFCS_SCROLLRIGHT | DFCS_INACTIVE},
        {1, ClfStateEnabled, DFCS_SCROLLUP},
    };
    for (const Case& c : cases) {
        canvas.Clear();
        painter.DrawScrollArrow(&canvas.draw, CtvRect(0, 0, 16, 16), c.direction, c.state);
        const auto controls = canvas.Records("DrawFrameControl");
        ASSERT_EQ(controls.size(), 1u);
        // Arguments 4 and 5 of the record are the control type and its state flags.
        EXPECT_EQ(controls[0].arguments[4], DFC_SCROLL);
        EXPECT_EQ(controls[0].arguments[5], c.flags) << "direction " << c.direction;
    }

    canvas.Clear();
    // The 4 after the state selects a check box, which the classic look also leaves to
    // DrawFrameControl.
    painter.DrawButton(&canvas.draw, CtvRect(0, 0, 80, 20), "Check", ClfStateEnabled | ClfStateChecked, 4, nullptr, 0,
                       0, false);
    const auto boxes = canvas.Records("DrawFrameControl");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].arguments[5], DFCS_BUTTONCHECK | DFCS_CHECKED);
    const int size = ClfLookAndFeel::GetMetric(25);
    // The box is centred in the height of 20 with integer division, so a size of 13 would put its
    // top at 3.
    EXPECT_EQ(boxes[0].arguments[1], (20 - size) / 2);
    EXPECT_EQ(boxes[0].arguments[2], size);

    // The same call with the library loaded has to become one theme part, 3, in state 5 for
    // checked and enabled.
    Use(Library::Recording);
    painter.DrawButton(&canvas.draw, CtvRect(0, 0, 80, 20), "Check", ClfStateEnabled | ClfStateChecked, 4, nullptr, 0,
                       0, false);
    const auto drawn = Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].part, 3);
    EXPECT_EQ(drawn[0].state, 5);
}

}  // namespace
