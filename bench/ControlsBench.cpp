// The common controls at the sizes the catalogue reaches: a report list view and a tree view of
// 50,000 items each (insert, sort, select or expand all, one paint of the rows in view), and the
// open dialog listing a folder of 10,000 files.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "win/TemporaryFolder.h"
#include "win/WinBitmap.h"
#include "win/WinCommonControls.h"
#include "win/WinCommonDialogs.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinPath.h"
#include "win/WinWindow.h"

namespace {

// Shared by the list and the tree. The tree reaches it as 500 folders plus 500 times 99 children,
// which is 50,000.
constexpr int kItems = 50000;
constexpr int kFiles = 10000;

// The control is a top-level popup with no parent, so nothing else destroys it: the caller has to
// call DestroyWindow.
HWND MakeControl(const char* className, DWORD style)
{
    InitCommonControls();
    return CreateWindowExA(0, className, "", WS_POPUP | WS_VISIBLE | style, 0, 0, 600, 400, nullptr, nullptr, nullptr,
                           nullptr);
}

// Fills a report list with one column and kItems rows. The column goes in first because a report
// view shows its rows through its columns.
void FillList(HWND list)
{
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH | LVCF_TEXT;
    column.cx = 200;
    column.pszText = const_cast<LPSTR>("Name");
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    for (int i = 0; i < kItems; ++i) {
        // 7919 shares no factor with 50,000, so the numbers 0 to 49,999 each occur once, in a
        // scrambled order: row 1 gets 7919 and row 7 gets 55,433 - 50,000 = 5433. The largest
        // product is about 396 million, which fits an int.
        const std::string name = "Item " + std::to_string((i * 7919) % kItems);
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        item.pszText = const_cast<LPSTR>(name.c_str());
        // The same number as in the text, because the sort callback is given the two lParam values
        // and not the rows' texts.
        item.lParam = (i * 7919) % kItems;
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
}

// 500 folders of 100 items, in a scrambled order.
void FillTree(HWND tree)
{
    TVINSERTSTRUCTA insert{};
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    // 37 shares no factor with 500, so each folder number from 0 to 499 occurs once. The
    // multiplier 13 does the same for the 99 children below.
    for (int folder = 0; folder < kItems / 100; ++folder) {
        const std::string name = "Folder " + std::to_string((folder * 37) % 500);
        // Set again for each folder, since the child loop leaves hParent at the folder before.
        insert.hParent = TVI_ROOT;
        insert.item.pszText = const_cast<LPSTR>(name.c_str());
        insert.item.lParam = (folder * 37) % 500;
        auto parent = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
        insert.hParent = parent;
        // 99 children and not 100, as the folder itself counts as one of its hundred items.
        for (int i = 0; i < 99; ++i) {
            const std::string child = "Item " + std::to_string((i * 13) % 99);
            insert.item.pszText = const_cast<LPSTR>(child.c_str());
            insert.item.lParam = (i * 13) % 99;
            SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
        }
    }
}

// Serves both the list and the tree sort. A positive result puts a after b, so larger numbers come
// first. It compares instead of subtracting because an LPARAM difference may not fit the int
// result.
int CompareDescending(LPARAM a, LPARAM b, LPARAM) { return a < b ? 1 : a > b ? -1 : 0; }

// One paint of what the control shows, into a memory context of its size.
void PaintOnce(HWND control)
{
    // The bitmap is made from the screen DC because a new memory DC holds a 1 x 1 monochrome
    // bitmap, and one compatible with that would be monochrome too.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 600, 400);
    HGDIOBJ old = SelectObject(memory, bitmap);
    SendMessageA(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), 0);
    // The old bitmap goes back first, since a bitmap still selected into a DC cannot be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

void ListViewInsert(benchmark::State& state)
{
    for (auto _ : state) {
        // A new control for each pass, so that each one inserts into an empty list. Creating the
        // window is part of the measured time; destroying it is not.
        HWND list = MakeControl(WC_LISTVIEWA, LVS_REPORT);
        FillList(list);
        state.PauseTiming();
        DestroyWindow(list);
        state.ResumeTiming();
    }
}
BENCHMARK(ListViewInsert)->Unit(benchmark::kMillisecond);

void ListViewSort(benchmark::State& state)
{
    HWND list = MakeControl(WC_LISTVIEWA, LVS_REPORT);
    FillList(list);
    // The sorted order stays in the control, so the first pass sorts the scrambled rows and later
    // passes sort rows that are already in descending order.
    for (auto _ : state)
        SendMessageA(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&CompareDescending));
    DestroyWindow(list);
}
BENCHMARK(ListViewSort)->Unit(benchmark::kMillisecond);

void ListViewSelectAll(benchmark::State& state)
{
    HWND list = MakeControl(WC_LISTVIEWA, LVS_REPORT);
    FillList(list);
    LVITEMA item{};
    // Limits the message to the selection bit; the items' other state bits stay as they are.
    item.stateMask = LVIS_SELECTED;
    for (auto _ : state) {
        // Alternates between selecting and clearing: the state starts at 0, so the first pass
        // selects and the second clears. Each pass thus changes the items instead of setting what
        // they already have.
        item.state = item.state ? 0 : LVIS_SELECTED;
        // An item index of -1 applies the state to all items in one message.
        SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    }
    DestroyWindow(list);
}
BENCHMARK(ListViewSelectAll)->Unit(benchmark::kMillisecond);

void ListViewPaint(benchmark::State& state)
{
    HWND list = MakeControl(WC_LISTVIEWA, LVS_REPORT);
    FillList(list);
    // Scrolls to row 25,000, so the paint starts far from the top of the list.
    SendMessageA(list, LVM_ENSUREVISIBLE, kItems / 2, FALSE);
    for (auto _ : state)
        PaintOnce(list);
    DestroyWindow(list);
}
BENCHMARK(ListViewPaint)->Unit(benchmark::kMillisecond);

void TreeViewInsert(benchmark::State& state)
{
    for (auto _ : state) {
        HWND tree = MakeControl(WC_TREEVIEWA, TVS_HASLINES | TVS_HASBUTTONS);
        FillTree(tree);
        state.PauseTiming();
        DestroyWindow(tree);
        state.ResumeTiming();
    }
}
BENCHMARK(TreeViewInsert)->Unit(benchmark::kMillisecond);

void TreeViewSort(benchmark::State& state)
{
    HWND tree = MakeControl(WC_TREEVIEWA, TVS_HASLINES | TVS_HASBUTTONS);
    FillTree(tree);
    for (auto _ : state) {
        // The root's folders, then each folder's items.
        TVSORTCB sort{TVI_ROOT, CompareDescending, 0};
        // This message sorts the direct children of one parent only, which is why the loop below
        // repeats it for each folder.
        SendMessageA(tree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
        // The walk begins after the root sort, so it follows the folders in their new order; no
        // folder moves while it runs.
        for (auto folder = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); folder;
             folder = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(folder)))) {
            sort.hParent = folder;
            SendMessageA(tree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
        }
    }
    DestroyWindow(tree);
}
BENCHMARK(TreeViewSort)->Unit(benchmark::kMillisecond);

