// The class library's wrappers of the common controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "MfcTestSupport.h"
#include "mfc/CComboBoxEx.h"
#include "mfc/CGdiObject.h"
#include "mfc/CImageList.h"
#include "mfc/CListCtrl.h"
#include "mfc/CTabCtrl.h"
#include "mfc/CToolTipCtrl.h"
#include "mfc/CTreeCtrl.h"
#include "mfc/CPoint.h"
#include "mfc/CProgressCtrl.h"
#include "mfc/CRichEditCtrl.h"
#include "mfc/CSliderCtrl.h"
#include "mfc/CSpinButtonCtrl.h"
#include "mfc/AfxTempMaps.h"
#include "mfc/CRect.h"
#include "win/testing/Driver.h"

namespace {

using mfctest::TestApp;

TEST(CImageList, OwnsItsListAndWrapsOthersForTheMoment)
{
    CBitmap strip;
    // One strip of 3 by 2 pixels, which the list below cuts into three images of 1 by 2.
    const uint32_t pixels[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(strip.CreateBitmap(3, 2, 1, 32, pixels));
    HIMAGELIST handle = nullptr;
    {
        CImageList list;
        ASSERT_TRUE(list.Create(1, 2, ILC_COLOR32 | ILC_MASK, 3, 1));
        // `Add` returns the index of the first image added, 0 here, though one call adds three.
        EXPECT_EQ(list.Add(&strip, RGB(0, 0, 0)), 0);
        EXPECT_EQ(list.GetImageCount(), 3);
        // The raw handle is kept past the scope, so that the list can be asked about after its
        // owner is gone.
        handle = list.m_hImageList;
        // A handle owned by a living object maps back to that very object, not to a new wrapper.
        EXPECT_EQ(CImageList::FromHandle(handle), &list);
    }
    EXPECT_EQ(ImageList_GetImageCount(handle), 0) << "destroyed with its object";

    HIMAGELIST other = ImageList_Create(4, 4, ILC_COLOR32, 1, 1);
    CImageList* temporary = CImageList::FromHandle(other);
    ASSERT_TRUE(temporary);
    EXPECT_EQ(temporary->m_hImageList, other);
    // `temporary` must not be used after this call, which discards the wrappers `FromHandle` made.
    // Destroying the list by hand then succeeds only if its wrapper did not already destroy it.
    AfxDeleteTempMaps();
    EXPECT_TRUE(ImageList_Destroy(other)) << "a temporary wrapper leaves the list alone";
}

TEST(CommonControlWrappers, RangesAndPositionsReachTheControls)
{
    win::testing::Driver driver;
    TestApp app;
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 16, 30), &parent, 1));
    spin.SetRange(1, 9);
    int lower = 0, upper = 0;
    spin.GetRange32(lower, upper);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 9);
    // 12 lies above the upper end 9, so the position is held at 9.
    spin.SetPos32(12);
    EXPECT_EQ(spin.GetPos32(), 9);

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(0, 40, 200, 60), &parent, 2));
    progress.SetRange32(-10, 10);
    progress.GetRange(lower, upper);
    EXPECT_EQ(lower, -10);
    EXPECT_EQ(upper, 10);
    // The expected 4 is one step from position 0: setting the range -10 to 10 does not move the
    // position to the lower end.
    progress.SetStep(4);
    progress.StepIt();
    EXPECT_EQ(progress.GetPos(), 4);

    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, CRect(0, 70, 200, 100), &parent, 3));
    slider.SetRange(5, 50);
    // 70 is past the maximum, so the slider stops at 50.
    slider.SetPos(70);
    EXPECT_EQ(slider.GetPos(), 50);
    EXPECT_EQ(slider.GetRangeMin(), 5);
    // Destroying the parent takes the child controls' windows with it while their wrapper objects
    // are still alive.
    parent.DestroyWindow();
}

}  // namespace

