/*
 * Edits the size, arches, sill, frame and opening of one window record on a tabbed page.
 * OnInitDialog loads the record into the members, converts them and fills the controls; after that
 * the base class drives the apply cycle and calls InsRecord and AusRecord with the members in
 * centimetres. The record holds the sill without the floor build-up, while the dialog may show it
 * with the build-up added. m_getippteBruestung therefore carries the shown sill across the cycle.
 */
#include "hvdlg/window/CFensterEinfachDlg.h"

#include "HvCommon/HvCommon.h"
#include "HvFitout/HvFitout.h"
#include "HvLink/HvLink.h"
#include "hvdlg/core/CFensterCB.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/window/WindowResources.h"
#include "mfc/CDataExchange.h"
#include "win/WinCommonControls.h"

namespace {

// These limits are in centimetres and are scaled to the dialog unit at each check; in millimetres
// the smallest width is 250.
constexpr float kBreiteMinCm = 25;
constexpr float kMaxCm = 1000;
// A negative sill is allowed, down to 50 cm below the reference in use.
constexpr float kBruestungMinCm = -50;
constexpr float kRahmenMax = 1000;  // in the dialog unit, whichever it is
// Codes of the record's lOeffnung. The radio group counts differently: index 0 stands for
// kNachInnen and 1 for kNachAussen.
constexpr int32_t kNachInnen = 3;
constexpr int32_t kNachAussen = 4;
constexpr int32_t kBandRechts = 1;
constexpr int32_t kBandLinks = 2;

}  // namespace

// One pair for the class and not one per dialog object; Beginne clears both when a dialog starts.
int32_t CFensterEinfachDlg::s_geaendert = 0;
int32_t CFensterEinfachDlg::s_abbruchGedrueckt = 0;

// The base class's handlers take effect only through the entries here. A text field needs both of
// its entries: the change marks the edit and the loss of focus applies it. The two range entries
// catch every id between their limits, so these ids must stay in one block.
BEGIN_MESSAGE_MAP(CFensterEinfachDlg, CHvDialog)
    ON_EN_CHANGE(IDC_FE_BREITE, OnFeldGeaendert)
    ON_EN_CHANGE(IDC_FE_HOEHE, OnFeldGeaendert)
    ON_EN_CHANGE(IDC_FE_STICH_OBEN, OnFeldGeaendert)
    ON_EN_CHANGE(IDC_FE_STICH_UNTEN, OnFeldGeaendert)
    ON_EN_CHANGE(IDC_FE_BRUESTUNG, OnFeldGeaendert)
    ON_EN_CHANGE(IDC_FE_RAHMEN_BREITE, OnFeldGeaendert)
    ON_EN_CHANGE(IDC_FE_RAHMEN_DICKE, OnFeldGeaendert)
    ON_EN_KILLFOCUS(IDC_FE_BREITE, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_FE_HOEHE, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_FE_STICH_OBEN, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_FE_STICH_UNTEN, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_FE_BRUESTUNG, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_FE_RAHMEN_BREITE, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_FE_RAHMEN_DICKE, OnFeldVerlassen)
    ON_BN_CLICKED(IDC_FE_POUSSANT_DROIT, OnSofort)
    ON_BN_CLICKED(IDC_FE_POUSSANT_GAUCHE, OnSofort)
    ON_BN_CLICKED(IDC_FE_OUVRANT_INT, OnSofort)
    ON_BN_CLICKED(IDC_FE_OUVRANT_EXT, OnSofort)
    ON_BN_CLICKED(IDC_FE_ONGLET_GAUCHE, OnSofort)
    ON_BN_CLICKED(IDC_FE_ONGLET_DROIT, OnSofort)
    ON_BN_CLICKED(IDC_APERCU, OnVorschau)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_FE_TEXTUR_RAHMEN, IDC_FE_TEXTUR_AUSSEN, OnTexturWahl)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_FE_SUCHE_RAHMEN, IDC_FE_SUCHE_AUSSEN, OnTexturSuche)
    ON_BN_CLICKED(IDC_FE_FEUILLURES, OnAnschlag)
    ON_BN_CLICKED(IDC_FE_2D, On2DErsatz)
    ON_BN_CLICKED(IDC_FE_AB_ROHDECKE, OnAbOkRohdecke)
    ON_BN_CLICKED(IDC_PAR_DEFAUT, OnStandard)
    ON_NOTIFY(TCN_SELCHANGE, IDC_HOST_TABS, OnTabWechsel)
