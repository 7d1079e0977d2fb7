/*
 * Turns the settings of two dialog pages into one SQL query per category, runs it in the catalogue
 * databases and judges objects by the ids it finds. EnumPages and GetPage record the category in
 * m_current, from which the page procedures take it. On OK the fields go to the registry first and
 * the query is built from there, so Build can make the same filter later without a page. Building
 * a query drops the old results; Apply fills them again, and IsGoodAnyItem makes a missing set on
 * demand.
 */
#include "hvexpldb/CDBDefaultFilter.h"

#include <cstdio>
#include <cstring>

#include "com/CComPtr.h"
#include "dao/ICatDatabase.h"
#include "dao/ICatRecordset.h"
#include "hvexpldb/CDBManager.h"
#include "hvexpldb/CSpinCalcEdit.h"
#include "hvexpldb/CatalogSchema.h"
#include "hvexpldb/HostNumbers.h"
#include "hvexpldb/HvExplDBResources.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CString.h"
#include "mfc/CWinApp.h"
#include "win/WinControlStyles.h"
#include "win/WinDialog.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinResource.h"
#include "win/WinWindowValues.h"

namespace {

constexpr size_t kLongestText = 259;
constexpr double kLargestBound = 1000000.0;  // centimetres
constexpr DWORD kHelpDimensions = 141290;
constexpr DWORD kHelpProperties = 141291;
// The index of a bound ties three things together: its comparison here, its registry name and its
// control id counted from IDC_FILTER_FIRST_BOUND. Even indices are lower limits and odd ones upper
// limits, so reordering this table changes the meaning of stored settings.
const char* const kComparisons[CDBDefaultFilter::kBoundCount] = {"tblHVOBulk.dx>", "tblHVOBulk.dx<", "tblHVOBulk.dy>",
                                                                 "tblHVOBulk.dy<", "tblHVOBulk.dz>", "tblHVOBulk.dz<"};

std::string CategoryName(LONG category, const char* suffix) { return std::to_string(category) + suffix; }

// Each category keeps its own six values: bound 2 of category 100 is stored as "100Mass2".
std::string BoundName(LONG category, int bound)
{
    return std::to_string(category) + "Mass" + std::to_string(bound);
}

std::string DialogText(HWND page, int id)
{
    char text[kLongestText + 1] = {};
    GetDlgItemTextA(page, id, text, sizeof text);
    return text;
}

// Shows the wait cursor while an object lives.
class WaitCursor {
public:
    // SetCursor returns the cursor it replaces, which the destructor puts back on every way out of
    // the scope. Copying is forbidden because a second object would restore the cursor too early.
    WaitCursor() : m_previous(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(m_previous); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR m_previous;
};

}  // namespace

CDBDefaultFilter::CDBDefaultFilter(CDBManager& manager) : m_manager(manager)
{
    // Indexing creates an empty state for each of the four categories. Later lookups use find, so
    // an unknown category is refused and does not grow the map.
    for (LONG category : {3, 100, 101, 102})
        m_categories[category];
}

HRESULT CDBDefaultFilter::QueryInterface(REFIID, void** object)
{
    if (object)
        *object = nullptr;
    return E_NOINTERFACE;
}

CDBDefaultFilter::CategoryState* CDBDefaultFilter::StateOf(LONG category)
{
    const auto found = m_categories.find(category);
    return found == m_categories.end() ? nullptr : &found->second;
}

const std::string& CDBDefaultFilter::Query(LONG category) const
{
    static const std::string none;
    const auto found = m_categories.find(category);
    return found == m_categories.end() ? none : found->second.query;
}

std::string CDBDefaultFilter::Key() const { return m_manager.CatalogueKey() + "\\Filter"; }

std::string CDBDefaultFilter::ReadText(const std::string& name, size_t maxBytes)
{
    // The buffer is one byte longer than the size passed on, so a registry value stored without
    // its terminator still ends in a zero. Returning c_str() cuts the text at the first zero
    // instead of keeping the whole buffer length.
    std::string buffer(maxBytes + 1, '\0');
    DWORD type = REG_NONE;
    if (m_registry.ReadValue(HKEY_CURRENT_USER, Key().c_str(), name.c_str(), buffer.data(),
                             static_cast<DWORD>(maxBytes), &type) < 0 ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    return buffer.c_str();
}

bool CDBDefaultFilter::ReadDword(const std::string& name, DWORD& value)
{
    DWORD read = 0;
    DWORD type = REG_NONE;
    // The size must match exactly and the type must be a DWORD. On failure `value` stays
    // untouched, so callers set their default before the call.
    if (m_registry.ReadValue(HKEY_CURRENT_USER, Key().c_str(), name.c_str(), &read, sizeof read, &type) !=
            sizeof read ||
        type != REG_DWORD)
        return false;
    value = read;
    return true;
}

HRESULT CDBDefaultFilter::EnumPages(LONG category, LONG parentPage, LONG index, LONG* page, char* name, LONG nameSize)
{
    // Only one page is offered, at index 0 of the top level; a higher index fails, which ends a
    // caller's enumeration.
    if (!StateOf(category) || parentPage != 0 || index != 0 || !page)
        return E_FAIL;
    m_current = static_cast<uint16_t>(category);
    *page = kPropertiesPage;
    if (name && nameSize > 0) {
        CString text;
        text.LoadString(IDS_FILTER_PROPERTIES);
        std::strncpy(name, text, static_cast<size_t>(nameSize));
        name[nameSize - 1] = 0;
    }
    return S_OK;
}

HRESULT CDBDefaultFilter::GetPage(LONG category, LONG page, FilterPageInfo** info)
{
    m_current = static_cast<uint16_t>(category);
    if (!StateOf(category) || !info || (page != kDimensionsPage && page != kPropertiesPage))
        return E_FAIL;
    // The record belongs to the filter and is filled anew by the next GetPage for the same page,
    // so the pointer handed out must not be freed or used after the filter is gone.
    FilterPageInfo& record = m_pages[page == kDimensionsPage ? 0 : 1];
    record.templateId = page == kDimensionsPage ? IDD_FILTER_DIMENSIONS : IDD_FILTER_PROPERTIES;
    record.instance = AfxGetResourceHandle();
    record.procedure = page == kDimensionsPage ? &DimensionsPageProc : &PropertiesPageProc;
    record.value = reinterpret_cast<LPARAM>(this);
    CString title;
    title.LoadString(page == kDimensionsPage ? IDS_FILTER_DIMENSIONS : IDS_FILTER_PROPERTIES);
    std::strncpy(record.title, title, sizeof record.title - 1);
    *info = &record;
    return S_OK;
}

HRESULT CDBDefaultFilter::ShowHelp(HWND, LONG page)
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(page == kDimensionsPage ? kHelpDimensions : kHelpProperties, HELP_CONTEXT);
    return S_OK;
}

void CDBDefaultFilter::MakeResults(CategoryState& state, LONG databaseId)
{
    // The entry is created before anything can fail. An unknown database or a failed query
    // therefore leaves an empty set, which IsGoodAnyItem takes as already made and does not query
    // again.
    auto& results = state.results[databaseId];
    results.clear();
    ICatDatabase* database = m_manager.FindDatabase(databaseId);
    if (state.query.empty() || !database)
        return;
    // Each database gets its own copy in its own dialect; the stored text stays as built.
    std::string sql = state.query;
    m_manager.WildcardsForDialect(database, sql);
    CComPtr<ICatRecordset> rows;
    if (FAILED(database->Execute(sql.c_str(), &rows, 3)) || !rows)
        return;
    LONG position = -1;
    // A negative position marks the end of the rows as much as a failed move does; rows whose id
    // cannot be read are skipped.
    for (HRESULT moved = rows->MoveFirst(&position); SUCCEEDED(moved) && position >= 0; moved = rows->MoveNext(&position)) {
        LONG id = 0;
        if (CDBManager::ReadLongValue(rows, 1, position, id))
            results.insert({databaseId, id});
    }
}

HRESULT CDBDefaultFilter::IsGoodItem(LONG databaseId, LONG objectId, LONG category, LONG* verdict)
{
    return IsGoodAnyItem(databaseId, &objectId, 1, category, verdict);
}

HRESULT CDBDefaultFilter::IsGoodAnyItem(LONG databaseId, const LONG* objectIds, LONG count, LONG category,
                                        LONG* verdict)
{
    if (!verdict)
        return E_POINTER;
    CategoryState* state = StateOf(category);
    if (!state) {
        *verdict = 2;
        return S_OK;
    }
    // The order of the checks decides the verdict: an unknown category gives 2, a category without
    // a query lets everything pass with 0, and only then is a missing object refused with 3. A
    // single id of 0 counts as no object.
    if (state->query.empty()) {
        *verdict = 0;
        return S_OK;
    }
    if (!objectIds || count <= 0 || (count == 1 && objectIds[0] == 0)) {
        *verdict = 3;
        return S_OK;
    }
    if (!state->results.count(databaseId))
        MakeResults(*state, databaseId);
    const auto& results = state->results[databaseId];
    // An empty result set gives 1, which a caller can tell from 3, where the query found objects
    // but none of those asked about. One match among several ids is enough for 0.
    if (results.empty()) {
        *verdict = 1;
        return S_OK;
    }
    *verdict = 3;
    for (LONG i = 0; i < count; ++i)
        if (results.count({databaseId, objectIds[i]})) {
            *verdict = 0;
            break;
        }
    return S_OK;
}

void CDBDefaultFilter::BuildNameQuery(LONG category)
{
    CategoryState* state = StateOf(category);
    if (!state)
        return;
    // Results belong to the query that made them, so both are dropped before the new pattern is
    // read. An empty pattern then leaves no query, and the category lets all objects pass.
    state->results.clear();
    state->query.clear();
    const std::string pattern = ReadText(CategoryName(category, "Name"), kLongestText);
    if (pattern.empty())
        return;
    // With the check set, the bracketed comparison is itself compared with FALSE: the pattern
    // Door* gives (... LIKE 'Door*')=FALSE; and so selects the names that do not match.
    DWORD check = 0;
    ReadDword(CategoryName(category, "Check"), check);
    // The pattern is a text literal of the query: its apostrophes are doubled.
    state->query = "SELECT ID FROM tblLOGNamesHVO WHERE (" + m_manager.LanguageCode() + " LIKE '" +
                   SqlQuoted(pattern) + "')" + (check ? "=FALSE;" : ";");
}

void CDBDefaultFilter::BuildDimensionQuery(LONG category)
{
    CategoryState* state = StateOf(category);
    if (!state)
        return;
    state->results.clear();
    std::string query = SqlTextOfForm(SqlForm::InnerJoin, 6);
    for (int bound = 0; bound < kBoundCount; ++bound) {
        const std::string text = ReadText(BoundName(category, bound), 1024);
        const std::optional<double> value = text.empty() ? std::nullopt : HostStringToDouble(text);
        if (!value)
            continue;
        // An opening bracket in the text shows that a condition has already been added. This works
        // only while the join text from SqlTextOfForm has no bracket of its own; the same test
        // below drops a query without any bound.
        if (query.find('(') != std::string::npos)
            query += " AND ";
        char condition[128];
        // Bounds are typed in centimetres and compared in metres: 120 in bound 2 becomes
        // "(tblHVOBulk.dy>1.20000) ".
        std::snprintf(condition, sizeof condition, "(%s%.05f) ", kComparisons[bound], *value * 0.01);
        query += condition;
    }
    query += ";";
    state->query = query.find('(') == std::string::npos ? std::string() : query;
}

void CDBDefaultFilter::Apply(LONG category)
{
    CategoryState* state = StateOf(category);
    if (!state)
        return;
    state->results.clear();
    m_manager.ForEachDatabaseId([this, state](LONG id, LPARAM) { MakeResults(*state, id); }, 0);
}

HRESULT CDBDefaultFilter::Build(LONG category)
{
    if (!StateOf(category))
        return E_FAIL;
    DWORD page = 0;
    // ActivePage tells which page was stored last: 1 for the bounds, 2 for the name. These are not
    // the page ids 2 and 3, and the value is shared by the categories. Missing or 0 means that no
    // filter was ever stored.
    if (!ReadDword("ActivePage", page) || page == 0)
        return E_FAIL;
    if (page == 1)
        BuildDimensionQuery(category);
    else
        BuildNameQuery(category);
    if (Query(category).empty())
        return E_FAIL;
    Apply(category);
    return S_OK;
}

HRESULT CDBDefaultFilter::GetClassId(GUID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = kClassId;
    return S_OK;
}

HRESULT CDBDefaultFilter::HandlesCategory(LONG category, LONG* handles)
{
    if (!handles)
        return E_POINTER;
    *handles = StateOf(category) ? 1 : 0;
    return S_OK;
}

void CDBDefaultFilter::StoreProperties(HWND page)
{
    const LONG category = m_current;
    m_registry.WriteString(HKEY_CURRENT_USER, Key().c_str(), CategoryName(category, "Name").c_str(),
                           DialogText(page, IDC_FILTER_NAME).c_str());
    m_registry.WriteDword(HKEY_CURRENT_USER, Key().c_str(), CategoryName(category, "Check").c_str(),
                          IsDlgButtonChecked(page, IDC_FILTER_INVERT) == BST_CHECKED ? 1 : 0);
    m_registry.WriteDword(HKEY_CURRENT_USER, Key().c_str(), "ActivePage", 2);
}

void CDBDefaultFilter::StoreDimensions(HWND page)
{
    const LONG category = m_current;
    for (int bound = 0; bound < kBoundCount; ++bound) {
        // A field that is empty or does not read as a number deletes its registry value, so an old
        // bound cannot come back when the query is built.
        const std::optional<double> value = HostStringToDouble(DialogText(page, IDC_FILTER_FIRST_BOUND + bound));
        const std::string name = BoundName(category, bound);
        const std::string text = value ? HostDoubleToString(*value, 5, 1) : std::string();
        if (!text.empty())
            m_registry.WriteString(HKEY_CURRENT_USER, Key().c_str(), name.c_str(), text.c_str());
        else
            m_registry.DeleteValue(HKEY_CURRENT_USER, Key().c_str(), name.c_str());
    }
    m_registry.WriteDword(HKEY_CURRENT_USER, Key().c_str(), "ActivePage", 1);
}

LRESULT CDBDefaultFilter::PropertiesPageProc(LPARAM value, HWND page, UINT message, WPARAM wParam, LPARAM,
                                             BOOL* handled)
{
    auto* filter = reinterpret_cast<CDBDefaultFilter*>(value);
    if (!filter)
        return 0;
    if (message == WM_INITDIALOG) {
        DWORD check = 0;
        filter->ReadDword(CategoryName(filter->m_current, "Check"), check);
        const std::string name = filter->ReadText(CategoryName(filter->m_current, "Name"), kLongestText);
        if (!name.empty())
            SetDlgItemTextA(page, IDC_FILTER_NAME, name.c_str());
        CheckDlgButton(page, IDC_FILTER_INVERT, (check & 1) ? BST_CHECKED : BST_UNCHECKED);
    } else if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        // The store must come first, because BuildNameQuery reads the registry and not the page.
        // The wait cursor covers the queries that Apply runs in each database.
        filter->StoreProperties(page);
        WaitCursor wait;
        filter->BuildNameQuery(filter->m_current);
        filter->Apply(filter->m_current);
    } else if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        // Cancel keeps the typed fields for the next opening but leaves the present query and its
        // results in force.
        filter->StoreProperties(page);
    }
    (void)handled;
    return 0;
}

