// The 3D preview as the element dialogs place it and a person works it: open, paint, turn, zoom,
// pan, lights and keys, with its calls into HvRender recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "HvFitout/HvFitout.h"
#include "HvFitout/HvFitoutTest.h"
#include "HvRender/ObjectFile.h"
#include "HvRender/SampleObjects.h"
#include "PictureTestSupport.h"
#include "RenderRecorder.h"
#include "hvdlg/core/CPreView.h"
#include "hvdlg_host/ElementOutline.h"
#include "hvdlg_host/HvDlgHost.h"
#include "hvdlg_host/RecordBuilders.h"
#include "mfc/CRect.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/TemporaryFolder.h"
#include "win/WinControlStyles.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinResource.h"
#include "win/testing/Driver.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kBar = 16;  // the scroll bars' width and height on the test screen
constexpr int kWidth = 600, kHeight = 400;  // the drawing area

// Counts exact names, so lmDelIObjList does not count as lmDelIObj.
int Count(const std::vector<std::string>& names, const std::string& name)
{
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// A real preview window sits in a plain parent and shows the parts of a fitout window. Tests work
// it through its methods or the driver's input and then check its state and the names of the
// recorded render calls. The parts belong to the fixture, which frees them after the preview is
// gone.
class Preview : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.Load()) << host.Error();
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Aperçu", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, kWidth + kBar + 20, kHeight + kBar + 20), nullptr, 0));
        // The bars take 16 pixels each way, so the client area is 616 by 416 to leave a drawing
        // area of 600 by 400.
        Place(kWidth + kBar, kHeight + kBar);

        // A simple window of the fitout library, one instance per part.
        window = HvFitoutTest_MakeWindow(0);
        result = static_cast<FENSTERERGEBNIS*>(Fenster32AllocRawData(sizeof(FENSTERERGEBNIS)));
        ASSERT_EQ(FensterErzeugeV3(0, &window, 0.365f, 2.8f, 0, 0, result), 1);
        // All instances refer to the one render object of the window; only the placing matrix
        // differs between them.
        for (uint32_t i = 0; i < result->nAnzahl; ++i) {
            lmiobjtyp* instance = nullptr;
            const float* place = result->pObjekte[i].fMatrix;
            ASSERT_EQ(lmMakeIObj(window->pRenderObjekt, 0, nullptr, 0, 0, 0, 0, place, &instance), 1);
            parts.push_back(instance);
        }
        // The preview finds the end of the list by this null pointer, so parts.size() is one more
        // than the number of parts.
        parts.push_back(nullptr);
        // Drops whatever the setup recorded, so a test sees only its own calls.
        RenderCalls().clear();
    }
    void TearDown() override
    {
        // The order matters: the preview may still refer to the instances, and the instances refer
        // to the window's render object, so each goes before what it uses.
        preview.reset();
        for (lmiobjtyp*& part : parts)
            if (part)
                lmDelIObj(&part);
        FensterLoesche(&window);
        parent.DestroyWindow();
    }

    // A preview of that client size over the placeholder's place.
    void Place(int width, int height)
    {
        // Destroys the old preview before the new one is constructed; plain assignment would do it
        // in the opposite order.
        preview.reset();
        preview = std::make_unique<CPreView>();
        // A failure here returns only from Place, and the caller goes on.
        ASSERT_TRUE(preview->Create(AfxRegisterWndClass(CS_DBLCLKS), "", WS_CHILD | WS_VISIBLE,
                                    CRect(10, 10, 10 + width, 10 + height), &parent, 1030));
        EXPECT_EQ(preview->Initialize(), 1);
        driver.RunUntilIdle();
    }
    void Open()
    {
        // Draws once and then forgets the calls, so that tests start from a finished image and an
        // empty record. ReDraw(1) renders anew; ReDraw(0) copies the image that is there.
        ASSERT_EQ(preview->OpenVisu(parts.data(), 0), 1);
        preview->ReDraw(1);
        RenderCalls().clear();
    }
    // 1247 is the horizontal bar and 1248 the vertical one; 1250 zooms out while held and 1251
    // fits everything again.
    HWND Control(int id) const { return GetDlgItem(preview->m_hWnd, id); }

    win::testing::Driver driver;
    hvdlg_host::HvDlgHost host;
    CWnd parent;
    std::unique_ptr<CPreView> preview;
    FENSTERALLG* window = nullptr;
    FENSTERERGEBNIS* result = nullptr;
    std::vector<lmiobjtyp*> parts;
};