END_MESSAGE_MAP()

CFensterEinfachDlg::CFensterEinfachDlg(CWnd* parent, int32_t unit, FENSTERALLG* window, CFensterCB* callback,
                                       int32_t verbindung)
    : CFensterBasisDlg(IDD_FENSTER_EINFACH, parent, unit, window, callback, verbindung, s_geaendert,
                       s_abbruchGedrueckt)
{
}

// Each length that shares arithmetic with another must be in this list, the build-up and the typed
// sill included. In a millimetre dialog 120 becomes 1200 for display and 120 again on the way
// back; a member left out would keep the wrong unit.
void CFensterEinfachDlg::WerteUmrechnen(int32_t toDisplay)
{
    float factor = 1;
    if (toDisplay)
        m_umrechner.GetFaktorVonCm(m_einheit, factor);
    else
        m_umrechner.GetFaktorNachCm(m_einheit, factor);
    for (float* length : {&m_hoehe, &m_stichOben, &m_stichUnten, &m_breite, &m_bruestung, &m_rahmenBreite,
                          &m_rahmenDicke, &m_aufbau, &m_getippteBruestung})
        *length *= factor;
}

void CFensterEinfachDlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    const float f = FaktorVonCm();
    // The arches are bounded by the width as it stood before this exchange.
    const float halfWidth = m_breite / 2;
    // Attaches m_tabs on the first exchange, which InitTabs and JoinDialog depend on.
    DDX_Control(exchange, IDC_HOST_TABS, m_tabs);
    DDX_Float(exchange, IDC_FE_HOEHE, m_hoehe, 1);
    // Each check directly follows the exchange of its own field, because a refusal puts the focus
    // on the field exchanged last.
    DDV_MinMaxFloat(exchange, m_hoehe, 0, kMaxCm * f, 1);
    // With a stored width of 120 an arch may reach 60. A new width typed in the same pass raises
    // that limit only from the next exchange on.
    DDX_Float(exchange, IDC_FE_STICH_OBEN, m_stichOben, 1);
    DDV_MinMaxFloat(exchange, m_stichOben, 0, halfWidth, 1);
    DDX_Float(exchange, IDC_FE_STICH_UNTEN, m_stichUnten, 1);
    DDV_MinMaxFloat(exchange, m_stichUnten, 0, halfWidth, 1);
    DDX_Float(exchange, IDC_FE_BREITE, m_breite, 1);
    DDV_MinMaxFloat(exchange, m_breite, kBreiteMinCm * f, kMaxCm * f, 1);
    DDX_Float(exchange, IDC_FE_BRUESTUNG, m_bruestung, 1);
    DDV_MinMaxFloat(exchange, m_bruestung, kBruestungMinCm * f, kMaxCm * f, 1);
    // The id names the first button of its group and the member is the index within it; -1 leaves
    // both buttons unselected.
    DDX_Radio(exchange, IDC_FE_OUVRANT_INT, m_oeffnung);
    DDX_Radio(exchange, IDC_FE_POUSSANT_DROIT, m_bandseite);
    DDX_Check(exchange, IDC_FE_ONGLET_GAUCHE, m_gehrungLinks);
    DDX_Check(exchange, IDC_FE_ONGLET_DROIT, m_gehrungRechts);
    DDX_Float(exchange, IDC_FE_RAHMEN_DICKE, m_rahmenDicke, 1);
    DDV_MinMaxFloat(exchange, m_rahmenDicke, 0, kRahmenMax, 1);
    DDX_Float(exchange, IDC_FE_RAHMEN_BREITE, m_rahmenBreite, 1);
    DDV_MinMaxFloat(exchange, m_rahmenBreite, 0, kRahmenMax, 1);
    DDX_Check(exchange, IDC_FE_AB_ROHDECKE, m_abRohdecke);
}

