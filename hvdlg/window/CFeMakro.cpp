/*
 * Edits a window or door macro. Its state lives in three places that must agree: the model
 * m_modell, the record behind m_pFenster with the model's bytes, and a temporary file that feeds
 * the drawing control. An edit sets s_geaendert; ApplyChanges reads the fields, recalculates the
 * model, writes the file, reads it back into the record and refreshes fields and drawing.
 * m_sicherung is the copy to return to when a calculation or a read fails. Lengths are in cm
 * except inside HoleWerte and ZeigeWerte, which convert them around the exchange.
 */
#include "hvdlg/window/CFeMakro.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "HvCommon/HvCommon.h"
#include "HvFitout/HvFitout.h"
#include "HvLink/HvLink.h"
#include "hvdlg/core/CFensterCB.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CPreView.h"
#include "hvdlg/window/C2DErsatzDlg.h"
#include "hvdlg/window/CAnschlagDlg.h"
#include "hvdlg/window/FensterMakroResources.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CComboBox.h"
#include "mfc/CDataExchange.h"
#include "mfc/CImageList.h"
#include "mfc/CResourceException.h"
#include "mfc/CWinApp.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinFile.h"
#include "win/WinModule.h"
#include "win/WinRegistry.h"
#include "win/WinResource.h"
#include "win/WinText.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"

namespace {

// Ranges of the members, cm.
constexpr double kMassMin = 25;
constexpr double kMassMax = 10000;
constexpr double kBruestungMin = -50;
constexpr double kProfilMax = 100;
constexpr double kZMaszMax = 50000;
constexpr double kFBankDickeMax = 1000;
constexpr double kUeberstandMax = 100;
// A length differs from another by more than this, cm.
constexpr double kGenauigkeit = 1e-6;
// Tab indexes 0 and 1 are the editor's own pages; from 2 on they belong to joined windows.
constexpr int kEigeneSeiten = 2;
constexpr int kLaengsterName = 256;
constexpr int kLaengsterRegistryWert = 1024;
constexpr double kMakroZentimeterJeMeter = 100;

// How the editor fits its wide template: the dialog shrinks, the tab control takes this place and
// size and the buttons move beside it (pixels).
constexpr int kSchmaler = 754;
constexpr int kNiedriger = 52;
constexpr RECT kTabPlatz{7, 7, 7 + 585, 7 + 578};
constexpr int kKnoepfeNachLinks = 580;
constexpr int kKnoepfe[] = {IDOK, IDCANCEL, IDC_PAR_DEFAUT, IDC_APERCU, IDC_AIDE, IDC_FM_SPEICHERN_UNTER};

constexpr COLORREF kSkizzeText = RGB(0, 0, 255);
constexpr COLORREF kSkizzeAktiv = RGB(255, 0, 0);
constexpr COLORREF kWeiss = RGB(255, 255, 255);
constexpr int kSkizzeSchrift = 12;

constexpr char kTempName[] = "~HvWinMacro.tmp";
constexpr char kZeichnungBibliothek[] = "\\HvWinDrawCtl.dll";
constexpr char kZeichnungSchluessel[] = "CLSID\\{1C0B9378-6BC6-47e6-B2CF-004DA46649B3}\\InprocServer32";

// The texture parts by number: their combo and their key among the defaults.
struct TexturTeil {
    int combo;
    const char* schluessel;
};
// The row index is the part number that goes to the callback and that the kTeil constants and
// kTeilNachTyp use. Rows must not be reordered without changing those as well.
constexpr TexturTeil kMakroTexturTeile[] = {
    {IDC_FM_TEX_RAHMEN_AUSSEN, "TexRahmenAussen"},   {IDC_FM_TEX_FBANK_INNEN, "TexFBankInnen"},
    {IDC_FM_TEX_FBANK_AUSSEN, "TexFBankAussen"},     {IDC_FM_TEX_FUELL_INNEN, "TexFuellInnen"},
    {IDC_FM_TEX_FUELL_AUSSEN, "TexFuellAussen"},     {IDC_FM_TEX_RAHMEN_INNEN, "TexRahmenInnen"},
    {IDC_FM_TEX_BESCHLAG, "TexBeschlaege"},          {IDC_FM_TEX_FLUEGEL_INNEN, "TexFluegelInnen"},
    {IDC_FM_TEX_FLUEGEL_AUSSEN, "TexFluegelAussen"}, {IDC_FM_TEX_SPROSSEN_INNEN, "TexSprossenInnen"},
    {IDC_FM_TEX_SPROSSEN_AUSSEN, "TexSprossenAussen"}, {IDC_FM_TEX_FASCHEN_INNEN, "TexFaschenLaibung"},
    {IDC_FM_TEX_FASCHEN_AUSSEN, "TexFaschenAussen"},
};
constexpr int kAnzahlTeile = 13;
static_assert(std::size(kMakroTexturTeile) == kAnzahlTeile);
// Parts of the same kind: panels, Faschen, sills; fittings are reached only by the host.
constexpr int kTeilFuellungInnen = 3, kTeilFuellungAussen = 4, kTeilFaschenInnen = 11, kTeilFaschenAussen = 12;
constexpr int kTeilFBankInnen = 1, kTeilFBankAussen = 2, kTeilBeschlag = 6;
// The part of each entry of the type combo: interior, exterior; no entry counts as entry 0.
constexpr int kTeilNachTyp[][2] = {{5, 0}, {7, 8}, {3, 4}, {9, 10}, {1, 2}, {11, 12}, {6, 6}};

// Both lists must follow the row order of kTeilNachTyp, since the position in the combo selects
// the row. There are six entries for seven rows, so the last row has no entry here.
constexpr UINT kTypenFenster[] = {IDS_FM_MENUISERIE, IDS_FM_CHASSIS_VANTAIL, IDS_FM_REMPLISSAGE,
                                  IDS_FM_CROISILLON, IDS_FM_TABLETTE,        IDS_FM_FASCHEN};
constexpr UINT kTypenTuer[] = {IDS_FM_CHASSIS, IDS_FM_CHASSIS_VANTAIL, IDS_FM_REMPLISSAGE,
                               IDS_FM_CROISILLON, IDS_FM_SEUIL,         IDS_FM_FASCHEN};

constexpr int kEinheitLabels[] = {IDC_FM_BREITE_EINHEIT, IDC_FM_HOEHE_EINHEIT, IDC_FM_ALLEGE_EINHEIT,
                                  IDC_FM_FBI_DICKE_EINHEIT, IDC_FM_FBI_UEBER_EINHEIT, IDC_FM_FBA_DICKE_EINHEIT,
                                  IDC_FM_FBA_UEBER_EINHEIT, IDC_FM_RB_EINHEIT, IDC_FM_RD_EINHEIT,
                                  IDC_FM_FT_EINHEIT, IDC_FM_FU_EINHEIT, IDC_FM_FB_EINHEIT, IDC_FM_FD_EINHEIT,
                                  IDC_FM_ZMASZ_EINHEIT};
constexpr int kGehrungGruppe[] = {IDC_FM_GEHRUNG, IDC_FM_GEHRUNG_LINKS, IDC_FM_GEHRUNG_RECHTS};

// Finds the module state through the address of a function of this library. With it active,
// strings, icons and dialogs load from the library's resources and not from those of the calling
// program.
AFX_MODULE_STATE* Bibliothek() { return AfxModuleStateOf(reinterpret_cast<const void*>(&GetHvDlgApp)); }

bool MakroDateiDa(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder of the suite's INI file; a path without a backslash is a name in an empty folder.
CString IniOrdner()
{
    const CString path = GetHvDlgApp()->m_iniPfad;
    const int cut = path.ReverseFind('\\');
    return cut < 0 ? CString() : path.Left(cut);
}

// The exponent names the last decimal place kept: -2 turns 123.456 into 123.46.
double Runde(double value, int32_t exponent) { return HvCommon_PRound(value, exponent); }

// The wait cursor for as long as the object lives, so that no way out leaves it on.
class WarteZeiger {
public:
    explicit WarteZeiger(CCmdTarget& target) : m_target(target) { m_target.BeginWaitCursor(); }
    ~WarteZeiger() { m_target.EndWaitCursor(); }
    // A copy would call EndWaitCursor a second time for a single BeginWaitCursor.
    WarteZeiger(const WarteZeiger&) = delete;
    WarteZeiger& operator=(const WarteZeiger&) = delete;

private:
    CCmdTarget& m_target;
};

}  // namespace

// These are shared by all editors of the process. OnInitDialog resets the first two; the sill
// thicknesses and their last switch states are not reset, so they carry over from one dialog to
// the next.
int32_t CFeMakro::s_geaendert = 0;
int32_t CFeMakro::s_abbruch = 0;
double CFeMakro::s_fbInnenDicke = 0;
double CFeMakro::s_fbAussenDicke = 0;
int32_t CFeMakro::s_fbankInnenZuletzt = 0;
int32_t CFeMakro::s_fbankAussenZuletzt = 0;
std::vector<int> CFeMakro::s_seite0;
std::vector<int> CFeMakro::s_seite1;

// Each length field has two entries: EN_CHANGE marks an edit and EN_KILLFOCUS applies it, so the
// model is not recalculated at every keystroke. The texture range must enclose the ids of the
// texture combos, which OnSelchangeTexture turns into part numbers.
BEGIN_MESSAGE_MAP(CFeMakro, CHvDialog)
    ON_NOTIFY(TCN_SELCHANGE, IDC_HOST_TABS, OnSelchangeTab)
    ON_BN_CLICKED(IDC_APERCU, OnVorschau)
    ON_BN_CLICKED(IDC_PAR_DEFAUT, OnStandard)
    ON_BN_CLICKED(IDC_AIDE, OnHelp)
    ON_BN_CLICKED(IDC_FM_SPEICHERN_UNTER, OnSaveAs)
    ON_EN_CHANGE(IDC_FM_BREITE, OnChangeEditControl)
    ON_EN_CHANGE(IDC_FM_HOEHE, OnChangeEditControl)
    ON_EN_CHANGE(IDC_FM_ALLEGE, OnChangeEditControl)
    ON_EN_CHANGE(IDC_FM_RAHMEN_BREITE, OnChangeEditControl)
    ON_EN_CHANGE(IDC_FM_FLUEGEL_BREITE, OnChangeEditControl)
    ON_EN_CHANGE(IDC_FM_RAHMEN_DICKE, OnChangeEditControl)
    ON_EN_CHANGE(IDC_FM_FLUEGEL_DICKE, OnChangeEditControl)
    ON_EN_CHANGE(IDC_FM_FLUEGEL_TIEFE, OnChangeEditControl)
    ON_EN_CHANGE(IDC_FM_FLUEGEL_UEBERSCHLAG, OnChangeEditControl)
    ON_EN_CHANGE(IDC_FM_ZMASZ_LAENGE, OnChangeEditControl)
    ON_EN_CHANGE(IDC_FM_FBI_DICKE, OnChangeEditControl)
    ON_EN_CHANGE(IDC_FM_FBI_UEBER, OnChangeEditControl)
    ON_EN_CHANGE(IDC_FM_FBA_DICKE, OnChangeEditControl)
    ON_EN_CHANGE(IDC_FM_FBA_UEBER, OnChangeEditControl)
    ON_EN_KILLFOCUS(IDC_FM_BREITE, OnKillfocusEditControl)
    ON_EN_KILLFOCUS(IDC_FM_HOEHE, OnKillfocusEditControl)
    ON_EN_KILLFOCUS(IDC_FM_ALLEGE, OnKillfocusEditControl)
    ON_EN_KILLFOCUS(IDC_FM_RAHMEN_BREITE, OnKillfocusEditControl)
    ON_EN_KILLFOCUS(IDC_FM_FLUEGEL_BREITE, OnKillfocusEditControl)
    ON_EN_KILLFOCUS(IDC_FM_RAHMEN_DICKE, OnKillfocusEditControl)
    ON_EN_KILLFOCUS(IDC_FM_FLUEGEL_DICKE, OnKillfocusEditControl)
    ON_EN_KILLFOCUS(IDC_FM_FLUEGEL_TIEFE, OnKillfocusEditControl)
    ON_EN_KILLFOCUS(IDC_FM_FLUEGEL_UEBERSCHLAG, OnKillfocusEditControl)
    ON_EN_KILLFOCUS(IDC_FM_ZMASZ_LAENGE, OnKillfocusEditControl)
    ON_EN_KILLFOCUS(IDC_FM_FBI_DICKE, OnKillfocusEditControl)
    ON_EN_KILLFOCUS(IDC_FM_FBI_UEBER, OnKillfocusEditControl)
    ON_EN_KILLFOCUS(IDC_FM_FBA_DICKE, OnKillfocusEditControl)
    ON_EN_KILLFOCUS(IDC_FM_FBA_UEBER, OnKillfocusEditControl)
    ON_EN_SETFOCUS(IDC_FM_FLUEGEL_TIEFE, OnSetfocusFluegelFalztiefe)
    ON_EN_SETFOCUS(IDC_FM_FLUEGEL_UEBERSCHLAG, OnSetfocusFluegelUeberschlag)
    ON_CBN_SELCHANGE(IDC_FM_BAUTEIL_TYP, OnSelchangeBauteilTyp)
    ON_CBN_SELCHANGE(IDC_FM_FLUEGEL_NAME, OnSelchangeFluegelName)
    ON_CBN_SELCHANGE(IDC_FM_ZMASZ_NAME, OnSelchangeZusatzmaszName)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_FM_TEX_RAHMEN_INNEN, IDC_FM_TEX_FASCHEN_AUSSEN, OnSelchangeTexture)
    ON_BN_CLICKED(IDC_FM_TEX_SUCHEN, OnTexSuchen)
    ON_BN_CLICKED(IDC_FM_ANSCHLAG, OnAnschlag)
    ON_BN_CLICKED(IDC_FM_2DERSATZ, On2DErsatz)
    ON_BN_CLICKED(IDC_FM_GEHRUNG_LINKS, OnGehrungLinks)
    ON_BN_CLICKED(IDC_FM_GEHRUNG_RECHTS, OnGehrungRechts)
    ON_BN_CLICKED(IDC_FM_FBANK_INNEN, OnFBankInnen)
    ON_BN_CLICKED(IDC_FM_FBANK_AUSSEN, OnFBankAussen)
    ON_BN_CLICKED(IDC_FM_NUR_OEFFNUNG, OnNurOeffnung)
    ON_BN_CLICKED(IDC_FM_AB_ROHDECKE, OnAbOkRohdecke)
    ON_STN_CLICKED(IDC_FM_SKIZZE_TIEFE, OnSkizzeFalztiefe)
    ON_STN_CLICKED(IDC_FM_SKIZZE_UEBERSCHLAG, OnSkizzeUeberschlag)
    ON_BN_CLICKED(IDC_FM_INNEN, OnOptInnen)
    ON_BN_CLICKED(IDC_FM_AUSSEN, OnOptAussen)
    ON_BN_CLICKED(IDC_FM_LISTE_HOCH, OnCmdMakroListUp)
    ON_BN_CLICKED(IDC_FM_LISTE_ANSICHT, OnCmdMakroListView)
    ON_BN_CLICKED(IDC_FM_LISTE_ZEIGEN, OnCmdMakroListScrollToItem)
    ON_NOTIFY(NM_CLICK, IDC_FM_LISTE, OnClickMakroList)
    ON_NOTIFY(NM_DBLCLK, IDC_FM_LISTE, OnDblclkMakroList)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CFeMakro, CHvDialog)
    ON_EVENT(CFeMakro, IDC_FM_ZEICHNUNG, 1, OnFluegelClickedFenzeictrl, VTS_I4)
    ON_EVENT(CFeMakro, IDC_FM_ZEICHNUNG, 2, OnSprosseClickedFenzeictrl, VTS_I4)
    ON_EVENT(CFeMakro, IDC_FM_ZEICHNUNG, 3, OnZMaszClickedFenzeictrl, VTS_I4)
    ON_EVENT(CFeMakro, IDC_FM_ZEICHNUNG, 4, OnCommonChangeFenzeictrl, VTS_NONE)
    ON_EVENT(CFeMakro, IDC_FM_ZEICHNUNG, 5, OnZMaszChangedFenzeictrl, VTS_NONE)
    ON_EVENT(CFeMakro, IDC_FM_ZEICHNUNG, 6, OnCommonChangeFenzeictrl, VTS_NONE)
    ON_EVENT(CFeMakro, IDC_FM_ZEICHNUNG, 7, OnCommonChangeFenzeictrl, VTS_NONE)
    ON_EVENT(CFeMakro, IDC_FM_ZEICHNUNG, 8, OnCommonChangeFenzeictrl, VTS_NONE)
    ON_EVENT(CFeMakro, IDC_FM_ZEICHNUNG, 9, OnCommonChangeFenzeictrl, VTS_NONE)