// A tree has one selection: "all" is every folder opened, then the last item selected.
void TreeViewExpandAllAndSelect(benchmark::State& state)
{
    HWND tree = MakeControl(WC_TREEVIEWA, TVS_HASLINES | TVS_HASBUTTONS);
    FillTree(tree);
    for (auto _ : state) {
        HTREEITEM last = nullptr;
        for (auto folder = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); folder;
             folder = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(folder)))) {
            SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(folder));
            last = folder;
        }
        // TVGN_LASTVISIBLE gives the last item whose parents are expanded, whether or not it is
        // scrolled into view. With all folders open, that is the last child of the last folder;
        // the folder in `last` stands in if the tree returns none.
        auto item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_LASTVISIBLE, 0));
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item ? item : last));
        // Collapsing is left out of the time, but it has to happen: on folders still open the next
        // pass would have nothing to expand.
        state.PauseTiming();
        for (auto folder = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); folder;
             folder = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(folder))))
            SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(folder));
        state.ResumeTiming();
    }
    DestroyWindow(tree);
}
BENCHMARK(TreeViewExpandAllAndSelect)->Unit(benchmark::kMillisecond);

void TreeViewPaint(benchmark::State& state)
{
    HWND tree = MakeControl(WC_TREEVIEWA, TVS_HASLINES | TVS_HASBUTTONS);
    FillTree(tree);
    for (auto folder = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); folder;
         folder = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(folder))))
        SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(folder));
    auto last = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_LASTVISIBLE, 0));
    // Selecting the last item also scrolls it into view, so the paint shows the end of a fully
    // expanded tree.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(last));
    for (auto _ : state)
        PaintOnce(tree);
    DestroyWindow(tree);
}
BENCHMARK(TreeViewPaint)->Unit(benchmark::kMillisecond);

// The dialog is closed by its hook as soon as it has listed the folder.
UINT_PTR CloseWhenReady(HWND child, UINT message, WPARAM, LPARAM lParam)
{
    // The hook receives a child window of the dialog, so the command goes to its parent. It is
    // posted, not sent, so that the dialog gets back to its message loop before it closes.
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE)
        PostMessageA(GetParent(child), WM_COMMAND, IDCANCEL, 0);
    return 0;
}

void FileDialogOfTenThousandFiles(benchmark::State& state)
{
    win::TemporaryFolder folder;
    for (int i = 0; i < kFiles; ++i) {
        const std::string path = folder.Posix("picture" + std::to_string(i) + ".jpg");
        // The files stay empty: the listing needs their names, not their contents.
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    const std::string initial = win::ToWindowsPath(folder.PosixPath());
    for (auto _ : state) {
        char file[4096] = "";
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        // Pairs of label and pattern, each ended by a null, with an extra null to end the list.
        ofn.lpstrFilter = "Pictures (*.jpg)\0*.jpg\0All files\0*.*\0\0";
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrInitialDir = initial.c_str();
        // OFN_ENABLEHOOK makes lpfnHook count, and OFN_EXPLORER selects the dialog style that
        // sends CDN_INITDONE. Without either the dialog would wait for a user.
        ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_FILEMUSTEXIST;
        ofn.lpfnHook = CloseWhenReady;
        benchmark::DoNotOptimize(GetOpenFileNameA(&ofn));
    }
}
BENCHMARK(FileDialogOfTenThousandFiles)->Unit(benchmark::kMillisecond);

}  // namespace