// Delivers centimetres and the sill as the record holds it, so callers still have to see to the
// reference and the conversion. Without a record the members keep their values.
void CFensterEinfachDlg::LeseRecord()
{
    const FENSTERPARAM* p = Param();
    if (!p)
        return;
    m_hoehe = static_cast<float>(p->kopf0.dHoehe);
    m_stichOben = static_cast<float>(p->kopf0.dBogenOben);
    m_stichUnten = static_cast<float>(p->kopf0.dBogenUnten);
    m_breite = static_cast<float>(p->kopf0.dBreite);
    m_bruestung = static_cast<float>(p->dBruestung);
    // Any code other than kBandRechts selects index 1; a record without pFluegel gives 0.
    m_bandseite = (p->pFluegel && p->pFluegel->lAnschlag != kBandRechts) ? 1 : 0;
    m_gehrungLinks = p->lGehrungLinks > 0 ? 1 : 0;
    m_gehrungRechts = p->lGehrungRechts > 0 ? 1 : 0;
    m_rahmenBreite = static_cast<float>(p->dRahmenBreite);
    m_rahmenDicke = static_cast<float>(p->dRahmenDicke);
    // Codes 3 and 4 become 0 and 1. Any other becomes -1, which disables the buttons and keeps
    // InsRecord from overwriting the code.
    m_oeffnung = p->lOeffnung == kNachInnen ? 0 : p->lOeffnung == kNachAussen ? 1 : -1;
}

void CFensterEinfachDlg::OeffnungAnzeigen()
{
    Enable(IDC_FE_OUVRANT_INT, m_oeffnung >= 0);
    Enable(IDC_FE_OUVRANT_EXT, m_oeffnung >= 0);
}