END_EVENTSINK_MAP()

// ---- Construction ------------------------------------------------------------------------------

CFeMakro::CFeMakro(CWnd* parent, int32_t einheit, FENSTERALLG* fenster, CFensterCB* callback, int32_t verbindung,
                   int32_t tuerModus)
    : CHvDialog(IDD_FE_MAKRO, parent), m_tuerModus(tuerModus), m_einheit(einheit), m_pCB(callback),
      m_pFenster(fenster)
{
    AFX_MANAGE_STATE(Bibliothek());
    // IsFenZeiControlRegistered fills in the expected path before it looks at the registry. The
    // path is therefore there for the registration and for the message, even if the key does not
    // exist.
    char server[kLaengsterName] = "";
    if (!IsFenZeiControlRegistered(server, sizeof server) && !RegisterFenZeiControl(server))
        Meldung(IDS_FM_NICHT_REGISTRIERT, server);
    BaueSeitenTabellen();
    m_verbindung = verbindung;
    // A callback of the old version draws into a plain window, so the preview object is made for
    // the newer kind alone; InitPreView makes the same distinction.
    if (m_pCB && !m_pCB->IsOldVersion())
        m_pPreView = new CPreView;
    const std::pair<CBitmapButton*, std::pair<UINT, UINT>> knoepfe[] = {
        {&m_hoch, {IDB_FM_HOCH, IDB_FM_HOCH_GEDRUECKT}},
        {&m_ansicht, {IDB_FM_ANSICHT, IDB_FM_ANSICHT_GEDRUECKT}},
        {&m_zeigen, {IDB_FM_ZEIGEN, IDB_FM_ZEIGEN_GEDRUECKT}},
    };
    for (const auto& [knopf, bilder] : knoepfe)
        if (!knopf->LoadBitmaps(bilder.first, bilder.second))
            AfxThrowResourceException();
}

CFeMakro::~CFeMakro()
{
    delete m_pPreView;
    FensterBufferDelete();
    m_modell.DeleteFenster();
}

// Assigns the dialog's control ids to its two pages. ShowTabPage and MoveTabPageControls work from
// these tables, so a control added to the template must be entered in one of them, or it does not
// follow the page change. Ids without a control in the dialog are passed over.
void CFeMakro::BaueSeitenTabellen()
{
    s_seite0 = {1515, 1039, 1104, 1192, 1002, 1105, 1193, 1518, 1150, 1196, 1001, 2005, 1843, 1912,
                1846, 1855, 1856, 1858, 1847, 1895, 1934, 1920, 1930, 1932, 1935, 1871, 1883, 1880,
                1891, 1889, 1893, 1923, 1924, 1926, 1928, 1927, 1929, 1877, 1918, 1937, 1898, 1901,
                1896, 1899, 1902, 1897, 1900, 1938, 1903, 1908, 1904, 1905, 1909, 1906, 1907, 1030};
    s_seite1 = {1857, 1525, 1167, 1199, 1526, 1175, 1200, 1861, 1862, 1860, 1527, 1168,
                1201, 1528, 1176, 1202, 1529, 1177, 1859, 1530, 1178, 1204, 1869, 1910,
                1911, 1863, 1864, 1865, 1866, 1867, 1868, 1547, 1548, 1549, 1004};
}

// Null without a window or without its parameter record; callers must test it.
FENSTERPARAM* CFeMakro::Param() const { return m_pFenster ? m_pFenster->pParam : nullptr; }

// Puts up to two arguments into the %s places of a resource text, from left to right. A null
// argument becomes empty text, and a text with fewer places leaves the rest out.
void CFeMakro::Meldung(UINT id, const char* argument, const char* second)
{
    AFX_MANAGE_STATE(Bibliothek());
    CString text = LoadHvDlgString(id);
    int at = 0;
    for (const char* replacement : {argument, second}) {
        at = text.Find("%s", at);
        if (at < 0)
            break;
        const CString by = replacement ? replacement : "";
        text = text.Left(at) + by + text.Mid(at + 2);
        // The search goes on behind the inserted text, so a %s that is part of a file name is not
        // taken for the next place.
        at += by.GetLength();
    }
    AfxMessageBox(text, MB_OK);
}

// ---- Registration of the drawing control -------------------------------------------------------

int32_t CFeMakro::IsFenZeiControlRegistered(char* buffer, int32_t size)
{
    // The constant brings its own backslash, so the installation path must not end with one.
    const CString expected = GetHvDlgApp()->m_installPfad + kZeichnungBibliothek;
    if (buffer && size > 0) {
        // One byte is kept for the terminating zero, and Utf8CutLength moves the cut so that a
        // path too long for the buffer does not end in the middle of a character.
        const size_t cut = std::min(static_cast<size_t>(size - 1), static_cast<size_t>(expected.GetLength()));
        const std::string_view text(expected, static_cast<size_t>(expected.GetLength()));
        const size_t whole = win::Utf8CutLength(text, cut);
        std::memcpy(buffer, static_cast<const char*>(expected), whole);
        buffer[whole] = 0;
    }
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kZeichnungSchluessel, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return 0;
    char value[kLaengsterRegistryWert] = "";
    // One byte less than the buffer is offered because a registry string may be stored without a
    // terminating zero; the zero is then set behind the bytes received.
    DWORD length = sizeof value - 1;
    DWORD type = 0;
    const LONG read = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &length);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS)
        return 0;
    value[std::min<DWORD>(length, sizeof value - 1)] = 0;
    // The case does not matter, but the folder does: a control registered from another folder
    // counts as not registered, and the constructor then registers the one of this installation.
    return expected.CompareNoCase(value) == 0 ? 1 : 0;
}

