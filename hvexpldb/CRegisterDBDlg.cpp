/*
 * Registers and unregisters databases, each kept as a subkey of the explorer's registry key with a
 * "Dir" and a "Type" value. The dialog works on a list of entries whose flags record what was
 * added or removed; the registry stays untouched until OnOK applies the flags. Databases the
 * caller reports as missing fill a second list, from which a double click adds one.
 * RegisterMissingSilently writes the missing ones straight to the registry instead. One database
 * object serves for the test openings, so it is closed before it opens another file.
 */
#include "hvexpldb/CRegisterDBDlg.h"

#include <cstring>
#include <map>

#include "dao/ICatDatabase.h"
#include "hvexpldb/CDBFileLookup.h"
#include "hvexpldb/CRegisteredDB.h"
#include "hvexpldb/CRegistryAccess.h"
#include "hvexpldb/RestartNoticeDlg.h"
#include "hvexpldb/DBEngine.h"
#include "hvexpldb/HvExplDBResources.h"
#include "mfc/CFileDialog.h"
#include "mfc/CString.h"
#include "mfc/CWinApp.h"
#include "win/WinCommonControls.h"
#include "win/WinText.h"

namespace {

constexpr DWORD kRegisterHelpContext = 0x227E8;
constexpr const char* kDefaultKeyName = "Default-DB";
constexpr LONG kTestOpenFlags = 9;  // read-only test open of a chosen file
constexpr LONG kSilentOpenFlags = 1;
constexpr DWORD kSubkeyBuffer = 2048;
constexpr DWORD kDirChars = 512;

// The texts of a sequence of zero-terminated strings, `count` of them.
std::vector<std::string> Sequence(const char* texts, int32_t count)
{
    // The strings lie end to end: "a", NUL, "b", NUL with a count of 2 gives "a" and "b". Nothing
    // but the count ends the walk, so it must not exceed the strings present. A null pointer gives
    // an empty list.
    std::vector<std::string> list;
    for (int32_t i = 0; texts && i < count; ++i, texts += std::strlen(texts) + 1)
        list.emplace_back(texts);
    return list;
}

std::string ReadDir(CRegistryAccess& registry, const std::string& key)
{
    // The buffer is zeroed and one byte longer than the size passed on, so the text stays
    // terminated when a value fills it. A missing, empty or non-text value comes back as an empty
    // string.
    char dir[kDirChars + 1] = "";
    DWORD type = REG_NONE;
    if (registry.ReadValue(HKEY_CURRENT_USER, key.c_str(), "Dir", dir, kDirChars, &type) <= 0 ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    return dir;
}

void Message(const CString& text) { AfxMessageBox(text, MB_OK); }

}  // namespace

CRegisterDBDlg::CRegisterDBDlg(const int32_t* ids, const char* names, const char* paths, int32_t count, CWnd* parent,
                               CDBManager& manager)
    : CDialog(IDD_REGISTER_DB, parent), m_manager(manager)
{
    // A negative count is taken as none; otherwise `ids`, when given, must hold this many numbers.
    const int32_t n = count > 0 ? count : 0;
    m_missingNames = Sequence(names, n);
    m_missingPaths = Sequence(paths, n);
    if (ids)
        m_missingIds.assign(ids, ids + n);
    m_missingCount = static_cast<size_t>(n);
    void* database = nullptr;
    // Without an engine m_database stays null, which the adding methods test before they use it.
    // The reference gained here is released in the destructor.
    if (SUCCEEDED(CreateDBEngineObject(1, ICatDatabase::kIid, &database)))
        m_database = static_cast<ICatDatabase*>(database);
}

CRegisterDBDlg::~CRegisterDBDlg()
{
    if (m_database) {
        m_database->Close();
        m_database->Release();
    }
}

// Takes the lowest number whose key has no usable "Dir", so gaps are filled: with "DB 1" and "DB
// 3" in use it gives "DB 2". The name is not reserved; until its "Dir" is written, the next call
// returns it again.
std::string CRegisterDBDlg::NextFreeDatabaseKeyName()
{
    CRegistryAccess registry;
    for (int number = 1;; ++number) {
        const std::string name = "DB " + std::to_string(number);
        if (ReadDir(registry, ExplorerKey() + "\\" + name).empty())
            return name;
    }
}

// Needs no window. A file that does not open, or has no id, is passed over, and the result counts
// the ones registered.
int CRegisterDBDlg::RegisterMissingSilently()
{
    if (!m_database)
        return 0;
    CRegistryAccess registry;
    int registered = 0;
    for (const std::string& path : m_missingPaths) {
        if (path.empty() || FAILED(m_database->Open("JET", path.c_str(), "", "", kSilentOpenFlags)))
            continue;
        LONG id = 0;
        if (FAILED(m_database->GetId(&id)))
            id = 0;
        // Closed before the id is judged, so the next file finds the object free on every path.
        m_database->Close();
        if (id == 0)
            continue;
        const std::string key = ExplorerKey() + "\\" + NextFreeDatabaseKeyName();
        // Writing "Dir" is what marks the key as used, so it must happen before the next round
        // looks for a free name.
        registry.WriteString(HKEY_CURRENT_USER, key.c_str(), "Dir", path.c_str());
        registry.WriteString(HKEY_CURRENT_USER, key.c_str(), "Type", "JET");
        ++registered;
    }
    return registered;
}

// ---- the dialog ----

BOOL CRegisterDBDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_registered.SubclassDlgItem(IDC_REGISTER_LIST, this);
    m_missing.SubclassDlgItem(IDC_REGISTER_MISSING_LIST, this);
    SetUpColumns(m_registered);
    LoadRegisteredEntries();
    FillMissingList();
    // Counts the rows and not the databases passed in, since FillMissingList leaves out those
    // already open.
    if (m_missing.GetItemCount() == 0)
        CollapseMissingList();
    return TRUE;
}