BOOL CFensterEinfachDlg::OnInitDialog()
{
    CHvDialog::OnInitDialog();
    Beginne();
    m_abRohdecke = m_hoehenBezug;
    LeseRecord();
    // A recorded sill of 90 with a build-up of 10 is shown as 100 when heights count from the raw
    // slab. InsRecord takes the same amount off again.
    if (m_hoehenBezug)
        m_bruestung += m_aufbau;
    SetzeEinheitNamen({IDC_FE_BREITE_EINHEIT, IDC_FE_HOEHE_EINHEIT, IDC_FE_STICH_OBEN_EINHEIT,
                       IDC_FE_STICH_UNTEN_EINHEIT, IDC_FE_BRUESTUNG_EINHEIT, IDC_FE_RAHMEN_BREITE_EINHEIT,
                       IDC_FE_RAHMEN_DICKE_EINHEIT});
    // Runs once, after all lengths have been loaded in centimetres and before the controls are
    // first filled from them.
    WerteUmrechnen(1);
    OeffnungAnzeigen();
    CenterWindow();
    UpdateData(FALSE);
    // The fixed entries go in before InitPreView connects the lists to the host.
    TexturVorlagen({IDC_FE_TEXTUR_RAHMEN, IDC_FE_TEXTUR_INNEN, IDC_FE_TEXTUR_AUSSEN});
    InitPreView({IDC_FE_TEXTUR_RAHMEN, IDC_FE_TEXTUR_INNEN, IDC_FE_TEXTUR_AUSSEN},
                {IDC_FE_SUCHE_RAHMEN, IDC_FE_SUCHE_INNEN, IDC_FE_SUCHE_AUSSEN});
    if (m_stichUnten > 0) {
        // An arched sill has no sill boards; their browse buttons stay for the host.
        Enable(IDC_FE_TEXTUR_INNEN, false);
        Enable(IDC_FE_TEXTUR_AUSSEN, false);
    }
    // The first list is hidden while a joined page shows, the second stays visible beside the
    // tabs. A new control must go into one of them, or it will not move when the first page makes
    // room.
    InitTabs({IDC_FE_GRUPPE_MASSE,        IDC_FE_BREITE_TEXT,         IDC_FE_BREITE,
              IDC_FE_BREITE_EINHEIT,      IDC_FE_HOEHE_TEXT,          IDC_FE_HOEHE,
              IDC_FE_HOEHE_EINHEIT,       IDC_FE_STICH_OBEN_TEXT,     IDC_FE_STICH_OBEN,
              IDC_FE_STICH_OBEN_EINHEIT,  IDC_FE_STICH_UNTEN_TEXT,    IDC_FE_STICH_UNTEN,
              IDC_FE_STICH_UNTEN_EINHEIT, IDC_FE_BRUESTUNG_TEXT,      IDC_FE_BRUESTUNG,
              IDC_FE_BRUESTUNG_EINHEIT,   IDC_FE_GRUPPE_OUVRANT,      IDC_FE_POUSSANT_DROIT,
              IDC_FE_POUSSANT_GAUCHE,     IDC_FE_OUVRANT_INT,         IDC_FE_OUVRANT_EXT,
              IDC_FE_GRUPPE_LIAISON,      IDC_FE_ONGLET_GAUCHE,       IDC_FE_ONGLET_DROIT,
              IDC_FE_FEUILLURES,          IDC_FE_GRUPPE_SECTION,      IDC_FE_RAHMEN_BREITE_TEXT,
              IDC_FE_RAHMEN_BREITE,       IDC_FE_RAHMEN_BREITE_EINHEIT, IDC_FE_RAHMEN_DICKE_TEXT,
              IDC_FE_RAHMEN_DICKE,        IDC_FE_RAHMEN_DICKE_EINHEIT, IDC_FE_AB_ROHDECKE,
              IDC_FE_2D},
             {IDC_FE_GRUPPE_TEXTUREN, IDC_FE_TEXTUR_RAHMEN_TEXT, IDC_FE_TEXTUR_RAHMEN, IDC_FE_SUCHE_RAHMEN,
              IDC_FE_TEXTUR_INNEN_TEXT, IDC_FE_TEXTUR_INNEN, IDC_FE_SUCHE_INNEN, IDC_FE_TEXTUR_AUSSEN_TEXT,
              IDC_FE_TEXTUR_AUSSEN, IDC_FE_SUCHE_AUSSEN, IDC_PREVIEW, IDOK, IDCANCEL, IDC_PAR_DEFAUT, IDC_APERCU,
              IDC_AIDE});
    m_geaendert = 0;  // filling the fields changed nothing
    // Comes last, so that a page joined from here on finds the tab control and both lists ready.
    lmConLoadDialog(IDD_FENSTER_EINFACH, this, m_verbindung);
    return TRUE;
}

void CFensterEinfachDlg::InsRecord()
{
    FENSTERPARAM* p = Param();
    // Saved before the null test, because AusRecord restores it without asking for a record and
    // would otherwise bring back an older sill.
    m_getippteBruestung = m_bruestung;
    if (!p)
        return;
    p->kopf0.dHoehe = m_hoehe;
    p->kopf0.dBogenOben = m_stichOben;
    p->kopf0.dBogenUnten = m_stichUnten;
    p->kopf0.dBreite = m_breite;
    // A typed 100 with a build-up of 10 is stored as 90 in the raw slab reference, and as 100
    // otherwise.
    p->dBruestung = m_hoehenBezug ? m_bruestung - m_aufbau : m_bruestung;
    if (p->pFluegel)
        p->pFluegel->lAnschlag = m_bandseite ? kBandLinks : kBandRechts;
    p->lGehrungLinks = m_gehrungLinks;
    p->lGehrungRechts = m_gehrungRechts;
    p->dRahmenBreite = m_rahmenBreite;
    p->dRahmenDicke = m_rahmenDicke;
    // With -1 the record keeps its own opening code.
    if (m_oeffnung >= 0)
        p->lOeffnung = m_oeffnung ? kNachAussen : kNachInnen;
}

