#include "hvdlg/core/CHvDlgApp.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "HvCommon/HvCommon.h"
#include "HvFitout/HvFitout.h"
#include "HvLink/HvLink.h"
#include "HvRoof/HvRoof.h"
#include "hvdlg/core/CAbbruchDlg.h"
#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/CStartupDlg.h"
#include "hvdlg/core/CoreResources.h"
#include "mfc/AfxControlContainer.h"
#include "mfc/AfxModuleState.h"
#include "win/WinFile.h"
#include "win/WinProfile.h"

namespace {

constexpr DWORD kProgramPathLength = 260;  // the host's program path, terminating zero included
constexpr int32_t kKonstruierbareFenster = 3;
constexpr int32_t kAlleFensterArten = -1;
constexpr int32_t kVerbindungErste = 101;  // kept by HvLink with the table
constexpr int32_t kVerbindungZweite = 1000;
constexpr int32_t kTextPuffer = 260;  // display names of the newel posts

// A file in `folder`: "name" alone when the folder is empty.
CString InFolder(const CString& folder, const char* name)
{
    return folder.IsEmpty() ? CString(name) : folder + "\\" + name;
}

// HvRoof polls the cancel box through these, in this order.
const DACH_ABBRUCH_CALLBACKS kAbbruchCallBacks{hvdlg::ZeigeAbbruch, hvdlg::BeendeAbbruch, hvdlg::AbbruchAbgefragt};

std::string UpperAscii(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

CHvDlgApp::CHvDlgApp(void (*registriereDialoge)()) : CWinApp("HvDlg.dll"), m_pRegistriereDialoge(registriereDialoge) {}

CHvDlgApp::~CHvDlgApp() { delete[] m_pPfostenObjekte; }

BOOL CHvDlgApp::InitInstance()
{
    if (m_pRegistriereDialoge)
        m_pRegistriereDialoge();

    // The window-macro editor hosts an object control.
    AfxEnableControlContainer();

    // The suite's folder is the host program's.
    char program[kProgramPathLength] = "";
    GetModuleFileNameA(nullptr, program, kProgramPathLength);
    const CString path(program);
    const int slash = path.ReverseFind('\\');
    m_installPfad = slash >= 0 ? path.Left(slash) : CString();

    SetzeHilfePfad(InFolder(m_installPfad, "Halvo.hlp"));
    SetzeIniPfad(InFolder(m_installPfad, "Halvo.ini"));

    m_massEinheit = 1;
    m_formatArgument1 = 0;
    m_formatArgument2 = 0;

    FensterSetKonstruierbareTypen(kKonstruierbareFenster, kAlleFensterArten);
    Dach32SetzeAbbruchCallBacks(&kAbbruchCallBacks);
    lmConAddDialogCallbacks(kVerbindungErste, kVerbindungZweite, &hvdlg::HostConnectionTable());

    m_anzahlPfostenObjekte = 0;
    m_pPfostenObjekte = nullptr;
    return TRUE;
}

int CHvDlgApp::ExitInstance()
{
    FensterFreeAll();
    Treppen32FreeTexture();
    GaubenFreeAll();
    Dach32InvalidiereGenerelles();
    m_typBilder.Freigeben();
    delete[] m_pPfostenObjekte;
    m_pPfostenObjekte = nullptr;
    m_anzahlPfostenObjekte = 0;
    // Windows of the library must not outlive its code.
    if (m_pStartupDlg) {
        m_pStartupDlg->DestroyWindow();
        delete m_pStartupDlg;
        m_pStartupDlg = nullptr;
    }
    hvdlg::BeendeAbbruch();
    std::free(const_cast<char*>(m_pszHelpFilePath));
    m_pszHelpFilePath = nullptr;
    lmConRemoveDialogCallbacks(&hvdlg::HostConnectionTable());
    return CWinApp::ExitInstance();
}

void CHvDlgApp::SetzeHilfePfad(const char* path)
{
    m_hilfePfad = path ? path : "";
    // The class library's help goes to the same file; it owns its copy.
    std::free(const_cast<char*>(m_pszHelpFilePath));
    m_pszHelpFilePath = strdup(m_hilfePfad);
}

void CHvDlgApp::SetzeIniPfad(const CString& path) { m_iniPfad = path; }

void CHvDlgApp::SetzeStartOptionen(const char* installFolder, const char* iniFolder, const char* helpPath)
{
    if (installFolder)
        m_installPfad = installFolder;
    if (iniFolder)
        SetzeIniPfad(InFolder(CString(iniFolder), "Halvo.ini"));
    if (helpPath)
        SetzeHilfePfad(helpPath);
}

void CHvDlgApp::SetzeMassEinheit(int32_t unit) { m_massEinheit = unit >= 1 && unit <= 5 ? unit : 0; }

void CHvDlgApp::SetzeMassEinheitUndFormat(int32_t unit, int32_t format1, int32_t format2)
{
    m_massEinheit = unit;
    m_formatArgument1 = format1;
    m_formatArgument2 = format2;
    m_formatCode = -1;
    m_genauigkeitsCode = -1;
    if (unit == 5) {
        // Feet: sixteenths, whole inches or quarter inches by the two arguments.
        m_formatCode = 4;
        if (format1 && !format2)
            m_genauigkeitsCode = 18;
        else if (format1 && format2)
            m_genauigkeitsCode = 0;
        else if (format2)
            m_genauigkeitsCode = 2;
    } else if (unit == 3 && format1) {
        m_formatCode = 5;  // inches in 32nds
        m_genauigkeitsCode = 5;
    }
}

void CHvDlgApp::ShowStartup(int32_t show, int32_t n, const char* text, const char* iniPath, const char* helpPath,
                            HBITMAP bitmap)
{
    if (helpPath)
        SetzeHilfePfad(helpPath);
    if (iniPath) {
        SetzeIniPfad(iniPath);
        if (!m_logSchalterGelesen) {
            m_logSchalterGelesen = true;
            const CString section = LoadHvDlgString(IDS_LOG_SECTION);
            const CString key = LoadHvDlgString(IDS_LOG_KEY);
            const int level = static_cast<int>(GetPrivateProfileIntA(section, key, 1, m_iniPfad));
            if (level < 1) {
                HvCommon_SetWriteToLogfile(0, nullptr, 0);
            } else {
                // The INI path with its extension replaced; a dot in a folder name is no extension.
                CString log = m_iniPfad;
                const int dot = log.ReverseFind('.');
                if (dot >= 0 && dot > log.ReverseFind('\\'))
                    log = log.Left(dot);
                HvCommon_SetWriteToLogfile(1, log + ".log", level == 2 ? 1 : 0);
            }
        }
    }
    if (!m_pStartupDlg && show) {
        auto* dialog = new (std::nothrow) CStartupDlg(bitmap, nullptr);
        if (!dialog)
            return;
        dialog->m_text = text ? text : "";
        dialog->m_n = n;
        if (!dialog->Create(IDD_STARTUP, nullptr)) {
            delete dialog;
            return;
        }
        m_pStartupDlg = dialog;
        dialog->ShowWindow(SW_SHOW);
        dialog->UpdateWindow();
    } else if (m_pStartupDlg && !show) {
        m_pStartupDlg->DestroyWindow();
        delete m_pStartupDlg;
        m_pStartupDlg = nullptr;
    }
}

const char* CHvDlgApp::LoadStringID(int32_t id)
{
    static const char kEmpty[] = "";
    if (!m_stringPuffer.LoadString(static_cast<UINT>(id)))
        return kEmpty;
    return m_stringPuffer;
}

const char* CHvDlgApp::LoadStrID_n(int32_t id, int32_t n)
{
    static const char kEmpty[] = "";
    CString text;
    if (!text.LoadString(static_cast<UINT>(id)))
        return kEmpty;
    m_stringPuffer.Format("%s%d", static_cast<const char*>(text), static_cast<int>(n));
    return m_stringPuffer;
}

void CHvDlgApp::LeseStandardObjekte()
{
    if (!m_pfostenNochNichtGelesen)
        return;
    m_pfostenNochNichtGelesen = false;
    m_anzahlPfostenObjekte = 0;
    const char* folder = Treppen32GetTreppenStandardObjektPath(IDS_PFOSTEN_ORDNER);
    if (!folder)
        return;
    const std::string path(folder);
    HvCommonEntry* entries = nullptr;
    int32_t count = 0;
    if (HvCommon_Listdir(path.c_str(), "*", HVCOMMON_ENTRY_FILE | HVCOMMON_ENTRY_FOLDER, &entries, &count) == -1)
        return;
    delete[] m_pPfostenObjekte;
    m_pPfostenObjekte = count > 0 ? new CPfostenObjekt[count] : nullptr;
    for (int32_t i = 0; i < count; ++i)
        if (LeseStandardObjekt(path.c_str(), entries[i], ".HVO", m_pPfostenObjekte[m_anzahlPfostenObjekte])) {
            ++m_anzahlPfostenObjekte;
        }
    // The folder's other entries serve the companion look-up only.
    if (entries)
        HvCommon_FreeEntries(&entries);
}

bool CHvDlgApp::LeseStandardObjekt(const char* folder, const HvCommonEntry& entry, const char* extension,
                                   CPfostenObjekt& post)
{
    if (!(entry.flags & HVCOMMON_ENTRY_FILE) || (entry.flags & HVCOMMON_ENTRY_FOLDER))
        return false;
    const std::string name(entry.name);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || UpperAscii(name.substr(dot)) != extension)
        return false;
    post.SetObjektName(name.substr(0, dot).c_str());

    // The companion settings file: the object's name with ".INI", in any letter case as Windows
    // finds it.
    bool named = false;
    if (name.size() - dot == 4) {
        const std::string companion = UpperAscii(name.substr(0, dot) + ".INI");
        HvCommonEntry* entries = nullptr;
        int32_t count = 0;
        std::string found;
        if (HvCommon_Listdir(folder, "*.ini", HVCOMMON_ENTRY_FILE, &entries, &count) > 0)
            for (int32_t i = 0; i < count && found.empty(); ++i)
                if (UpperAscii(entries[i].name) == companion)
                    found = entries[i].name;
        if (entries)
            HvCommon_FreeEntries(&entries);
        HvMiniFile* file = found.empty() ? nullptr : mini_open(folder, found.c_str(), HVCOMMON_MINI_READ_ONLY);
        if (file) {
            const CString section = LoadHvDlgString(IDS_PFOSTEN_SECTION);
            char display[kTextPuffer] = "";
            int32_t capacity = kTextPuffer;
            if (mini_read_string(file, section, LoadHvDlgString(IDS_PFOSTEN_NOM), display, &capacity) == 0) {
                post.SetBezeichnung(display);
                named = true;
            }
            double value = 0;
            if (mini_read_double(file, section, LoadHvDlgString(IDS_PFOSTEN_LARGEUR), &value) == 0)
                post.m_breite = value;
            if (mini_read_double(file, section, LoadHvDlgString(IDS_PFOSTEN_EPAISSEUR), &value) == 0)
                post.m_dicke = value;
            if (mini_read_double(file, section, LoadHvDlgString(IDS_PFOSTEN_LONGUEUR), &value) == 0)
                post.m_laenge = value;
            mini_close(&file);
        }
    }
    if (!named)
        post.SetBezeichnung(name.c_str());
    return true;
}

CString LoadHvDlgString(UINT id)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString text;
    text.LoadString(id);
    return text;
}