// Loads the library and calls its DllRegisterServer, the usual entry for registering a COM server.
// A missing file, a missing entry or a result other than S_OK gives 0. The library is released on
// each way out once it was loaded.
int32_t CFeMakro::RegisterFenZeiControl(const char* path)
{
    HMODULE library = LoadLibraryA(path);
    if (!library)
        return 0;
    using Registriere = HRESULT (*)();
    auto registriere = reinterpret_cast<Registriere>(GetProcAddress(library, "DllRegisterServer"));
    if (!registriere) {
        FreeLibrary(library);
        return 0;
    }
    const HRESULT result = registriere();
    FreeLibrary(library);
    return result == S_OK ? 1 : 0;
}

// ---- Paths -------------------------------------------------------------------------------------

CString CFeMakro::GetMakroRoot(int32_t tuerModus)
{
    // The resource text is appended without a separator, so it has to begin with a backslash.
    return GetHvDlgApp()->m_installPfad + LoadHvDlgString(tuerModus ? IDS_FM_TUER_MAKROS : IDS_FM_FENSTER_MAKROS);
}

CString CFeMakro::MakeRelativeMakroName(const char* file, int32_t tuerModus)
{
    const CString root = GetMakroRoot(tuerModus) + "\\";
    std::string name(file ? file : "");
    const std::string from(root, static_cast<size_t>(root.GetLength()));
    for (size_t at = name.find(from); !from.empty() && at != std::string::npos; at = name.find(from, at + 1))
        name.replace(at, from.size(), ">");
    return CString(name.c_str());
}

// A leading > stands for the macro root and a backslash; a name without it is returned unchanged,
// so full paths pass through.
CString CFeMakro::ExpandMakroName(const char* name, int32_t tuerModus)
{
    const CString text(name ? name : "");
    if (text.GetLength() > 0 && text[0] == '>')
        return GetMakroRoot(tuerModus) + "\\" + text.Mid(1);
    return text;
}

CString CFeMakro::GetDefaultMakroFile() const
{
    // The default names the file below the macro root; joined unexpanded to a folder it would
    // name no file, and a record without a macro could never open.
    const CString file = ExpandMakroName(LoadHvDlgString(IDS_FM_STANDARD_MAKRO), m_tuerModus);
    // The empty string tells OnInitDialog that there is no default to fall back on.
    return MakroDateiDa(file) ? file : CString();
}

CString CFeMakro::TempMakroFile()
{
    // Without a folder the bare name is returned, which Windows resolves against the current
    // directory.
    const CString folder = IniOrdner();
    return folder.IsEmpty() ? CString(kTempName) : folder + "\\" + kTempName;
}

// ---- Data exchange -----------------------------------------------------------------------------

void CFeMakro::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    float factorFloat = 1;
    m_umrechner.GetFaktorVonCm(m_einheit, factorFloat);
    const double f = factorFloat;
    // The limits come in cm and are scaled here, but the member must already be in the dialog
    // unit. That is why UpdateData is called through HoleWerte and ZeigeWerte, which convert
    // before and after. In metres the range 25 to 10000 becomes 0.25 to 100.
    auto laenge = [&](int id, double& member, double minimum, double maximum) {
        DDX_Double(exchange, id, member, 1);
        DDV_MinMaxDouble(exchange, member, minimum * f, maximum * f, 1);
    };
    laenge(IDC_FM_HOEHE, m_hoehe, kMassMin, kMassMax);
    laenge(IDC_FM_BREITE, m_breite, kMassMin, kMassMax);
    laenge(IDC_FM_ALLEGE, m_bruestung, kBruestungMin, kMassMax);
    DDX_Check(exchange, IDC_FM_GEHRUNG_LINKS, m_gehrungLinks);
    DDX_Check(exchange, IDC_FM_GEHRUNG_RECHTS, m_gehrungRechts);
    laenge(IDC_FM_RAHMEN_BREITE, m_rahmenBreite, 0, kProfilMax);
    laenge(IDC_FM_RAHMEN_DICKE, m_rahmenDicke, 0, kProfilMax);
    laenge(IDC_FM_FLUEGEL_BREITE, m_fluegelBreite, 0, kProfilMax);
    laenge(IDC_FM_FLUEGEL_DICKE, m_fluegelDicke, 0, kProfilMax);
    laenge(IDC_FM_FLUEGEL_TIEFE, m_fluegelTiefe, 0, kProfilMax);
    laenge(IDC_FM_FLUEGEL_UEBERSCHLAG, m_fluegelUeberschlag, 0, kProfilMax);
    laenge(IDC_FM_ZMASZ_LAENGE, m_zMaszLaenge, 0, kZMaszMax);
    DDX_Check(exchange, IDC_FM_AB_ROHDECKE, m_abRohdecke);
    DDX_Check(exchange, IDC_FM_FBANK_INNEN, m_fbankInnen);
    DDX_Check(exchange, IDC_FM_FBANK_AUSSEN, m_fbankAussen);
    laenge(IDC_FM_FBI_DICKE, m_fbInnenDicke, -kFBankDickeMax, kFBankDickeMax);
    laenge(IDC_FM_FBI_UEBER, m_fbInnenUeberstand, 0, kUeberstandMax);
    laenge(IDC_FM_FBA_DICKE, m_fbAussenDicke, -kFBankDickeMax, kFBankDickeMax);
    laenge(IDC_FM_FBA_UEBER, m_fbAussenUeberstand, 0, kUeberstandMax);
    DDX_Check(exchange, IDC_FM_NUR_OEFFNUNG, m_nurOeffnung);
    // The side is the radios' picture of the member; only the radios' handlers change it.
    if (!exchange->m_bSaveAndValidate)
        CheckRadioButton(IDC_FM_INNEN, IDC_FM_AUSSEN, m_innen ? IDC_FM_INNEN : IDC_FM_AUSSEN);
}

int32_t CFeMakro::WerteUmrechnen(int32_t toUnit)
{
    // The way back divides by the factor the way there multiplied by: a length shown and taken
    // back unchanged is the length it was (the unit table's two float factors are not each
    // other's inverse to the last digit).
    float vonCm = 1;
    // An unknown unit or a factor of 0 falls back to 1, which also keeps the division below from
    // dividing by zero.
    if (!m_umrechner.GetFaktorVonCm(m_einheit, vonCm) || vonCm == 0)
        vonCm = 1;
    const double factor = toUnit ? double(vonCm) : 1.0 / double(vonCm);
    // Scales the members in place, so the two directions must alternate. Rounding to six decimals
    // removes the noise of the float factor, so that repeated conversions do not add up.
    for (double* length : {&m_hoehe, &m_breite, &m_bruestung, &m_fbInnenDicke, &m_fbInnenUeberstand,
                           &m_fbAussenDicke, &m_fbAussenUeberstand, &m_rahmenBreite, &m_rahmenDicke,
                           &m_fluegelBreite, &m_fluegelDicke, &m_fluegelTiefe, &m_fluegelUeberschlag,
                           &m_zMaszLaenge})
        *length = Runde(*length * factor, -6);
    return 1;
}

BOOL CFeMakro::HoleWerte()
{
    // A refusal's message takes the focus from the field; that leaving must not apply again.
    ++m_imAustausch;
    // The members are converted although they are about to be read: an exchange that refuses a
    // field stops there and leaves the later members untouched. These must be in the dialog unit
    // too, or the conversion back would distort them.
    WerteUmrechnen(1);
    const BOOL taken = UpdateData(TRUE);
    WerteUmrechnen(0);
    --m_imAustausch;
    return taken;
}

void CFeMakro::ZeigeWerte()
{
    const int32_t pending = s_geaendert;
    // While this counter is above 0, OnChangeEditControl and OnKillfocusEditControl do nothing, so
    // filling the fields triggers no apply.
    ++m_imAustausch;
    WerteUmrechnen(1);
    UpdateData(FALSE);
    WerteUmrechnen(0);
    --m_imAustausch;
    s_geaendert = pending;  // filling the fields is no edit
}

void CFeMakro::SetzeMassEinheiten()
{
    CString name;
    if (!m_umrechner.LadeEinheitName(m_einheit, name))
        return;
    for (int id : kEinheitLabels)
        SetDlgItemText(id, name);
}

// ---- Initialisation ----------------------------------------------------------------------------