void CFensterEinfachDlg::AusRecord()
{
    LeseRecord();
    // The sill shows as it was typed, in the reference the user chose.
    m_bruestung = m_getippteBruestung;
    OeffnungAnzeigen();
    // Follows the arch after each apply: the two lists are disabled once it rises above 0 and
    // return when it is 0 again.
    Enable(IDC_FE_TEXTUR_INNEN, m_stichUnten <= 0);
    Enable(IDC_FE_TEXTUR_AUSSEN, m_stichUnten <= 0);
}

// Both callers have already converted the members to centimetres. The radio groups travel as
// button indices, not as record codes, and the sill in the reference shown. The frame sizes are
// not served and end in the default branch with 0.
int32_t CFensterEinfachDlg::DatenAustausch(uint32_t controlId, DlgTransferVariant* value, int32_t set)
{
    switch (controlId) {
    case IDC_FE_BREITE: TransferVariantFloat(m_breite, value, set); return 1;
    case IDC_FE_HOEHE: TransferVariantFloat(m_hoehe, value, set); return 1;
    case IDC_FE_STICH_OBEN: TransferVariantFloat(m_stichOben, value, set); return 1;
    case IDC_FE_STICH_UNTEN: TransferVariantFloat(m_stichUnten, value, set); return 1;
    case IDC_FE_BRUESTUNG: TransferVariantFloat(m_bruestung, value, set); return 1;
    case IDC_FE_POUSSANT_DROIT: TransferVariantLong(m_bandseite, value, set); return 1;
    case IDC_FE_OUVRANT_INT: TransferVariantLong(m_oeffnung, value, set); return 1;
    case IDC_FE_ONGLET_GAUCHE: TransferVariantLong(m_gehrungLinks, value, set); return 1;
    case IDC_FE_ONGLET_DROIT: TransferVariantLong(m_gehrungRechts, value, set); return 1;
    default: return TexturAustausch(controlId, value, set);
    }
}

void CFensterEinfachDlg::OnAbOkRohdecke()
{
    // The new state comes from m_hoehenBezug and is written back to the check box, so the two
    // cannot drift apart.
    HoehenBezugUmschalten(m_bruestung, m_abRohdecke);
}

void CFensterEinfachDlg::OnStandard()
{
    StandardInIni(IDS_FE_SECTION, [this](HvMiniFile* file, const char* section) {
        // The returned string lives until the end of the write call it is passed to, long enough
        // for the key to be read.
        auto key = [](UINT id) { return LoadHvDlgString(id); };
        // The lengths are stored in centimetres whatever the dialog shows. The members must be
        // converted back before this function returns, as the dialog stays open.
        WerteUmrechnen(0);
        mini_write_double(file, section, key(IDS_FE_LARGEUR), m_breite);
        mini_write_double(file, section, key(IDS_FE_HAUT), m_hoehe);
        mini_write_double(file, section, key(IDS_FE_FLECHE_HAUTE), m_stichOben);
        mini_write_double(file, section, key(IDS_FE_FLECHE_BASSE), m_stichUnten);
        mini_write_double(file, section, key(IDS_FE_ALLEGE), m_bruestung);
        WerteUmrechnen(1);
        // The button index is turned into a yes or no: index 0 writes 1, while both index 1 and an
        // unknown opening write 0.
        mini_write_long(file, section, key(IDS_FE_OUVRANT_INT), m_oeffnung == 0 ? 1 : 0);
        mini_write_long(file, section, key(IDS_FE_POUSSANT_DROIT), m_bandseite == 0 ? 1 : 0);
        SchreibeAnschlag(file, section);
        // There are four keys for three texture lists; the fourth is written only if the host
        // supplies a fourth name.
        SchreibeTexturen(file, section,
                         {IDS_FE_TEXTURE_DORMANT, IDS_FE_TEXTURE_INT, IDS_FE_TEXTURE_EXT, IDS_FE_TEXTURE_FERRURES});
    });
}
