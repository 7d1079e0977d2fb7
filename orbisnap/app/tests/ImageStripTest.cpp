// The wizard's image strip, its drop target and the mosaic page's image slots: files and folders
// dropped from a file manager, shots shown in slots and hidden from the strip, slots that follow
// the project, and the select tool's drags between the strip and the slots.
#include "WizardFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/CstimDoc.h"
#include "app/CstimDropTarget.h"
#include "app/CstimImageSlot.h"
#include "app/CstimImageStrip.h"
#include "app/CstimPageLoadMultiBand.h"
#include "app/CstimToolSelect.h"
#include "com/ComObject.h"
#include "core/CtvDatabase.h"
#include "core/CtvDequeIterator.h"
#include "core/CtvShot.h"
#include "framework/CtvToolEvent.h"
#include "image/CtvImage.h"
#include "mfc/COleDataObject.h"
#include "testsupport/OutputFolder.h"
#include "widgets/CtvThumbnail.h"
#include "win/PngWriter.h"
#include "win/RecordingDC.h"
#include "win/WinClipboard.h"
#include "win/WinInput.h"
#include "win/WinMemory.h"
#include "win/WinPath.h"
#include "win/WinSysColor.h"

namespace wizard_test {
namespace {

constexpr int kMosaicPage = 3;

// Data of a drag that holds text only, as a text editor offers it.
class TextData final : public com::ComObject<IDataObject> {
public:
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (QueryGetData(format) != S_OK)
            return DV_E_FORMATETC;
        static const char kText[] = "not a file";
        HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, sizeof kText);
        std::memcpy(::GlobalLock(memory), kText, sizeof kText);
        ::GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC* format) override
    {
        return format && format->cfFormat == CF_TEXT && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
};

// The mosaic page with the wizard's strip down its left and a three-by-three grid of slots.
class ImageStrips : public WizardFixture {
protected:
    // Runs the wizard with the steps inside it, then quits. Input that a step gives is handled
    // when the step returns, so each check goes in the step after its input.
    void RunWizard(std::vector<std::function<void()>> steps)
    {
        for (auto& step : steps)
            driver.Then(std::move(step));
        QuitWizard();
        EXPECT_FALSE(app->InitInstance());
        EXPECT_TRUE(driver.ScriptDone());
    }

    static CstimPageLoadMultiBand* MosaicPage() { return dynamic_cast<CstimPageLoadMultiBand*>(Page(kMosaicPage)); }
    static CstkKernel& Kernel() { return CstimApp::GetDocument()->GetKernel(); }
    static CtvDatabase& Database() { return Kernel().GetDatabase(); }

    // Shows the mosaic page with its strip (hiding placed shots, thumbnails in square cells) and
    // its grid of slots.
    void ShowMosaicPage()
    {
        ASSERT_TRUE(Root()->GetPages()->ShowPage(kMosaicPage));
        CstimPageLoadMultiBand* page = MosaicPage();
        ASSERT_NE(page, nullptr);
        strip = page->GetStrip();
        ASSERT_NE(strip, nullptr);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                slots[row * 3 + column] = page->GetSlot(column, row);
    }
    // A point of the page under the grid of slots, where neither a slot nor the strip is.
    static POINT BelowTheSlots(CtwWidget* slot)
    {
        RECT rect;
        ::GetWindowRect(slot->m_hWnd, &rect);
        POINT point{rect.left + 10, rect.bottom + 3};
        ::ScreenToClient(Page(kMosaicPage)->m_hWnd, &point);
        return point;
    }
    // The top left corner of the strip, inside its margin: no thumbnail is there.
    static constexpr POINT kEmptyStrip{3, 3};