// The column order, path then name then id, is the one the row-filling methods use as indices 0 to
// 2.
void CRegisterDBDlg::SetUpColumns(CListCtrl& list)
{
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    const struct {
        UINT title;
        int width;
    } columns[] = {{IDS_REGISTER_SOURCE, 250}, {IDS_REGISTER_NAME, 250}, {IDS_REGISTER_ID, 50}};
    int index = 0;
    for (const auto& column : columns) {
        CString title;
        title.LoadString(column.title);
        list.InsertColumn(index++, title, LVCFMT_LEFT, column.width);
    }
}

// The row carries the entry's index in m_entries. Entries are appended and flagged but not erased,
// so the index holds while rows come and go.
void CRegisterDBDlg::AddRegisteredRow(size_t entry)
{
    const RegisteredDbEntry& e = *m_entries[entry];
    const int row = m_registered.InsertItem(m_registered.GetItemCount(), e.path.c_str());
    m_registered.SetItemText(row, 1, e.name.c_str());
    m_registered.SetItemText(row, 2, std::to_string(e.id).c_str());
    m_registered.SetItemData(row, entry);
}

void CRegisterDBDlg::LoadRegisteredEntries()
{
    for (size_t index = 0; index < m_manager.DatabaseCount(); ++index) {
        const CRegisteredDB* record = m_manager.Database(index);
        auto entry = std::make_unique<RegisteredDbEntry>();
        char name[256] = "";
        // The id kept is the record's own; GetInfo is called for the name, which stays empty when
        // the database is not open.
        LONG ignored = 0;
        if (record->database && SUCCEEDED(record->database->GetInfo(name, sizeof name, &ignored)))
            entry->name = name;
        entry->path = record->dir;
        entry->id = record->id;
        m_entries.push_back(std::move(entry));
        AddRegisteredRow(m_entries.size() - 1);
    }
}

