/*
 * Pairs a window size with one of the light wells that a catalogue file offers for it, plus a sill
 * height and an offset. LeseKatalog fills two vectors, and each size refers to its wells by index
 * into the second, so that one may not be reordered afterwards. The chosen size decides which
 * wells are listed, which is why the window list is filled first. InsRecord follows the same path
 * back and stores keys, not rows. WerteUmrechnen converts the sill and the floor build-up but not
 * the offset.
 */
#include "hvdlg/window/CLichtschachtDlg.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "HvCommon/HvCommon.h"
#include "HvFitout/HvFitout.h"
#include "HvLink/HvLink.h"
#include "HvWinMacro/CIniFile.h"
#include "hvdlg/core/CFensterCB.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/window/WindowResources.h"
#include "mfc/CDataExchange.h"
#include "win/WinCommonControls.h"
#include "win/WinFile.h"
#include "win/WinText.h"

namespace {

constexpr double kLsBruestungMinCm = -50;
constexpr double kLsMaxCm = 1000;
constexpr int kLsPfadLaenge = 260;
constexpr const char kLsSchluesselZeichen = '>';  // a record's keys start with it

std::string Nummeriert(const char* format, unsigned number)
{
    char key[32];
    std::snprintf(key, sizeof key, format, number);
    return key;
}

// ">" + key into a string of the fitout library's heap, with its length and zero.
void SpeichereSchluessel(char*& text, int32_t& length, const CString& key)
{
    // Freed before the new text is made, so an empty key clears the old one. The length stays 0
    // until the copy is done, also when the allocation fails.
    Fenster32FreeTCHARs(&text);
    length = 0;
    if (key.IsEmpty())
        return;
    const std::string value = kLsSchluesselZeichen + std::string(key);
    // Counts the mark and the closing zero: F01 becomes >F01 with a length of 5.
    const auto count = static_cast<int32_t>(value.size() + 1);
    if (!Fenster32AllocTCHARs(&text, count) || !text)
        return;
    std::memcpy(text, value.c_str(), value.size() + 1);
    length = count;
}

}  // namespace

int32_t CLichtschachtDlg::s_geaendert = 0;
int32_t CLichtschachtDlg::s_abbruchGedrueckt = 0;

BEGIN_MESSAGE_MAP(CLichtschachtDlg, CHvDialog)
    ON_EN_CHANGE(IDC_FE_BRUESTUNG, OnFeldGeaendert)
    ON_EN_CHANGE(IDC_LS_VERSATZ, OnFeldGeaendert)
    ON_EN_KILLFOCUS(IDC_FE_BRUESTUNG, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_LS_VERSATZ, OnFeldVerlassen)
    ON_CBN_SELCHANGE(IDC_LS_FENSTER, OnFensterWahl)
    ON_CBN_SELCHANGE(IDC_LS_SCHACHT, OnSchachtWahl)
    ON_BN_CLICKED(IDC_LS_AUSWAHL, OnAuswahl)
    ON_BN_CLICKED(IDC_FE_2D, On2DErsatz)
    ON_BN_CLICKED(IDC_FE_AB_ROHDECKE, OnAbOkRohdecke)
    ON_BN_CLICKED(IDC_PAR_DEFAUT, OnStandard)
    ON_NOTIFY(TCN_SELCHANGE, IDC_HOST_TABS, OnTabWechsel)
END_MESSAGE_MAP()

CLichtschachtDlg::CLichtschachtDlg(CWnd* parent, int32_t unit, FENSTERALLG* window, CFensterCB* callback,
                                   int32_t verbindung)
    : CFensterBasisDlg(IDD_LICHTSCHACHT, parent, unit, window, callback, verbindung, s_geaendert,
                       s_abbruchGedrueckt)
{
}

CString CLichtschachtDlg::KatalogPfad()
{
    char program[kLsPfadLaenge] = "";
    ::GetModuleFileNameA(nullptr, program, sizeof program);
    CString folder(program);
    const int slash = folder.ReverseFind('\\');
    // The folder is kept without its last backslash and the resource text is joined directly to
    // it, so that text has to bring its own leading one.
    folder = slash >= 0 ? folder.Left(slash) : CString();
    return folder + LoadHvDlgString(IDS_LS_ORDNER) + "\\" + LoadHvDlgString(IDS_LS_DATEI);
}