TEST_F(Preview, AWindowOfTheFitoutLibraryIsRenderedAndARepaintOnlyCopiesTheImage)
{
    ASSERT_EQ(preview->OpenVisu(parts.data(), 1), 1);
    preview->ReDraw(1);
    const win::Surface picture = driver.Capture(parent.m_hWnd);
    EXPECT_TRUE(win::SavePng(picture, test_support::OutputPath("hvdlg-preview-window.png")));
    // The frame and glass cover the middle of the drawing area; the clear colour is around them.
    const lmzbuffertyp* image = preview->RenderKontext().zbuffer;
    // The middle is compared with a pixel near the corner, so the check does not depend on the
    // colour of the frame or glass.
    EXPECT_NE(lmGetFZBufferPixel(image, kWidth / 2, kHeight / 2), lmGetFZBufferPixel(image, 2, 2));
    // Red is in the high byte: 0.1 * 255 = 25.5 becomes 26 = 1A, 0.2 * 255 = 51 = 33 and 0.6 * 255
    // = 153 = 99 in hex.
    EXPECT_EQ(lmGetFZBufferPixel(image, 2, 2), 0x1A3399) << "0.1, 0.2, 0.6";

    RenderCalls().clear();
    preview->ReDraw(0);
    EXPECT_EQ(RenderCallNames(), std::vector<std::string>{"lmBitBltDC"});
}

// The first view shows the whole element, whatever the shape of the drawing area: a door in the
// door dialog's tall preview too, the clear colour all round it.
TEST_F(Preview, TheFirstViewShowsTheWholeElementInAnAreaOfAnyShape)
{
    const hvdlg_host::DoorRecord door = hvdlg_host::MakeDoor("C:\\Modeles\\porte.hvo");
    ASSERT_TRUE(door);
    lmobjtyp* object = nullptr;
    ASSERT_TRUE(hvdlg_host::MakeOutlineObject(hvdlg_host::DoorOutline(*door.get()), &object));
    // Taller than wide, wider than tall, square and very flat, so that each direction limits the
    // fit at least once.
    const std::pair<int, int> areas[] = {{260, 320}, {kWidth, kHeight}, {300, 300}, {320, 120}};
    for (const auto& [width, height] : areas) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        Place(width + kBar, height + kBar);
        ASSERT_EQ(preview->OpenVisu(object, 0, 0), 1);
        preview->ReDraw(1);
        const lmzbuffertyp* image = preview->RenderKontext().zbuffer;
        // The corner is taken as the background. Should the door fill the whole area, the border
        // count would still be 0, but the check of the middle pixel would fail.
        const int32_t clear = lmGetFZBufferPixel(image, 0, 0);
        // Counts pixels on all four edges that differ from the background. Corners are counted
        // twice, which does not matter when the count has to be 0.
        int border = 0;
        for (int x = 0; x < width; ++x)
            border += (lmGetFZBufferPixel(image, x, 0) != clear) + (lmGetFZBufferPixel(image, x, height - 1) != clear);
        for (int y = 0; y < height; ++y)
            border += (lmGetFZBufferPixel(image, 0, y) != clear) + (lmGetFZBufferPixel(image, width - 1, y) != clear);
        EXPECT_EQ(border, 0) << "the door reaches the edge of the drawing";
        EXPECT_NE(lmGetFZBufferPixel(image, width / 2, height / 2), clear) << "the door in the middle";
        if (width == 260)
            EXPECT_TRUE(win::SavePng(driver.Capture(parent.m_hWnd), test_support::OutputPath("hvdlg-preview-door.png")));
        // The object is shown again by the next preview, so closing must leave it alone; it is
        // freed once after the loop.
        preview->CloseVisu();
    }
    lmDelObj(&object);
}

