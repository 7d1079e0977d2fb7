/*
 * Drives OLE drag and drop from both ends. The fixture makes a window and a RecordingTarget, the
 * tests register the one for the other, and the driver then drops files on the window while the
 * target notes each call it hears. Registration is left to the tests, as some of them set the
 * target's answer beforehand or examine the registration itself. DroppedNames reads drop lists
 * both for the target and for the test that queries a file data object directly. OLE has to be
 * initialised for all work with drop targets.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComTestEnvironment.h"
#include "com/ComObject.h"
#include "com/DropTarget.h"
#include "win/WinClipboard.h"
#include "win/WinInput.h"
#include "win/WinMemory.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/testing/Driver.h"

namespace {

using Names = std::vector<std::string>;

// The names of the CF_HDROP data a data object gives, through a fresh medium.
Names DroppedNames(IDataObject* data)
{
    // An index of -1 means the data as a whole; FileDataObject below shows index 0 being refused
    // with DV_E_LINDEX.
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    Names names;
    // A failed GetData gives an empty list, so a comparison with expected names fails instead of
    // the reader working on a null handle.
    if (FAILED(data->GetData(&format, &medium)))
        return names;
    HDROP drop = static_cast<HDROP>(medium.hGlobal);
    // The index 0xFFFFFFFF asks for the number of files instead of a name, so no buffer goes with
    // it.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char name[260];
        DragQueryFileA(drop, i, name, sizeof name);
        names.push_back(name);
    }
    // After a successful GetData the caller owns the medium. The names are already copied into
    // strings, so nothing points into the block any more.
    ReleaseStgMedium(&medium);
    return names;
}

// Writes each call into heard and narrows the offered effects to those in answer: an offer of copy
// and move (1 | 2 = 3) with an answer of copy (1) leaves 3 & 1 = 1.
class RecordingTarget final : public com::ComObject<IDropTarget> {
public:
    HRESULT DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override
    {
        FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        // QueryGetData asks without fetching anything, so the note tells whether files were on
        // offer at the moment of entry.
        heard.push_back(data->QueryGetData(&format) == S_OK ? "enter with files" : "enter");
        *effect = answer & *effect;
        return S_OK;
    }
    HRESULT DragOver(DWORD, POINTL, DWORD* effect) override
    {
        heard.push_back("over");
        *effect = answer & *effect;
        return S_OK;
    }
    HRESULT DragLeave() override
    {
        heard.push_back("leave");
        return S_OK;
    }
    HRESULT Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) override
    {
        heard.push_back("drop");
        // The names are read during the call, because the target keeps no reference to the data
        // object.
        dropped = DroppedNames(data);
        at = point;
        *effect = answer & *effect;
        return S_OK;
    }

    // The calls in their order of arrival. Tests compare the whole list, so an extra or missing
    // call fails as well as a wrong one.
    std::vector<std::string> heard;
    Names dropped;
    // The place of the drop in screen coordinates, as IDropTarget receives it.
    POINTL at{};
    DWORD answer = DROPEFFECT_COPY;
};

class DragDropTest : public comtest::ComTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "DragDropTestWindow";
        // The result is not checked: nothing here unregisters the class, so a later test in the
        // same process finds the name taken and uses the class already there.
        RegisterClassA(&wc);
        // The window stands away from the screen's origin, so screen and client coordinates differ
        // and mixing them up would show in the drop test.
        window = CreateWindowExA(0, "DragDropTestWindow", "target", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 60, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // The fixture owns this first reference and gives it back in TearDown.
        target = com::NewObject<RecordingTarget>();
    }
    void TearDown() override
    {
        // A test may have destroyed the window already. The window goes first because a
        // registration still in force holds a reference to the target, which ends with the window.
        if (IsWindow(window))
            DestroyWindow(window);
        target->Release();
        OleUninitialize();
    }

    win::testing::Driver driver;
    HWND window = nullptr;
    RecordingTarget* target = nullptr;
};

TEST_F(DragDropTest, DriverDropReachesTheRegisteredTargetWithTheNamesInOrder)
{
    ASSERT_EQ(RegisterDragDrop(window, target), S_OK);
    driver.DropFiles(window, {"/tmp/c.jpg", "/tmp/a.jpg", "/tmp/b.jpg"}, POINT{20, 30});
    EXPECT_EQ(target->heard, (std::vector<std::string>{"enter with files", "drop"}));
    // The driver takes host paths and the target reads them on drive Z: with backslashes. The
    // names are deliberately unsorted, so c, a, b proves that the order is kept.
    EXPECT_EQ(target->dropped, (Names{"Z:\\tmp\\c.jpg", "Z:\\tmp\\a.jpg", "Z:\\tmp\\b.jpg"}));
    POINT client{target->at.x, target->at.y};
    ScreenToClient(window, &client);
    EXPECT_EQ(client.x, 20);
    EXPECT_EQ(client.y, 30);
}

TEST_F(DragDropTest, RegistrationHoldsOneReferenceUntilRevokedOrTheWindowGoes)
{
    // Release returns the remaining count, so an AddRef and Release pair reads the count without
    // changing it. The value before registration is measured, not assumed.
    target->AddRef();
    const ULONG alone = target->Release();
    ASSERT_EQ(RegisterDragDrop(window, target), S_OK);
    target->AddRef();
    EXPECT_EQ(target->Release(), alone + 1);
    EXPECT_EQ(RevokeDragDrop(window), S_OK);
    target->AddRef();
    EXPECT_EQ(target->Release(), alone);

    ASSERT_EQ(RegisterDragDrop(window, target), S_OK);
    DestroyWindow(window);
    target->AddRef();
    EXPECT_EQ(target->Release(), alone);
}

TEST_F(DragDropTest, RegistrationRefusals)
{
    ASSERT_EQ(RegisterDragDrop(window, target), S_OK);
    struct Case {
        const char* what;
        HRESULT result, expected;
    };
    // The elements are evaluated in order, each against the state left by the one before. The
    // window is registered for the first three; the comma expression then revokes it and keeps the
    // result of the second revoke.
    const Case cases[] = {
        {"second target", RegisterDragDrop(window, target), DRAGDROP_E_ALREADYREGISTERED},
        {"null target", RegisterDragDrop(window, nullptr), E_INVALIDARG},
        {"no window", RegisterDragDrop(nullptr, target), DRAGDROP_E_INVALIDHWND},
        {"revoke twice", (RevokeDragDrop(window), RevokeDragDrop(window)), DRAGDROP_E_NOTREGISTERED},
        {"revoke no window", RevokeDragDrop(nullptr), DRAGDROP_E_INVALIDHWND},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    // Takes back the fixture's OleInitialize for one call. The OleInitialize after it restores the
    // balance that TearDown relies on.
    OleUninitialize();
    EXPECT_EQ(RegisterDragDrop(window, target), E_OUTOFMEMORY);  // OLE not initialised
    OleInitialize(nullptr);
}

TEST_F(DragDropTest, TargetAnsweringNoEffectHearsALeaveAndTheDropFails)
{
    target->answer = DROPEFFECT_NONE;
    ASSERT_EQ(RegisterDragDrop(window, target), S_OK);
    // The driver reports the refusal as a test failure of its own; the macro catches it and
    // demands this text, so the expected failure does not fail the test.
    EXPECT_NONFATAL_FAILURE(driver.DropFiles(window, {"/tmp/a.jpg"}), "takes no dropped files");
    EXPECT_EQ(target->heard, (std::vector<std::string>{"enter with files", "leave"}));
}

TEST(FileDataObject, OffersFilesAsDropListAndText)
{
    IDataObject* data = com::CreateFileDataObject({"Z:\\a b.jpg", "Z:\\c"}, POINT{1, 2});
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(DroppedNames(data), (Names{"Z:\\a b.jpg", "Z:\\c"}));
    EXPECT_EQ(DroppedNames(data), (Names{"Z:\\a b.jpg", "Z:\\c"}));  // each GetData a block of its own

    // The caller accepts either medium here, and tymed in the answer tells which one was chosen.
    FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL | TYMED_ISTREAM};
    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&text, &medium), S_OK);
    EXPECT_EQ(medium.tymed, TYMED_HGLOBAL);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(medium.hGlobal)), "Z:\\a b.jpg\r\nZ:\\c");
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    EXPECT_EQ(medium.hGlobal, nullptr);

    struct Case {
        const char* what;
        FORMATETC format;
        HRESULT expected;
    };
    // From "icon aspect" on, each case changes a single field of the accepted first one, so the
    // error code must name exactly that field.
    const Case cases[] = {
        {"files", {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, S_OK},
        {"bitmap", {CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI}, DV_E_FORMATETC},
        {"icon aspect", {CF_HDROP, nullptr, DVASPECT_ICON, -1, TYMED_HGLOBAL}, DV_E_DVASPECT},
        {"one index", {CF_HDROP, nullptr, DVASPECT_CONTENT, 0, TYMED_HGLOBAL}, DV_E_LINDEX},
        {"as a stream", {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM}, DV_E_TYMED},
    };
    for (Case c : cases) {
        EXPECT_EQ(data->QueryGetData(&c.format), c.expected) << c.what;
        STGMEDIUM m{};
        EXPECT_EQ(data->GetData(&c.format, &m), c.expected) << c.what;
        ReleaseStgMedium(&m);
    }

    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    FORMATETC listed[3]{};
    ULONG fetched = 0;
    // Three are asked for to prove that there are only two: Next answers S_FALSE when it gives
    // fewer than requested.
    EXPECT_EQ(formats->Next(3, listed, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(listed[0].cfFormat, CF_HDROP);
    EXPECT_EQ(listed[1].cfFormat, CF_TEXT);
    formats->Release();
    data->Release();
}

TEST_F(DragDropTest, NoDragImageHelperIsRegistered)
{
    // The shell's drag-image helper: callers go on without pictures when it cannot be made.
    constexpr CLSID kDragDropHelper{0x4657278A, 0x411B, 0x11D2, {0x83, 0x9A, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0}};
    constexpr IID kDropTargetHelper{0x4657278B, 0x411B, 0x11D2, {0x83, 0x9A, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0}};
    // Starts as a non-null value, so the null found afterwards proves that the failed call cleared
    // it.
    void* helper = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(kDragDropHelper, nullptr, CLSCTX_INPROC_SERVER, kDropTargetHelper, &helper),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(helper, nullptr);
}

}  // namespace
