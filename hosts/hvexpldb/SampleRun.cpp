#include "hvexpldb_host/SampleRun.h"

#include <algorithm>
#include <functional>
#include <sstream>

#include "HvRender/ObjectFile.h"
#include "HvRender/SampleObjects.h"
#include "host_common/HostInput.h"
#include "win/AtomicFile.h"
#include "win/WinCommonControls.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinPath.h"
#include "win/WinPropertySheet.h"
#include "win/WinTimer.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"

namespace hvexpldb_host {

namespace {

constexpr int kHostWidth = 960, kHostHeight = 600;
constexpr int kExplorerLeft = 240;  // the host's own area on the left, where list items are dropped
// Materials may be edited, the settings pages are offered, animations and the loaded components'
// item are shown, and the explorer is embedded in the host's window.
constexpr uint32_t kEditMaterials = 0x02, kAnimations = 0x04, kLoadedTextures = 0x08, kSettingsPages = 0x10,
                   kEmbedded = 0x80;
constexpr int32_t kDetailsAndToolBar = 3;
constexpr int32_t kTreeAndList = 3;
constexpr UINT_PTR kAnswerTimer = 0x4E58;
constexpr UINT kAnswerDelay = 50;  // milliseconds between looks for the dialog a step waits for

// The catalogue's ids of the filter and file-open dialogs' controls.
constexpr int kNamePattern = 4303;
constexpr int kLengthAbove = 4300, kLengthBelow = 4301;
constexpr int kFilterTree = 4460;  // the filter dialog's tree of filters and pages
constexpr int kDatabasePart = 4430;
constexpr int kFirstDatabaseList = 8050;
constexpr int kFileNameField = 0x0480;  // the open dialog's name field

const char* const kCategoryNames[] = {"objects",         "textures",    "materials", "animations",
                                      "loaded-textures", "file-system", "groups"};

// What a dialog of the catalogue should be answered with, once it opens.
struct DialogAnswer {
    std::vector<std::pair<int, std::string>> texts;  // edit id and its text
    std::vector<int> clicks;                          // buttons clicked in order
    int selectFirstRowOf = 0;                         // a list whose first row is selected
    // A list whose first row is typed into the name field and taken with OK, again on every
    // tick while the dialog stays open (folders open in place until an item ends it).
    int enterFirstRowOf = 0;
    std::string treeItem;                             // a tree item picked first, by its text's start
    int page = -1;                                    // a property sheet's page shown first, by its index
    std::string picture;                              // where a picture of the dialog goes, if anywhere
    std::string caption;                              // the dialog's caption, as it was answered
    bool answered = false;
    std::string failure;  // why the dialog could not be answered (it was cancelled)
};

DialogAnswer* g_answer = nullptr;  // the answer the timer gives, while a step waits for a dialog

HWND FindDescendant(HWND parent, int id)
{
    struct Search {
        int id;
        HWND found;
    } search{id, nullptr};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM value) -> BOOL {
            auto* s = reinterpret_cast<Search*>(value);
            if (GetDlgCtrlID(child) == s->id && IsWindowVisible(child)) {
                s->found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The dialog the catalogue opened: a visible, enabled top-level dialog window.
HWND OpenDialog()
{
    HWND found = nullptr;
    EnumWindows(
        [](HWND window, LPARAM value) -> BOOL {
            char name[64] = {};
            GetClassNameA(window, name, sizeof name);
            if (std::string(name) == "#32770" && IsWindowVisible(window) && IsWindowEnabled(window)) {
                *reinterpret_cast<HWND*>(value) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

void Click(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

std::string TreeText(HWND tree, HTREEITEM item);
HTREEITEM NextItem(HWND tree, UINT relation, HTREEITEM item);

void AnswerDialog(HWND timerWindow, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = OpenDialog();
    if (!g_answer || !dialog)
        return;
    DialogAnswer& answer = *g_answer;
    if (answer.enterFirstRowOf && answer.answered) {
        HWND list = FindDescendant(dialog, answer.enterFirstRowOf);
        char text[260] = {};
        LVITEMA row{};
        row.pszText = text;
        row.cchTextMax = sizeof text;
        if (!list || SendMessageA(list, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&row)) <= 0) {
            KillTimer(timerWindow, id);
            answer.failure = "the dialog's list " + std::to_string(answer.enterFirstRowOf) + " shows no item";
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        SetDlgItemTextA(dialog, kFileNameField, text);
        Click(GetDlgItem(dialog, IDOK));
        return;
    }
    if (!answer.enterFirstRowOf)
        KillTimer(timerWindow, id);
    auto fail = [&](const std::string& why) {
        answer.failure = why;
        if (HWND cancel = GetDlgItem(dialog, IDCANCEL))
            Click(cancel);
        else
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    if (!answer.treeItem.empty()) {
        HWND tree = FindDescendant(dialog, kFilterTree);
        HTREEITEM item = tree ? NextItem(tree, TVGN_ROOT, nullptr) : nullptr;
        while (item && TreeText(tree, item).rfind(answer.treeItem, 0) != 0)
            item = NextItem(tree, TVGN_NEXTVISIBLE, item);
        if (!item)
            return fail("the dialog's tree has no item \"" + answer.treeItem + "\"");
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    }
    for (int button : answer.clicks) {
        HWND control = FindDescendant(dialog, button);
        if (!control)
            return fail("the dialog has no control " + std::to_string(button));
        SendMessageA(control, BM_CLICK, 0, 0);
    }
    for (const auto& [edit, text] : answer.texts) {
        HWND control = FindDescendant(dialog, edit);
        if (!control)
            return fail("the dialog has no field " + std::to_string(edit));
        SetWindowTextA(control, text.c_str());
    }
    if (answer.selectFirstRowOf) {
        HWND list = FindDescendant(dialog, answer.selectFirstRowOf);
        if (!list || SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) < 1)
            return fail("the dialog's list " + std::to_string(answer.selectFirstRowOf) + " shows no item");
        LVITEMA state{};
        state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    }
    if (answer.page >= 0)
        SendMessageA(dialog, PSM_SETCURSEL, static_cast<WPARAM>(answer.page), 0);
    char caption[256] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    answer.caption = caption;
    if (!answer.picture.empty() && !host_common::SaveClientPicture(dialog, answer.picture))
        return fail("cannot write the dialog's picture " + answer.picture);
    answer.answered = true;
    Click(GetDlgItem(dialog, IDOK));
}

// Message boxes the steps expect, answered with OK once their text is checked.
struct BoxWatch {
    std::vector<std::string> seen;
};

void OnMessageBox(HWND box, const char* text, const char*, UINT, void* context)
{
    static_cast<BoxWatch*>(context)->seen.push_back(text ? text : "");
    if (HWND ok = GetDlgItem(box, IDOK))
        Click(ok);
    else
        PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
}

// The first visible tree control inside the explorer (the one its left pane shows).
HWND ShownTree(HWND explorer)
{
    HWND found = nullptr;
    EnumChildWindows(
        explorer,
        [](HWND child, LPARAM value) -> BOOL {
            char name[64] = {};
            GetClassNameA(child, name, sizeof name);
            if (std::string(name) == WC_TREEVIEWA && IsWindowVisible(child)) {
                *reinterpret_cast<HWND*>(value) = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string TreeText(HWND tree, HTREEITEM item)
{
    char text[260] = {};
    TVITEMA record{};
    record.mask = TVIF_TEXT;
    record.hItem = item;
    record.pszText = text;
    record.cchTextMax = sizeof text;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&record));
    return text;
}

HTREEITEM NextItem(HWND tree, UINT relation, HTREEITEM item)
{
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

enum class Outcome { Done, Skipped, Failed };

class Run {
public:
    Run(HvExplDBHost& host, const std::string& output, std::ostream& progress, std::ostream& errors)
        : m_host(host), m_output(output), m_progress(progress), m_errors(errors)
    {
        win::SetMessageBoxObserver(OnMessageBox, &m_boxes);
    }
    ~Run()
    {
        win::SetMessageBoxObserver(nullptr, nullptr);
        g_answer = nullptr;
    }

    // Runs one step and keeps its picture and listing; false when it failed.
    bool Step(const std::string& name, const std::function<Outcome(std::ostream& notes)>& action)
    {
        ++m_number;
        const size_t callsBefore = Record().calls.size();
        const size_t boxesBefore = m_boxes.seen.size();
        std::ostringstream notes;
        m_failure.clear();
        Outcome outcome = action(notes);
        m_host.Pump();
        for (size_t i = boxesBefore; i < m_boxes.seen.size(); ++i)
            if (!m_expectedBox || m_boxes.seen[i] != m_expectedBox) {
                m_failure = "an unexpected message box: \"" + m_boxes.seen[i] + "\"";
                outcome = Outcome::Failed;
            }
        m_expectedBox = nullptr;
        const std::string stem = std::to_string(m_number) + "-" + name;
        const std::string state = outcome == Outcome::Skipped ? "skipped" : outcome == Outcome::Done ? "ok" : "failed";
        m_listing << "== " << stem << ": " << state << "\n" << notes.str();
        if (HWND list = m_host.Exports().GetListControlHandle())
            for (const std::string& row : ListTexts(list))
                m_listing << "list: " << row << "\n";
        const std::vector<HostCall>& calls = Record().calls;
        for (size_t i = callsBefore; i < calls.size(); ++i)
            m_listing << "host: " << calls[i].slot << (calls[i].arguments.empty() ? "" : " ") << calls[i].arguments
                      << "\n";
        bool written = win::WriteFileAtomically(m_output + "/listing.txt", m_listing.str());
        if (!m_host.SavePicture(m_output + "/" + stem + ".png")) {
            written = false;
        }
        if (!written && outcome != Outcome::Failed) {
            m_failure = "cannot write its picture or the listing into " + m_output;
            outcome = Outcome::Failed;
        }
        if (outcome == Outcome::Failed) {
            m_errors << "hvexpldb-host: step " << stem << ": " << m_failure << "\n";
            return false;
        }
        m_progress << stem << ": " << state << std::endl;
        return true;
    }

    Outcome Fail(const std::string& why)
    {
        m_failure = why;
        return Outcome::Failed;
    }

    // Runs `call` with the dialog it opens answered; skipped when it answers its cancel result.
    Outcome WithDialog(DialogAnswer& answer, const std::function<int32_t()>& call, std::ostream& notes)
    {
        g_answer = &answer;
        SetTimer(m_host.HostWindow(), kAnswerTimer, kAnswerDelay, AnswerDialog);
        const int32_t result = call();
        KillTimer(m_host.HostWindow(), kAnswerTimer);
        g_answer = nullptr;
        notes << "result: " << result << "\n";
        if (!answer.failure.empty())
            return Fail(answer.failure);
        if (result == 0)
            return answer.answered ? Fail("the dialog was answered, but the export reports a cancel")
                                   : Outcome::Skipped;
        return Outcome::Done;
    }

    // Opens the first folder under the first root of the shown tree that holds one, or, given a
    // name, the first folder of that name under a root when there is one, as a click does.
    Outcome OpenFirstFolder(std::ostream& notes, const std::string& name = std::string())
    {
        HWND tree = ShownTree(m_host.Explorer());
        if (!tree)
            return Fail("the explorer shows no tree");
        HTREEITEM first = NextItem(tree, TVGN_ROOT, nullptr);
        if (!first)
            return Fail("the tree is empty");
        for (HTREEITEM root = first; root; root = NextItem(tree, TVGN_NEXT, root)) {
            SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
            m_host.Pump();
            HTREEITEM folder = NextItem(tree, TVGN_CHILD, root);
            while (folder && !name.empty() && TreeText(tree, folder) != name)
                folder = NextItem(tree, TVGN_NEXT, folder);
            if (!folder)
                continue;
            SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(folder));
            m_host.Pump();
            notes << "folder: " << TreeText(tree, root) << " > " << TreeText(tree, folder) << "\n";
            return Outcome::Done;
        }
        // A library whose tree lacks that folder (the stand-in's) opens its first one.
        if (!name.empty())
            return OpenFirstFolder(notes);
        return Fail("no root of the tree holds a folder, the first is \"" + TreeText(tree, first) + "\"");
    }

    // With the filter just defined (the dialog's OK switched it on), lists the items of every
    // folder without subfolders in the shown tree as "item:" lines, then selects the first root.
    Outcome ListFilteredItems(std::ostream& notes)
    {
        HWND tree = ShownTree(m_host.Explorer());
        HWND list = m_host.Exports().GetListControlHandle();
        if (!tree || !list)
            return Fail("the explorer shows no tree or list");
        std::vector<HTREEITEM> leaves;
        const std::function<void(HTREEITEM)> walk = [&](HTREEITEM item) {
            for (; item; item = NextItem(tree, TVGN_NEXT, item)) {
                SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
                if (HTREEITEM child = NextItem(tree, TVGN_CHILD, item))
                    walk(child);
                else if (NextItem(tree, TVGN_PARENT, item))
                    leaves.push_back(item);
            }
        };
        walk(NextItem(tree, TVGN_ROOT, nullptr));
        m_host.Pump();
        for (HTREEITEM leaf : leaves) {
            SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(leaf));
            m_host.Pump();
            for (const std::string& row : ListTexts(list))
                notes << "item: " << row << "\n";
        }
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(NextItem(tree, TVGN_ROOT, nullptr)));
        m_host.Pump();
        return Outcome::Done;
    }

    // Double-clicks the row of the explorer's list whose label is `label`, as a person opens it.
    Outcome OpenRow(const std::string& label, std::ostream& notes)
    {
        HWND list = m_host.Exports().GetListControlHandle();
        if (!list)
            return Fail("the explorer has no list");
        const std::vector<std::string> rows = ListTexts(list);
        const auto found = std::find(rows.begin(), rows.end(), label);
        if (found == rows.end())
            return Fail("the list shows no \"" + label + "\"");
        RECT item{};
        item.left = LVIR_BOUNDS;
        if (!SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(found - rows.begin()), reinterpret_cast<LPARAM>(&item)))
            return Fail("the row of \"" + label + "\" has no place");
        const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(list, WM_LBUTTONUP, 0, at);
        SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageA(list, WM_LBUTTONUP, 0, at);
        m_host.Pump();
        notes << "opened: " << label << "\n";
        return Outcome::Done;
    }

    // Selects the top item of the shown tree named `root`, then opens the row `label` of the list
    // by a double click; the sheet it opens shows its page `page` and is kept as `picture`, then
    // closed with OK. Skipped when the tree or the list lacks them (a library without them).
    Outcome OpenSheetOfRow(const std::string& root, const std::string& label, int page, const std::string& picture,
                           std::ostream& notes)
    {
        HWND tree = ShownTree(m_host.Explorer());
        HTREEITEM item = tree ? NextItem(tree, TVGN_ROOT, nullptr) : nullptr;
        while (item && TreeText(tree, item) != root)
            item = NextItem(tree, TVGN_NEXT, item);
        if (!item)
            return Outcome::Skipped;
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
        m_host.Pump();
        const std::vector<std::string> rows = ListTexts(m_host.Exports().GetListControlHandle());
        if (std::find(rows.begin(), rows.end(), label) == rows.end())
            return Outcome::Skipped;
        DialogAnswer answer;
        answer.page = page;
        answer.picture = picture;
        const Outcome shown = WithDialog(answer, [&] { return OpenRow(label, notes) == Outcome::Done ? 1 : 0; }, notes);
        notes << "sheet: " << answer.caption << "\n";
        return shown;
    }

    void ExpectBox(const char* text) { m_expectedBox = text; }

private:
    HvExplDBHost& m_host;
    std::string m_output;
    std::ostream& m_progress;
    std::ostream& m_errors;
    std::ostringstream m_listing;
    BoxWatch m_boxes;
    const char* m_expectedBox = nullptr;
    std::string m_failure;
    int m_number = 0;
};

// The host's thing dropped into a folder: a group of the host's model, written as an object file.
bool WriteDroppedGroup(const std::string& folder, void*)
{
    std::string posix;
    if (!win::ToPosixPath(folder + "\\salon.hvo", posix))
        return false;
    hvrender::ObjectFileContent content = hvrender::SampleBox(2.0f, 0.9f, 0.8f);
    content.name = "Salon";
    content.thumbnail = hvrender::SampleThumbnail(0x6A5ACD);
    return hvrender::WriteObjectFile(posix, content);
}

}  // namespace

bool RunSampleSteps(HvExplDBHost& host, const SampleCatalogue& sample, const std::string& output,
                    std::ostream& progress, std::ostream& errors)
{
    Run run(host, output, progress, errors);
    const HvExplDBExports& library = host.Exports();

    if (!run.Step("start", [&](std::ostream& notes) {
            if (!host.CreateHostWindow(kHostWidth, kHostHeight))
                return run.Fail("cannot make the host window");
            notes << "InitializeDBManager: " << host.InitializeDBManager("FR", sample.catalogueKey,
                                                                          sample.folders.help) << "\n";
            HWND explorer = host.InitCatalog(
                sample.folders, kEditMaterials | kAnimations | kLoadedTextures | kSettingsPages | kEmbedded, 0,
                RGB(255, 255, 255));
            if (!explorer)
                return run.Fail("InitCatalog made no explorer window");
            MoveWindow(explorer, kExplorerLeft, 0, kHostWidth - kExplorerLeft, kHostHeight, TRUE);
            library.SetViewOptions(kDetailsAndToolBar);
            // The tree starts closed; the host opens it beside the list, as its own layout has it.
            library.ChangeVisibleViews(kTreeAndList);
            notes << "FensterAnzeigen: " << host.Show(true) << "\n";
            if (!IsWindowVisible(explorer))
                return run.Fail("the explorer window did not show itself");
            return Outcome::Done;
        }))
        return false;

    for (int32_t category = 0; category < static_cast<int32_t>(std::size(kCategoryNames)); ++category)
        if (!run.Step(kCategoryNames[category], [&](std::ostream& notes) {
                const int32_t result = library.SwitchToCategory(category);
                notes << "SwitchToCategory " << category << ": " << result << "\n";
                return result ? Outcome::Done : run.Fail("SwitchToCategory refused the category");
            }))
            return false;

    if (!run.Step("database-folder", [&](std::ostream& notes) {
            library.SwitchToCategory(0);
            return run.OpenFirstFolder(notes, "Mobilier");
        }))
        return false;

    if (!run.Step("name-search", [&](std::ostream& notes) {
            DialogAnswer answer;
            answer.texts = {{kNamePattern, "Ch*"}};
            const Outcome chosen =
                run.WithDialog(answer, [&] { return library.LaunchFilterEditDlg(host.HostWindow()); }, notes);
            return chosen == Outcome::Done ? run.ListFilteredItems(notes) : chosen;
        }))
        return false;

    if (!run.Step("dimension-filter", [&](std::ostream& notes) {
            DialogAnswer answer;
            answer.treeItem = "Dimensions";
            answer.texts = {{kLengthAbove, "100"}};
            const Outcome chosen =
                run.WithDialog(answer, [&] { return library.LaunchFilterEditDlg(host.HostWindow()); }, notes);
            return chosen == Outcome::Done ? run.ListFilteredItems(notes) : chosen;
        }))
        return false;

    if (!run.Step("file-folder", [&](std::ostream& notes) {
            library.SwitchToCategory(5);
            return run.OpenFirstFolder(notes);
        }))
        return false;

    if (!run.Step("drag-out", [&](std::ostream& notes) {
            const size_t before = Record().calls.size();
            if (!host.DragListItem(0, POINT{kExplorerLeft / 2, kHostHeight / 2}))
                return run.Fail("the list shows no item to drag");
            for (size_t i = before; i < Record().calls.size(); ++i)
                if (Record().calls[i].slot == "listDragDrop" || Record().calls[i].slot == "record.dragStarted") {
                    notes << "dragged into the host\n";
                    return Outcome::Done;
                }
            return run.Fail("the drag reached the host with no drop");
        }))
        return false;

    if (!run.Step("drop-in", [&](std::ostream& notes) {
            HWND list = library.GetListControlHandle();
            RECT area{};
            if (!list || !GetClientRect(list, &area))
                return run.Fail("the explorer has no list");
            POINT screen{area.right / 2, area.bottom / 2};
            ClientToScreen(list, &screen);
            const DropResult drop = host.DropAt(screen, WriteDroppedGroup, nullptr);
            notes << "DropOk: " << drop.ok << "\nDropIt: " << drop.dropped << " folder=" << drop.folder
                  << " toDatabase=" << drop.toDatabase << "\n";
            if (!drop.ok || !drop.dropped)
                return run.Fail("the explorer refused the drop");
            return Outcome::Done;
        }))
        return false;

    if (!run.Step("file-open", [&](std::ostream& notes) {
            char file[MAX_PATH] = {};
            char itemId[64] = {};
            char position[256] = {};
            DBFileOpenRequest request{};
            request.file.lStructSize = sizeof request.file;
            request.file.hwndOwner = host.HostWindow();
            request.file.lpstrFile = file;
            request.file.nMaxFile = sizeof file;
            request.kinds = "HVOBMPMAT";
            request.itemId = itemId;
            request.itemIdSize = sizeof itemId;
            request.position = position;
            DialogAnswer answer;
            answer.clicks = {kDatabasePart};
            answer.enterFirstRowOf = kFirstDatabaseList;
            const Outcome outcome =
                run.WithDialog(answer, [&] { return library.LaunchDBFileOpenDlg(&request); }, notes);
            if (outcome == Outcome::Done) {
                notes << "item: " << itemId << "\n";
                if (itemId[0] != '*')
                    return run.Fail("the dialog chose no database item");
            }
            return outcome;
        }))
        return false;

    // A database folder's entry is entered, then an object of it opens its pages.
    if (!run.Step("object-properties", [&](std::ostream& notes) {
            library.ApplyFilter(0);
            library.SwitchToCategory(0);
            // A library without database folders (the stand-in) lists no chairs: nothing to open.
            const HWND list = library.GetListControlHandle();
            if (run.OpenFirstFolder(notes, "Mobilier") != Outcome::Done || !list)
                return Outcome::Skipped;
            const std::vector<std::string> rows = ListTexts(list);
            if (std::find(rows.begin(), rows.end(), "Chaises") == rows.end())
                return Outcome::Skipped;
            if (run.OpenRow("Chaises", notes) != Outcome::Done)
                return Outcome::Failed;
            DialogAnswer answer;
            answer.picture = output + "/object-properties-sheet.png";
            const Outcome shown = run.WithDialog(
                answer, [&] { return run.OpenRow("Chaise en bois", notes) == Outcome::Done ? 1 : 0; }, notes);
            notes << "sheet: " << answer.caption << "\n";
            return shown;
        }))
        return false;

    // A texture of a database: its folder lists it with its colour, and its preview shows it.
    if (!run.Step("database-texture", [&](std::ostream& notes) {
            library.SwitchToCategory(1);
            if (run.OpenFirstFolder(notes, "Bois") != Outcome::Done)
                return Outcome::Skipped;
            DialogAnswer answer;
            answer.picture = output + "/database-texture-page.png";
            const std::vector<std::string> rows = ListTexts(library.GetListControlHandle());
            if (std::find(rows.begin(), rows.end(), "Chêne") == rows.end())
                return Outcome::Skipped;
            const Outcome shown = run.WithDialog(
                answer, [&] { return run.OpenRow("Chêne", notes) == Outcome::Done ? 1 : 0; }, notes);
            notes << "sheet: " << answer.caption << "\n";
            return shown;
        }))
        return false;

    // On disk, a material opens its page with its sphere; a texture its preview and its size.
    library.SwitchToCategory(5);
    host.Pump();
    if (!run.Step("material-page", [&](std::ostream& notes) {
            return run.OpenSheetOfRow("Matériaux", "Acier", 0, output + "/material-page.png", notes);
        }))
        return false;
    if (!run.Step("texture-preview", [&](std::ostream& notes) {
            return run.OpenSheetOfRow("Textures", "chene", 0, output + "/texture-preview-page.png", notes);
        }))
        return false;
    if (!run.Step("texture-size", [&](std::ostream& notes) {
            return run.OpenSheetOfRow("Textures", "chene", 1, output + "/texture-size-page.png", notes);
        }))
        return false;

    // A length filter set in the objects leaves the textures, which it does not serve, whole.
    if (!run.Step("filtered-textures", [&](std::ostream& notes) {
            library.SwitchToCategory(0);
            DialogAnswer answer;
            answer.treeItem = "Dimensions";
            answer.texts = {{kLengthAbove, ""}, {kLengthBelow, "50"}};
            const Outcome chosen =
                run.WithDialog(answer, [&] { return library.LaunchFilterEditDlg(host.HostWindow()); }, notes);
            if (chosen != Outcome::Done)
                return chosen;
            host.Pump();
            notes << "filter: " << (host.FilterOn() ? "on" : "off") << "\n";
            library.SwitchToCategory(1);
            return run.OpenFirstFolder(notes, "Bois");
        }))
        return false;
    return true;
}

}  // namespace hvexpldb_host