TEST_F(Preview, OpenDrawAndCloseCallTheRendererInItsOrder)
{
    ASSERT_EQ(preview->OpenVisu(parts.data(), 0), 1);
    // The world comes first, then its four lights, the clear colour, the shape and the image
    // buffer. Nothing is drawn until ReDraw.
    EXPECT_EQ(RenderCallNames(), (std::vector<std::string>{"lmNewWorld", "lmAddLs", "lmAddLs", "lmAddLs", "lmAddLs",
                                                            "lmSetClearColor", "lmNewShape", "lmNewFZBuffer",
                                                            "lmFillFZBuffer"}));
    // Entry 7 is lmNewFZBuffer: the image has the size of the drawing area, without the bars.
    EXPECT_EQ(RenderCalls()[7].detail, "600x400");
    RenderCalls().clear();
    preview->ReDraw(1);
    std::vector<std::string> draw = {"lmClearShape", "lmFillFZBuffer"};
    // One call for each part; the null at the end is not counted.
    draw.insert(draw.end(), parts.size() - 1, "lmSetPosOfIObj");
    draw.insert(draw.end(), {"lmDrawIObjList", "lmAddRecToShape", "lmBitBltDC"});
    EXPECT_EQ(RenderCallNames(), draw);
    // The third from the end is lmDrawIObjList, followed by the shape's rectangle and the copy to
    // the screen.
    EXPECT_EQ(RenderCalls()[draw.size() - 3].detail, "3 0") << "shaded, no polygon limit";
    RenderCalls().clear();
    preview->CloseVisu();
    // No call that deletes an instance or a list is among these, because the list form only
    // borrows what it shows.
    EXPECT_EQ(RenderCallNames(), (std::vector<std::string>{"lmDelShape", "lmDeleteLs", "lmDeleteLs", "lmDeleteLs",
                                                            "lmDeleteLs", "lmDelWorld", "lmDelFZBuffer"}))
        << "the list is the caller's";

    // With DrawDib switched on before, the second open also defines the ambient light.
    preview->DefineVFW(1);
    RenderCalls().clear();
    ASSERT_EQ(preview->ChangeVisuObj(parts.data()), 1);
    // Entry 1 was the first lmAddLs in the open above; now the ambient light is defined there.
    EXPECT_EQ(RenderCallNames()[1], "lmDefineAmbLs");
}

TEST_F(Preview, TheObjectFormOwnsWhatItMadeAndATextureNameWithAnArrowIsInTheFolder)
{
    win::TemporaryFolder folder;
    struct Case {
        const char* name;
        const char* textureFolder;
        const char* loaded;
    };
    // A leading arrow is replaced by the folder and a backslash, even when the folder is empty. A
    // name without it is used as it stands.
    const Case cases[] = {
        {">brick.bmp", "C:\\textures", "C:\\textures\\brick.bmp"},
        {">brick.bmp", "", "\\brick.bmp"},
        {"plain.bmp", "C:\\textures", "plain.bmp"},
    };
    for (const Case& c : cases) {
        const std::string object = folder.Posix("quad.hvo");
        ASSERT_TRUE(hvrender::WriteObjectFile(object, hvrender::SampleTexturedQuad(c.name)));
        preview->SetTexturePath(c.textureFolder);
        EXPECT_STREQ(preview->GetTexturePath(), c.textureFolder);
        RenderCalls().clear();
        ASSERT_EQ(preview->LoadObject(object.c_str()), 1);
        const std::vector<std::string> names = RenderCallNames();
        // Fatal, since the entries read below by index are only meaningful when the texture was
        // asked for once.
        ASSERT_EQ(Count(names, "lmLoadTex"), 1) << c.name;
        EXPECT_EQ(RenderCalls()[2].name, "lmLoadTex");
        EXPECT_EQ(RenderCalls()[2].detail, c.loaded);
        EXPECT_EQ(RenderCalls()[3].detail, "") << "the instance takes the texture array";
        RenderCalls().clear();
        preview->CloseVisu();
        const std::vector<std::string> closed = RenderCallNames();
        // An instance, a list and an object were made by the preview for this form, and closing
        // frees three things. Only the sum is checked, not which call frees which.
        EXPECT_EQ(Count(closed, "lmDelIObj") + Count(closed, "lmDelIObjList") + Count(closed, "lmDelObj"), 3);
        EXPECT_EQ(Count(closed, "lmDelTex"), 0) << "the texture was not found: nothing to free";
    }
    // A missing file and null pointers give 0. The casts say which form of OpenVisu is meant, as a
    // bare nullptr would suit both pointer types.
    EXPECT_EQ(preview->LoadObject(folder.Posix("missing.hvo").c_str()), 0);
    EXPECT_EQ(preview->OpenVisu(static_cast<lmobjtyp*>(nullptr), 0, 0), 0);
    EXPECT_EQ(preview->OpenVisu(static_cast<lmiobjtyp**>(nullptr), 0), 0);
}

