// Files dropped on windows of the class library: a registered drop target takes them through the
// data object; a window that accepts files still gets WM_DROPFILES.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MfcTestSupport.h"
#include "com/ComRuntime.h"
#include "mfc/AfxOle.h"
#include "mfc/COleDataObject.h"
#include "mfc/COleDropTarget.h"
#include "mfc/CWnd.h"
#include "win/WinClipboard.h"
#include "win/WinInput.h"
#include "win/WinMemory.h"
#include "win/testing/Driver.h"

namespace {

using Names = std::vector<std::string>;

// Drops files on a test window and records which way they arrive: through a registered
// COleDropTarget, or as WM_DROPFILES to the window itself. Both receivers turn the drop handle
// into names with NamesOf, which leaves the handle open, so they call DragFinish themselves. The
// fixture starts OLE and makes the window before each of its tests and undoes both afterwards; the
// tests register their own target on that window. The last test needs no window and asks a
// COleDataObject for data directly, first empty and then attached.
Names NamesOf(HDROP drop)
{
    Names names;
    // With this index the call answers the number of files instead of a name.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char name[260];
        // A query that answers 0 adds nothing, so the result can be shorter than count.
        if (DragQueryFileA(drop, i, name, sizeof name))
            names.push_back(name);
    }
    return names;
}

// Takes files the way a picture strip does: copy when a dropped name can be read.
class FileTarget : public COleDropTarget {
public:
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD, CPoint point) override
    {
        sawFiles = data->IsDataAvailable(CF_HDROP);
        enteredAt = point;
        HDROP drop = static_cast<HDROP>(data->GetGlobalData(CF_HDROP));
        if (!drop)
            return DROPEFFECT_NONE;
        // The verdict is kept because OnDragOver repeats it for each move without reading the data
        // again.
        m_effect = NamesOf(drop).empty() ? DROPEFFECT_NONE : DROPEFFECT_COPY;
        DragFinish(drop);
        return m_effect;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) override { return m_effect; }
    // Cleared so that the verdict on one drag does not carry over to the next.
    void OnDragLeave(CWnd*) override { m_effect = DROPEFFECT_NONE; }
    BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint) override
    {
        droppedOn = window ? window->m_hWnd : nullptr;
        dropEffect = effect;
        HDROP drop = static_cast<HDROP>(data->GetGlobalData(CF_HDROP));
        if (!drop)
            return FALSE;
        dropped = NamesOf(drop);
        DragFinish(drop);
        // The drop counts as taken only if at least one name could be read.
        return !dropped.empty();
    }

    bool sawFiles = false;
    CPoint enteredAt;
    HWND droppedOn = nullptr;
    DROPEFFECT dropEffect = DROPEFFECT_NONE;
    Names dropped;

private:
    DROPEFFECT m_effect = DROPEFFECT_NONE;
};

class FileWindow : public CWnd {
public:
    afx_msg void OnDropFiles(HDROP drop)
    {
        dropped = NamesOf(drop);
        DragFinish(drop);
    }
    Names dropped;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FileWindow, CWnd)
    ON_WM_DROPFILES()
END_MESSAGE_MAP()

class DropTargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // OLE has to be running before a drop target can be registered, so this comes ahead of
        // everything the tests do.
        ASSERT_TRUE(AfxOleInit());
        ASSERT_TRUE(strip.CreateEx(0, AfxRegisterWndClass(0), "strip", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                                   400, 300, nullptr, nullptr));
    }
    void TearDown() override
    {
        // The window goes before OLE is shut down, and only if a test has not destroyed it
        // already.
        if (strip.m_hWnd)
            strip.DestroyWindow();
        OleUninitialize();
    }

    mfctest::TestApp app;
    win::testing::Driver driver;
    FileWindow strip;
};

TEST_F(DropTargetTest, RegisteredTargetSeesFilesOnEnterAndGetsThemInOrderOnDrop)
{
    FileTarget target;
    ASSERT_TRUE(target.Register(&strip));
    // The second registration is refused, yet the first stays in force: the drop below still
    // reaches the target.
    EXPECT_FALSE(target.Register(&strip));  // once
    // The names are out of order on purpose: a target that sorted them would give 1, 2, 3 and fail
    // the comparison below.
    driver.DropFiles(strip, {"/data/shots/3.jpg", "/data/shots/1.jpg", "/data/shots/2.jpg"}, POINT{25, 35});
    EXPECT_TRUE(target.sawFiles);
    // The target gets the point in client coordinates, the same 25, 35 the drop was given,
    // although the window stands at 40, 40.
    EXPECT_EQ(target.enteredAt, CPoint(25, 35));
    EXPECT_EQ(target.droppedOn, strip.m_hWnd);
    EXPECT_EQ(target.dropEffect, DROPEFFECT_COPY);
    EXPECT_EQ(target.dropped,
              (Names{"Z:\\data\\shots\\3.jpg", "Z:\\data\\shots\\1.jpg", "Z:\\data\\shots\\2.jpg"}));
    EXPECT_TRUE(strip.dropped.empty());  // the target took them, not WM_DROPFILES
}

TEST_F(DropTargetTest, AcceptingWindowStillGetsDropFilesOnceTheTargetIsRevoked)
{
    FileTarget target;
    ASSERT_TRUE(target.Register(&strip));
    strip.DragAcceptFiles(TRUE);
    // Revoked while the target object still lives, so an empty target.dropped shows that it was
    // really cut off from the window.
    target.Revoke();
    driver.DropFiles(strip, {"/tmp/a.png", "/tmp/b.png"});
    EXPECT_TRUE(target.dropped.empty());
    EXPECT_EQ(strip.dropped, (Names{"Z:\\tmp\\a.png", "Z:\\tmp\\b.png"}));
}

TEST_F(DropTargetTest, TargetGoneBeforeItsWindowLeavesTheWindowWithoutOne)
{
    {
        // There is no Revoke in this scope: the destructor has to end the registration, or the
        // drop below would call an object that is gone.
        FileTarget target;
        ASSERT_TRUE(target.Register(&strip));
    }
    strip.DragAcceptFiles(TRUE);
    driver.DropFiles(strip, {"/tmp/a.png"});
    EXPECT_EQ(strip.dropped, (Names{"Z:\\tmp\\a.png"}));
}

TEST(COleDataObject, EmptyWrapperAnswersNothing)
{
    COleDataObject data;
    EXPECT_FALSE(data.IsDataAvailable(CF_HDROP));
    EXPECT_EQ(data.GetGlobalData(CF_HDROP), nullptr);
    STGMEDIUM medium{};
    EXPECT_FALSE(data.GetData(CF_TEXT, &medium));

    data.Attach(com::CreateFileDataObject({"Z:\\x"}, POINT{0, 0}));
    // The object made from a file name offers that name as plain text too, but not as a bitmap.
    EXPECT_TRUE(data.IsDataAvailable(CF_TEXT));
    EXPECT_FALSE(data.IsDataAvailable(CF_BITMAP));
    HGLOBAL text = data.GetGlobalData(CF_TEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(text)), "Z:\\x");
    GlobalUnlock(text);
    // GetGlobalData hands the memory to the caller, who unlocks and frees it.
    GlobalFree(text);
}

}  // namespace