void CRegisterDBDlg::FillMissingList()
{
    // The three lists may differ in length, for instance when the caller passed null for one; the
    // longest decides, and absent cells stay blank.
    const size_t count = std::max({m_missingNames.size(), m_missingPaths.size(), m_missingIds.size()});
    for (size_t i = 0; i < count; ++i) {
        if (i == 0)
            SetUpColumns(m_missing);
        const int32_t id = i < m_missingIds.size() ? m_missingIds[i] : 0;
        bool open = false;
        // A database the manager already holds under this id is no longer missing.
        for (size_t index = 0; index < m_manager.DatabaseCount(); ++index)
            open = open || m_manager.Database(index)->id == id;
        if (open)
            continue;
        const int row = m_missing.InsertItem(m_missing.GetItemCount(), i < m_missingPaths.size() ? m_missingPaths[i].c_str() : "");
        if (i < m_missingNames.size())
            m_missing.SetItemText(row, 1, m_missingNames[i].c_str());
        if (i < m_missingIds.size())
            m_missing.SetItemText(row, 2, std::to_string(m_missingIds[i]).c_str());
        // Stores the index in the missing lists, because rows do not match it once one is skipped:
        // if database 0 is already open, row 0 shows database 1.
        m_missing.SetItemData(row, i);
    }
}

// Without missing databases the registered list takes the space of both.
void CRegisterDBDlg::CollapseMissingList()
{
    CWnd* missingLabel = GetDlgItem(IDC_REGISTER_MISSING_LABEL);
    CWnd* label = GetDlgItem(IDC_REGISTER_LABEL);
    CRect missing, registered, missingLabelRect, labelRect;
    // The rectangles are all measured before anything moves, then turned from screen to dialog
    // coordinates, which MoveWindow expects of a child.
    m_missing.GetWindowRect(&missing);
    m_registered.GetWindowRect(&registered);
    missingLabel->GetWindowRect(&missingLabelRect);
    label->GetWindowRect(&labelRect);
    ScreenToClient(&missing);
    ScreenToClient(&registered);
    ScreenToClient(&missingLabelRect);
    ScreenToClient(&labelRect);
    // The bottom edge stays while the top rises to that of the hidden list: with tops at 20 and
    // 150 and a bottom at 300, the height grows from 150 to 280.
    m_registered.MoveWindow(registered.left, missing.top, registered.Width(), registered.bottom - missing.top);
    label->MoveWindow(missingLabelRect.left, missingLabelRect.top, labelRect.Width(), labelRect.Height());
    m_missing.ShowWindow(SW_HIDE);
    missingLabel->ShowWindow(SW_HIDE);
}

// Passes over removed entries, so a database removed in this session can be added again before the
// dialog closes.
const RegisteredDbEntry* CRegisterDBDlg::FindActiveEntryById(int32_t id) const
{
    for (size_t i = m_entries.size(); i-- > 0;)
        if (m_entries[i]->id == id && !(m_entries[i]->flags & RegisteredDbEntry::kRemoved))
            return m_entries[i].get();
    return nullptr;
}

bool CRegisterDBDlg::AddDatabaseFile(const std::string& path)
{
    if (!m_database) {
        CString text;
        text.LoadString(IDS_REGISTER_NO_ENGINE);
        Message(text);
        return false;
    }
    CString notOpened;
    notOpened.LoadString(IDS_REGISTER_NOT_OPENED);
    // The previous addition may have left its database open.
    m_database->Close();
    if (FAILED(m_database->Open("JET", path.c_str(), "", "", kTestOpenFlags))) {
        Message(notOpened);
        return false;
    }
    char name[256] = "";
    LONG id = 0;
    if (FAILED(m_database->GetInfo(name, sizeof name, &id))) {
        m_database->Close();
        Message(notOpened);
        return false;
    }
    // The id decides, not the path: a copy of a registered database under another name is refused
    // too.
    if (const RegisteredDbEntry* same = FindActiveEntryById(id)) {
        CString text;
        text.Format(static_cast<UINT>(IDS_REGISTER_SAME_ID), same->path.c_str(), static_cast<int>(id));
        m_database->Close();
        Message(text);
        return false;
    }
    auto entry = std::make_unique<RegisteredDbEntry>();
    entry->name = name;
    entry->path = path;
    entry->id = id;
    entry->flags = RegisteredDbEntry::kAdded;
    // Asked while the file is still open, since the answer is read from the database itself.
    if (m_manager.HasSpecialRoots(m_database) == 1)
        entry->flags |= RegisteredDbEntry::kSpecialRoots;
    m_entries.push_back(std::move(entry));
    // An entry is recorded even when the list has no window; just its row is left out.
    if (m_registered.GetSafeHwnd())
        AddRegisteredRow(m_entries.size() - 1);
    m_changed = true;
    // The database stays open until the next addition or the end of the dialog.
    if (m_missing.GetSafeHwnd())
        for (int row = m_missing.GetItemCount(); row-- > 0;) {
            // The row is found by the id read from the file, so a missing database also leaves its
            // list when it was added by browsing. Deleting shifts the rows, but the search stops
            // there.
            const size_t index = m_missing.GetItemData(row);
            if (index < m_missingIds.size() && m_missingIds[index] == id) {
                m_missing.DeleteItem(row);
                break;
            }
        }
    return true;
}