TEST_F(Preview, AfterACloseAFailedLoadPaintsNothingOfTheFreedList)
{
    Open();
    preview->CloseVisu();
    for (lmiobjtyp*& part : parts)
        if (part)
            lmDelIObj(&part);  // the owner frees its list once it is no longer shown
    // The instances are gone by now. Had the preview kept its old list pointer after the close or
    // the failed load, the ReDraw(1) below would reach freed memory.
    EXPECT_EQ(preview->LoadObject("/nowhere/missing.hvo"), 0);
    RenderCalls().clear();
    preview->ReDraw(1);
    EXPECT_EQ(RenderCallNames(), std::vector<std::string>{"lmBitBltDC"});
    EXPECT_EQ(RenderCalls()[0].detail, "null") << "no image at all";
    EXPECT_EQ(preview->ObjektListe(), nullptr);
}

TEST_F(Preview, APaintWithNothingShownOnlyCopies)
{
    preview->ReDraw(1);
    EXPECT_EQ(RenderCallNames(), std::vector<std::string>{"lmBitBltDC"});
    preview->OnZoom(kZoomIn);  // nothing shown: nothing to zoom
    // The calls were not cleared after the paint, so the single entry is still that one and the
    // zoom has added none.
    EXPECT_EQ(RenderCalls().size(), 1u);
}

TEST_F(Preview, TheDefaultViewComesBackAtEveryOpenAndFitAll)
{
    Open();
    EXPECT_DOUBLE_EQ(preview->Psi(), kPi / 4);
    EXPECT_DOUBLE_EQ(preview->Phi(), kPi / 6);
    // The first angle goes to psi and the second to phi: 45 + 90 = 135 degrees, and 30 - 30 = 0.
    preview->Rotiere(90, -30);  // degrees
    EXPECT_NEAR(preview->Psi(), kPi / 4 + kPi / 2, 1e-6);
    EXPECT_NEAR(preview->Phi(), 0, 1e-6);
    // Open cleared the record, so the one drawing comes from the turn.
    EXPECT_EQ(Count(RenderCallNames(), "lmDrawIObjList"), 1) << "turning re-renders";
    preview->ZoomAll();
    EXPECT_DOUBLE_EQ(preview->Psi(), kPi / 4);
    EXPECT_DOUBLE_EQ(preview->Phi(), kPi / 6);
    // Takes phi first, the opposite order to Rotiere. The image still counts as valid afterwards,
    // so a caller has to ask for the redraw.
    preview->SetzePhiPsi(0.25f, 0.5f);
    EXPECT_EQ(preview->BildGueltig(), 1) << "setting the angles does not redraw";
    EXPECT_DOUBLE_EQ(preview->Phi(), 0.25f);
    ASSERT_EQ(preview->ChangeVisuObj(parts.data()), 1);
    EXPECT_DOUBLE_EQ(preview->Psi(), kPi / 4);
}

