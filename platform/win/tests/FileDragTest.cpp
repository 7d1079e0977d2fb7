/*
 * Drives file drags over a parent window and its two children and checks who hears of them, then
 * tests the HDROP blocks that carry the file names. In the drag tests a recording handler writes
 * each call into a list owned by the test, so the order of enter, over, leave and drop can be
 * compared as a whole. Windows without a handler are covered too, including the WM_DROPFILES
 * route. The block tests need no window: they build blocks, some deliberately malformed, and read
 * them through DragQueryFileA.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "TestWindows.h"
#include "win/FileDrag.h"
#include "win/WinInput.h"
#include "win/WinMemory.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/testing/Driver.h"

namespace {

using testwindows::Log;
using testwindows::Make;
using Entries = std::vector<std::string>;

// Writes down what it hears and answers `effect`.
class RecordingHandler : public win::DropHandler {
public:
    // Keeps a reference to `heard`, so the list must outlive every call made to the handler.
    explicit RecordingHandler(Entries& heard, DWORD effect = win::kDragCopy) : m_heard(heard), m_effect(effect) {}
    DWORD DragEnter(HWND, const std::vector<std::string>& files, DWORD, POINT, DWORD) override
    {
        m_heard.push_back("enter " + std::to_string(files.size()));
        return m_effect;
    }
    DWORD DragOver(HWND, DWORD, POINT, DWORD) override
    {
        m_heard.push_back("over");
        return m_effect;
    }
    void DragLeave(HWND) override { m_heard.push_back("leave"); }
    DWORD Drop(HWND, const std::vector<std::string>& files, DWORD, POINT, DWORD) override
    {
        // Records the first name only, and so needs a list that is not empty.
        m_heard.push_back("drop " + files.front());
        return m_effect;
    }

private:
    Entries& m_heard;
    DWORD m_effect;
};

// Gives each test a main window with two children that do not overlap, so the centre of one never
// lies in the other.
class FileDragTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the windows are made. TearDown clears the pointer again because `log` is
        // destroyed before `driver`, which is declared ahead of it.
        testwindows::CurrentLog() = &log;
        main = Make("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
        a = Make("a", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, main, 1);
        b = Make("b", WS_CHILD | WS_VISIBLE, 150, 10, 100, 100, main, 2);
        // Lets the messages of window creation run out before the log is cleared, so a test starts
        // with an empty log.
        driver.RunUntilIdle();
        log.Clear();
    }
    void TearDown() override { testwindows::CurrentLog() = nullptr; }

    // In screen coordinates, as GetWindowRect gives them.
    static POINT Centre(HWND w)
    {
        RECT r{};
        GetWindowRect(w, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    win::testing::Driver driver;
    Log log;
    HWND main = nullptr, a = nullptr, b = nullptr;
    const std::vector<std::string> files{"Z:\\tmp\\one.jpg", "Z:\\tmp\\two.jpg"};
};

TEST_F(FileDragTest, HandlerHearsEnterOverAndDropAndALeaveWhenThePointerMovesOn)
{
    Entries heard;
    ASSERT_TRUE(win::SetDropHandler(a, std::make_shared<RecordingHandler>(heard)));
    EXPECT_EQ(win::DragFilesOver(a, Centre(a), files), win::kDragCopy);
    EXPECT_EQ(win::DragFilesOver(a, Centre(a), files), win::kDragCopy);
    EXPECT_EQ(win::DragFilesOver(b, Centre(b), files), win::kDragNone);  // b takes no files
    EXPECT_EQ(win::DragFilesOver(a, Centre(a), files), win::kDragCopy);
    EXPECT_EQ(win::DragFilesDrop(a, Centre(a), files), win::kDragCopy);
    // The first call over a gives only an enter and the second an over. Moving to b brings the
    // leave, so coming back is a new enter, and the drop follows without another over.
    EXPECT_EQ(heard, (Entries{"enter 2", "over", "leave", "enter 2", "drop Z:\\tmp\\one.jpg"}));

    // The handler's answer of no effect turns the drop into a leave.
    Entries refused;
    win::SetDropHandler(b, std::make_shared<RecordingHandler>(refused, win::kDragNone));
    // No drag was over b beforehand, so the drop itself has to bring the enter first.
    EXPECT_EQ(win::DragFilesDrop(b, Centre(b), files), win::kDragNone);
    EXPECT_EQ(refused, (Entries{"enter 2", "leave"}));
}

TEST_F(FileDragTest, AChildWithoutHandlerPassesTheDragToItsParent)
{
    Entries heard;
    win::SetDropHandler(main, std::make_shared<RecordingHandler>(heard));
    EXPECT_EQ(win::DragFilesDrop(nullptr, Centre(b), files), win::kDragCopy);  // found under the point
    EXPECT_EQ(heard, (Entries{"enter 2", "drop Z:\\tmp\\one.jpg"}));
}

TEST_F(FileDragTest, DestroyingTheTargetReleasesItsHandlerAndEndsTheDrag)
{
    Entries heard;
    auto handler = std::make_shared<RecordingHandler>(heard);
    win::SetDropHandler(a, handler);
    win::DragFilesOver(a, Centre(a), files);
    DestroyWindow(a);
    // Only the test's own pointer is left, which shows that the window's registration let go of
    // its share when the window was destroyed.
    EXPECT_EQ(handler.use_count(), 1);
    EXPECT_EQ(win::DragFilesDrop(nullptr, Centre(main), files), win::kDragNone);
    // The destroyed window hears no leave, and the later drop on main, which takes no files, does
    // not reach the old handler.
    EXPECT_EQ(heard, (Entries{"enter 2"}));
    EXPECT_FALSE(win::SetDropHandler(a, handler));
}

TEST_F(FileDragTest, AcceptingWindowGetsDropFilesAndAHandlerWinsOverIt)
{
    DragAcceptFiles(main, TRUE);
    UINT dropped = 0;
    log.handler = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_DROPFILES)
            return std::nullopt;
        // The index 0xFFFFFFFF asks for the number of files instead of a name. The receiver of
        // WM_DROPFILES owns the block and frees it with DragFinish.
        dropped = DragQueryFileA(reinterpret_cast<HDROP>(w), 0xFFFFFFFF, nullptr, 0);
        DragFinish(reinterpret_cast<HDROP>(w));
        return 0;
    };
    // The drop is aimed at a, which neither accepts files nor has a handler, so it is main that
    // takes it.
    EXPECT_EQ(win::DragFilesDrop(a, Centre(a), files), win::kDragCopy);
    driver.RunUntilIdle();
    EXPECT_EQ(dropped, 2u);

    dropped = 0;
    Entries heard;
    win::SetDropHandler(main, std::make_shared<RecordingHandler>(heard));
    win::DragFilesDrop(a, Centre(a), files);
    driver.RunUntilIdle();
    EXPECT_EQ(dropped, 0u);
    // One enter and one drop; main still accepts files, yet WM_DROPFILES no longer comes.
    EXPECT_EQ(heard.size(), 2u);
}

// An HDROP block made byte by byte: the 20-byte header (name offset, point, non-client, wide),
// then `names` as given.
HDROP Block(uint32_t offset, uint32_t wide, const std::string& names)
{
    // Zeroed memory leaves the point and the non-client flag at 0. No terminator is added after
    // `names`, so a case can end its block in the middle of a list. The caller frees it with
    // DragFinish.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 20 + names.size());
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    std::memcpy(bytes, &offset, 4);
    std::memcpy(bytes + 16, &wide, 4);
    std::memcpy(bytes + 20, names.data(), names.size());
    GlobalUnlock(block);
    return static_cast<HDROP>(block);
}

TEST(DropFilesBlock, MalformedBlocksGiveOnlyTheNamesTheyHold)
{
    using namespace std::string_literals;
    struct Case {
        const char* what;
        uint32_t offset, wide;
        std::string names;
        Entries expected;
    };
    // The s suffix keeps the embedded zero bytes: "a\0bc"s is four bytes long, and its last name
    // is ended by the block's size alone. Wide names are two bytes a character, low byte first,
    // and come back as UTF-8, so E9 00 becomes C3 A9. In the odd case the three bytes hold one
    // whole character and the stray "b" is dropped.
    const Case cases[] = {
        {"well formed", 20, 0, "a\0bc\0\0"s, {"a", "bc"}},
        {"no list end", 20, 0, "a\0bc"s, {"a", "bc"}},
        {"offset into the header", 4, 0, "a\0\0"s, {}},
        {"offset past the block", 4000, 0, "a\0\0"s, {}},
        {"empty list", 20, 0, "\0\0"s, {}},
        {"wide names", 20, 1, "a\0\xE9\0\0\0b\0\0\0\0\0"s, {"a\xC3\xA9", "b"}},
        {"wide, odd byte at the end", 20, 1, "a\0b"s, {"a"}},
    };
    for (const Case& c : cases) {
        HDROP drop = Block(c.offset, c.wide, c.names);
        const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        Entries got;
        for (UINT i = 0; i < count; ++i) {
            char name[260];
            DragQueryFileA(drop, i, name, sizeof name);
            got.push_back(name);
        }
        EXPECT_EQ(got, c.expected) << c.what;
        // `count` is one past the last valid index.
        EXPECT_EQ(DragQueryFileA(drop, count, nullptr, 0), 0u) << c.what;
        DragFinish(drop);
    }
    EXPECT_EQ(DragQueryFileA(nullptr, 0xFFFFFFFF, nullptr, 0), 0u);
    // Eight bytes cannot hold even the 20-byte header, so both queries must refuse the block
    // instead of reading on.
    HDROP tiny = static_cast<HDROP>(GlobalAlloc(GMEM_ZEROINIT, 8));
    EXPECT_EQ(DragQueryFileA(tiny, 0xFFFFFFFF, nullptr, 0), 0u);
    POINT p{};
    EXPECT_FALSE(DragQueryPoint(tiny, &p));
    DragFinish(tiny);
}

TEST(DropFilesBlock, ANameLongerThanTheBufferIsCutAtAWholeCharacter)
{
    HDROP drop = win::MakeDropFiles({"Z:\\caf\xC3\xA9"}, POINT{0, 0});  // "Z:\café", 8 bytes
    ASSERT_EQ(DragQueryFileA(drop, 0, nullptr, 0), 8u);
    struct Case {
        UINT size;
        std::string expected;
    };
    // The size includes the terminating zero. Nine holds all 8 bytes; eight leaves room for 7,
    // which would split the two-byte é, so only 6 are copied; one leaves room for the terminator
    // alone.
    const Case cases[] = {{9, "Z:\\caf\xC3\xA9"}, {8, "Z:\\caf"}, {7, "Z:\\caf"}, {2, "Z"}, {1, ""}};
    for (const Case& c : cases) {
        char name[16];
        // The filler makes a write past the given size visible: name[c.size] must still be 'x'.
        // The largest size, 9, stays inside the 16 bytes.
        std::memset(name, 'x', sizeof name);
        EXPECT_EQ(DragQueryFileA(drop, 0, name, c.size), c.expected.size()) << c.size;
        EXPECT_EQ(std::string(name), c.expected) << c.size;
        EXPECT_EQ(name[c.size], 'x') << "wrote past the buffer of " << c.size;
    }
    DragFinish(drop);
}

}  // namespace