    // JPEGs of the given sizes, named a.jpg, b.jpg... in the folder, made by ImageMagick.
    std::vector<std::string> MakeJpegs(const std::string& folder, const std::vector<std::string>& sizes)
    {
        std::filesystem::create_directories(work.Posix(folder));
        std::vector<std::string> paths;
        for (size_t i = 0; i < sizes.size(); ++i) {
            const std::string path = work.Posix(folder + "/" + std::string(1, static_cast<char>('a' + i)) + ".jpg");
            const std::string command =
                "convert -size " + sizes[i] + " plasma:fractal -seed " + std::to_string(i + 1) + " '" + path + "'";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
            paths.push_back(path);
        }
        return paths;
    }
    void LoadShots(const std::vector<std::string>& paths)
    {
        std::vector<CtvString> files;
        for (const std::string& path : paths)
            files.emplace_back(win::ToWindowsPath(path).c_str());
        Kernel().Seamer().LoadImages(files, 0, false);
    }
    // The shot ids in database order, and their file names.
    static std::vector<int> ShotIds()
    {
        std::vector<int> ids;
        for (auto it = Database().GetShotIterator(); !it.IsAtEnd(); it.Next())
            ids.push_back(it.GetId());
        return ids;
    }
    static std::vector<std::string> ShotTitles()
    {
        std::vector<std::string> titles;
        for (auto it = Database().GetShotIterator(); !it.IsAtEnd(); it.Next())
            titles.push_back(it.Get()->GetImageTitle().ToStdString());
        return titles;
    }
    static std::set<int> Selection()
    {
        std::set<int> ids;
        for (auto it = Kernel().GetSelection(1); !it.IsAtEnd(); it.Next())
            ids.insert(it.Get());
        return ids;
    }
    // The client centre of a widget, and of a thumbnail of the strip.
    static POINT Centre(CtwWidget* widget)
    {
        CtvRect client;
        widget->GetClientRect(client);
        return POINT{client.Width() / 2, client.Height() / 2};
    }
    POINT ThumbnailCentre(int shotId) const
    {
        CtvRect rect;
        EXPECT_TRUE(strip->GetThumbnailRect(shotId, rect));
        const CtvPoint client = strip->ContentToClient(CtvPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
        return POINT{client.x, client.y};
    }
    // A point of `to` in the client coordinates of `from`, for drags that end in another window.
    static POINT Across(CtwWidget* from, CtwWidget* to, POINT point)
    {
        ::ClientToScreen(to->m_hWnd, &point);
        ::ScreenToClient(from->m_hWnd, &point);
        return point;
    }

    CstimImageStrip* strip = nullptr;
    CstimImageSlot* slots[9] = {};
};

TEST_F(ImageStrips, ADroppedFolderGivesItsOwnFilesAndUnknownNamesAreSkipped)
{
    const auto inFolder = MakeJpegs("drop", {"40x30", "40x30", "40x30"});
    MakeJpegs("drop/sub", {"40x30"});
    const auto loose = MakeJpegs("loose", {"40x30", "40x30"});
    RunWizard({
        [&] {
            ShowMosaicPage();
            EXPECT_FALSE(strip->GetDropTarget().HasDragImage());  // no helper here: drops go on without
            driver.DropFiles(strip->m_hWnd, {work.Posix("drop")});
        },
        [&] {
            std::vector<std::string> titles = ShotTitles();
            EXPECT_EQ(std::multiset<std::string>(titles.begin(), titles.end()),
                      (std::multiset<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
            // Files in the order dropped; a name that is not there is left out.
            driver.DropFiles(strip->m_hWnd, {loose[1], work.Posix("missing.jpg"), loose[0]});
        },
        [&] {
            const std::vector<std::string> titles = ShotTitles();
            ASSERT_EQ(titles.size(), 5u);
            EXPECT_EQ(titles[3], "b.jpg");
            EXPECT_EQ(titles[4], "a.jpg");
            EXPECT_EQ(strip->GetThumbnailCount(), 5);
        },
    });
}

TEST_F(ImageStrips, TextIsNotTakenAndADropOfNothingLoadsNothing)
{
    RunWizard({[&] {
        ShowMosaicPage();
        CstimDropTarget& target = strip->GetDropTarget();
        COleDataObject text;
        text.Attach(com::NewObject<TextData>(), TRUE);
        EXPECT_EQ(target.OnDragEnter(strip, &text, 0, CPoint(10, 10)), DROPEFFECT_NONE);
        EXPECT_EQ(target.OnDragOver(strip, &text, 0, CPoint(12, 10)), DROPEFFECT_NONE);
        EXPECT_FALSE(target.OnDrop(strip, &text, DROPEFFECT_COPY, CPoint(12, 10)));
        EXPECT_TRUE(ShotIds().empty());
        // A dropped folder without files loads nothing either.
        std::filesystem::create_directories(work.Posix("empty/sub"));
        EXPECT_TRUE(CstimDropTarget::CollectFiles({CtvString(win::ToWindowsPath(work.Posix("empty")).c_str())}).empty());
    }});
}

TEST_F(ImageStrips, ASlotShowsItsShotWhichLeavesTheStripUntilItIsTakenOut)
{
    const auto files = MakeJpegs("shots", {"200x100", "200x100", "200x100"});
    RunWizard({[&] {
        ShowMosaicPage();
        LoadShots(files);
        const std::vector<int> ids = ShotIds();
        ASSERT_EQ(ids.size(), 3u);
        Kernel().SelectElement(ids[2]);

        slots[0]->SetShot(ids[0]);
        CtvShot* shot = Database().FindShot(ids[0]);
        EXPECT_TRUE(shot->IsInSlot());
        EXPECT_EQ(slots[0]->GetShot(), shot);
        EXPECT_FALSE(strip->ShowsShot(ids[0]));
        EXPECT_TRUE(Selection().empty());
        // A copy of the strip's thumbnail, zoomed to fit and one step out.
        const CtvImage* thumbnail = strip->GetThumbnail(ids[0])->GetImage();
        ASSERT_NE(slots[0]->GetImage(), nullptr);
        EXPECT_NE(slots[0]->GetImage(), thumbnail);
        EXPECT_EQ(slots[0]->GetImage()->GetWidth(), thumbnail->GetWidth());
        EXPECT_EQ(slots[0]->GetImage()->GetHeight(), thumbnail->GetHeight());
        CtvRect client;
        slots[0]->GetClientRect(client);
        // Below the zoom that fits, so that the picture keeps a margin inside the cell.
        const double fit = std::min(static_cast<double>(client.Width()) / thumbnail->GetWidth(),
                                    static_cast<double>(client.Height()) / thumbnail->GetHeight());
        EXPECT_LT(slots[0]->GetZoom(), fit - 0.01);
        EXPECT_GT(slots[0]->GetZoom(), fit - 0.15);

        // Another shot in the same slot gives the first back to the strip.
        slots[0]->SetShot(ids[1]);
        EXPECT_FALSE(shot->IsInSlot());
        EXPECT_TRUE(strip->ShowsShot(ids[0]));
        slots[0]->ClearSlot();
        EXPECT_EQ(slots[0]->GetShot(), nullptr);
        EXPECT_EQ(slots[0]->GetImage(), nullptr);
        EXPECT_TRUE(strip->ShowsShot(ids[1]));

        // Without a thumbnail of the strip, the kernel's preview at the slot's fitted size.
        MosaicPage()->SetStrip(nullptr);
        slots[1]->SetShot(ids[1]);
        ASSERT_NE(slots[1]->GetImage(), nullptr);
        EXPECT_EQ(slots[1]->GetImage()->GetWidth(), client.Width());
        EXPECT_EQ(slots[1]->GetImage()->GetHeight(), client.Width() / 2);
        MosaicPage()->SetStrip(strip);
        // An id the project does not have leaves the slot empty.
        slots[1]->SetShot(9999);
        EXPECT_EQ(slots[1]->GetShot(), nullptr);
        EXPECT_FALSE(Database().FindShot(ids[1])->IsInSlot());
    }});
}

TEST_F(ImageStrips, SlotsFollowTheRemovalOfTheirShotAndTheEmptyingOfTheProject)
{
    const auto files = MakeJpegs("shots", {"80x60", "80x60", "80x60"});
    std::vector<int> ids;
    RunWizard({[&] {
        ShowMosaicPage();
        LoadShots(files);
        ids = ShotIds();
        slots[0]->SetShot(ids[0]);
        slots[4]->SetShot(ids[1]);

        Kernel().DeleteShot(ids[0]);
        EXPECT_EQ(slots[0]->GetShot(), nullptr);
        EXPECT_EQ(slots[0]->GetImage(), nullptr);
        EXPECT_EQ(slots[4]->GetShot(), Database().FindShot(ids[1]));
        // Back through undo, the shot is in no slot and shows in the strip again.
        Kernel().UndoSteps(1);
        ASSERT_NE(Database().FindShot(ids[0]), nullptr);
        EXPECT_FALSE(Database().FindShot(ids[0])->IsInSlot());
        EXPECT_TRUE(strip->ShowsShot(ids[0]));

        slots[8]->SetShot(ids[2]);
        Kernel().EmptyDatabase();
        for (CstimImageSlot* slot : slots) {
            EXPECT_EQ(slot->GetShot(), nullptr);
            EXPECT_EQ(slot->GetImage(), nullptr);
        }
        EXPECT_EQ(strip->GetThumbnailCount(), 0);
    }});
}

TEST_F(ImageStrips, ASlotOutlinesItsPictureWhileItsShotIsSelected)
{
    const auto files = MakeJpegs("shots", {"200x100", "200x100", "200x100"});
    RunWizard({
        [&] {
            ShowMosaicPage();
            LoadShots(files);
            const std::vector<int> ids = ShotIds();
            slots[4]->SetShot(ids[0]);
            slots[2]->SetShot(ids[1]);
            auto outlines = [&] {
                int count = 0;
                for (const win::DrawingRecord& record : RecordPaint(slots[4]))
                    if (record.call == "Rectangle" && record.penWidth == 2 &&
                        record.penColor == ::GetSysColor(COLOR_HIGHLIGHT))
                        ++count;
                return count;
            };
            EXPECT_EQ(outlines(), 0);
            Kernel().SelectElement(ids[0]);
            EXPECT_EQ(outlines(), 1);
            // The strip paints its thumbnails without captions and not those in slots.
            int captions = 0, pictures = 0;
            for (const win::DrawingRecord& record : RecordPaint(strip)) {
                captions += record.call == "ExtTextOut" || record.call == "DrawText";
                pictures += record.call.find("Blt") != std::string::npos || record.call.find("DIBits") != std::string::npos;
            }
            EXPECT_EQ(captions, 0);
            EXPECT_EQ(pictures, 1);
            Kernel().SelectElement(ids[2]);
            Page(kMosaicPage)->InvalidateAll();
        },
        [&] {
            win::SavePng(driver.Capture(Page(kMosaicPage)->m_hWnd), test_support::OutputPath("mosaic-strip-and-slots.png"));
        },
    });
}

// A red-marked thumbnail still shows that it is selected, and a mark goes with the reason it was
// given for once a photograph that reason is about leaves the project: a failure about two
// photographs, or a copy and the photograph it copies.
TEST_F(ImageStrips, RedMarksShowTheSelectionAndGoWithTheirReason)
{
    const auto files = MakeJpegs("shots", {"80x60", "80x60", "80x60", "80x60", "80x60"});
    RunWizard({[&] {
        ShowMosaicPage();
        LoadShots(files);
        const std::vector<int> ids = ShotIds();
        ASSERT_EQ(ids.size(), 5u);
        // The first left out alone; the second and third named by one failure; the fourth a copy
        // of the fifth.
        strip->SetLeftOut({{{ids[0]}, {ids[0]}}, {{ids[1], ids[2]}, {ids[1], ids[2]}}, {{ids[3]}, {ids[3], ids[4]}}});
        // The pixels of the thumbnail's cell near the colour.
        const auto count = [&](int id, COLORREF colour) {
            ::RedrawWindow(strip->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            const win::Surface shown = driver.Capture(strip->GetSafeHwnd());
            CtvRect rect;
            EXPECT_TRUE(strip->GetThumbnailRect(id, rect));
            const CtvPoint origin = strip->ClientToContent(CtvPoint(0, 0));
            const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
            int near = 0;
            for (int y = std::max(0, rect.top - origin.y); y < std::min(shown.Height(), rect.bottom - origin.y); ++y)
                for (int x = std::max(0, rect.left - origin.x); x < std::min(shown.Width(), rect.right - origin.x); ++x) {
                    const uint32_t p = shown.Row(y)[x];
                    near += std::abs(static_cast<int>((p >> 16) & 0xFF) - r) < 16 &&
                            std::abs(static_cast<int>((p >> 8) & 0xFF) - g) < 16 && std::abs(static_cast<int>(p & 0xFF) - b) < 16;
                }
            return near;
        };
        const COLORREF red = RGB(220, 0, 0);
        Kernel().SelectElement(ids[0]);
        strip->ScrollToShot(ids[0]);
        CtvRect cell;
        ASSERT_TRUE(strip->GetThumbnailRect(ids[0], cell));
        const int edge = 2 * (cell.Width() + cell.Height());
        // Both frames all round: the selection's outside, the mark's inside it.
        EXPECT_GT(count(ids[0], ::GetSysColor(COLOR_HIGHLIGHT)), edge - 16) << "the selection is hidden";
        EXPECT_GT(count(ids[0], red), 2 * edge) << "the mark is hidden";

        Kernel().DeleteShot(ids[2]);
        Kernel().DeleteShot(ids[4]);
        EXPECT_TRUE(strip->IsLeftOut(ids[0]));
        EXPECT_FALSE(strip->IsLeftOut(ids[1])) << "marked for a failure about a photograph gone";
        EXPECT_FALSE(strip->IsLeftOut(ids[3])) << "marked as the copy of a photograph gone";
        EXPECT_LT(count(ids[1], red), 20);
    }});
}

TEST_F(ImageStrips, TheSelectToolDragsShotsBetweenStripAndSlots)
{
    const auto files = MakeJpegs("shots", {"160x120", "160x120", "160x120"});
    std::vector<int> ids;
    CstimToolSelect* tool = nullptr;
    RunWizard({
        [&] {
            ShowMosaicPage();
            LoadShots(files);
            ids = ShotIds();
            tool = dynamic_cast<CstimToolSelect*>(
                CstimApp::GetDocument()->GetToolController().FindTool(typeid(CstimToolSelect)));
            ASSERT_NE(tool, nullptr);
            // A click on a thumbnail selects it and places nothing.
            driver.Click(strip->m_hWnd, ThumbnailCentre(ids[1]));
        },
        [&] {
            EXPECT_EQ(Selection(), std::set<int>{ids[1]});
            for (CstimImageSlot* slot : slots)
                EXPECT_EQ(slot->GetShot(), nullptr);
            // Ctrl and a click on a selected thumbnail unselect it (off the last click's place: not
            // a double click).
            Kernel().AddToSelection(ids[2]);
            POINT inside = ThumbnailCentre(ids[1]);
            inside.x += 20;
            driver.KeyDown(VK_CONTROL);
            driver.Click(strip->m_hWnd, inside);
            driver.KeyUp(VK_CONTROL);
        },
        [&] {
            EXPECT_EQ(Selection(), std::set<int>{ids[2]});
            // A click on empty strip clears the selection.
            driver.Click(strip->m_hWnd, kEmptyStrip);
        },
        [&] {
            EXPECT_TRUE(Selection().empty());
            // A thumbnail dragged onto a slot fills it.
            strip->ScrollToShot(ids[0]);
            driver.Drag(strip->m_hWnd, ThumbnailCentre(ids[0]), Across(strip, slots[0], Centre(slots[0])));
        },
        [&] {
            EXPECT_EQ(slots[0]->GetShotId(), ids[0]);
            EXPECT_FALSE(strip->ShowsShot(ids[0]));
            // A slot dragged onto another slot moves its shot.
            driver.Drag(slots[0]->m_hWnd, Centre(slots[0]), Across(slots[0], slots[5], Centre(slots[5])));
        },
        [&] {
            EXPECT_EQ(slots[0]->GetShot(), nullptr);
            EXPECT_EQ(slots[5]->GetShotId(), ids[0]);
            // An empty slot dragged onto another changes nothing; so does a release over the page.
            driver.Drag(slots[1]->m_hWnd, Centre(slots[1]), Across(slots[1], slots[5], Centre(slots[5])));
            driver.Drag(slots[5]->m_hWnd, Centre(slots[5]), Across(slots[5], Page(kMosaicPage), BelowTheSlots(slots[6])));
        },
        [&] {
            EXPECT_EQ(slots[1]->GetShot(), nullptr);
            EXPECT_EQ(slots[5]->GetShotId(), ids[0]);
            EXPECT_TRUE(Database().FindShot(ids[0])->IsInSlot());
            // A slot dragged onto a thumbnail of the strip is emptied. (Pressed off the centre: a
            // press where the last one was would make a double click.)
            strip->ScrollToShot(ids[2]);
            const POINT from{Centre(slots[5]).x + 20, Centre(slots[5]).y + 20};
            driver.Drag(slots[5]->m_hWnd, from, Across(slots[5], strip, ThumbnailCentre(ids[2])));
        },
        [&] {
            EXPECT_EQ(slots[5]->GetShot(), nullptr);
            EXPECT_FALSE(Database().FindShot(ids[0])->IsInSlot());
            EXPECT_TRUE(strip->ShowsShot(ids[0]));
        },
    });
}

TEST_F(ImageStrips, TheCursorOfADragSaysWhetherThePlaceTakesTheShot)
{
    const auto files = MakeJpegs("shots", {"160x120", "160x120"});
    RunWizard({[&] {
        ShowMosaicPage();
        LoadShots(files);
        const std::vector<int> ids = ShotIds();
        slots[0]->SetShot(ids[0]);
        auto* tool = dynamic_cast<CstimToolSelect*>(
            CstimApp::GetDocument()->GetToolController().FindTool(typeid(CstimToolSelect)));
        ASSERT_NE(tool, nullptr);
        struct Case {
            const char* what;
            CtwWidget* from;
            std::function<POINT()> over;  // in the client coordinates of `from`
            int cursor;
        };
        const Case cases[] = {
            {"thumbnail over a slot", strip, [&] { return Across(strip, slots[4], Centre(slots[4])); }, 10021},
            {"thumbnail over the page", strip, [&] { return POINT{-2, -30}; }, 804},
            {"thumbnail over a thumbnail", strip, [&] { return ThumbnailCentre(ids[1]); }, 804},
            {"slot over a thumbnail", slots[0], [&] { return Across(slots[0], strip, ThumbnailCentre(ids[1])); }, 10021},
            {"slot over empty strip", slots[0], [&] { return Across(slots[0], strip, kEmptyStrip); }, 804},
        };
        for (const Case& c : cases) {
            const POINT start = c.from == strip ? ThumbnailCentre(ids[1]) : Centre(c.from);
            const POINT over = c.over();
            CtvToolEvent press(c.from, CtvToolEvent::kLeftButton, CtvPoint(start.x, start.y));
            tool->OnButtonDown(press);
            EXPECT_EQ(tool->GetCursor(press), -1) << c.what;
            CtvToolEvent drag(c.from, CtvToolEvent::kLeftButton, CtvPoint(over.x, over.y), CtvPoint(start.x, start.y),
                              CtvPoint(start.x, start.y));
            tool->OnDrag(drag);
            EXPECT_EQ(tool->GetCursor(drag), c.cursor) << c.what;
            // Back and let go where it started: nothing moves.
            CtvToolEvent home(c.from, CtvToolEvent::kLeftButton, CtvPoint(start.x, start.y), CtvPoint(start.x, start.y),
                              CtvPoint(over.x, over.y));
            tool->OnDrag(home);
            CtvToolEvent back(c.from, 0, CtvPoint(start.x, start.y), CtvPoint(start.x, start.y), CtvPoint(start.x, start.y));
            tool->OnButtonUp(back);
        }
    }});
}

}  // namespace
}  // namespace wizard_test