// Both lists are emptied first, so a null path or an unreadable file leaves them empty rather than
// stale. The wells are listed before the sizes are worked through, because each size's references
// are looked up among them.
void CLichtschachtDlg::LeseKatalog(const char* path, std::vector<KatalogEintrag>& fenster,
                                   std::vector<KatalogEintrag>& schaechte)
{
    fenster.clear();
    schaechte.clear();
    CIniFile catalogue;
    if (!path || !catalogue.Read(path))
        return;
    const std::string name = std::string(LoadHvDlgString(IDS_LS_NAME));
    // A numbered list runs from 1 while its keys follow each other; a gap ends it.
    auto list = [&](const CString& section, const char* format, std::vector<KatalogEintrag>& into) {
        std::string value;
        for (unsigned n = 1; catalogue.GetString(section, Nummeriert(format, n).c_str(), value); ++n)
            into.push_back({value.c_str(), CString(), {}});
    };
    list(LoadHvDlgString(IDS_LS_FENSTER), "F%02u", fenster);
    list(LoadHvDlgString(IDS_LS_SCHAECHTE), "LS%02u", schaechte);
    std::string value;
    for (KatalogEintrag& size : fenster) {
        if (!catalogue.GetString(size.schluessel, name.c_str(), value))
            continue;  // no name: no light wells either
        size.name = value.c_str();
        // A reference to an unknown well is skipped without ending the list: if LS01 and LS03 name
        // known wells and LS02 does not, the size gets two wells and the one from LS03 stands
        // second.
        for (unsigned n = 1; catalogue.GetString(size.schluessel, Nummeriert("LS%02u", n).c_str(), value); ++n)
            if (const int at = SucheEintrag(schaechte, value.c_str()); at >= 0)
                size.schaechte.push_back(at);
    }
    // A well without a name stays in the vector with an empty one; removing it would shift the
    // indexes the sizes hold.
    for (KatalogEintrag& well : schaechte)
        if (catalogue.GetString(well.schluessel, name.c_str(), value))
            well.name = value.c_str();
}

// Compares without regard to case and drops one leading mark, so a record's >ls01 finds the
// catalogue's LS01. Of equal keys the first wins; null or no match gives -1.
int CLichtschachtDlg::SucheEintrag(const std::vector<KatalogEintrag>& eintraege, const char* name)
{
    if (!name)
        return -1;
    if (*name == kLsSchluesselZeichen)
        ++name;
    for (size_t i = 0; i < eintraege.size(); ++i)
        if (eintraege[i].schluessel.CompareNoCase(name) == 0)
            return static_cast<int>(i);
    return -1;
}

// Uses the row number as index into m_fenster, so the combo box must not sort its rows. Null
// before the list exists, without a selection or with an empty catalogue.
const CLichtschachtDlg::KatalogEintrag* CLichtschachtDlg::GewaehltesFenster() const
{
    const int selected = m_fensterListe.m_hWnd ? m_fensterListe.GetCurSel() : -1;
    return selected >= 0 && selected < static_cast<int>(m_fenster.size()) ? &m_fenster[selected] : nullptr;
}

void CLichtschachtDlg::WerteUmrechnen(int32_t toDisplay)
{
    // Back to cm by the inverse of the display factor: the float factors of the two directions
    // are not exact inverses, and a double that went through both would come back beside the
    // value shown (-500 mm as -500.0000075, then refused by its own bound).
    float factor = 1;
    m_umrechner.GetFaktorVonCm(m_einheit, factor);
    // Both change unit together because one is added to the other. With millimetres, 90 becomes
    // 900, and 900 / 10 gives 90 again.
    for (double* length : {&m_bruestung, &m_aufbauLs})
        *length = toDisplay ? *length * factor : *length / factor;
}

void CLichtschachtDlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    const double f = FaktorVonCm();
    DDX_Control(exchange, IDC_LS_SCHACHT, m_schachtListe);
    DDX_Control(exchange, IDC_LS_FENSTER, m_fensterListe);
    DDX_Control(exchange, IDC_HOST_TABS, m_tabs);
    DDX_Double(exchange, IDC_FE_BRUESTUNG, m_bruestung, 1);
    DDV_MinMaxDouble(exchange, m_bruestung, kLsBruestungMinCm * f, kLsMaxCm * f, 1);
    DDX_Check(exchange, IDC_FE_AB_ROHDECKE, m_abRohdecke);
    DDX_Check(exchange, IDC_LS_AUSWAHL, m_auswahl);
    DDX_Double(exchange, IDC_LS_VERSATZ, m_versatz, 1);
}

// A size without a name still gets its row, which keeps rows and m_fenster in step. If the
// record's key is not found, the first size is selected.
void CLichtschachtDlg::FuelleFensterListe()
{
    m_fensterListe.ResetContent();
    for (const KatalogEintrag& size : m_fenster)
        m_fensterListe.AddString(size.name);
    const FENSTERPARAM* p = Param();
    const int match = p ? SucheEintrag(m_fenster, p->schacht.pszFenster) : -1;
    m_fensterListe.SetCurSel(match >= 0 ? match : 0);
}

