/*
 * Drives a hosted control the way its editor does, through dispatch calls and mouse input, and
 * checks what it draws, which events it fires and what it saves. Drawing is checked by having the
 * control print itself into a recording context and reading back the rectangles and texts. The
 * expected positions come from the model itself or from the HvWinDrawCtlTest helpers, which turn a
 * sash, bar or dimension index into a window point. Fired events gather as text in a list, which
 * tests clear before the step they want to look at. Input and pending repaints need the driver to
 * run before results are compared.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HvWinMacro/CFeApi.h"
#include "HvWinMacro/HvWinMacroTest.h"
#include "WinDrawFixture.h"
#include "testsupport/OutputFolder.h"
#include "testsupport/WholeFile.h"
#include "win/PngWriter.h"
#include "win/RecordingDC.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinFile.h"
#include "win/WinFont.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinWindowGeometry.h"

namespace {

using hvwinmacro_test::kDoorMacro;
using hvwinmacro_test::kWindowMacro;
using windrawctl_test::HostedControl;

// The rectangles the control draws when asked to print itself into a recording context.
std::vector<RECT> DrawnRectangles(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    HDC dc = win::CreateRecordingDC(client.right, client.bottom);
    // Sent, not posted, so the drawing is complete in the records when the call returns.
    SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
    std::vector<RECT> rectangles;
    for (const win::DrawingRecord& record : win::GetDrawingRecords(dc))
        if (record.call == "Rectangle")
            rectangles.push_back({static_cast<LONG>(record.arguments[0]), static_cast<LONG>(record.arguments[1]),
                                  static_cast<LONG>(record.arguments[2]), static_cast<LONG>(record.arguments[3])});
    DeleteDC(dc);
    return rectangles;
}

// The texts the control draws.
std::vector<std::string> DrawnTexts(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    HDC dc = win::CreateRecordingDC(client.right, client.bottom);
    SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
    std::vector<std::string> texts;
    // Texts keep the order they were drawn in, which the label test compares as a whole.
    for (const win::DrawingRecord& record : win::GetDrawingRecords(dc))
        if (!record.text.empty())
            texts.push_back(record.text);
    DeleteDC(dc);
    return texts;
}

// Reads a macro back independently of the control, choosing the reader by the file's content
// format. A failed read marks the test as failed but still returns the model, so the checks after
// it run too.
CFeApi Read(const std::string& windowsPath)
{
    CFeApi model;
    const int read = CFeApi::IsFileCompressed(windowsPath.c_str()) ? model.ReadFromCompressedFile(windowsPath.c_str())
                                                                   : model.ReadFromFile(windowsPath.c_str());
    EXPECT_EQ(read, 1) << windowsPath;
    return model;
}

TEST_F(HostedControl, TheEditorsSequenceDrawsTheSashesWhereTheModelPlacesThem)
{
    ASSERT_TRUE(hvwinmacro_test::WriteMacroFile(files.Posix("window.afm"), kWindowMacro));
    Initialise("window.afm");  // named without a folder: found in the program path
    const std::string shown = files.Windows("window.afm");
    // The log holds the arguments as they were passed: the file keeps its bare name here, although
    // the control finds it in the program path.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"SetEditMode(1)", "SetMassEinheit(1)",
                                                 "SetProgramPath(" + files.WindowsPath() + ")", "BeginUpdate()",
                                                 "LoadMakroFiles(window.afm,window.afm)", "EndUpdate()", "Refresh()"}));

    // For a person to look at: the control in its frame.
    const std::string picture = test_support::OutputPath("hvwindrawctl-window.png");
    ASSERT_TRUE(win::SavePng(driver.Capture(frame), picture));
    std::printf("window drawing written to %s\n", picture.c_str());

    // The first rectangle is the opening; it gives the scale from centimetres to pixels.
    CFeApi model = Read(shown);
    ASSERT_EQ(model.Berechne(), 1);
    const std::vector<RECT> drawn = DrawnRectangles(window);
    ASSERT_FALSE(drawn.empty());
    // Relies on the painter drawing the opening before any other box.
    const RECT opening = drawn.front();
    // The macro's opening is 120 cm wide and 135 cm high. The scale is recovered from the width
    // alone, so the height check on the next line shows that both directions share it.
    const double scale = (opening.right - opening.left) / 120.0;
    EXPECT_NEAR((opening.bottom - opening.top) / scale, 135, 1) << "drawn to one scale";
    for (int32_t sash = 0; sash < model.GetAnzahlFluegel(); ++sash) {
        CFeApiFluegelLage place{};
        ASSERT_EQ(model.GetFluegelLage(sash, &place), 1);
        // Places are in cm from the opening's bottom left, so heights are subtracted from the
        // bottom edge; adding 0.5 before the cast rounds to the nearest pixel.
        const RECT expected{opening.left + LONG(place.Links * scale + 0.5), opening.bottom - LONG(place.Oben * scale + 0.5),
                            opening.left + LONG(place.Rechts * scale + 0.5), opening.bottom - LONG(place.Unten * scale + 0.5)};
        // One pixel of slack is needed because the scale comes from a rounded width: half a pixel
        // in 120 cm grows to 0.56 at a height of 135 cm, before the rounding of the edge itself.
        const bool found = std::any_of(drawn.begin(), drawn.end(), [&expected](const RECT& r) {
            return std::abs(r.left - expected.left) <= 1 && std::abs(r.top - expected.top) <= 1 &&
                   std::abs(r.right - expected.right) <= 1 && std::abs(r.bottom - expected.bottom) <= 1;
        });
        EXPECT_TRUE(found) << "sash " << sash << " at " << expected.left << "," << expected.top << ","
                           << expected.right << "," << expected.bottom;
    }
}

// A horizontal dimension draws name and length as one text, a vertical one as two, which is why
// "Hauteur" stands alone in each list. The numbers show rounding and trimming together: 135 /
// 30.48 = 4.429 gives "4.43 ft", and 0.40 m loses its zero.
TEST_F(HostedControl, DimensionsAreLabelledInTheUnitGiven)
{
    ASSERT_TRUE(hvwinmacro_test::WriteMacroFile(files.Posix("window.afm"), kWindowMacro));
    Initialise(files.Windows("window.afm"));
    struct Case {
        LONG unit;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {0, {"Largeur 1200 mm", "Hauteur", "1350 mm", "Imposte 400 mm"}},
        {1, {"Largeur 120 cm", "Hauteur", "135 cm", "Imposte 40 cm"}},
        {2, {"Largeur 1.2 m", "Hauteur", "1.35 m", "Imposte 0.4 m"}},
        {3, {"Largeur 47.24 in", "Hauteur", "53.15 in", "Imposte 15.75 in"}},
        {5, {"Largeur 3.94 ft", "Hauteur", "4.43 ft", "Imposte 1.31 ft"}},
        {9, {"Largeur 120 cm", "Hauteur", "135 cm", "Imposte 40 cm"}},  // an unknown unit counts as cm
    };
    for (const Case& c : cases) {
        ASSERT_EQ(methods.Invoke(kSetMassEinheit, {CComVariant(c.unit)}), S_OK);
        // Printing asks the control for a fresh drawing, so no repaint has to run between the unit
        // change and the check.
        EXPECT_EQ(DrawnTexts(window), c.labels) << "unit " << c.unit;
    }
}

TEST_F(HostedControl, EveryLabelStaysInsideTheControlInEachUnit)
{
    // At the size of the window-macro editor's control (261 x 326 dialog units), where the window
    // takes the width: the vertical dimension's name and length stand beside their line within
    // the control, however long the unit makes them.
    ASSERT_TRUE(hvwinmacro_test::WriteMacroFile(files.Posix("window.afm"), kWindowMacro));
    Initialise(files.Windows("window.afm"));
    SetWindowPos(frame, nullptr, 0, 0, 420, 600, SWP_NOMOVE | SWP_NOZORDER);
    // Narrow and tall, so that the width limits the scale and the column right of the opening gets
    // no spare room by chance.
    SetWindowPos(host, nullptr, 5, 5, 391, 529, SWP_NOZORDER);
    driver.RunUntilIdle();
    RECT client{};
    GetClientRect(window, &client);
    // The sums below count on the control filling its host exactly; a border would shift the
    // limit.
    ASSERT_EQ(client.right, 391);
    HDC measure = GetDC(window);
    for (const LONG unit : {0, 1, 2, 3, 5}) {
        ASSERT_EQ(methods.Invoke(kSetMassEinheit, {CComVariant(unit)}), S_OK);
        // A new context for each unit, so the records hold the labels of that unit alone.
        HDC dc = win::CreateRecordingDC(client.right, client.bottom);
        SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
        for (const win::DrawingRecord& record : win::GetDrawingRecords(dc)) {
            if (record.text.empty())
                continue;
            SIZE size{};
            GetTextExtentPoint32A(measure, record.text.c_str(), static_cast<int>(record.text.size()), &size);
            EXPECT_GE(record.arguments[0], 0) << record.text << " in unit " << unit;
            // LayOutWindow leaves more than this asks for beside a vertical line: a label of width
            // w ends at most at 24 + w in a column at least 30 + w wide, and the column is
            // followed by a 12 pixel margin, so 18 pixels stay free.
            EXPECT_LE(record.arguments[0] + size.cx, client.right) << record.text << " in unit " << unit;
        }
        DeleteDC(dc);
    }
    ReleaseDC(window, measure);
}

TEST_F(HostedControl, NothingIsRepaintedBetweenBeginAndEndUpdate)
{
    ASSERT_TRUE(hvwinmacro_test::WriteMacroFile(files.Posix("window.afm"), kWindowMacro));
    ASSERT_TRUE(hvwinmacro_test::WriteMacroFile(files.Posix("door.afm"), kDoorMacro));
    Initialise(files.Windows("window.afm"));
    // Taken as the base for the comparisons below; the check that it is above zero proves that
    // painting is counted at all.
    const int32_t painted = HvWinDrawCtlTest_PaintCount(host);
    EXPECT_GT(painted, 0);

    Show(files.Windows("door.afm"));
    ASSERT_EQ(methods.Invoke(kSetActiveFluegel, {CComVariant(LONG(0))}), S_OK);
    // Even an explicit Refresh has to wait while the update is open.
    ASSERT_EQ(methods.Invoke(kRefresh), S_OK);
    // Gives a wrongly queued repaint the chance to happen before the count is compared.
    driver.RunUntilIdle();
    EXPECT_EQ(HvWinDrawCtlTest_PaintCount(host), painted);
    ASSERT_EQ(methods.Invoke(kEndUpdate), S_OK);
    driver.RunUntilIdle();
    // Three changes were held back, the new file, the active sash and the refresh, yet they add up
    // to a single repaint.
    EXPECT_EQ(HvWinDrawCtlTest_PaintCount(host), painted + 1) << "the update ends with one repaint";
}

// Indices follow the order of the layout: a sash lists its vertical bars before its horizontal
// ones, so in this macro bar 0 is the vertical one and bar 2 the second horizontal one.
TEST_F(HostedControl, ClicksOnSashesBarsAndDimensionsFireTheirEventsAndOthersNothing)
{
    ASSERT_TRUE(hvwinmacro_test::WriteMacroFile(files.Posix("window.afm"), kWindowMacro));
    Initialise(files.Windows("window.afm"));
    struct Case {
        const char* what;
        int (*where)(HWND, int32_t, POINT*);
        int32_t index;
        const char* event;
    };
    const Case cases[] = {
        {"right sash", HvWinDrawCtlTest_SashPoint, 1, "FluegelClicked 1"},
        {"left sash", HvWinDrawCtlTest_SashPoint, 0, "FluegelClicked 0"},
        {"vertical bar", HvWinDrawCtlTest_BarPoint, 0, "SprosseClicked 0"},
        {"second horizontal bar", HvWinDrawCtlTest_BarPoint, 2, "SprosseClicked 2"},
    };
    for (const Case& c : cases) {
        fired.clear();
        POINT point{};
        ASSERT_EQ(c.where(window, c.index, &point), 1) << c.what;
        driver.Click(window, point);
        // Comparing the whole list also shows that a click on a bar does not report the sash
        // beneath it.
        EXPECT_EQ(fired, std::vector<std::string>{c.event}) << c.what;
    }
    for (int32_t dimension = 0; dimension < 3; ++dimension) {
        fired.clear();
        POINT point{};
        // 20 cm along the line is well away from the end handle, even for the shortest dimension
        // of 40 cm, so the click lands on the line itself.
        ASSERT_EQ(HvWinDrawCtlTest_DimensionPoint(window, dimension, 20, &point), 1);
        driver.Click(window, point);
        EXPECT_EQ(fired, std::vector<std::string>{"ZMaszClicked " + std::to_string(dimension)});
    }
    fired.clear();
    RECT client;
    GetClientRect(window, &client);
    // The first point lies in the 12 pixel margin; the last one, at y 5, is above the top of the
    // opening and above the reach of a handle there, which ends at 12 - 4 = 8.
    for (POINT outside : {POINT{2, 2}, POINT{client.right - 3, client.bottom - 3}, POINT{client.right - 3, 5}})
        driver.Click(window, outside);
    // The message is evaluated only when the check fails, and then the list has a first entry.
    EXPECT_TRUE(fired.empty()) << fired.front();
    POINT none{};
    // The macro has two sashes and three bars, so 2 and 3 are the first indices past the end.
    EXPECT_EQ(HvWinDrawCtlTest_SashPoint(window, 2, &none), 0);
    EXPECT_EQ(HvWinDrawCtlTest_BarPoint(window, 3, &none), 0);
    EXPECT_EQ(HvWinDrawCtlTest_SashPoint(frame, 0, &none), 0) << "not a control";
}

TEST_F(HostedControl, DraggedDimensionsAndFlippedHingesAreSavedToTheShownFile)
{
    const std::string plain = win::Utf8ToWindows1252(kWindowMacro);
    CFeApi sample;
    ASSERT_TRUE(hvwinmacro_test::WriteMacroFile(files.Posix("window.afm"), kWindowMacro));
    ASSERT_EQ(sample.ReadFromFile(files.Windows("window.afm").c_str()), 1);
    // The same macro in compressed form, so that both passes of the loop start from equal lengths
    // and hinges.
    ASSERT_EQ(sample.WriteToCompressedFile(files.Windows("window.cfm").c_str()), 1);

    for (const char* name : {"window.afm", "window.cfm"}) {
        const std::string shown = files.Windows(name);
        Initialise(shown);
        fired.clear();
        POINT from{}, to{};
        // The free dimension "Imposte" (40 cm) dragged to 70 cm.
        ASSERT_EQ(HvWinDrawCtlTest_DimensionPoint(window, 2, 40, &from), 1);
        // Both points are taken before the drag, under one scale. LengthAt rounds to whole
        // centimetres, so the pixel aimed at comes back as exactly 70.
        ASSERT_EQ(HvWinDrawCtlTest_DimensionPoint(window, 2, 70, &to), 1);
        driver.Drag(window, from, to);
        EXPECT_EQ(fired, std::vector<std::string>{"ZMaszChanged"}) << name;
        // The width dragged from 120 to 100 cm moves the opening.
        ASSERT_EQ(HvWinDrawCtlTest_DimensionPoint(window, 0, 120, &from), 1);
        // A narrower opening changes the scale during the drag. The control keeps the mapping from
        // the start of the drag, and so this point still means 100 cm when the button is released.
        ASSERT_EQ(HvWinDrawCtlTest_DimensionPoint(window, 0, 100, &to), 1);
        driver.Drag(window, from, to);
        // The left sash's hinge flipped by a double click.
        ASSERT_EQ(HvWinDrawCtlTest_SashPoint(window, 0, &from), 1);
        driver.DoubleClick(window, from);
        // The list was not cleared between the steps, so it shows their order: one event per
        // finished drag and no click for either, then the double click, which reports the sash
        // first and the change after it.
        EXPECT_EQ(fired, (std::vector<std::string>{"ZMaszChanged", "ZMaszChanged", "FluegelClicked 0", "CommonChange"}))
            << name;

        ASSERT_EQ(methods.Invoke(kSaveMakroFile, {CComVariant(LONG(0))}), S_OK);
        // Read from disk again, so the values are those the file holds and not those in the
        // control's memory.
        CFeApi saved = Read(shown);
        EXPECT_EQ(saved.GetZMaszLaenge(2), 70) << name;
        CFeApiWandOeffnungsParameter parameters;
        double width = 0, height = 0;
        saved.GetOeffMasze(parameters, &width, &height);
        EXPECT_EQ(width, 100) << name;
        EXPECT_EQ(saved.GetFluegelAnschlag(0), eFeApiAnschlagRechts) << name;
        // Saving keeps the format of the file that was loaded.
        EXPECT_EQ(CFeApi::IsFileCompressed(shown.c_str()), std::string(name).ends_with(".cfm") ? 1 : 0);
    }
}

TEST_F(HostedControl, ALengthTheMacroCannotTakeSpringsBack)
{
    ASSERT_TRUE(hvwinmacro_test::WriteMacroFile(files.Posix("window.afm"), kWindowMacro));
    // The bytes of the file, not just its lengths: a refused drag must leave nothing behind, and
    // saving an unchanged macro must reproduce the file.
    const std::string before = test_support::ReadWholeFile(files.Posix("window.afm"));
    Initialise(files.Windows("window.afm"));
    POINT from{}, to{};
    ASSERT_EQ(HvWinDrawCtlTest_DimensionPoint(window, 2, 40, &from), 1);
    RECT client;
    GetClientRect(window, &client);
    to = {client.right - 2, from.y};  // "Imposte" longer than the opening is wide
    driver.Drag(window, from, to);
    // A refused length is neither a change nor a click, so the list stays empty.
    EXPECT_TRUE(fired.empty()) << fired.front();
    ASSERT_EQ(methods.Invoke(kSaveMakroFile, {CComVariant(LONG(0))}), S_OK);
    EXPECT_EQ(test_support::ReadWholeFile(files.Posix("window.afm")), before);

    ASSERT_EQ(methods.Invoke(kSetEditMode, {CComVariant(LONG(0))}), S_OK);
    // The starting point is still valid because the line sprang back to 40 cm. The centre of the
    // handle is also the last point of the line, which HitTest counts as on it, so the press finds
    // dimension 2 and the movement changes nothing.
    driver.Drag(window, from, {from.x + 30, from.y});
    EXPECT_EQ(fired, std::vector<std::string>{"ZMaszClicked 2"}) << "without edit mode a handle is only a click";
}

TEST_F(HostedControl, AMissingFileShowsAnEmptyControl)
{
    ASSERT_TRUE(hvwinmacro_test::WriteMacroFile(files.Posix("window.afm"), kWindowMacro));
    Initialise(files.Windows("window.afm"));
    POINT sash{};
    // Found while the sash is still shown; afterwards the same spot must be dead.
    ASSERT_EQ(HvWinDrawCtlTest_SashPoint(window, 0, &sash), 1);
    Show(files.Windows("missing.afm"));
    // Show leaves the update open, so it has to be ended before the control repaints.
    ASSERT_EQ(methods.Invoke(kEndUpdate), S_OK);
    driver.RunUntilIdle();
    // Only the background is filled for a layout that is not shown, and no box is drawn.
    EXPECT_TRUE(DrawnRectangles(window).empty());
    driver.Click(window, sash);
    EXPECT_TRUE(fired.empty());
    // S_FALSE is a success code, so a host that tests with SUCCEEDED sees no error; only a
    // comparison with S_OK reveals that nothing was saved.
    EXPECT_EQ(methods.Invoke(kSaveMakroFile, {CComVariant(LONG(0))}), S_FALSE);
    EXPECT_EQ(GetFileAttributesA(files.Windows("missing.afm").c_str()), INVALID_FILE_ATTRIBUTES)
        << "nothing is written for an empty control";
}

}  // namespace