BOOL CFeMakro::OnInitDialog()
{
    AFX_MANAGE_STATE(Bibliothek());
    // Both flags are static and may still hold what an earlier dialog left in them.
    s_geaendert = 0;
    s_abbruch = 0;
    // Stays false until the end of this method. Before that, leaving a field or a value from the
    // host must not start ApplyChanges, because model and temporary file are not ready.
    m_bereit = false;
    m_verbunden = false;
    SetzeMassEinheiten();
    CHvDialog::OnInitDialog();
    // The drawing is a separately registered control and may be missing, so its window is tested
    // before it is attached.
    if (::GetDlgItem(m_hWnd, IDC_FM_ZEICHNUNG))
        m_zeichnung.SubclassDlgItem(IDC_FM_ZEICHNUNG, this);
    m_tabs.SubclassDlgItem(IDC_HOST_TABS, this);
    m_liste.SubclassDlgItem(IDC_FM_LISTE, this);
    m_fluegelNamen.SubclassDlgItem(IDC_FM_FLUEGEL_NAME, this);
    m_zMaszNamen.SubclassDlgItem(IDC_FM_ZMASZ_NAME, this);
    m_skizzeTiefe.SubclassDlgItem(IDC_FM_SKIZZE_TIEFE, this);
    m_skizzeUeberschlag.SubclassDlgItem(IDC_FM_SKIZZE_UEBERSCHLAG, this);

    // Doors use the same template as windows; their captions are exchanged here, with thresholds
    // in place of sills.
    if (m_tuerModus) {
        SetWindowText(LoadHvDlgString(IDS_FM_TUER_TITEL));
        SetDlgItemText(IDC_FM_FBANK_INNEN_GRUPPE, LoadHvDlgString(IDS_FM_SEUIL_INT));
        SetDlgItemText(IDC_FM_FBANK_AUSSEN_GRUPPE, LoadHvDlgString(IDS_FM_SEUIL_EXT));
        SetDlgItemText(IDC_FM_RAHMEN, LoadHvDlgString(IDS_FM_CHASSIS));
    }
    HWND typen = ::GetDlgItem(m_hWnd, IDC_FM_BAUTEIL_TYP);
    ::SendMessageA(typen, CB_RESETCONTENT, 0, 0);
    for (UINT text : m_tuerModus ? kTypenTuer : kTypenFenster) {
        const CString entry = LoadHvDlgString(text);
        ::SendMessageA(typen, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(entry)));
    }
    if (m_tuerModus) {
        // A door starts without rebates and mitres. They are cleared in the record as the dialog
        // opens, and the mitre controls are hidden.
        if (FENSTERPARAM* p = Param()) {
            p->lFalzArt = 0;
            p->lGehrungLinks = 0;
            p->lGehrungRechts = 0;
        }
        for (int id : kGehrungGruppe)
            Zeige(id, false);
    }
    for (CFarbLabel* label : {&m_skizzeTiefe, &m_skizzeUeberschlag})
        label->SetBkColor(kWeiss)
            .SetTextColor(kSkizzeText)
            .SetFontName(LoadHvDlgString(IDS_STARTUP_FONT))
            .SetFontSize(kSkizzeSchrift);

    InitNonPageControls();
    m_tabs.InsertItem(0, LoadHvDlgString(IDS_GENERALITES), -1);
    m_tabs.InsertItem(1, LoadHvDlgString(IDS_FM_ETENDU), -1);
    // In the template the second page lies beside the first. The distance between the left edges
    // of one group box from each page gives the shift: with edges at 20 and 780, page 1 moves by
    // -760 and then covers page 0.
    RECT seite0{}, seite1{};
    ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_FM_MASSE), &seite0);
    ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_FM_ZMASZ), &seite1);
    MoveTabPageControls(1, seite0.left - seite1.left, 0);
    m_tabs.SetCurSel(0);
    ShowTabPage(1, 0);
    ShowTabPage(0, 1);
    m_eigeneTabs = kEigeneSeiten;
    m_aktuelleSeite = 0;
    m_aktuellerTab = 0;
    ::SendMessageA(typen, CB_SETCURSEL, 0, 0);
    // Needs the selection of the type combo and m_aktuelleSeite, both set just above.
    ShowTexCombo();
    for (auto [knopf, id] : {std::pair{&m_hoch, IDC_FM_LISTE_HOCH}, std::pair{&m_ansicht, IDC_FM_LISTE_ANSICHT},
                             std::pair{&m_zeigen, IDC_FM_LISTE_ZEIGEN}}) {
        knopf->SubclassDlgItem(id, this);
        knopf->SizeToContent();
    }

    // The wall parameters must be filled before the model is sized below, because SetBreiteHoehe
    // works with them.
    FillWandOeffnungsParameter();
    if (const FENSTERPARAM* p = Param()) {
        m_fbInnenDicke = p->dFensterbankInnenDicke;
        m_fbInnenUeberstand = p->dFensterbankInnenUeberstand;
        m_fbAussenDicke = p->dFensterbankAussenDicke;
        m_fbAussenUeberstand = p->dFensterbankAussenUeberstand;
        // There is no stored switch for a sill; a thickness other than 0, positive or negative,
        // means it is on.
        m_fbankInnen = std::fabs(p->dFensterbankInnenDicke) > kGenauigkeit ? 1 : 0;
        m_fbankAussen = std::fabs(p->dFensterbankAussenDicke) > kGenauigkeit ? 1 : 0;
    }

    // Must be set before the first ReadMakroFile, which writes to this file when a read fails.
    m_tmpDatei = TempMakroFile();
    FENSTERPARAM* p = Param();
    // The macro stored in the record has priority. If it is missing or does not read, the default
    // file is loaded, and ReadMakroFile puts its bytes into the record as well.
    bool geladen = p && p->makro.lMakroLaenge > 0 && p->makro.pMakro &&
                   m_modell.ReadFromBuffer(p->makro.lMakroLaenge, p->makro.pMakro);
    CString standard;
    if (!geladen) {
        standard = GetDefaultMakroFile();
        geladen = !standard.IsEmpty() && ReadMakroFile(standard, 0);
    }
    if (!geladen || !p) {
        // Without a macro the editor has nothing to show: it says which file it missed and ends
        // as Cancel, so the host keeps its record.
        const CString gesucht =
            standard.IsEmpty() ? ExpandMakroName(LoadHvDlgString(IDS_FM_STANDARD_MAKRO), m_tuerModus) : standard;
        Meldung(IDS_FM_MAKRO_FEHLT, gesucht);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // The opening size of the record overrules the one in the macro, so the same macro can serve
    // openings of different sizes.
    m_breite = p->makro.dOeffnungBreite;
    m_hoehe = p->makro.dOeffnungHoehe;
    m_modell.SetBreiteHoehe(m_parameter, m_breite, m_hoehe);
    m_modell.Berechne();
    // The calculated model becomes the state to which a later failure returns.
    FensterBufferWrite();

    const GESCHOSSINFO& geschoss = GetHvDlgApp()->m_geschossInfo;
    // The floor build-up is stored in metres: 0.12 becomes 12 cm. UpdateDialogData adds it to the
    // sill height when the height counts from the raw floor, so it and the flag must be known
    // before that call.
    m_aufbau = Runde(double(geschoss.fFussbodenaufbau) * kMakroZentimeterJeMeter, -6);
    m_abRohdecke = (geschoss.lFlags & kGeschossAbOKRohdecke) ? 1 : 0;
    UpdateDialogData();

    // The drawing control receives the model through this file alone, so without it the editor
    // cannot work.
    if (!m_modell.WriteToFile(m_tmpDatei)) {
        HvCommon_Message("the temporary macro file cannot be written", 0, 0, "CFeMakro.cpp", __LINE__);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // Mode, unit and program path are set before UpdateControlData loads the macro into the
    // control.
    m_zeichnung.SetEditMode(1);
    m_zeichnung.SetMassEinheit(m_einheit);
    m_zeichnung.SetProgramPath(GetHvDlgApp()->m_installPfad);
    UpdateControlData();
    CFeApi::SetMakroPath(GetHvDlgApp()->m_installPfad.Left(MAX_PATH));
    InitMakroList();
    CenterWindow();
    InitPreView();
    UpdateTexComboState();
    Zeige(IDC_FM_SPEICHERN_UNTER, false);
    lmConLoadDialog(IDD_FE_MAKRO, this, m_verbindung);
    // Tells OnCancel that the connection to the host exists and has to be taken down.
    m_verbunden = true;
    m_bereit = true;
    s_geaendert = 0;  // filling the fields is no edit
    return TRUE;
}

// Shrinks the dialog and moves the buttons by fixed amounts from where they stand, so it must run
// once for each dialog window; a second call would shift everything again.
void CFeMakro::InitNonPageControls()
{
    RECT box{};
    ::GetWindowRect(m_hWnd, &box);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, box.right - box.left - kSchmaler, box.bottom - box.top - kNiedriger,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The pages lie over the tab control, which paints around them.
    m_tabs.ModifyStyle(0, WS_CLIPSIBLINGS);
    ::SetWindowPos(m_tabs.m_hWnd, HWND_BOTTOM, kTabPlatz.left, kTabPlatz.top, kTabPlatz.right - kTabPlatz.left,
                   kTabPlatz.bottom - kTabPlatz.top, SWP_NOACTIVATE);
    for (int id : kKnoepfe) {
        HWND button = ::GetDlgItem(m_hWnd, id);
        if (!button)
            continue;
        RECT place{};
        ::GetWindowRect(button, &place);
        // GetWindowRect gives screen coordinates, while a child is placed in those of its parent;
        // without the conversion the button would land off by the position of the dialog.
        POINT corner{place.left, place.top};
        ::ScreenToClient(m_hWnd, &corner);
        ::SetWindowPos(button, nullptr, corner.x - kKnoepfeNachLinks, corner.y, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CFeMakro::MoveNonPageControls(int32_t x, int32_t y)
{
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    for (int id : kKnoepfe) {
        HWND button = ::GetDlgItem(m_hWnd, id);
        if (!button)
            continue;
        RECT place{};
        ::GetWindowRect(button, &place);
        POINT corner{place.left, place.top};
        ::ScreenToClient(m_hWnd, &corner);
        ::SetWindowPos(button, nullptr, corner.x + x, corner.y + y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Shifts the controls of one page by the given pixels. A page number other than 0 means the second
// page, and the size and the stacking order stay as they are.
void CFeMakro::MoveTabPageControls(int32_t page, int32_t dx, int32_t dy)
{
    for (int id : page == 0 ? s_seite0 : s_seite1) {
        HWND control = ::GetDlgItem(m_hWnd, id);
        if (!control)
            continue;
        RECT place{};
        ::GetWindowRect(control, &place);
        POINT corner{place.left, place.top};
        ::ScreenToClient(m_hWnd, &corner);
        ::SetWindowPos(control, nullptr, corner.x + dx, corner.y + dy, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CFeMakro::ShowTabPage(int32_t page, int32_t show)
{
    if (page >= kEigeneSeiten) {
        // Joined windows are counted from 0: tab 2 is the first of them. An index beyond their
        // number, or an empty place, is passed over.
        const int32_t joined = page - kEigeneSeiten;
        if (joined < m_angehaengt && m_pAngehaengt[joined]) {
            lmConDlgActivateWnd(this, m_pAngehaengt[joined]->m_hWnd, 0, show);
            ::ShowWindow(m_pAngehaengt[joined]->m_hWnd, show ? SW_SHOW : SW_HIDE);
        }
        return;
    }
    for (int id : page == 0 ? s_seite0 : s_seite1)
        Zeige(id, show != 0);
    // The drawing goes to the top of the stacking order so that the controls lying around it do
    // not cover it.
    if (page == 1 && show && m_zeichnung.m_hWnd) {
        ::SetWindowPos(m_zeichnung.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    }
    // The loop above shows the whole page, so the mitre group of a door has to be hidden again
    // afterwards.
    if (page == 1 && m_tuerModus)
        for (int id : kGehrungGruppe)
            Zeige(id, false);
    if (page == 0 && show)
        ShowTexCombo();
}

void CFeMakro::OnTabSelected()
{
    const int32_t neu = m_tabs.GetCurSel();
    if (neu == m_aktuelleSeite || neu < 0)
        return;
    if (!HoleWerte()) {
        // A refused field keeps the user on the old page, so the tab control, which has already
        // switched, is set back. SetCurSel sends no TCN_SELCHANGE, so this does not come back
        // here.
        m_tabs.SetCurSel(m_aktuelleSeite);
        ZeigeWerte();
        return;
    }
    ShowTabPage(m_aktuelleSeite, 0);
    ShowTabPage(neu, 1);
    m_aktuelleSeite = neu;
    // The help and the base's page handling follow the page shown.
    m_aktuellerTab = neu;
}

void CFeMakro::OnSelchangeTab(NMHDR*, LRESULT* result)
{
    OnTabSelected();
    if (result)
        *result = 0;
}

int32_t CFeMakro::JoinDialog(HWND window, HICON icon, int32_t select, int32_t external)
{
    if (!m_tabs.m_hWnd)
        return 0;
    // Noted before JoinTabPage, which may change the number of joined windows. With the first
    // window joined inside the dialog, the editor's own tabs get an icon as well, provided there
    // is an image list.
    const bool first = !external && m_angehaengt == 0;
    const int32_t joined = JoinTabPage(m_tabs, kEigeneSeiten, window, icon, select, external);
    if (joined && first && m_pTabImages) {
        AFX_MANAGE_STATE(Bibliothek());
        if (HICON own = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_HVDLG_TAB))) {
            const int image = m_pTabImages->Add(own);
            for (int tab = 0; tab < kEigeneSeiten; ++tab) {
                TCITEMA item{};
                item.mask = TCIF_IMAGE;
                item.iImage = image;
                m_tabs.SetItem(tab, &item);
            }
        }
    }
    return joined;
}

void CFeMakro::InitPreView()
{
    if (!m_pCB)
        return;
    HWND combos[kAnzahlTeile], knoepfe[kAnzahlTeile];
    for (int i = 0; i < kAnzahlTeile; ++i) {
        combos[i] = ::GetDlgItem(m_hWnd, kMakroTexturTeile[i].combo);
        // All parts share one search button, so the button cannot tell which part is meant;
        // OnTexSuchen asks GetCurTexID instead.
        knoepfe[i] = ::GetDlgItem(m_hWnd, IDC_FM_TEX_SUCHEN);
    }
    HWND frame = ::GetDlgItem(m_hWnd, IDC_PREVIEW);
    // An old callback gets a window handle and the area to draw in, or the dialog itself with an
    // empty area if the preview frame is missing. A newer one gets the preview object, once this
    // is attached to its window.
    if (m_pCB->IsOldVersion()) {
        RECT area{};
        if (frame) {
            ::ShowWindow(frame, SW_SHOW);
            ::GetClientRect(frame, &area);
            m_pCB->InitDialog(frame, &area, kAnzahlTeile, combos, knoepfe);
        } else {
            m_pCB->InitDialog(m_hWnd, &area, kAnzahlTeile, combos, knoepfe);
        }
    } else if (m_pPreView && m_pPreView->SubclassDlgItem(IDC_PREVIEW, this)) {
        m_pPreView->Initialize();
        m_pCB->InitDialogNew(m_pPreView, kAnzahlTeile, combos, knoepfe);
    }
    m_pCB->SetHandle(m_pFenster);
}

// ---- The model ---------------------------------------------------------------------------------

void CFeMakro::FillWandOeffnungsParameter()
{
    // Starts from empty parameters, so rebates that were set earlier are gone when the kind in the
    // record is 0.
    m_parameter = CFeApiWandOeffnungsParameter{};
    const FENSTERPARAM* p = Param();
    if (!p)
        return;
    m_parameter.GehrungLinks = p->lGehrungLinks;
    m_parameter.GehrungRechts = p->lGehrungRechts;
    m_parameter.Wert8 = p->dWert368;
    m_parameter.Wert16 = p->dWert376;
    if (p->lFalzArt != 0) {
        m_parameter.AnschlagOben = p->dFalzOben;
        m_parameter.AnschlagLinks = p->dFalzLinks;
        m_parameter.AnschlagRechts = p->dFalzRechts;
        // The bottom rebate counts when neither sill has a thickness worth mentioning; a sill
        // takes its place.
        if (p->dFensterbankInnenDicke < kGenauigkeit && p->dFensterbankAussenDicke < kGenauigkeit)
            m_parameter.AnschlagUnten = p->dFalzUnten;
    }
    // The model counts the depth with the opposite sign: 5 cm in the record become -5.
    m_parameter.Tiefe = -p->dFalzTiefe2;
}

// Goes back to the last copy made by FensterBufferWrite and drops what has happened to the model
// since. Callers use it after a failed read or calculation, and the fields need a refresh
// afterwards.
void CFeMakro::FensterBufferRead() { m_modell = m_sicherung; }

// Makes the present model the state to return to. It has to be called while the model is still
// good, before the change that may fail.
void CFeMakro::FensterBufferWrite()
{
    m_sicherung.DeleteFenster();
    m_sicherung = m_modell;
}

void CFeMakro::FensterBufferDelete() { m_sicherung.DeleteFenster(); }

std::string CFeMakro::FehlerText() const
{
    // The model's own message is used if it reports an error number above 0; otherwise a general
    // text takes its place, so the message box is not left without a reason.
    char text[kLaengsterName] = "";
    if (m_modell.GetErrorID() > 0)
        m_modell.GetErrorMsg(text);
    else
        std::snprintf(text, sizeof text, "%s", static_cast<const char*>(LoadHvDlgString(IDS_FM_UNBEKANNTER_FEHLER)));
    return text;
}

void CFeMakro::ThrowFeApiErrorMsg() { Meldung(IDS_FM_BERECHNUNGSFEHLER, FehlerText().c_str()); }

// Loads a macro file into the model and puts the model's bytes into the record. The result is 0 if
// the file is missing, does not read, or the record cannot take the bytes. A missing file is not
// reported here, so a caller that wants to tell the user must do so itself.
int32_t CFeMakro::ReadMakroFile(const char* path, int32_t)
{
    WarteZeiger warten(*this);
    if (!path || !MakroDateiDa(path))
        return 0;
    const int ok = CFeApi::IsFileCompressed(path) ? m_modell.ReadFromCompressedFile(path) : m_modell.ReadFromFile(path);
    if (!ok) {
        // Told as a file that does not read, by its name: nothing was computed.
        Meldung(IDS_FM_LESEFEHLER, AngezeigterPfad(path), FehlerText().c_str());
        // The failed read may have left the model half filled, and the file that failed may be the
        // temporary one. Both return to the saved state, so that the model and the file still
        // match.
        FensterBufferRead();
        if (!m_tmpDatei.IsEmpty())
            m_modell.WriteToFile(m_tmpDatei);
        return 0;
    }
    FensterBufferWrite();
    FENSTERPARAM* p = Param();
    if (!p)
        return 0;
    if (p->makro.pMakro)
        Fenster32FreeRawData(p->makro.pMakro);
    // Pointer and length are cleared as soon as the old block is freed, so each early return below
    // leaves an empty macro in the record and not a pointer to freed memory.
    p->makro.pMakro = nullptr;
    p->makro.lMakroLaenge = 0;
    int32_t length = 0;
    unsigned char* bytes = nullptr;
    if (!m_modell.WriteToBuffer(&length, &bytes) || length <= 0) {
        m_modell.FreeBuffer(&bytes);
        return 0;
    }
    // The bytes belong to the model and go back through FreeBuffer, while the record's block is
    // released with Fenster32FreeRawData. The bytes are therefore copied into a block from the
    // matching allocator and not handed over.
    auto* block = static_cast<uint8_t*>(Fenster32AllocRawData(length));
    if (block) {
        std::memcpy(block, bytes, static_cast<size_t>(length));
        p->makro.pMakro = block;
        p->makro.lMakroLaenge = length;
    }
    m_modell.FreeBuffer(&bytes);
    return block ? 1 : 0;
}

// Loads the members from model and record and shows them. Sizes and profile values typed but not
// yet applied are overwritten, so pending edits must be applied before.
void CFeMakro::UpdateDialogData()
{
    const FENSTERPARAM* p = Param();
    m_modell.GetOeffMasze(m_parameter, &m_breite, &m_hoehe);
    m_breite = Runde(m_breite, -2);
    m_hoehe = Runde(m_hoehe, -2);
    // The record holds the sill height above the finished floor. With the raw floor as reference
    // the build-up is added: 90 in the record and a build-up of 12 show as 102. ApplyChanges
    // subtracts it again.
    if (p)
        m_bruestung = Runde(p->dBruestung + (m_abRohdecke ? m_aufbau : 0), -2);
    UpdateTexComboState();
    EnableFBankInParam(m_fbankInnen);
    EnableFBankAuParam(m_fbankAussen);
    if (p) {
        m_nurOeffnung = p->lNurOeffnung > 0 ? 1 : 0;
        m_gehrungLinks = p->lGehrungLinks > 0 ? 1 : 0;
        m_gehrungRechts = p->lGehrungRechts > 0 ? 1 : 0;
    }
    Aktiviere(IDC_FM_ANSCHLAG, !m_nurOeffnung);
    m_rahmenBreite = m_modell.GetRahmenBreite();
    m_rahmenDicke = m_modell.GetRahmenDicke();

    char name[kLaengsterName];
    CComboBox* fluegel = m_fluegelNamen.m_hWnd ? &m_fluegelNamen : nullptr;
    int32_t sash = -1;
    if (fluegel) {
        // Refilling the combo loses its selection, so the position is kept and set again. If the
        // new model has fewer sashes, the first one is taken; with no sash at all the selection
        // stays -1.
        const int kept = fluegel->GetCurSel();
        fluegel->ResetContent();
        for (int32_t i = 0; i < m_modell.GetAnzahlFluegel(); ++i) {
            m_modell.GetFluegelName(i, name);
            fluegel->AddString(name);
        }
        fluegel->SetCurSel(kept >= 0 && kept < fluegel->GetCount() ? kept : 0);
        sash = fluegel->GetCurSel();
    }
    m_fluegelBreite = m_modell.GetFluegelRahmenBreite(sash);
    m_fluegelDicke = m_modell.GetFluegelRahmenDicke(sash);
    m_fluegelTiefe = m_modell.GetFluegelZVersatz(sash, 1);
    m_fluegelUeberschlag = m_modell.GetFluegelUeberschlag(sash);

    CComboBox* masze = m_zMaszNamen.m_hWnd ? &m_zMaszNamen : nullptr;
    int32_t dimension = -1;
    if (masze) {
        // The selection of the dimension combo is carried over in the same way.
        const int kept = masze->GetCurSel();
        masze->ResetContent();
        for (int32_t i = 0; i < m_modell.GetAnzahlZusatzMasze(); ++i) {
            m_modell.GetZMaszName(i, name);
            if (masze->FindStringExact(-1, name) < 0)
                masze->AddString(name);
        }
        masze->SetCurSel(kept >= 0 && kept < masze->GetCount() ? kept : 0);
        dimension = masze->GetCurSel();
    }
    // The combo lists each name once; the model's first dimension of that name gives the length.
    int32_t index = -1;
    if (masze && dimension >= 0) {
        CString chosen;
        masze->GetLBText(dimension, chosen);
        for (int32_t i = 0; i < m_modell.GetAnzahlZusatzMasze() && index < 0; ++i) {
            m_modell.GetZMaszName(i, name);
            if (chosen == name)
                index = i;
        }
    }
    m_zMaszLaenge = Runde(m_modell.GetZMaszLaenge(index), -2);
    ZeigeWerte();
    if (m_liste.m_hWnd && m_liste.GetItemCount() > 0)
        m_liste.RedrawItems(0, m_liste.GetItemCount() - 1);
}

// Shows the temporary file in the drawing control, so the file must have been written from the
// current model first.
void CFeMakro::UpdateControlData()
{
    m_zeichnung.BeginUpdate();
    m_zeichnung.LoadMakroFiles(m_tmpDatei, m_tmpDatei);
    m_zeichnung.EndUpdate();
    m_zeichnung.Refresh();
}

// The central step after an edit. It returns 1 when nothing is pending or the edit was taken, and
// 0 when a field was refused or there is no record. A calculation that fails is reported and
// undone in the model, but the method still runs to its end, so that record, file and fields agree
// again.
int32_t CFeMakro::ApplyChanges()
{
    if (!s_geaendert)
        return 1;
    WarteZeiger warten(*this);
    // Saved before the model is touched; both calculations below return to this copy on failure.
    FensterBufferWrite();
    // s_geaendert stays set after a refusal, so the next attempt to apply or to press OK checks
    // the fields again.
    if (!HoleWerte())
        return 0;
    s_geaendert = 0;
    FENSTERPARAM* p = Param();
    if (!p)
        return 0;
    // CAnschlagDlg takes the value 1 as a closed bottom rebate for types other than 10.
    p->lTabletten = 1;

    // A sill switched off keeps its thickness for when it comes back on.
    auto bank = [](int32_t an, int32_t& zuletzt, double& dicke, double& gemerkt) {
        // Example: a sill of 3 cm is switched off, so 3 is remembered and the thickness becomes 0;
        // switched on again with 0 in the field, it gets the 3 back. While it stays on, the
        // thickness in the field is the one remembered, even 0.
        if (an) {
            if (!zuletzt && dicke == 0)
                dicke = gemerkt;
            else
                gemerkt = dicke;
        } else if (dicke != 0) {
            gemerkt = dicke;
            dicke = 0;
        }
        zuletzt = an;
    };
    bank(m_fbankInnen, s_fbankInnenZuletzt, m_fbInnenDicke, s_fbInnenDicke);
    bank(m_fbankAussen, s_fbankAussenZuletzt, m_fbAussenDicke, s_fbAussenDicke);
    p->dFensterbankInnenDicke = m_fbInnenDicke;
    p->dFensterbankInnenUeberstand = m_fbInnenUeberstand;
    p->dFensterbankAussenDicke = m_fbAussenDicke;
    p->dFensterbankAussenUeberstand = m_fbAussenUeberstand;

    // A changed rebate calls for a new calculation even with the opening size unchanged, so the
    // parameters before and after are compared. The thickness of a sill counts too, because it
    // decides whether the bottom rebate applies.
    const CFeApiWandOeffnungsParameter vorher = m_parameter;
    FillWandOeffnungsParameter();
    const bool parameterGeaendert = vorher != m_parameter;
    // Two ways that exclude each other. If the opening size or the wall parameters changed, the
    // model is fitted to the opening. Otherwise the chosen additional dimension is applied, and
    // the opening size follows from the model.
    if (std::fabs(std::fabs(p->makro.dOeffnungBreite) - std::fabs(m_breite)) > kGenauigkeit ||
        std::fabs(std::fabs(p->makro.dOeffnungHoehe) - std::fabs(m_hoehe)) > kGenauigkeit || parameterGeaendert) {
        const double breiteVorher = p->makro.dOeffnungBreite;
        const double hoeheVorher = p->makro.dOeffnungHoehe;
        p->makro.dOeffnungBreite = m_breite;
        p->makro.dOeffnungHoehe = m_hoehe;
        m_modell.SetBreiteHoehe(m_parameter, m_breite, m_hoehe);
        if (!m_modell.Berechne()) {
            ThrowFeApiErrorMsg();
            FensterBufferRead();
            // The record keeps the size of the window its macro describes.
            p->makro.dOeffnungBreite = breiteVorher;
            p->makro.dOeffnungHoehe = hoeheVorher;
        }
    } else {
        const CComboBox* masze = m_zMaszNamen.m_hWnd ? &m_zMaszNamen : nullptr;
        const int chosen = masze ? masze->GetCurSel() : -1;
        if (chosen >= 0 && chosen < masze->GetCount()) {
            m_modell.SetZMaszLaengeMitName(chosen, m_zMaszLaenge);
            if (!m_modell.Berechne()) {
                ThrowFeApiErrorMsg();
                FensterBufferRead();
            }
        }
        // An additional dimension can change the opening, so the record takes the size back from
        // the model; after a failure it gets that of the restored one.
        m_modell.GetOeffMasze(m_parameter, &p->makro.dOeffnungBreite, &p->makro.dOeffnungHoehe);
    }

    // UpdateDialogData below derives the sill height from the record and rounds it to two
    // decimals. The typed value is put back afterwards, so that 90.125 does not turn into 90.13.
    const double getippt = m_bruestung;
    // With the raw floor as reference, 102 typed and a build-up of 12 give 90 in the record.
    p->dBruestung = m_abRohdecke ? m_bruestung - m_aufbau : m_bruestung;
    p->lNurOeffnung = m_nurOeffnung;
    p->lGehrungLinks = m_gehrungLinks;
    p->lGehrungRechts = m_gehrungRechts;
    m_modell.SetRahmenBreite(m_rahmenBreite);
    m_modell.SetRahmenDicke(m_rahmenDicke);
    p->dRahmenDicke = m_rahmenDicke;
    const CComboBox* fluegel = m_fluegelNamen.m_hWnd ? &m_fluegelNamen : nullptr;
    const int sash = fluegel ? fluegel->GetCurSel() : -1;
    // Without a selected sash the sash values have no target and are left out.
    if (sash >= 0 && sash < fluegel->GetCount()) {
        m_modell.SetFluegelRahmenBreite(sash, m_fluegelBreite);
        m_modell.SetFluegelRahmenDicke(sash, m_fluegelDicke);
        m_modell.SetFluegelZVersatz(sash, m_fluegelTiefe);
        m_modell.SetFluegelUeberschlag(sash, m_fluegelUeberschlag);
    }
    // Writing and reading back is how the changed model gets into the record: ReadMakroFile turns
    // it into new macro bytes and also renews the saved copy.
    m_modell.WriteToFile(m_tmpDatei);
    ReadMakroFile(m_tmpDatei, 0);
    // The old macro block was freed while reading back, so the callback is given the record again.
    if (m_pCB)
        m_pCB->SetHandle(m_pFenster);
    UpdateDialogData();
    m_bruestung = getippt;
    ZeigeWerte();
    // The update bracket is closed again: a control left inside it would never show the window
    // it was given.
    m_zeichnung.BeginUpdate();
    m_zeichnung.LoadMakroFiles(m_tmpDatei, m_tmpDatei);
    m_zeichnung.EndUpdate();
    return 1;
}

// ---- Textures ----------------------------------------------------------------------------------

int32_t CFeMakro::GetCurTexID() const
{
    // Without a selection the combo returns -1, which counts as row 0. The column is the side:
    // entry 2 with the exterior chosen gives part 4, the outer panel.
    const int entry = static_cast<int>(::SendDlgItemMessageA(m_hWnd, IDC_FM_BAUTEIL_TYP, CB_GETCURSEL, 0, 0));
    const int row = entry >= 0 && entry < static_cast<int>(std::size(kTeilNachTyp)) ? entry : 0;
    return kTeilNachTyp[row][m_innen ? 0 : 1];
}

// Shows at most one texture combo, that of the chosen part and side, and none while another page
// is current.
void CFeMakro::ShowTexCombo()
{
    const int32_t part = GetCurTexID();
    const bool pageShown = m_aktuelleSeite == 0;
    for (int i = 0; i < kAnzahlTeile; ++i)
        Zeige(kMakroTexturTeile[i].combo, pageShown && i == part);
}

void CFeMakro::UpdateTexComboState()
{
    // One sash with a panel is enough to open the panel textures, since they are chosen for the
    // whole window and not for a single sash.
    bool panel = false;
    for (int32_t i = 0; i < m_modell.GetAnzahlFluegel(); ++i)
        panel = panel || m_modell.GetFluegelFuellungArt(i) != eFeApiFuellungKeine;
    EnableFuellungTex(panel ? 1 : 0);
    EnableFaschenTex(m_modell.MitFaschen() ? 1 : 0);
    EnableFensterbankTex();
}

void CFeMakro::EnableFuellungTex(int32_t on)
{
    const int32_t part = GetCurTexID();
    Aktiviere(IDC_FM_TEX_FUELL_INNEN, on);
    Aktiviere(IDC_FM_TEX_FUELL_AUSSEN, on);
    Aktiviere(IDC_FM_TEX_SUCHEN, on || (part != kTeilFuellungInnen && part != kTeilFuellungAussen));
}

void CFeMakro::EnableFaschenTex(int32_t on)
{
    const int32_t part = GetCurTexID();
    Aktiviere(IDC_FM_TEX_FASCHEN_INNEN, on);
    Aktiviere(IDC_FM_TEX_FASCHEN_AUSSEN, on);
    Aktiviere(IDC_FM_TEX_SUCHEN, on || (part != kTeilFaschenInnen && part != kTeilFaschenAussen));
}

void CFeMakro::EnableFensterbankTex()
{
    const int32_t part = GetCurTexID();
    Aktiviere(IDC_FM_TEX_FBANK_INNEN, m_fbankInnen);
    Aktiviere(IDC_FM_TEX_FBANK_AUSSEN, m_fbankAussen);
    // The search button is touched here only if a sill is the chosen part, and then it follows the
    // switch of that side's sill. For other parts it keeps the state it had.
    if (part == kTeilFBankInnen || part == kTeilFBankAussen)
        Aktiviere(IDC_FM_TEX_SUCHEN,
                  (m_fbankInnen && part == kTeilFBankInnen) || (m_fbankAussen && part == kTeilFBankAussen));
}

void CFeMakro::EnableFBankInParam(int32_t on)
{
    for (int id : {IDC_FM_FBI_DICKE_TEXT, IDC_FM_FBI_DICKE, IDC_FM_FBI_DICKE_EINHEIT, IDC_FM_FBI_UEBER_TEXT,
                   IDC_FM_FBI_UEBER, IDC_FM_FBI_UEBER_EINHEIT})
        Aktiviere(id, on);
}

void CFeMakro::EnableFBankAuParam(int32_t on)
{
    for (int id : {IDC_FM_FBA_DICKE_TEXT, IDC_FM_FBA_DICKE, IDC_FM_FBA_DICKE_EINHEIT, IDC_FM_FBA_UEBER_TEXT,
                   IDC_FM_FBA_UEBER, IDC_FM_FBA_UEBER_EINHEIT})
        Aktiviere(id, on);
}

void CFeMakro::NachOptionWechsel()
{
    ShowTexCombo();
    UpdateTexComboState();
    // Fittings have the same part number for both sides, so choosing a side would change nothing
    // and the radios are closed.
    const bool fittings = GetCurTexID() == kTeilBeschlag;
    Aktiviere(IDC_FM_INNEN, !fittings);
    Aktiviere(IDC_FM_AUSSEN, !fittings);
}

void CFeMakro::OnSelchangeBauteilTyp() { NachOptionWechsel(); }

void CFeMakro::OnOptInnen()
{
    m_innen = 1;
    NachOptionWechsel();
}

void CFeMakro::OnOptAussen()
{
    m_innen = 0;
    NachOptionWechsel();
}

void CFeMakro::OnSelchangeTexture(UINT id)
{
    // The callback knows parts by number, not by control id, so the id is looked up in the table
    // first.
    for (int part = 0; part < kAnzahlTeile; ++part) {
        if (kMakroTexturTeile[part].combo != static_cast<int>(id))
            continue;
        const auto selection = ::SendDlgItemMessageA(m_hWnd, static_cast<int>(id), CB_GETCURSEL, 0, 0);
        if (m_pCB)
            m_pCB->SelChange(part, static_cast<int32_t>(selection));
        UpdateTexComboState();
        return;
    }
}

void CFeMakro::OnTexSuchen()
{
    if (m_pCB)
        m_pCB->QueryTexture(GetCurTexID());
    UpdateTexComboState();
}

// ---- Value handlers ----------------------------------------------------------------------------

void CFeMakro::Aktiviere(int id, bool on)
{
    if (HWND control = ::GetDlgItem(m_hWnd, id))
        ::EnableWindow(control, on ? TRUE : FALSE);
}

void CFeMakro::Zeige(int id, bool show)
{
    if (HWND control = ::GetDlgItem(m_hWnd, id))
        ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

// Puts the cursor into a field and selects its whole text, so that typing replaces it. Moving the
// focus leaves the previous field, whose EN_KILLFOCUS may apply a pending edit.
void CFeMakro::FokusAufFeld(int id)
{
    HWND field = ::GetDlgItem(m_hWnd, id);
    if (!field)
        return;
    ::SetFocus(field);
    ::SendMessageA(field, EM_SETSEL, 0, -1);
    ::SendMessageA(field, EM_SCROLLCARET, 0, 0);
}

void CFeMakro::OnChangeEditControl()
{
    if (!m_imAustausch)
        s_geaendert = 1;
}

void CFeMakro::OnKillfocusEditControl()
{
    // Both sketch labels go back to their normal colour whichever field is left. Windows reports
    // the loss of focus before the gain, so the field entered next can light its label afterwards.
    m_skizzeTiefe.SetTextColor(kSkizzeText);
    m_skizzeUeberschlag.SetTextColor(kSkizzeText);
    // A field left for OK or Cancel applies too; once Cancel was accepted nothing does.
    if (s_abbruch || m_imAustausch || !s_geaendert || !m_bereit)
        return;
    ApplyChanges();
}

void CFeMakro::OnSetfocusFluegelFalztiefe() { m_skizzeTiefe.SetTextColor(kSkizzeAktiv); }

void CFeMakro::OnSetfocusFluegelUeberschlag() { m_skizzeUeberschlag.SetTextColor(kSkizzeAktiv); }

void CFeMakro::OnSkizzeFalztiefe()
{
    m_skizzeTiefe.SetTextColor(kSkizzeAktiv);
    FokusAufFeld(IDC_FM_FLUEGEL_TIEFE);
}

void CFeMakro::OnSkizzeUeberschlag()
{
    m_skizzeUeberschlag.SetTextColor(kSkizzeAktiv);
    FokusAufFeld(IDC_FM_FLUEGEL_UEBERSCHLAG);
}

// For check boxes, which take effect without waiting for the focus to leave. The flag must be set
// first, because ApplyChanges returns at once without it.
void CFeMakro::SofortAnwenden()
{
    s_geaendert = 1;
    ApplyChanges();
}

void CFeMakro::OnGehrungLinks() { SofortAnwenden(); }

void CFeMakro::OnGehrungRechts() { SofortAnwenden(); }

void CFeMakro::OnFBankInnen() { SofortAnwenden(); }

void CFeMakro::OnFBankAussen() { SofortAnwenden(); }

void CFeMakro::OnNurOeffnung() { SofortAnwenden(); }

void CFeMakro::OnAbOkRohdecke()
{
    // Only the reference of the shown sill moves; it ends in cm like every other handler.
    const int32_t vorher = m_abRohdecke;
    HoleWerte();
    // Asked of the button directly: an exchange that refuses a length stops before it reaches this
    // check box and would leave the old state in the member.
    m_abRohdecke = ::IsDlgButtonChecked(m_hWnd, IDC_FM_AB_ROHDECKE) == BST_CHECKED ? 1 : 0;
    // With a build-up of 12, a shown 90 becomes 102 when the box is checked and 90 again when it
    // is cleared. The comparison keeps the build-up from being added twice. The height in the
    // record stays the same.
    if (m_abRohdecke != vorher)
        m_bruestung = m_abRohdecke ? m_bruestung + m_aufbau : m_bruestung - m_aufbau;
    // The choice is kept in the application's storey data, from which OnInitDialog reads it when
    // the next editor opens.
    int32_t& flags = GetHvDlgApp()->m_geschossInfo.lFlags;
    flags = m_abRohdecke ? (flags | kGeschossAbOKRohdecke) : (flags & ~kGeschossAbOKRohdecke);
    ZeigeWerte();
}

void CFeMakro::OnSelchangeFluegelName()
{
    // UpdateDialogData keeps the selection of the combo and loads the profile values of that sash,
    // so the index taken here is still right for the drawing.
    const int sash = static_cast<int>(::SendDlgItemMessageA(m_hWnd, IDC_FM_FLUEGEL_NAME, CB_GETCURSEL, 0, 0));
    UpdateDialogData();
    m_zeichnung.SetActiveFluegel(sash);
}

void CFeMakro::OnSelchangeZusatzmaszName()
{
    const int dimension = static_cast<int>(::SendDlgItemMessageA(m_hWnd, IDC_FM_ZMASZ_NAME, CB_GETCURSEL, 0, 0));
    UpdateDialogData();
    m_zeichnung.SetActiveZMasz(dimension);
}

// ---- Commands ----------------------------------------------------------------------------------

void CFeMakro::OnVorschau()
{
    if (s_geaendert)
        ApplyChanges();
}

void CFeMakro::OnSaveAs() {}

void CFeMakro::OnHelp()
{
    m_aktuellerTab = m_aktuelleSeite;
    CHvDialog::OnHelp();
}

void CFeMakro::OnAnschlag()
{
    CAnschlagDlg rebates(nullptr, m_einheit, m_pFenster);
    // A door gets the rebate dialog with its two rebate kinds closed.
    rebates.m_falzGesperrt = static_cast<uint8_t>(m_tuerModus ? 1 : 0);
    if (rebates.DoModal() != IDOK)
        return;
    // The sub-dialog has written its values straight into the record. ApplyChanges finds them
    // there through FillWandOeffnungsParameter and recalculates the model.
    s_geaendert = 1;
    ApplyChanges();
}

void CFeMakro::On2DErsatz()
{
    FENSTERPARAM* p = Param();
    if (!p)
        return;
    C2DErsatzDlg flags;
    flags.m_2DFlags = static_cast<uint32_t>(p->l2DFlags);
    flags.m_tuerArt = static_cast<uint8_t>(m_tuerModus ? 1 : 0);
    // The dialog presumes window sections unless told otherwise, so both marks are cleared and
    // then set from what the model contains.
    flags.m_hatFensterSchnitte = 0;
    flags.m_hatTuerSchnitte = 0;
    // Called with null it returns just the number of sections; the second call fills an array of
    // that size.
    const int32_t count = m_modell.Get2DAbschnittInfos(nullptr);
    if (count > 0) {
        std::vector<CFeApi2DAbschnittInfo> sections(static_cast<size_t>(count));
        m_modell.Get2DAbschnittInfos(sections.data());
        for (const CFeApi2DAbschnittInfo& section : sections)
            (section.IstTuer ? flags.m_hatTuerSchnitte : flags.m_hatFensterSchnitte) = 1;
    }
    // The flags word goes straight into the record; the model does not hold it, so nothing is
    // recalculated.
    if (flags.DoModal() == IDOK)
        p->l2DFlags = static_cast<int32_t>(flags.m_2DFlags);
}

void CFeMakro::OnStandard()
{
    AFX_MANAGE_STATE(Bibliothek());
    // A refused field stores nothing, but the host is told all the same: it stores its own part.
    if (!HoleWerte()) {
        lmConDlgAsStandard(this);
        return;
    }
    SchreibeStandard();
}

void CFeMakro::SchreibeStandard()
{
    HvMiniFile* file = OeffneSuiteIni();
    if (!file)
        return;
    const CString section = LoadHvDlgString(m_tuerModus ? IDS_FM_TUER_SECTION : IDS_FM_TITEL);
    const FENSTERPARAM* p = Param();
    // m_makroDatei is empty while no file of the list is selected, for example when the macro came
    // from the record alone. The default macro stored earlier then remains.
    if (!m_makroDatei.IsEmpty())
        mini_write_string(file, section, LoadHvDlgString(IDS_FM_MAKRO_DATEI),
                          MakeRelativeMakroName(m_makroDatei, m_tuerModus));
    // Sill height and sill boards come from the members, which HoleWerte has just read and turned
    // back into cm; the rebates come from the record.
    mini_write_double(file, section, LoadHvDlgString(IDS_FE_ALLEGE), m_bruestung);
    mini_write_double(file, section, LoadHvDlgString(IDS_FM_FBI_DICKE), m_fbInnenDicke);
    mini_write_double(file, section, LoadHvDlgString(IDS_FM_FBI_UEBER), m_fbInnenUeberstand);
    mini_write_double(file, section, LoadHvDlgString(IDS_FM_FBA_DICKE), m_fbAussenDicke);
    mini_write_double(file, section, LoadHvDlgString(IDS_FM_FBA_UEBER), m_fbAussenUeberstand);
    if (p) {
        mini_write_long(file, section, LoadHvDlgString(IDS_FE_ETIQUETTE_MUR), p->lFalzArt);
        // Doors have neither rebate widths nor mitres, so these keys are left out for them.
        if (!m_tuerModus) {
            mini_write_double(file, section, LoadHvDlgString(IDS_FE_FEUILLURE_GAUCHE), p->dFalzLinks);
            mini_write_double(file, section, LoadHvDlgString(IDS_FE_FEUILLURE_DROITE), p->dFalzRechts);
            mini_write_double(file, section, LoadHvDlgString(IDS_FE_FEUILLURE_HAUT), p->dFalzOben);
            mini_write_double(file, section, LoadHvDlgString(IDS_FE_FEUILLURE_BAS), p->dFalzUnten);
        }
        mini_write_double(file, section, LoadHvDlgString(IDS_FE_FEUILLURE_PROF), p->dFalzTiefe2);
        if (!m_tuerModus) {
            mini_write_long(file, section, LoadHvDlgString(IDS_FM_GEHRUNG_LINKS), p->lGehrungLinks);
            mini_write_long(file, section, LoadHvDlgString(IDS_FM_GEHRUNG_RECHTS), p->lGehrungRechts);
        }
    }
    char** names = nullptr;
    int32_t count = 0;
    if (m_pCB && m_pCB->GetTextures(&names, &count) && names) {
        // The names follow the part numbers. The loop stops at the shorter of the two lists, and a
        // part without a texture is written as empty text so that an older entry does not survive.
        for (int32_t i = 0; i < count && i < kAnzahlTeile; ++i)
            mini_write_string(file, section, kMakroTexturTeile[i].schluessel, names[i] ? names[i] : "");
        // The list is released after the last name was written.
        FensterKonstFreeTextures();
    }
    if (p)
        mini_write_long(file, section, LoadHvDlgString(IDS_FE_2DFLAGS), p->l2DFlags);
    mini_close(&file);
    lmConDlgAsStandard(this);
}

void CFeMakro::OnOK()
{
    // The callback may refuse the closing, so it is asked before anything is applied or deleted.
    if (m_pCB && !m_pCB->CanClose())
        return;
    if (!ApplyChanges())
        return;  // the exchange showed why; the dialog stays
    CleanUpDlg(1);
    // Cleared so that a later OnCancel does not take the connection down a second time.
    m_verbunden = false;
    DeleteFileA(m_tmpDatei);
    if (m_pCB)
        m_pCB->ExitDialog(1);
    CDialog::OnOK();
}

void CFeMakro::OnCancel()
{
    if (m_pCB && !m_pCB->CanClose())
        return;
    // The connection is missing if OnInitDialog ended early, and then there is nothing to take
    // down.
    if (m_verbunden) {
        CleanUpDlg(0);
        m_verbunden = false;
    }
    // Closing moves the focus and can still raise EN_KILLFOCUS, which must not write another edit.
    // What ApplyChanges has put into the record before is not taken back here.
    s_abbruch = 1;
    if (!m_tmpDatei.IsEmpty())
        DeleteFileA(m_tmpDatei);
    if (m_pCB && m_bereit)
        m_pCB->ExitDialog(0);
    CDialog::OnCancel();
}

// ---- Host data exchange ------------------------------------------------------------------------

int32_t CFeMakro::SetData(uint32_t object, uint32_t controlId, const DlgTransferVariant* value)
{
    // The constness is cast away because both directions share one function; the last argument
    // tells which one is meant.
    return DoExternalDataHandling(object, controlId, const_cast<DlgTransferVariant*>(value), 1);
}

int32_t CFeMakro::GetData(uint32_t object, uint32_t controlId, DlgTransferVariant* value)
{
    return DoExternalDataHandling(object, controlId, value, 0);
}

int32_t CFeMakro::DoExternalDataHandling(uint32_t, uint32_t controlId, DlgTransferVariant* value, int32_t set)
{
    AFX_MANAGE_STATE(Bibliothek());
    // Lengths pass to and from the host as the members hold them, in cm, whatever unit the dialog
    // shows.
    const std::pair<uint32_t, double*> laengen[] = {
        {IDC_FM_BREITE, &m_breite},           {IDC_FM_HOEHE, &m_hoehe},
        {IDC_FM_ALLEGE, &m_bruestung},        {IDC_FM_RAHMEN_BREITE, &m_rahmenBreite},
        {IDC_FM_RAHMEN_DICKE, &m_rahmenDicke}, {IDC_FM_FLUEGEL_BREITE, &m_fluegelBreite},
        {IDC_FM_FLUEGEL_DICKE, &m_fluegelDicke}, {IDC_FM_FLUEGEL_TIEFE, &m_fluegelTiefe},
        {IDC_FM_FLUEGEL_UEBERSCHLAG, &m_fluegelUeberschlag}, {IDC_FM_ZMASZ_LAENGE, &m_zMaszLaenge},
        {IDC_FM_FBI_DICKE, &m_fbInnenDicke},  {IDC_FM_FBI_UEBER, &m_fbInnenUeberstand},
        {IDC_FM_FBA_DICKE, &m_fbAussenDicke}, {IDC_FM_FBA_UEBER, &m_fbAussenUeberstand},
    };
    const std::pair<uint32_t, int32_t*> schalter[] = {
        {IDC_FM_GEHRUNG_LINKS, &m_gehrungLinks}, {IDC_FM_GEHRUNG_RECHTS, &m_gehrungRechts},
        {IDC_FM_AB_ROHDECKE, &m_abRohdecke},     {IDC_FM_FBANK_INNEN, &m_fbankInnen},
        {IDC_FM_FBANK_AUSSEN, &m_fbankAussen},   {IDC_FM_NUR_OEFFNUNG, &m_nurOeffnung},
    };
    // Two separate facts: served says that the id is known, result is what the host gets back. For
    // textures the callback decides the result, so an id can be served and still return 0.
    int32_t result = 0;
    bool served = false;
    for (const auto& [id, member] : laengen)
        if (id == controlId) {
            TransferVariantDouble(*member, value, set);
            result = 1;
            served = true;
        }
    for (const auto& [id, member] : schalter)
        if (id == controlId) {
            TransferVariantLong(*member, value, set);
            result = 1;
            served = true;
        }
    if (!served && controlId == IDC_FM_HOST_MAKRO) {
        served = true;
        result = 1;
        if (set) {
            // A file name comes in the longer record of a text (DlgTransferVariant.h).
            const bool text = value && value->lTyp == kTransferText;
            const char* name = text ? reinterpret_cast<DlgTransferText*>(value)->pszText : nullptr;
            // On failure the host is told by 0 and the user by the message. ReadMakroFile has then
            // kept or restored the previous model.
            if (!name || !ReadMakroFile(name, 1)) {
                Meldung(IDS_FM_MAKRO_FEHLT, name);
                return 0;
            }
            // The new macro brings its own opening size. Without this the record would keep the
            // size of the old one, and the next apply would see a difference.
            if (FENSTERPARAM* p = Param())
                m_modell.GetOeffMasze(m_parameter, &p->makro.dOeffnungBreite, &p->makro.dOeffnungHoehe);
            // The file must hold the new model before UpdateControlData lets the drawing control
            // load it.
            m_modell.WriteToFile(m_tmpDatei);
            if (m_pCB)
                m_pCB->SetHandle(m_pFenster);
            UpdateDialogData();
            UpdateControlData();
        }
    }
    if (!served && controlId == IDC_FM_HOST_ANWENDEN) {
        served = true;
        result = 1;
        // Reading this id tells the host whether the editor works on a door; setting it changes no
        // value and just leads to the apply below.
        if (!set)
            TransferVariantLong(m_tuerModus, value, 0);
    }
    if (!served) {
        for (int part = 0; part < kAnzahlTeile; ++part)
            if (static_cast<uint32_t>(kMakroTexturTeile[part].combo) == controlId) {
                served = true;
                result = m_pCB ? (set ? m_pCB->SetData(this, 0, static_cast<uint32_t>(part), value)
                                      : m_pCB->GetData(this, 0, static_cast<uint32_t>(part), value))
                               : 0;
            }
    }
    if (!served)
        return 0;
    if (set && m_berechnen)
        WerteVomHostAnwenden();
    return result;
}

void CFeMakro::WerteVomHostAnwenden()
{
    if (!m_hWnd || !m_bereit)
        return;
    // The members go into the fields first, because ApplyChanges begins by reading the fields and
    // would otherwise overwrite what the host has just set. The flag follows afterwards, since
    // ZeigeWerte puts it back to its earlier state.
    ZeigeWerte();
    s_geaendert = 1;
    ApplyChanges();
}

// ---- Macro list --------------------------------------------------------------------------------

int32_t CFeMakro::InitMakroList()
{
    // The list starts at the macro root for windows or doors; without a root it stays empty.
    m_ordner = GetMakroRoot(m_tuerModus);
    if (m_ordner.IsEmpty())
        return 0;
    m_liste.FillList(m_ordner, m_iconView, m_tuerModus);
    m_liste.SetSelectionMark(-1);
    m_makroDatei.Empty();
    char name[kLaengsterName] = "";
    m_modell.GetFensterBezeichnung(name);
    // The entry is found by the model's own name. If there is none of that name, m_makroDatei
    // stays empty, and SchreibeStandard then leaves the default macro alone.
    if (m_liste.SelectByText(name)) {
        m_liste.GetSelectedPath(m_makroDatei);
        m_liste.EnsureVisible(m_liste.GetSelectionMark(), FALSE);
    }
    return 1;
}

void CFeMakro::OnClickMakroList(NMHDR*, LRESULT* result)
{
    if (result)
        *result = 0;
    // A single click loads files; folders are opened by the double click.
    if (m_liste.IsSelectedFolder())
        return;
    CString path;
    m_liste.GetSelectedPath(path);
    if (path.IsEmpty() || !MakroDateiDa(path))
        return;
    m_makroDatei = path;
    CString companion;
    // For a.afm or a.cfm a file a.ini beside it is looked for; both endings have four characters,
    // which the cut relies on.
    const CString ending = path.Right(4);
    if (ending.CompareNoCase(".afm") == 0 || ending.CompareNoCase(".cfm") == 0)
        companion = path.Left(path.GetLength() - 4) + ".ini";
    // A companion that does not read is no error: the macro itself is read then.
    const bool ausBegleiter = !companion.IsEmpty() && MakroDateiDa(companion) && [&] {
        // The trial uses a model of its own, because a failed ReadMakroFile would show an error
        // message and go back to the saved model.
        CFeApi probe;
        return probe.ReadFromFile(companion) != 0;
    }() && ReadMakroFile(companion, 0);
    // The macro itself is read if the companion was missing or did not load; if that fails too,
    // the previous macro remains and the fields are not touched.
    if (!ausBegleiter && !ReadMakroFile(path, 0))
        return;
    FENSTERPARAM* p = Param();
    // The sill height in the record changes only if the macro prescribes one; otherwise the window
    // keeps its place in the wall.
    if (p && m_modell.IsBruestungVorgegeben())
        p->dBruestung = m_modell.GetBruestungsHoehe();
    if (!m_modell.IsZMaszBreiteHoehe())
        Meldung(IDS_FM_OHNE_HOEHE_BREITE, nullptr);
    if (p)
        m_modell.GetOeffMasze(m_parameter, &p->makro.dOeffnungBreite, &p->makro.dOeffnungHoehe);
    // The order matters: file, callback, fields, drawing. The fields come from model and record,
    // and the drawing comes from the file.
    m_modell.WriteToFile(m_tmpDatei);
    if (m_pCB)
        m_pCB->SetHandle(m_pFenster);
    UpdateDialogData();
    UpdateControlData();
    FokusAufFeld(IDC_FM_BREITE);
}

void CFeMakro::OnDblclkMakroList(NMHDR*, LRESULT* result)
{
    if (result)
        *result = 0;
    if (!m_liste.IsSelectedFolder())
        return;
    m_liste.GetSelectedPath(m_ordner);
    m_liste.FillList(m_ordner, m_iconView, m_tuerModus);
}

void CFeMakro::OnCmdMakroListUp()
{
    // The macro root is the upper end; the user cannot leave it with this button.
    if (m_ordner == GetMakroRoot(m_tuerModus))
        return;
    const int cut = m_ordner.ReverseFind('\\');
    if (cut < 0)
        return;
    m_ordner = m_ordner.Left(cut);
    m_liste.FillList(m_ordner, m_iconView, m_tuerModus);
}

void CFeMakro::OnCmdMakroListView()
{
    m_iconView = m_iconView ? 0 : 1;
    m_liste.SetIconView(m_iconView);
}

void CFeMakro::OnCmdMakroListScrollToItem()
{
    const int mark = m_liste.GetSelectionMark();
    if (mark >= 0)
        m_liste.EnsureVisible(mark, FALSE);
}

// ---- Events of the drawing control -------------------------------------------------------------

void CFeMakro::OnFluegelClickedFenzeictrl(LONG sash)
{
    char name[kLaengsterName] = "";
    m_modell.GetFluegelName(sash, name);
    CComboBox* fluegel = m_fluegelNamen.m_hWnd ? &m_fluegelNamen : nullptr;
    if (!fluegel)
        return;
    // CB_SELECTSTRING picks the first entry that begins with the text, whatever its case.
    fluegel->SelectString(-1, name);
    // Selecting by program sends no CBN_SELCHANGE, so the handler is called directly.
    OnSelchangeFluegelName();
    FokusAufFeld(IDC_FM_FLUEGEL_BREITE);
}

void CFeMakro::OnSprosseClickedFenzeictrl(LONG) {}

void CFeMakro::OnZMaszClickedFenzeictrl(LONG dimension)
{
    char name[kLaengsterName] = "";
    m_modell.GetZMaszName(dimension, name);
    CComboBox* masze = m_zMaszNamen.m_hWnd ? &m_zMaszNamen : nullptr;
    if (!masze)
        return;
    // Dimensions with the same name share one entry in the combo, so the entry is found by name
    // and not by the number that the drawing reports.
    const int found = masze->FindStringExact(-1, name);
    if (found >= 0) {
        masze->SetCurSel(found);
        OnSelchangeZusatzmaszName();
    }
    FokusAufFeld(IDC_FM_ZMASZ_LAENGE);
}

// A dimension was changed in the drawing. The control saves its state, and ReadMakroFile takes it
// into model and record. The fields are refreshed before ApplyChanges runs, because that method
// reads them and would otherwise put the old length back.
void CFeMakro::OnZMaszChangedFenzeictrl()
{
    m_zeichnung.SaveMakroFile(0);
    ReadMakroFile(m_tmpDatei, 0);
    OnSelchangeZusatzmaszName();
    s_geaendert = 1;
    ApplyChanges();
}

// For the other changes in the drawing: model and record take over the saved file and the callback
// is given the record again. There is no recalculation, and the fields keep what they show.
void CFeMakro::OnCommonChangeFenzeictrl()
{
    m_zeichnung.SaveMakroFile(0);
    ReadMakroFile(m_tmpDatei, 0);
    if (m_pCB)
        m_pCB->SetHandle(m_pFenster);
}