void CLichtschachtDlg::FuelleSchachtListe()
{
    m_schachtListe.ResetContent();
    const KatalogEintrag* size = GewaehltesFenster();
    if (size)
        for (int well : size->schaechte)
            m_schachtListe.AddString(m_schaechte[static_cast<size_t>(well)].name);
    const FENSTERPARAM* p = Param();
    if (!p || !p->schacht.pszSchacht)
        return;  // no light well: nothing selected
    const int match = SucheEintrag(m_schaechte, p->schacht.pszSchacht);
    // The list holds just the chosen size's wells, so an index into m_schaechte is not a row and
    // the name is searched instead. With wells 2 and 4 listed, a record naming well 4 selects row
    // 1; a well not listed falls back to row 0.
    const int shown = match >= 0 ? m_schachtListe.FindStringExact(-1, m_schaechte[static_cast<size_t>(match)].name)
                                 : CB_ERR;
    m_schachtListe.SetCurSel(shown >= 0 ? shown : 0);
}

// Goes by m_auswahl, which has to be current. Switching the well on with nothing selected picks
// the first row, the same one InsRecord assumes.
void CLichtschachtDlg::AuswahlRegeln()
{
    for (int id : {IDC_LS_SCHACHT, IDC_LS_HINWEIS, IDC_LS_VERSATZ_TEXT, IDC_LS_VERSATZ, IDC_LS_VERSATZ_EINHEIT})
        Enable(id, m_auswahl != 0);
    if (m_auswahl && m_schachtListe.GetCurSel() < 0)
        m_schachtListe.SetCurSel(0);
}

BOOL CLichtschachtDlg::OnInitDialog()
{
    CHvDialog::OnInitDialog();
    Beginne();
    m_aufbauLs = HvCommon_PRound(GetHvDlgApp()->m_geschossInfo.fFussbodenaufbau * 100.0, -6);
    m_abRohdecke = m_hoehenBezug;
    SetzeEinheitNamen({IDC_FE_BRUESTUNG_EINHEIT});
    const FENSTERPARAM* p = Param();
    if (p)
        m_bruestung = HvCommon_PRound(p->dBruestung + (m_abRohdecke ? m_aufbauLs : 0), -2);
    LeseKatalog(KatalogPfad(), m_fenster, m_schaechte);
    UpdateData(FALSE);  // binds the lists
    FuelleFensterListe();
    FuelleSchachtListe();
    // The well's key itself tells whether there is one: without a text the box starts cleared.
    m_auswahl = p && p->schacht.pszSchacht ? 1 : 0;
    m_versatz = p ? p->schacht.dVersatz : 0;
    AuswahlRegeln();
    CenterWindow();
    WerteUmrechnen(1);
    UpdateData(FALSE);
    InitPreView({}, {});
    InitTabs({IDC_DF_GRUPPE_MASSE, IDC_LS_FENSTER_TEXT, IDC_LS_FENSTER, IDC_FE_BRUESTUNG_TEXT, IDC_FE_BRUESTUNG,
              IDC_FE_BRUESTUNG_EINHEIT, IDC_FE_AB_ROHDECKE, IDC_LS_GRUPPE_SCHACHT, IDC_LS_AUSWAHL, IDC_LS_SCHACHT,
              IDC_LS_HINWEIS, IDC_LS_VERSATZ_TEXT, IDC_LS_VERSATZ, IDC_LS_VERSATZ_EINHEIT, IDC_FE_2D, IDC_LS_BILD},
             {IDC_PREVIEW, IDOK, IDCANCEL, IDC_PAR_DEFAUT, IDC_APERCU, IDC_AIDE});
    m_geaendert = 0;
    lmConLoadDialog(IDD_LICHTSCHACHT, this, m_verbindung);
    return TRUE;
}

void CLichtschachtDlg::InsRecord()
{
    FENSTERPARAM* p = Param();
    if (!p)
        return;
    p->dBruestung = m_abRohdecke ? m_bruestung - m_aufbauLs : m_bruestung;
    FENSTERKOPFSCHACHT& record = p->schacht;
    const KatalogEintrag* size = GewaehltesFenster();
    SpeichereSchluessel(record.pszFenster, record.lFensterLaenge, size ? size->schluessel : CString());
    CString well;
    // With the box off, or a size that offers no wells, the key stays empty and storing it clears
    // the record's well.
    if (size && !size->schaechte.empty() && m_auswahl) {
        // No selection counts as the first light well, one beyond the list as its last.
        int selected = m_schachtListe.GetCurSel();
        if (selected < 0)
            selected = 0;
        if (selected >= static_cast<int>(size->schaechte.size()))
            selected = static_cast<int>(size->schaechte.size()) - 1;
        // Two steps, because the row counts within the size's own wells: with wells 2 and 4, row 1
        // leads to entry 4 of m_schaechte.
        well = m_schaechte[static_cast<size_t>(size->schaechte[static_cast<size_t>(selected)])].schluessel;
    }
    SpeichereSchluessel(record.pszSchacht, record.lSchachtLaenge, well);
    record.dVersatz = m_versatz;
}