TEST_F(Preview, DragsTurnAndZoom)
{
    Open();
    HWND view = preview->m_hWnd;
    // A full-height drag turns phi by 2 pi, but it stops at -pi and pi; psi has no limit.
    driver.Drag(view, {300, 0}, {300, kHeight}, win::testing::Button::Left);
    // From pi / 6 a full turn down would end below -pi, so phi stops there.
    EXPECT_DOUBLE_EQ(preview->Phi(), -kPi);
    // 400 pixels upward from -pi add 2 pi and reach the other limit. The drag ends outside the
    // window, at y = -1.
    driver.Drag(view, {300, kHeight - 1}, {300, -1}, win::testing::Button::Left);
    EXPECT_DOUBLE_EQ(preview->Phi(), kPi);
    const double psi = preview->Psi();
    driver.Drag(view, {0, 100}, {kWidth, 100}, win::testing::Button::Left);
    // Psi is not brought back into one turn: a drag over the full width leaves it 2 pi larger.
    EXPECT_NEAR(preview->Psi(), psi + 2 * kPi, 1e-6);
    EXPECT_EQ(GetCapture(), nullptr) << "the release gives the mouse back";

    // Over the drawing area the preview shows the library's cursor.
    driver.MoveTo(view, POINT{100, 100});
    EXPECT_EQ(GetFocus(), view) << "a move takes the keyboard";
    // Sends the message Windows sends for a mouse move over the client area. A result other than 0
    // means that the preview has set the cursor itself.
    const auto setCursor = [&] {
        return SendMessageA(view, WM_SETCURSOR, reinterpret_cast<WPARAM>(view), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    };
    // Cleared first, so that a cursor found afterwards can only come from the handler.
    SetCursor(nullptr);
    EXPECT_TRUE(setCursor());
    EXPECT_NE(GetCursor(), nullptr);
    // Near the bars the cursor's picture would cover them: the window's own cursor (none here).
    driver.MoveTo(view, POINT{kWidth - 10, kHeight - 10});
    SetCursor(nullptr);
    EXPECT_FALSE(setCursor());
    EXPECT_EQ(GetCursor(), nullptr);

    // A right move that is purely horizontal zooms out by 1.17; one upward, in by 0.83.
    const float half = preview->HalbeBreite();
    driver.Press(view, POINT{100, 100}, win::testing::Button::Right);
    driver.MoveTo(view, POINT{160, 100});
    // The half width is that of the visible window, so a larger value shows more and the element
    // looks smaller.
    EXPECT_NEAR(preview->HalbeBreite(), half * 1.17f, half * 1e-5f);
    driver.MoveTo(view, POINT{160, 130});
    // The second move keeps x and raises y by 30. The factors multiply: 1.17 * 0.83 = 0.9711 of
    // the start.
    EXPECT_NEAR(preview->HalbeBreite(), half * 1.17f * 0.83f, half * 1e-5f);
    driver.Release(view, POINT{160, 130}, win::testing::Button::Right);
}

TEST_F(Preview, ZoomFactorsAreClampedAndZoomingLiftsThePolygonLimit)
{
    Open();
    const float half = preview->HalbeBreite();
    preview->Zoom(0.05f);
    // 0.05 is raised to the smallest factor, 0.1, and 20 below is lowered to the largest, 10,
    // which together lead back to the start.
    EXPECT_NEAR(preview->HalbeBreite(), half * 0.1f, half * 1e-6f);
    preview->Zoom(20);
    EXPECT_NEAR(preview->HalbeBreite(), half, half * 1e-5f) << "10 after 0.1: cumulative";
    preview->SetMaxPolygons(-5);
    EXPECT_EQ(preview->RenderKontext().polygonLimit, 0);
    preview->SetMaxPolygons(50);
    EXPECT_EQ(preview->RenderKontext().polygonLimit, 50);
    // A factor of 1 leaves the size as it is but still sets the limit back to 0, which stands for
    // none.
    preview->Zoom(1);
    EXPECT_EQ(preview->RenderKontext().polygonLimit, 0);
    EXPECT_EQ(preview->SetWireMode(1), 1);
    // Mode 0 is the wire picture and 3 the shaded one.
    EXPECT_EQ(preview->RenderKontext().mode, 0);
}

TEST_F(Preview, ScrollBarsFollowTheZoomWindowAndPanTheView)
{
    Open();
    SCROLLINFO info{};
    // GetScrollInfo needs the size of the structure filled in before the call.
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    preview->Zoom(0.5f);  // the window is half the full extent
    ASSERT_TRUE(GetScrollInfo(Control(1247), SB_CTL, &info));
    // The bar counts in pixels of the drawing area: at half size the page is 300 of 600, and
    // centred it starts at (600 - 300) / 2 = 150.
    EXPECT_EQ(info.nMax, kWidth);
    EXPECT_EQ(info.nPage, UINT{kWidth / 2});
    EXPECT_EQ(info.nPos, kWidth / 4) << "centred";
    ASSERT_TRUE(GetScrollInfo(Control(1248), SB_CTL, &info));
    EXPECT_EQ(info.nMax, kHeight);
    EXPECT_EQ(info.nPage, UINT{kHeight / 2});

    // The pan for each code, in parts of the full extent W (window W / 2, page 300 of 600, at 150).
    struct Case {
        UINT code;
        UINT position;
        double pan;  // ((page + new position) / 600 - 0.5) - 0.25
    };
    // New positions from 150: a line up gives 149, a page up would give -150 and stops at 0, a
    // page down gives 450 and the bottom 600. The page down is then (300 + 450) / 600 - 0.75 = 0.5
    // of the full extent. The thumb codes use the position passed in, and the end of scrolling
    // moves nothing.
    const Case cases[] = {
        {SB_LINEUP, 0, (449.0 / 600 - 0.75)},   {SB_LINEDOWN, 0, (451.0 / 600 - 0.75)},
        {SB_PAGEUP, 0, -0.25},                  {SB_PAGEDOWN, 0, 0.5},
        {SB_THUMBTRACK, 200, 500.0 / 600 - 0.75}, {SB_THUMBPOSITION, 10, 310.0 / 600 - 0.75},
        {SB_TOP, 0, -0.25},                     {SB_BOTTOM, 0, 0.75},
        {SB_ENDSCROLL, 0, 0},
    };
    for (int bar : {1, 0}) {
        for (const Case& c : cases) {
            // Pans add up, so each case starts again from the centred view at half size.
            preview->ZoomAll();
            preview->Zoom(0.5f);
            const lmworldtyp& world = preview->Welt();
            // HalbeBreite is half the visible width and the zoom shows half of everything, hence
            // four times that value for the full extent.
            const float full = bar ? 2 * preview->HalbeBreite() * 2 : 2 * preview->HalbeHoehe() * 2;
            // The vertical bar counts its own pixels: page 200 of 400 at 100 gives the same parts.
            preview->OnPan(bar, c.code, bar ? c.position : c.position * 2 / 3);
            if (bar) {
                EXPECT_NEAR(preview->PanX(), c.pan * full, full * 2e-3) << c.code;
                EXPECT_FLOAT_EQ(world.eye[0], preview->PanX());
            } else if (c.code != SB_THUMBTRACK && c.code != SB_THUMBPOSITION) {
                // The sign is turned because scrolling down lowers the view while z points up. One
                // line is 1 of 400 here, not 1 of 600, so the tolerance is a little wider.
                EXPECT_NEAR(-preview->PanZ(), c.pan * full, full * 3e-3) << c.code;
                EXPECT_FLOAT_EQ(world.target[2], preview->PanZ());
            }
            // Panning leaves the eye's distance along y alone.
            EXPECT_FLOAT_EQ(world.eye[1], -world.eyeDistance);
        }
    }

    // A click on the bar's right arrow pans one step to the right, through the bar's own message.
    preview->ZoomAll();
    preview->Zoom(0.5f);
    driver.Click(Control(1247), POINT{kWidth - kBar - kBar / 2, kBar / 2});
    EXPECT_NEAR(preview->PanX(), (451.0 / 600 - 0.75) * 4 * preview->HalbeBreite(), 1e-3);
}

TEST_F(Preview, KeysTurnSwitchLightsAndRepeatTheirZoom)
{
    Open();
    // Keys go to the window that has the focus.
    preview->SetFocus();
    const int on = preview->Licht(0)->on;
    driver.PressKey('1');
    // The key switches its light to the opposite state; key 1 stands for light 0 and key 4 for
    // light 3.
    EXPECT_EQ(preview->Licht(0)->on, !on);
    driver.PressKey('4');
    EXPECT_EQ(preview->Licht(3)->on, 0) << "lights are made on";
    driver.PressKey('D');
    EXPECT_EQ(preview->RenderKontext().mode, 0);
    driver.PressKey('D');
    EXPECT_EQ(preview->RenderKontext().mode, 3);
    const double phi = preview->Phi(), psi = preview->Psi();
    driver.PressKey(VK_NUMPAD8);
    driver.PressKey(VK_NUMPAD8);
    driver.PressKey(VK_NUMPAD2);
    // Two steps up and one down leave one step of pi / 32. The same holds for psi with 4 and 6.
    EXPECT_NEAR(preview->Phi(), phi + kPi / 32, 1e-9);
    driver.PressKey(VK_NUMPAD4);
    driver.PressKey(VK_NUMPAD4);
    driver.PressKey(VK_NUMPAD6);
    EXPECT_NEAR(preview->Psi(), psi + kPi / 32, 1e-9);

    // Held keypad + zooms at once and every 20 ms of the clock until it is let go.
    const float half = preview->HalbeBreite();
    driver.KeyDown(VK_ADD);
    EXPECT_NEAR(preview->HalbeBreite(), half * 0.93f, half * 1e-5f);
    driver.AdvanceTime(100);
    // One zoom at the press and five more in 100 ms make 0.93 to the sixth power.
    EXPECT_NEAR(preview->HalbeBreite(), half * std::pow(0.93f, 6), half * 1e-4f);
    driver.KeyUp(VK_ADD);
    driver.AdvanceTime(100);
    // Unchanged after another 100 ms, so letting the key go has stopped the repeat.
    EXPECT_NEAR(preview->HalbeBreite(), half * std::pow(0.93f, 6), half * 1e-4f);
    driver.KeyDown(VK_SUBTRACT);
    driver.AdvanceTime(20);
    driver.KeyUp(VK_SUBTRACT);
    EXPECT_NEAR(preview->HalbeBreite(), half * std::pow(0.93f, 6) * 1.07f * 1.07f, half * 1e-4f);

    // The zoom buttons: at the press and every 20 ms while held; "a" fits all again.
    const float before = preview->HalbeBreite();
    driver.Press(Control(1250));
    driver.AdvanceTime(60);
    driver.Release(Control(1250));
    driver.AdvanceTime(60);
    // One zoom at the press and three in 60 ms make 1.07 to the fourth; the 60 ms after the
    // release add nothing.
    EXPECT_NEAR(preview->HalbeBreite(), before * std::pow(1.07f, 4), before * 1e-4f);
    EXPECT_EQ(GetFocus(), preview->m_hWnd) << "the button gives the focus back";
    // Moves the angles off their defaults, so that the check of psi shows the button resets them
    // as well as the size.
    preview->Rotiere(10, 10);
    driver.Click(Control(1251));
    EXPECT_NEAR(preview->HalbeBreite(), half, half * 1e-5f);
    EXPECT_DOUBLE_EQ(preview->Psi(), kPi / 4);
}

TEST_F(Preview, EmptyAndDegenerateViewsNeverDivideByZero)
{
    // An empty list: the box of nothing, and nothing drawn.
    lmiobjtyp* empty[] = {nullptr};
    ASSERT_EQ(preview->OpenVisu(empty, 0), 1);
    // The lower corner starts far above and the upper one far below everything, so any real box
    // would replace both. With no parts they stay that way round.
    const float expected[6] = {99999.9f, 99999.9f, 99999.9f, -99999.9f, -99999.9f, -99999.9f};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(preview->Quader()[i], expected[i]) << i;
    preview->ReDraw(1);
    // An empty list is still passed to the renderer once.
    EXPECT_EQ(Count(RenderCallNames(), "lmDrawIObjList"), 1);

    // A box of no size: no window to zoom or pan, bars disabled, nothing rendered.
    lmiobjtyp* flat = parts[0];
    std::fill(std::begin(flat->box), std::end(flat->box), 0.0f);
    lmiobjtyp* one[] = {flat, nullptr};
    // With no extent there is nothing to scale against, so the view stays closed to zoom and pan
    // although the open itself succeeds.
    ASSERT_EQ(preview->ChangeVisuObj(one), 1);
    EXPECT_FALSE(IsWindowEnabled(Control(1247)));
    EXPECT_FALSE(IsWindowEnabled(Control(1248)));
    RenderCalls().clear();
    preview->Zoom(2);
    preview->OnPan(1, SB_LINEDOWN, 0);
    preview->OnPan(0, SB_PAGEDOWN, 0);
    EXPECT_EQ(Count(RenderCallNames(), "lmDrawIObjList"), 0);
    EXPECT_EQ(preview->PanX(), 0);

    // A preview smaller than its bars has no drawing area.
    Place(10, 10);
    ASSERT_EQ(preview->OpenVisu(parts.data(), 0), 1);
    EXPECT_FALSE(IsWindowEnabled(Control(1247)));
    RenderCalls().clear();
    preview->ReDraw(1);
    // Turning is measured against the size of the drawing area, which is nothing here as 10 is
    // less than a bar's 16; a division by it would leave phi infinite or not a number.
    driver.Drag(preview->m_hWnd, {1, 1}, {5, 5}, win::testing::Button::Left);
    EXPECT_EQ(Count(RenderCallNames(), "lmDrawIObjList"), 0);
    EXPECT_TRUE(std::isfinite(preview->Phi()));
}

TEST_F(Preview, MatricesAreRowVectorsAndAZeroCornerStandsForNone)
{
    // Only none is set to zeros. Its last corner, [3][3], is therefore 0, which the multiplication
    // takes as no matrix at all.
    Mat44 a, b, product, none{};
    preview->TransMat44(a, 1, 2, 3);
    preview->GetRotMat(3, static_cast<float>(kPi / 2), b);
    // With row vectors the left matrix acts first: the shift, then the turn. The last row of the
    // product is where the origin ends up.
    preview->MulMat44(product, a, b);
    // The point (0, 0, 0) moved to (1, 2, 3), then turned a quarter about z: (-2, 1, 3).
    EXPECT_NEAR(product[3][0], -2, 1e-6);
    EXPECT_NEAR(product[3][1], 1, 1e-6);
    EXPECT_NEAR(product[3][2], 3, 1e-6);
    preview->MulMat44(product, none, b);
    // Compared byte for byte, so the other matrix has to come through as an exact copy, not as a
    // product with rounding.
    EXPECT_EQ(std::memcmp(product, b, sizeof b), 0);
    preview->MulMat44(product, a, none);
    EXPECT_EQ(std::memcmp(product, a, sizeof a), 0);
    preview->GetRotMat(7, 1, b);
    preview->EinheitsMat44(a);
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << "an unknown axis leaves the identity";
    recttyp rect{};
    // Without a height there is nothing to measure from, and the call reports 0.
    EXPECT_EQ(preview->ConvertRect(0, RECT{0, 0, 5, 5}, &rect), 0);
    EXPECT_EQ(preview->ConvertRect(400, RECT{10, 20, 110, 70}, &rect), 1);
    // The result counts y from the bottom: the lower edge at 70 of 400 becomes 400 - 70 = 330,
    // with a width of 110 - 10 = 100 and a height of 70 - 20 = 50.
    EXPECT_EQ((std::vector<int>{rect.x, rect.y, rect.width, rect.height}), (std::vector<int>{10, 330, 100, 50}));
}

}  // namespace