void CRegisterDBDlg::RemoveSelected()
{
    // From the last row up, because deleting a row renumbers those below it: with rows 1 and 2
    // selected, deleting 2 first leaves 1 in place.
    for (int row = m_registered.GetItemCount(); row-- > 0;) {
        if (!(m_registered.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        const size_t entry = m_registered.GetItemData(row);
        // Just flags the entry; its key goes when the dialog is confirmed.
        if (entry < m_entries.size())
            m_entries[entry]->flags |= RegisteredDbEntry::kRemoved;
        m_registered.DeleteItem(row);
        m_changed = true;
    }
    GetDlgItem(IDC_REGISTER_REMOVE)->EnableWindow(m_registered.GetSelectedCount() > 0);
}

void CRegisterDBDlg::BrowseForDatabase()
{
    CString filter;
    filter.LoadString(IDS_REGISTER_FILTER);
    CFileDialog dialog(TRUE, "mdb", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, this);
    if (dialog.DoModal() == IDOK)
        AddDatabaseFile(static_cast<const char*>(dialog.GetPathName()));
}

void CRegisterDBDlg::AddFirstSelectedMissing()
{
    // With several rows selected only the topmost is added. AddDatabaseFile takes its row away on
    // success, so a refused file stays listed.
    const int row = m_missing.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    const size_t index = m_missing.GetItemData(row);
    if (index < m_missingPaths.size())
        AddDatabaseFile(m_missingPaths[index]);
}

// Removals come first, then additions, and the result tells whether a key was deleted or written.
bool CRegisterDBDlg::ApplyRegistryChanges()
{
    CRegistryAccess registry;
    const std::string explorer = ExplorerKey();
    // Registered paths, lower-cased, to their key names.
    std::map<std::string, std::string> keys;
    // The names come back one after another, ended by an empty one. The zeroed buffer makes the
    // loop below end at once if nothing was written.
    std::vector<char> names(kSubkeyBuffer, '\0');
    registry.EnumSubKeys(HKEY_CURRENT_USER, explorer.c_str(), names.data(), kSubkeyBuffer);
    for (const char* name = names.data(); *name; name += std::strlen(name) + 1) {
        const std::string dir = ReadDir(registry, explorer + "\\" + name);
        if (!dir.empty())
            keys[LowerCaseText(dir)] = name;
    }
    bool changed = false, removedSpecial = false, addedSpecial = false;
    for (size_t i = m_entries.size(); i-- > 0;) {
        const RegisteredDbEntry& entry = *m_entries[i];
        if (!(entry.flags & RegisteredDbEntry::kRemoved))
            continue;
        // Looks the removed database up by id in the manager, whose record knows whether it holds
        // any of the three special roots; the notice at the end depends on it.
        for (size_t index = 0; index < m_manager.DatabaseCount(); ++index) {
            const CRegisteredDB* record = m_manager.Database(index);
            if (record->id == entry.id && (record->SpecialRoot(0) || record->SpecialRoot(1) || record->SpecialRoot(2)))
                removedSpecial = true;
        }
        // Lower-cased like the map's keys, so paths that differ in case find the same
        // registration.
        const std::string path = LowerCaseText(entry.path);
        const auto key = keys.find(path);
        // No key has this path, as for a new file added and removed again within one session.
        if (key == keys.end())
            continue;
        // The default database keeps its registration. Case is folded because registry key names
        // ignore it.
        if (win::FoldCase(key->second) == win::FoldCase(kDefaultKeyName)) {
            CString text;
            text.Format(static_cast<UINT>(IDS_REGISTER_KEEP_DEFAULT), path.c_str());
            Message(text);
        } else if (registry.DeleteKeyTree(HKEY_CURRENT_USER, (explorer + "\\" + key->second).c_str())) {
            // Forgets the deleted key, so another removed entry with the same path does not try to
            // delete it again.
            keys.erase(key);
            changed = true;
        } else {
            CString text;
            text.Format(static_cast<UINT>(IDS_REGISTER_NOT_DELETED), path.c_str());
            Message(text);
        }
    }
    // Coming after the removals, this pass can reuse a number just freed, and a database removed
    // and added again ends up registered.
    for (size_t i = m_entries.size(); i-- > 0;) {
        const RegisteredDbEntry& entry = *m_entries[i];
        if (!(entry.flags & RegisteredDbEntry::kAdded) || (entry.flags & RegisteredDbEntry::kRemoved))
            continue;
        if (entry.flags & RegisteredDbEntry::kSpecialRoots)
            addedSpecial = true;
        // Looked up anew for each entry, after the former one's "Dir" is written; fetched ahead,
        // the same name would serve twice.
        const std::string key = explorer + "\\" + NextFreeDatabaseKeyName();
        registry.WriteString(HKEY_CURRENT_USER, key.c_str(), "Dir", entry.path.c_str());
        registry.WriteString(HKEY_CURRENT_USER, key.c_str(), "Type", "JET");
        changed = true;
    }
    if (removedSpecial || addedSpecial) {
        // One notice covers both directions, shown after the registry work is done.
        CSpecialFolderDBChangedDlg notice(this, removedSpecial, addedSpecial);
        notice.DoModal();
    }
    return changed;
}

void CRegisterDBDlg::OnOK()
{
    // IDOK is kept for a registry that did change, so the caller can tell by the result; nothing
    // edited, or nothing applied, ends as IDCANCEL.
    if (!m_changed) {
        EndDialog(IDCANCEL);
        return;
    }
    // Releases the file that the last addition left open before the changes are applied.
    if (m_database)
        m_database->Close();
    EndDialog(ApplyRegistryChanges() ? IDOK : IDCANCEL);
}

// Asks only when something was edited: yes goes the way of OnOK, no drops the flags with the
// dialog, and cancel returns to it.
void CRegisterDBDlg::OnCancel()
{
    if (m_changed) {
        CString question;
        question.LoadString(IDS_REGISTER_SAVE_CHANGES);
        const int answer = AfxMessageBox(question, MB_YESNOCANCEL);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES) {
            OnOK();
            return;
        }
    }
    EndDialog(IDCANCEL);
}

BEGIN_MESSAGE_MAP(CRegisterDBDlg, CDialog)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL CRegisterDBDlg::OnHelpInfo(HELPINFO*)
{
    AfxGetApp()->WinHelp(kRegisterHelpContext, HELP_CONTEXT);
    return TRUE;
}

BOOL CRegisterDBDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_REGISTER_ADD: BrowseForDatabase(); return TRUE;
    case IDC_REGISTER_REMOVE: RemoveSelected(); return TRUE;
    // The handler does not look at its argument, so null will do for the button.
    case ID_HELP: OnHelpInfo(nullptr); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CRegisterDBDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // A change of selection arrives as an item change, and this is where the remove button follows
    // it.
    if (header && header->idFrom == static_cast<UINT_PTR>(IDC_REGISTER_LIST) && header->code == LVN_ITEMCHANGED) {
        if (CWnd* remove = GetDlgItem(IDC_REGISTER_REMOVE))
            remove->EnableWindow(m_registered.GetSelectedCount() > 0);
        return TRUE;
    }
    if (header && header->idFrom == static_cast<UINT_PTR>(IDC_REGISTER_MISSING_LIST) && header->code == NM_DBLCLK) {
        AddFirstSelectedMissing();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}