int32_t CLichtschachtDlg::DatenAustausch(uint32_t controlId, DlgTransferVariant* value, int32_t set)
{
    switch (controlId) {
    case 0:
        // The host asks for a recalculation, whatever changed.
        if (!m_hWnd)
            return 1;
        // SetData calls with the members in centimetres and converts them to the shown unit
        // afterwards. This case therefore has to return them to centimetres after applying, or
        // they would be scaled twice.
        WerteUmrechnen(1);
        UpdateData(FALSE);
        m_geaendert = 1;
        ApplyChanges();
        WerteUmrechnen(0);
        return 1;
    case IDC_FE_BRUESTUNG: TransferVariantDouble(m_bruestung, value, set); return 1;
    case IDC_LS_VERSATZ: TransferVariantDouble(m_versatz, value, set); return 1;
    case IDC_LS_AUSWAHL: {
        int32_t chosen = m_auswahl;
        TransferVariantLong(chosen, value, set);
        m_auswahl = chosen;
        return 1;
    }
    case IDC_LS_FENSTER:
    case IDC_LS_SCHACHT: {
        CComboBox& list = controlId == IDC_LS_FENSTER ? m_fensterListe : m_schachtListe;
        int32_t selected = list.m_hWnd ? list.GetCurSel() : -1;
        TransferVariantLong(selected, value, set);
        if (set && list.m_hWnd)
            list.SetCurSel(selected);
        return 1;
    }
    default: return 0;
    }
}

// The host's lengths are in centimetres, so the exchange is wrapped in both conversions: with
// millimetres shown, a sill set to 95 ends up as 950.
int32_t CLichtschachtDlg::SetData(uint32_t, uint32_t controlId, const DlgTransferVariant* value)
{
    WerteUmrechnen(0);
    const int32_t served = DatenAustausch(controlId, const_cast<DlgTransferVariant*>(value), 1);
    WerteUmrechnen(1);
    return served;
}

// The wells are refilled before applying, so the row read is one of the new size. The record still
// names the old well here, so a well that both sizes offer stays selected.
void CLichtschachtDlg::OnFensterWahl()
{
    FuelleSchachtListe();
    m_geaendert = 1;
    ApplyChanges();
}

void CLichtschachtDlg::OnSchachtWahl()
{
    m_geaendert = 1;
    ApplyChanges();
}

void CLichtschachtDlg::OnAuswahl()
{
    m_geaendert = 1;
    ApplyChanges();
    AuswahlRegeln();
}

void CLichtschachtDlg::OnAbOkRohdecke()
{
    // Only the reference of the shown sill moves; the record keeps its value.
    if (!WerteHolen())
        return;
    WerteUmrechnen(0);
    // With 12 of build-up, ticking turns 90 into 102 and clearing turns 102 into 90. InsRecord
    // subtracts by the same flag and gets 90 either way.
    m_bruestung += m_abRohdecke ? m_aufbauLs : -m_aufbauLs;
    m_hoehenBezug = m_abRohdecke;
    int32_t& flags = GetHvDlgApp()->m_geschossInfo.lFlags;
    flags = m_abRohdecke ? (flags | kGeschossAbOKRohdecke) : (flags & ~kGeschossAbOKRohdecke);
    WerteUmrechnen(1);
    // Rewriting the sill field sends EN_CHANGE. The flag is put back to what it was, so switching
    // the reference is no edit by itself and an earlier edit is not lost.
    const int32_t pending = m_geaendert;
    UpdateData(FALSE);
    m_geaendert = pending;
}

void CLichtschachtDlg::OnStandard()
{
    StandardInIni(IDS_LS_SECTION, [this](HvMiniFile* file, const char* section) {
        const FENSTERPARAM* p = Param();
        // The sill is written in centimetres; the conversion is undone after the last write
        // because the members have to match the fields again.
        WerteUmrechnen(0);
        const char* size = p && p->schacht.pszFenster ? p->schacht.pszFenster : "";
        const char* well = p && p->schacht.pszSchacht ? p->schacht.pszSchacht : "";
        mini_write_string(file, section, LoadHvDlgString(IDS_LS_FENETRE), size);
        mini_write_double(file, section, LoadHvDlgString(IDS_LS_ALLEGE), m_bruestung);
        mini_write_string(file, section, LoadHvDlgString(IDS_LS_SOUPIRAIL), well);
        mini_write_double(file, section, LoadHvDlgString(IDS_LS_DECALAGE), m_versatz);
        WerteUmrechnen(1);
    });
}
