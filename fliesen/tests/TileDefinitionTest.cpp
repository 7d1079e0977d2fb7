/*
 * Runs the modal tile definition dialog from a script and checks the 376-byte record it leaves
 * behind. Each test queues its steps first, then starts the dialog, whose message loop plays them
 * and returns once a button closes it. Steps press controls, type numbers and read texts back. The
 * record is then fetched through the public call and decoded, so the dialog, the record format and
 * the copying are tested together.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "TileFixture.h"
#include "fliesen/TileDefinitionDialog.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/WinControlStyles.h"
#include "win/WinDialog.h"
#include "win/WinHelp.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"

namespace fliesen {
namespace {

class TileDefinition : public testing::TileTest {
protected:
    void SetUp() override
    {
        TileTest::SetUp();
        // The dialog needs a real visible window as its owner; one test also checks that it opens
        // centred over it.
        owner = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 700, nullptr,
                                nullptr, nullptr, nullptr);
    }

    using Step = std::function<void(HWND)>;
    // Runs the dialog through `steps`, one each time its loop is idle (so that the input of one
    // step is handled before the next), then presses `button`; the dialog's result.
    // With `bitmap`, the file dialog that step `opensFile` opens chooses it.
    int Run(std::vector<Step> steps, int button = IDOK, size_t opensFile = SIZE_MAX, const std::string& bitmap = {})
    {
        // The closing click is queued last, since without it the modal loop would never return.
        // Capturing by reference works because Run does not leave before the dialog has closed.
        steps.push_back([&](HWND dialog) { driver.Click(GetDlgItem(dialog, button)); });
        for (size_t i = 0; i < steps.size(); ++i) {
            driver.Then([step = steps[i]] {
                // No dialog exists while the steps are being queued, so each one looks the window
                // up when it runs.
                HWND dialog = fliesen::TileDefinition().Window();
                // Inside the lambda a failed ASSERT leaves this step alone, not the whole test.
                ASSERT_NE(dialog, nullptr);
                step(dialog);
            });
            // The answer has to follow directly after the step that opens the file dialog, because
            // the driver plays its queue in order.
            if (i == opensFile)
                driver.AnswerFileDialog({bitmap});
        }
        const int result = StartFliesenDefDlg(owner, 1);
        // Expectations inside a step count only if the step ran, so a script left over must fail
        // the test.
        EXPECT_TRUE(driver.ScriptDone());
        return result;
    }
    void Press(HWND dialog, int id) { driver.Click(GetDlgItem(dialog, id)); }
    void Type(HWND dialog, int id, const char* text) { SetWindowTextA(GetDlgItem(dialog, id), text); }
    std::string Text(HWND dialog, int id) { return driver.Inspect(GetDlgItem(dialog, id)).text; }
    TileRecord Built()
    {
        std::vector<uint8_t> bytes(kTileRecordSize);
        // The return value is the number of bytes copied; a buffer that is too small would give 0.
        EXPECT_EQ(GetLastDlgFliesenDaten(bytes.data(), static_cast<int32_t>(bytes.size())), 376);
        TileRecord record;
        EXPECT_TRUE(ReadTileRecord(bytes.data(), bytes.size(), record));
        return record;
    }
    // A bitmap of w x h pixels; with `ppm` its resolution in pixels per metre (0: none).
    std::string MakeSizedBitmap(const std::string& name, int w, int h, int ppm)
    {
        std::string command = "convert -size " + std::to_string(w) + "x" + std::to_string(h) + " xc:orange";
        // Pixels per metre become pixels per centimetre: 1000 is passed on as 10.
        if (ppm > 0)
            command += " -units PixelsPerCentimeter -density " + std::to_string(ppm / 100.0);
        test_support::RunTool(command + " BMP3:'" + folder.Posix(name) + "'");
        // Unlike MakeBitmap of the fixture, this answers the POSIX path, which is the form the
        // file dialog's answer is given in.
        return folder.Posix(name);
    }

    win::testing::Driver driver;
    HWND owner = nullptr;
};

TEST_F(TileDefinition, ChamferedCornersFollowTheirBoxes)
{
    struct Case {
        bool keepUpperRight;
        uint16_t points;
        PointF first, second;
    };
    // The tile is 10 by 10 and the 8.00 in the field is the straight part left of a side, so
    // chamfered corners lie at 5 and 4. Each chamfer takes two points and a square corner one:
    // four chamfers make 8 points, three chamfers and a square corner make 7. With the upper right
    // corner kept, the outline starts at (5, 5) and goes straight on to (-4, 5).
    const Case cases[] = {{false, 8, {5, 4}, {4, 5}}, {true, 7, {5, 5}, {-4, 5}}};
    for (const Case& c : cases) {
        const int result = Run({
            [&](HWND dialog) { Press(dialog, 2102); },
            [&](HWND dialog) {
                EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, 2204)));
                EXPECT_EQ(Text(dialog, 2003), "Chanfrein 1 (cm) :");
                EXPECT_EQ(Text(dialog, 1003), "8.00");
                if (c.keepUpperRight)
                    Press(dialog, 2204);  // "Angle sup. D."
            },
            [&](HWND dialog) {
                // The picture is taken in a step of its own so that the press before it has been
                // handled and painted.
                win::SavePng(driver.Capture(dialog),
                             test_support::OutputPath(c.keepUpperRight ? "tile-definition-chamfered.png"
                                                                       : "tile-definition-chamfered-all.png"));
            },
        });
        EXPECT_EQ(result, 1);
        const TileRecord record = Built();
        EXPECT_EQ(record.shape, kShapeChamfered);
        EXPECT_EQ(record.squareCorners, c.keepUpperRight ? kCornerUpperRight : 0);
        ASSERT_EQ(record.pointCount, c.points);
        EXPECT_FLOAT_EQ(record.points[0].x, c.first.x);
        EXPECT_FLOAT_EQ(record.points[0].y, c.first.y);
        EXPECT_FLOAT_EQ(record.points[1].x, c.second.x);
        EXPECT_FLOAT_EQ(record.points[1].y, c.second.y);
        // Chamfers leave the lattice alone: the tile still repeats at its full width.
        EXPECT_FLOAT_EQ(record.latticeA.x, 10);
    }
}

TEST_F(TileDefinition, TypedNumbersBuildTheShapeOrLeaveItUnbuilt)
{
    TileDefinitionDialog& state = fliesen::TileDefinition();
    const int result = Run({
        [&](HWND dialog) {
            EXPECT_EQ(Text(dialog, 2001), "Hauteur (&cm) :");
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 1005))) << "the square uses four fields";
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 2203)));
            // A decimal comma is accepted. Field 1001 is the height and 1002 the width, which is
            // why the record below is 8 wide and 12.5 high.
            Type(dialog, 1001, "12,5");
            Type(dialog, 1002, "8");
        },
        [&](HWND dialog) {
            EXPECT_TRUE(state.ValuesValid());
            EXPECT_GT(state.AssemblyTilesDrawn(), 0);
            win::SavePng(driver.Capture(dialog), test_support::OutputPath("tile-definition-square.png"));
            // The trailing letter makes the width unreadable, which must invalidate the values
            // without touching the last outline that was good.
            Type(dialog, 1002, "9x");
        },
        [&](HWND dialog) {
            driver.Capture(dialog);  // paints what is pending
            EXPECT_FALSE(state.ValuesValid());
            EXPECT_EQ(state.AssemblyTilesDrawn(), 0) << "the assembly stays undrawn";
            // A readable height does not help while the other field is bad. The 20 must not reach
            // the record either, whose height stays 12.5.
            Type(dialog, 1001, "20");  // the width stays unreadable
        },
        [&](HWND dialog) {
            driver.Capture(dialog);
            EXPECT_FALSE(state.ValuesValid());
            EXPECT_EQ(state.AssemblyTilesDrawn(), 0);
        },
    });
    EXPECT_EQ(result, 1);
    // OK builds from the last valid outline: 8 wide, 12.5 high.
    const TileRecord record = Built();
    EXPECT_EQ(record.shape, kShapeRectangle);
    ASSERT_EQ(record.pointCount, 4);
    // Points are measured from the tile's centre, so the first is half the width and half the
    // height: 8 / 2 and 12.5 / 2.
    EXPECT_FLOAT_EQ(record.points[0].x, 4);
    EXPECT_FLOAT_EQ(record.points[0].y, 6.25f);
    EXPECT_FLOAT_EQ(record.latticeB.y, 12.5f);
    EXPECT_STREQ(record.texturFile, "");

    // The hexagon: its side only; cancel leaves the last record.
    const int cancelled = Run(
        {
            [&](HWND dialog) { Press(dialog, 2103); },
            [&](HWND dialog) {
                EXPECT_EQ(Text(dialog, 2001), "&Longueur du côté (cm) :");
                EXPECT_EQ(Text(dialog, 1001), "5.00");
                EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 2402)));
                EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 1004)));
                win::SavePng(driver.Capture(dialog), test_support::OutputPath("tile-definition-hexagon.png"));
            },
        },
        IDCANCEL);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(Built().shape, kShapeRectangle);
}

TEST_F(TileDefinition, ABitmapGivesTheTextureItsSize)
{
    struct Case {
        const char* what;
        int w, h, ppm;
        float cmWidth, cmHeight;
        const char* dpi;
    };
    // Without a resolution the 300 pixels become 15 cm, which is 20 pixels a cm or 50.80 dpi. At
    // 1000 pixels a metre they are 30 cm. In the last case 3000 pixels would be 3 metres, so the
    // resolution is dropped and the width is 15 cm again: 200 pixels a cm, and 150 / 200 = 0.75 cm
    // high.
    const Case cases[] = {
        {"no resolution", 300, 150, 0, 15, 7.5f, "50.80"},
        {"a resolution of 1000 pixels a metre", 300, 150, 1000, 30, 15, "25.40"},
        {"a resolution giving more than a metre", 3000, 150, 1000, 15, 0.75f, "508.00"},
    };
    for (const Case& c : cases) {
        const std::string bitmap = MakeSizedBitmap("texture.bmp", c.w, c.h, c.ppm);
        // Starting from the chamfered shape gives the later check for the square a meaning. The
        // file is chosen in step 1, the index passed to Run, and the empty step lets the file
        // dialog close before texts are read.
        const int result = Run({
            [&](HWND dialog) { Press(dialog, 2102); },
            [&](HWND dialog) { Press(dialog, 2401); },
                [](HWND) {},  // the file dialog closes
            [&](HWND dialog) {
                EXPECT_EQ(Text(dialog, 2403), "texture.bmp") << c.what;
                EXPECT_EQ(Text(dialog, 1009), c.dpi) << c.what;
                EXPECT_EQ(IsDlgButtonChecked(dialog, 2101), static_cast<UINT>(BST_CHECKED)) << "back to the square";
                if (c.ppm == 0)
                    win::SavePng(driver.Capture(dialog), test_support::OutputPath("tile-definition-textured.png"));
            },
        }, IDOK, 1, bitmap);
        EXPECT_EQ(result, 1) << c.what;
        const TileRecord record = Built();
        EXPECT_NEAR(record.texturWidth, c.cmWidth, 1e-3) << c.what;
        EXPECT_NEAR(record.texturHeight, c.cmHeight, 1e-3) << c.what;
        // "Sur toute la surface": the tile covers the texture.
        EXPECT_NEAR(record.points[0].x, c.cmWidth / 2, 1e-3) << c.what;
        EXPECT_NE(record.TexturFile().find("texture.bmp"), std::string::npos) << c.what;
    }
    // The driver has gathered one file dialog for each case over the runs.
    EXPECT_EQ(driver.CommonDialogs().size(), std::size(cases));

    // Typing a dpi gives the size in cm; the record built is a tile the tile list takes.
    const std::string bitmap = MakeSizedBitmap("texture.bmp", 300, 150, 0);
    // Here the first step opens the file dialog, so its index is 0.
    Run({
        [&](HWND dialog) { Press(dialog, 2401); },
        [&](HWND dialog) { Type(dialog, 1009, "25,4"); },
        [&](HWND dialog) {
            // 300 pixels at 25.4 dpi are 10 pixels a cm, so 30 cm.
            EXPECT_EQ(Text(dialog, 1008), "30.00");
            // The effect of the click is read in the next step, once the loop has handled it.
            driver.Click(GetDlgItem(dialog, 2406), POINT{4, 3});  // the texture rotation's spin
        },
        [&](HWND dialog) { EXPECT_EQ(Text(dialog, 2404), "-1.00"); },
    }, IDOK, 0, bitmap);
    EXPECT_FLOAT_EQ(Built().texturRotation, -1);
    EXPECT_NEAR(Built().texturWidth, 30, 1e-3);
    std::vector<uint8_t> bytes(kTileRecordSize);
    GetLastDlgFliesenDaten(bytes.data(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(fwAddFliesenMetaData(bytes.data(), static_cast<int32_t>(bytes.size()), 7, 1, "defined"), 1);
    EXPECT_EQ(GetAnzFliesenInList(), 1);
}

TEST_F(TileDefinition, TheLastRecordIsCopiedOnlyWhole)
{
    // Opening the dialog and pressing OK at once is enough to leave a record to copy.
    Run({});
    // The filler byte makes any write visible, both at the start and past the end.
    std::vector<uint8_t> buffer(400, 0xAB);
    // Size 0 is a query: the answer is the size a buffer must have.
    EXPECT_EQ(GetLastDlgFliesenDaten(buffer.data(), 0), 376);
    EXPECT_EQ(buffer[0], 0xAB) << "size 0 copies nothing";
    // Even 375 bytes, one too few, are refused with 0 and leave the buffer untouched.
    for (int32_t size : {1, 100, 375}) {
        EXPECT_EQ(GetLastDlgFliesenDaten(buffer.data(), size), 0) << size;
        EXPECT_EQ(buffer[0], 0xAB) << size;
    }
    // A larger buffer is accepted. The answer is still the record's own size, not the 400 offered.
    EXPECT_EQ(GetLastDlgFliesenDaten(buffer.data(), 400), 376);
    EXPECT_EQ(std::memcmp(buffer.data(), "VQFE", 4), 0);
    EXPECT_EQ(buffer[376], 0xAB) << "nothing past the record";
}

TEST_F(TileDefinition, OpensOverTheOwnerWithTheShownRecordAndHelp)
{
    // The preview control's record is the one edited.
    ASSERT_EQ(SubclassFliesenPreview(owner), 1);
    const std::string blue = MakeBitmap("blue.bmp", "blue");
    // The sides and chamfers all have different lengths, so a value shown in the wrong field below
    // would be noticed.
    const std::vector<uint8_t> shown = Bytes(MakeChamferedTile(12, 6, 4, 2, kCornerLowerLeft), blue);
    SetFliesenPreviewData(shown.data(), static_cast<int32_t>(shown.size()));

    // Called while no step is queued, so a dialog opened here would have nobody to close it.
    EXPECT_EQ(StartFliesenDefDlg(owner, 0), 0);
    std::vector<win::HelpRequest> help;
    // The observer is a plain function with a context pointer, so the lambda captures nothing and
    // gets the vector through that pointer. It is taken off again further down, before the vector
    // goes out of scope.
    win::SetHelpObserver(
        [](const win::HelpRequest& r, void* c) { static_cast<std::vector<win::HelpRequest>*>(c)->push_back(r); },
        &help);
    HWND shownDialog = nullptr, boxOwner = nullptr;
    // Window handles are kept outside the steps because they are compared after the dialog has
    // closed.
    driver.Then([&] {
        HWND dialog = shownDialog = fliesen::TileDefinition().Window();
        ASSERT_NE(dialog, nullptr);
        RECT ownRect, dialogRect;
        GetWindowRect(owner, &ownRect);
        GetWindowRect(dialog, &dialogRect);
        // Halving whole pixels can shift a centre by one, hence the tolerance.
        EXPECT_NEAR((dialogRect.left + dialogRect.right) / 2, (ownRect.left + ownRect.right) / 2, 1);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 2102), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(dialog, 2205), static_cast<UINT>(BST_CHECKED)) << "lower left kept";
        EXPECT_EQ(Text(dialog, 1001), "6.00");
        EXPECT_EQ(Text(dialog, 1002), "12.00");
        EXPECT_EQ(Text(dialog, 1003), "4.00");
        EXPECT_EQ(Text(dialog, 1004), "2.00");
        EXPECT_EQ(Text(dialog, 2403), "blue.bmp");
        // 9 is IDHELP, the standard id of a Help button.
        Press(dialog, 9);
    });
    // The engine's help file (beside its fp.ini) is not there: the person is told so over the dialog.
    driver.Then([&] { boxOwner = GetWindow(driver.FindTopLevel("#32770", "Help"), GW_OWNER); });
    // The answer is tied to the expected text, which names the help file in the engine's folder.
    driver.AnswerMessageBox(IDOK, "Cannot find the " + folder.Windows("fp.hlp") + " file.");
    // OK is pressed only after the message box has been answered, so that the dialog is free to
    // take input again.
    driver.Then([&] { Press(fliesen::TileDefinition().Window(), IDOK); });
    EXPECT_EQ(StartFliesenDefDlg(owner, 1), 1);
    EXPECT_TRUE(driver.ScriptDone());
    win::SetHelpObserver(nullptr, nullptr);
    EXPECT_EQ(boxOwner, shownDialog);
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].data, 11100u);
    EXPECT_EQ(help[0].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(help[0].window, shownDialog);
    // The record that went in is decoded and compared with the one that came out. Its sizes went
    // through text fields of two decimals, which 12, 6, 4 and 2 survive.
    TileRecord expected;
    ASSERT_TRUE(ReadTileRecord(shown.data(), shown.size(), expected));
    const TileRecord record = Built();
    ASSERT_EQ(record.pointCount, expected.pointCount);
    for (int i = 0; i < record.pointCount; ++i) {
        EXPECT_NEAR(record.points[i].x, expected.points[i].x, 1e-4) << i;
        EXPECT_NEAR(record.points[i].y, expected.points[i].y, 1e-4) << i;
    }
    SubclassFliesenPreview(nullptr);
}

}  // namespace
}  // namespace fliesen