namespace {

TEST(CListCtrl, ItemsColumnsAndDataThroughTheWrapper)
{
    win::testing::Driver driver;
    TestApp app;
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 380, 200), &parent, 5));
    EXPECT_EQ(list.InsertColumn(0, "Name", LVCFMT_LEFT, 120), 0);
    // The last argument ties the column to subitem 1, the one `SetItemText` fills below.
    EXPECT_EQ(list.InsertColumn(1, "Size", LVCFMT_RIGHT, 60, 1), 1);
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 2);
    EXPECT_EQ(list.InsertItem(0, "first"), 0);
    EXPECT_EQ(list.InsertItem(1, "second"), 1);
    // Long enough to show that the wrapper does not cut the text at a small fixed buffer.
    const std::string longText(1000, 'x');
    EXPECT_TRUE(list.SetItemText(1, 1, longText.c_str()));
    EXPECT_EQ(std::string(list.GetItemText(1, 1)), longText) << "a long text comes back whole";
    EXPECT_TRUE(list.SetItemData(0, 77));
    EXPECT_EQ(list.GetItemData(0), 77u);
    // The first flag is the new state and the second the mask of bits that may change, so the
    // item's other states stay as they are.
    EXPECT_TRUE(list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED));
    // Starting from -1 includes item 0 in the search, so the answer 1 also shows that item 0 is
    // not selected.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    // The check boxes exist only with this extended style, so it is set before any check state is
    // asked for.
    list.SetExtendedStyle(LVS_EX_CHECKBOXES);
    EXPECT_FALSE(list.GetCheck(0));
    EXPECT_TRUE(list.SetCheck(0));
    EXPECT_TRUE(list.GetCheck(0));

    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 210, 380, 290), &parent, 6));
    EXPECT_EQ(tabs.InsertItem(0, "One"), 0);
    EXPECT_EQ(tabs.InsertItem(1, "Two"), 1);
    // `SetCurSel` returns the tab selected before, which is 0: the first tab inserted became the
    // current one.
    EXPECT_EQ(tabs.SetCurSel(1), 0);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    parent.DestroyWindow();
}

}  // namespace

namespace {

TEST(CTreeCtrl, ItemsTextsAndDataThroughTheWrapper)
{
    win::testing::Driver driver;
    TestApp app;
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr));
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 280, 280), &parent, 4));
    HTREEITEM root = tree.InsertItem("root");
    // 1 and 2 are the normal and the selected image. The tree keeps these indexes even though no
    // image list is attached.
    HTREEITEM leaf = tree.InsertItem("leaf", 1, 2, root);
    EXPECT_EQ(tree.GetChildItem(root), leaf);
    EXPECT_EQ(tree.GetParentItem(leaf), root);
    EXPECT_TRUE(tree.SetItemData(leaf, 42));
    EXPECT_EQ(tree.GetItemData(leaf), 42u);
    EXPECT_EQ(std::string(tree.GetItemText(leaf)), "leaf");
    int image = 0, selected = 0;
    EXPECT_TRUE(tree.GetItemImage(leaf, image, selected));
    EXPECT_EQ(image, 1);
    EXPECT_EQ(selected, 2);
    EXPECT_TRUE(tree.SelectItem(leaf));
    EXPECT_EQ(tree.GetSelectedItem(), leaf);
    // The leaf sat under a collapsed root. Selecting it must expand the root, and the rectangle
    // and hit test below need the leaf visible.
    EXPECT_TRUE(tree.GetItemState(root, TVIS_EXPANDED)) << "selecting shows the item";
    RECT r{};
    // TRUE asks for the rectangle of the text alone, so its centre lies on the label and the hit
    // test must find the leaf.
    EXPECT_TRUE(tree.GetItemRect(leaf, &r, TRUE));
    EXPECT_EQ(tree.HitTest(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)), leaf);
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetCount(), 0u);
    // The handle is stale by now, and the wrapper is expected to answer with an empty text.
    EXPECT_EQ(std::string(tree.GetItemText(leaf)), "");
    parent.DestroyWindow();
}

}  // namespace

namespace {

// Asks the tip window by message for a tool's text. The holder window and the id together name the
// tool, so both must match what `AddTool` registered. The local buffer is copied into the returned
// string before it goes.
std::string TipText(CToolTipCtrl& tips, HWND holder, UINT_PTR id)
{
    char text[80] = "";
    TTTOOLINFOA tool{};
    // The control reads the structure according to this size, so it is set before sending.
    tool.cbSize = sizeof tool;
    tool.hwnd = holder;
    tool.uId = id;
    tool.lpszText = text;
    tips.SendMessage(TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    return text;
}

TEST(CToolTipCtrl, WholeWindowToolsAreKnownByTheirHandle)
{
    win::testing::Driver driver;
    TestApp app;
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 40), &parent, 3));
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&parent));
    EXPECT_FALSE(::GetWindowLongA(tips.m_hWnd, GWL_STYLE) & WS_CHILD) << "a pop-up, not a child";
    EXPECT_EQ(::GetWindow(tips.m_hWnd, GW_OWNER), parent.m_hWnd);
    // Without a rectangle and id the tool covers the whole slider: it is registered under the
    // parent as holder with the slider's handle as its id, which is how the lookups below find it.
    EXPECT_TRUE(tips.AddTool(&slider, "Volume"));
    const RECT area{0, 100, 50, 150};
    // This tool is an area of the parent itself and is known by the plain id 9.
    EXPECT_TRUE(tips.AddTool(&parent, "Corner", &area, 9));
    EXPECT_EQ(tips.GetToolCount(), 2);
    EXPECT_EQ(TipText(tips, parent.m_hWnd, reinterpret_cast<UINT_PTR>(slider.m_hWnd)), "Volume");
    // Changes the slider's text only; the area tool must still answer "Corner".
    tips.UpdateTipText("Loudness", &slider);
    EXPECT_EQ(TipText(tips, parent.m_hWnd, reinterpret_cast<UINT_PTR>(slider.m_hWnd)), "Loudness");
    EXPECT_EQ(TipText(tips, parent.m_hWnd, 9), "Corner");
    tips.DelTool(&slider);
    EXPECT_EQ(tips.GetToolCount(), 1);
    parent.DestroyWindow();
}

