/*
 * Decides whether the database components and files can be found, and lets the user supply what is
 * missing. CheckSetup fills m_paths from the registry, where an empty entry means not found, and
 * opens the dialog only if something is missing and the caller allows it. OnOK validates the empty
 * rows, registers components and writes the database keys. CheckSetup then reads the settings
 * again, so the registry carries the database choice from the dialog to the final answer.
 */
#include "hvexpldb/CDBInitDlg.h"

#include "com/CComPtr.h"
#include "dao/ICatDatabase.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CRegistryAccess.h"
#include "hvexpldb/DBEngine.h"
#include "hvexpldb/HvExplDBResources.h"
#include "mfc/CFileDialog.h"
#include "mfc/CString.h"
#include "mfc/CWinApp.h"
#include "win/WinFile.h"
#include "win/WinModule.h"
#include "win/WinText.h"

namespace {

constexpr const char* kEngineServer = "CLSID\\{9D628349-D96F-47AE-BE8B-6DC663ACF27C}\\InprocServer32";
constexpr const char* kJetProviderServer = "CLSID\\{dee35060-506b-11cf-b1aa-00aa00b8de95}\\InprocServer32";
constexpr const char* kOleDbServer = "CLSID\\{2048EEE6-7FA2-11D0-9E6A-00A0C9138C29}\\InprocServer32";
constexpr const char* kFurnitureServer = "CLSID\\{9B96D93A-78C6-4050-BEBB-262F523535D6}\\InprocServer32";
constexpr int kPathChars = 260;

// A directory of that name does not count as a file.
bool FileExists(const std::string& path)
{
    if (path.empty())
        return false;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The buffer starts empty, so a failed read gives an empty path, and a registration whose file is
// gone counts as missing too.
std::string ServerPath(CRegistryAccess& registry, const char* key)
{
    char path[kPathChars] = "";
    registry.ReadDefaultValue(HKEY_CLASSES_ROOT, key, path, sizeof path);
    return FileExists(path) ? std::string(path) : std::string();
}

std::string ReadUserText(CRegistryAccess& registry, const std::string& key, const char* name, DWORD maxBytes)
{
    // One zero byte more than ReadValue may fill, so a value stored without a terminator still
    // ends; the return cuts the text at its first zero.
    std::string buffer(maxBytes + 1, '\0');
    DWORD type = REG_NONE;
    if (registry.ReadValue(HKEY_CURRENT_USER, key.c_str(), name, buffer.data(), maxBytes, &type) < 0 ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    return buffer.c_str();
}

// "C:\Data\objets.mdb" gives "objets.mdb"; a text without a backslash comes back whole.
std::string AfterLastBackslash(const std::string& path)
{
    const size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Loads a component, has it register itself and unloads it again.
bool RegisterComponent(const std::string& path)
{
    HMODULE library = LoadLibraryA(path.c_str());
    if (!library)
        return false;
    // Success needs both the export and a non-negative result from it. The library is unloaded
    // either way.
    const auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
    const bool registered = entry && entry() >= 0;
    FreeLibrary(library);
    return registered;
}

bool HoldsRuntimeFlag(uint32_t flag) { return (ExploreApp().RuntimeFlags() & flag) != 0; }

}  // namespace

BEGIN_MESSAGE_MAP(CDBInitDlg, CDialog)
    ON_BN_CLICKED(IDC_ENGINE_BROWSE, OnBrowseEngine)
    ON_BN_CLICKED(IDC_JET_PROVIDER_BROWSE, OnBrowseJetProvider)
    ON_BN_CLICKED(IDC_JOLT_BROWSE, OnBrowseJolt)
    ON_BN_CLICKED(IDC_OLEDB_BROWSE, OnBrowseOleDb)
    ON_BN_CLICKED(IDC_FURNITURE_BROWSE, OnBrowseFurniture)
    ON_BN_CLICKED(IDC_OBJECT_DB_BROWSE, OnBrowseObjectDatabase)
    ON_BN_CLICKED(IDC_WRITE_DB_BROWSE, OnBrowseWriteDatabase)
    ON_COMMAND(IDC_SETUP_HELP, OnSetupHelp)
END_MESSAGE_MAP()

CDBInitDlg::CDBInitDlg(std::string catalogueKey, CWnd* parent)
    : CDialog(IDD_DB_INIT, parent), m_catalogueKey(std::move(catalogueKey))
{
    // The engine is created only to learn its kind and is released when the constructor ends. An
    // engine that fails to start, or one of another kind, leaves the older component checks in
    // force.
    CComPtr<ICatDatabase> engine;
    int kind = -1;
    m_newerEngine = SUCCEEDED(CreateDBEngineObject(1, ICatDatabase::kIid, reinterpret_cast<void**>(&engine), &kind)) && kind == 1;
}

void CDBInitDlg::SearchComponents()
{
    CRegistryAccess registry;
    m_paths[kEngine] = ServerPath(registry, kEngineServer);
    m_paths[kJetProvider] = ServerPath(registry, kJetProviderServer);
    m_paths[kOleDb] = ServerPath(registry, kOleDbServer);
    // The Jolt library is looked for in the system's library folder, which this system does not
    // have: it counts as found only once the user points to it.
    m_paths[kJolt].clear();
}

void CDBInitDlg::ReadSettings()
{
    CRegistryAccess registry;
    m_paths[kFurniture] = ServerPath(registry, kFurnitureServer);
    const std::string defaultKey = m_catalogueKey + "\\Explorer\\Default-DB";
    // A missing type counts as JET, and the comparison below ignores case. For JET the Dir must be
    // an existing file; otherwise the path is not set and only its file name is kept, for the
    // dialog's label and messages.
    std::string type = ReadUserText(registry, defaultKey, "Type", 20);
    if (type.empty())
        type = "JET";
    const std::string objectDir = ReadUserText(registry, defaultKey, "Dir", 512);
    // A database of another engine is taken as it is: its Dir need not be a file.
    if (win::FoldCase(type) != win::FoldCase("JET") || FileExists(objectDir))
        m_paths[kObjectDatabase] = objectDir;
    else
        m_objectLabel = AfterLastBackslash(objectDir);
    const std::string writeDir = ReadUserText(registry, m_catalogueKey + "\\WriteDB", "Dir", 512);
    if (FileExists(writeDir))
        m_paths[kWriteDatabase] = writeDir;
    else
        m_writeLabel = AfterLastBackslash(writeDir);
}

bool CDBInitDlg::Complete() const
{
    // The newer engine stands in for all four components. The writable database and the furniture
    // library are not part of this test; CheckSetup adds them for its first answer only.
    const bool components =
        m_newerEngine || (!m_paths[kEngine].empty() && !m_paths[kJetProvider].empty() && !m_paths[kJolt].empty() && !m_paths[kOleDb].empty());
    return components && !m_paths[kObjectDatabase].empty();
}

int CDBInitDlg::CheckSetup(const std::string& catalogueKey, int show)
{
    CDBInitDlg dialog(catalogueKey);
    if (!dialog.m_newerEngine)
        dialog.SearchComponents();
    dialog.ReadSettings();
    // The first answer is the strict one: it also wants the writable database and, with the older
    // engine and without the runtime flag, the furniture library.
    bool result = dialog.Complete() && !dialog.m_paths[kWriteDatabase].empty();
    if (!dialog.m_newerEngine && !HoldsRuntimeFlag(kRuntimeHoldProgMask))
        result = result && !dialog.m_paths[kFurniture].empty();
    if (result || !show)
        return result ? 1 : 0;
    // DoModal builds the window from the template, so the smaller one has to be chosen before that
    // call.
    if (dialog.m_newerEngine) {
        dialog.m_databasesOnly = true;
        dialog.m_lpszTemplateName = MAKEINTRESOURCEA(IDD_DB_INIT_DATABASES);
        dialog.m_nIDHelp = IDD_DB_INIT_DATABASES;
    }
    if (dialog.DoModal() != IDOK)
        return 0;
    // Picks up the database paths that OnOK wrote. Component paths need no new search, as Validate
    // has stored them in m_paths.
    dialog.ReadSettings();
    return dialog.Complete() ? 1 : 0;
}

BOOL CDBInitDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const std::pair<Row, int> edits[] = {{kEngine, IDC_ENGINE_PATH},       {kJetProvider, IDC_JET_PROVIDER_PATH},
                                         {kJolt, IDC_JOLT_PATH},           {kOleDb, IDC_OLEDB_PATH},
                                         {kFurniture, IDC_FURNITURE_PATH}, {kObjectDatabase, IDC_OBJECT_DB_PATH},
                                         {kWriteDatabase, IDC_WRITE_DB_PATH}};
    for (const auto& [row, edit] : edits)
        SetDlgItemText(edit, m_paths[row].c_str());
    CString label;
    // The labels name the file that was looked for and not found, so the user knows which one to
    // point to.
    label.Format("Base de données d'objets (%s) :", m_objectLabel.c_str());
    SetDlgItemText(IDC_OBJECT_DB_LABEL, label);
    label.Format("Base de données descriptible (%s) :", m_writeLabel.c_str());
    SetDlgItemText(IDC_WRITE_DB_LABEL, label);
    if (HoldsRuntimeFlag(kRuntimeHoldProgMask))
        for (int control : {IDC_FURNITURE_LABEL, IDC_FURNITURE_PATH, IDC_FURNITURE_BROWSE})
            if (CWnd* window = GetDlgItem(control))
                window->ShowWindow(SW_HIDE);
    return TRUE;
}

bool CDBInitDlg::Validate(Row row, int control, bool registerIt, const std::string& displayName)
{
    // A row that was found earlier passes without its edit field being read, so a text typed there
    // has no effect. This also keeps a component accepted on one OK from being registered again on
    // the next.
    if (!m_paths[row].empty())
        return true;
    char text[kPathChars] = "";
    GetDlgItemText(control, text, sizeof text);
    const std::string path(text);
    // The path is stored only after the file exists and, where asked, has registered itself. A
    // failure leaves the row empty, so the next OK tries it again.
    if (FileExists(path) && (!registerIt || RegisterComponent(path))) {
        m_paths[row] = path;
        return true;
    }
    CString message;
    AfxFormatString1(message, IDS_SETUP_ENTRY_MISSING, displayName.c_str());
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void CDBInitDlg::OnOK()
{
    if (!m_newerEngine) {
        // The chain stops at the first row that fails, so one OK shows at most one message and the
        // dialog stays open.
        if (!Validate(kEngine, IDC_ENGINE_PATH, true, "VQDB.dll") ||
            !Validate(kJetProvider, IDC_JET_PROVIDER_PATH, true, "msjtor35.dll") ||
            !Validate(kOleDb, IDC_OLEDB_PATH, true, "msdadc.dll") || !Validate(kJolt, IDC_JOLT_PATH, false, "msjt4jlt.dll"))
            return;
    }
    if (!HoldsRuntimeFlag(kRuntimeHoldProgMask) && !m_databasesOnly && !Validate(kFurniture, IDC_FURNITURE_PATH, true, "HvStyles.dll"))
        return;
    CRegistryAccess registry;
    // The keys are written only for a database that was missing, so a configured one of another
    // engine keeps its type. Dir and Type go together because ReadSettings judges Dir by Type.
    if (m_paths[kObjectDatabase].empty()) {
        if (!Validate(kObjectDatabase, IDC_OBJECT_DB_PATH, false, m_objectLabel))
            return;
        const std::string key = m_catalogueKey + "\\Explorer\\Default-DB";
        registry.WriteString(HKEY_CURRENT_USER, key.c_str(), "Dir", m_paths[kObjectDatabase].c_str());
        registry.WriteString(HKEY_CURRENT_USER, key.c_str(), "Type", "JET");
    }
    // If this row fails, the object database written above stays written and its row stays filled,
    // so the next OK continues from here.
    if (m_paths[kWriteDatabase].empty()) {
        if (!Validate(kWriteDatabase, IDC_WRITE_DB_PATH, false, m_writeLabel))
            return;
        const std::string key = m_catalogueKey + "\\WriteDB";
        registry.WriteString(HKEY_CURRENT_USER, key.c_str(), "Dir", m_paths[kWriteDatabase].c_str());
        registry.WriteString(HKEY_CURRENT_USER, key.c_str(), "Type", "JET");
    }
    EndDialog(IDOK);
}

void CDBInitDlg::Browse(int edit, unsigned filterId, const char* extension, const std::string& fileName)
{
    CString filter;
    filter.LoadString(filterId);
    // The host's current directory stays where it was.
    CFileDialog dialog(TRUE, extension, fileName.c_str(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR, filter, this);
    if (dialog.DoModal() != IDOK)
        return;
    // Validate reads the field into a buffer of 260 characters, so the path is cut to 259 plus the
    // terminator. Browsing only fills the field; m_paths changes when OK validates it.
    SetDlgItemText(edit, dialog.GetPathName().Left(kPathChars - 1));
}

// The component names offered by these handlers are the same ones OnOK passes to Validate for its
// message.
void CDBInitDlg::OnBrowseEngine() { Browse(IDC_ENGINE_PATH, IDS_COMPONENT_FILTER, "*.dll", "VQDB.dll"); }
void CDBInitDlg::OnBrowseJetProvider() { Browse(IDC_JET_PROVIDER_PATH, IDS_COMPONENT_FILTER, "*.dll", "msjtor35.dll"); }
void CDBInitDlg::OnBrowseJolt() { Browse(IDC_JOLT_PATH, IDS_COMPONENT_FILTER, "*.dll", "msjt4jlt.dll"); }
void CDBInitDlg::OnBrowseOleDb() { Browse(IDC_OLEDB_PATH, IDS_COMPONENT_FILTER, "*.dll", "msdadc.dll"); }
void CDBInitDlg::OnBrowseFurniture() { Browse(IDC_FURNITURE_PATH, IDS_COMPONENT_FILTER, "*.dll", "HvStyles.dll"); }
void CDBInitDlg::OnBrowseObjectDatabase() { Browse(IDC_OBJECT_DB_PATH, IDS_DATABASE_FILTER, "*.mdb", m_objectLabel); }
void CDBInitDlg::OnBrowseWriteDatabase() { Browse(IDC_WRITE_DB_PATH, IDS_DATABASE_FILTER, "*.mdb", m_writeLabel); }

void CDBInitDlg::OnSetupHelp() { AfxGetApp()->WinHelp(kSetupHelpContext); }