LRESULT CDBDefaultFilter::DimensionsPageProc(LPARAM value, HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                                             BOOL* handled)
{
    auto* filter = reinterpret_cast<CDBDefaultFilter*>(value);
    if (!filter)
        return 0;
    if (message == WM_INITDIALOG) {
        for (int bound = 0; bound < kBoundCount; ++bound) {
            const std::string text = filter->ReadText(BoundName(filter->m_current, bound), kLongestText);
            if (!text.empty())
                SetDlgItemTextA(page, IDC_FILTER_FIRST_BOUND + bound, text.c_str());
            // Each bound is a number field stepped by its up-down control; it goes with the page.
            auto* field = new CSpinCalcEdit(TRUE);
            // Without a control to attach to there is no window whose end could release the
            // object, so it is deleted here and the loop goes on with the next bound.
            if (!field->SubclassWindow(GetDlgItem(page, IDC_FILTER_FIRST_BOUND + bound))) {
                delete field;
                continue;
            }
            field->SetRange(0.0, kLargestBound);
        }
    } else if (message == WM_NOTIFY) {
        // An up-down control steps its bound; it does not change its own position.
        LRESULT stepped = 0;
        // Here the return value is an answer to the notification, so `handled` is set as well; the
        // other messages leave it alone.
        if (CSpinCalcEdit::StepNotification(lParam, &stepped)) {
            if (handled)
                *handled = TRUE;
            return stepped;
        }
    } else if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        filter->StoreDimensions(page);
        WaitCursor wait;
        filter->BuildDimensionQuery(filter->m_current);
        filter->Apply(filter->m_current);
    } else if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        filter->StoreDimensions(page);
    }
    return 0;
}