TEST(CComboBoxEx, EntriesThroughTheWrapper)
{
    win::testing::Driver driver;
    TestApp app;
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr));
    CComboBoxEx box;
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 200, 120), &parent, 7));
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32, 1, 1));
    // Returns the list used before, and there was none.
    EXPECT_EQ(box.SetImageList(&images), nullptr);
    EXPECT_EQ(box.GetImageList(), &images);
    for (int depth = 0; depth < 3; ++depth) {
        COMBOBOXEXITEMA item{};
        // The mask names the fields that count; the control ignores the others.
        item.mask = CBEIF_TEXT | CBEIF_INDENT | CBEIF_LPARAM;
        item.iItem = depth;
        const CString text = CString("Level ") + char('0' + depth);
        // The field is not const because the same structure also receives texts. `text` lives
        // until the end of this pass, past the insertion.
        item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(text));
        item.iIndent = depth;
        item.lParam = 10 + depth;
        EXPECT_EQ(box.InsertItem(&item), depth);
    }
    box.SetCurSel(0);
    EXPECT_EQ(box.GetCount(), 3);
    EXPECT_EQ(box.GetCurSel(), 0);
    EXPECT_EQ(box.GetItemData(2), 12u);
    CString text;
    box.GetLBText(1, text);
    EXPECT_EQ(text, "Level 1");
    COMBOBOXEXITEMA item{};
    // Only the indent is requested, so no text buffer has to be supplied.
    item.mask = CBEIF_INDENT;
    item.iItem = 2;
    ASSERT_TRUE(box.GetItem(&item));
    EXPECT_EQ(item.iIndent, 2);
    // Returns the number of entries left, 3 - 1 = 2, not the index removed.
    EXPECT_EQ(box.DeleteItem(0), 2);
    EXPECT_TRUE(box.GetComboBoxCtrlHandle());
}

TEST(CRichEditCtrl, StreamsAFileInThroughACallback)
{
    win::testing::Driver driver;
    TestApp app;
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr));
    CRichEditCtrl text;
    ASSERT_TRUE(text.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, CRect(0, 0, 200, 100), &parent, 2082));
    // The read position, handed to the callback through the stream's cookie and advanced there.
    struct Cursor {
        const char* data;
        size_t left;
    };
    const char rtf[] = "{\\rtf1 Description\\par of the item}";
    // One less than the array size, to leave out the terminating zero.
    Cursor cursor{rtf, sizeof rtf - 1};
    // A lambda without captures converts to the plain function pointer needed here, so its state
    // has to come through the cookie. Each call copies at most `wanted` bytes, reports the number
    // and returns 0 for success. Once nothing is left it reports 0 bytes, which ends the stream.
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&cursor), 0, [](DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) -> DWORD {
        auto* c = reinterpret_cast<Cursor*>(cookie);
        const size_t n = std::min(c->left, static_cast<size_t>(wanted));
        std::memcpy(buffer, c->data, n);
        c->data += n;
        c->left -= n;
        *given = static_cast<LONG>(n);
        return 0;
    }};
    // Counts 11 characters, one for the paragraph break and 11 more. The window text below shows
    // that break as two characters, \r\n.
    EXPECT_EQ(text.StreamIn(SF_RTF, stream), 23);
    EXPECT_EQ(stream.dwError, 0u);
    EXPECT_EQ(text.GetLineCount(), 2);
    CString shown;
    text.GetWindowText(shown);
    EXPECT_EQ(shown, "Description\r\nof the item");
}

}  // namespace
