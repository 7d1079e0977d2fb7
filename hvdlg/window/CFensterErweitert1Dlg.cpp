/*
 * Carries the measures, bars and flags of a window between its FENSTERPARAM record, the dialog's
 * members and the controls. LeseRecord fills the members in centimetres, WerteUmrechnen scales
 * them in place to the dialog unit, and DoDataExchange moves them to and from the controls.
 * InsRecord and AusRecord write and reread the record without converting, so they need the members
 * in centimetres. Regeln derives the enabled controls from the members and therefore follows each
 * load. DatenAustausch reaches the same members by control id, and OnStandard writes them to an
 * INI section.
 */
#include "hvdlg/window/CFensterErweitert1Dlg.h"

#include <cmath>
#include <cstdlib>

#include "HvCommon/HvCommon.h"
#include "HvFitout/HvFitout.h"
#include "HvLink/HvLink.h"
#include "hvdlg/core/CFensterCB.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/window/WindowResources.h"
#include "mfc/CDataExchange.h"
#include "win/WinCommonControls.h"

namespace {

// The length limits here are in centimetres. DoDataExchange multiplies them by FaktorVonCm: with a
// factor of 10 the smallest width is checked as 250 and the largest as 10000.
constexpr float kErw1BreiteMinCm = 25;
constexpr float kErw1MaxCm = 1000;
constexpr float kErw1TeilMaxCm = 100;  // frame section and bar widths
// A negative sill is accepted, down to 30 cm below the height it is measured from.
constexpr float kErw1BruestungMinCm = -30;
// Applies to each direction by itself, so 100 vertical and 100 horizontal bars may stand together.
constexpr int kErw1MaxSprossen = 100;

}  // namespace

// One pair of flags for the class, not for each window: they outlive the dialog object, and the
// constructor hands both to CFensterBasisDlg.
int32_t CFensterErweitert1Dlg::s_geaendert = 0;
int32_t CFensterErweitert1Dlg::s_abbruchGedrueckt = 0;

// The map chains to CHvDialog, not to CFensterBasisDlg, so the inherited handlers are bound here
// one by one. The two EN_ ranges cover the ids from the left height to the frame thickness, which
// makes the numbering of the resource ids matter: a field outside that range needs entries of its
// own, as width, rise and sill have. Edit fields report on change and again on losing the focus,
// check boxes and radios once on the click.
BEGIN_MESSAGE_MAP(CFensterErweitert1Dlg, CHvDialog)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_FE1_HOEHE_LINKS, IDC_FE1_RAHMEN_DICKE, OnFeldGeaendertBereich)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_FE1_HOEHE_LINKS, IDC_FE1_RAHMEN_DICKE, OnFeldVerlassenBereich)
    ON_EN_CHANGE(IDC_FE_BREITE, OnFeldGeaendert)
    ON_EN_CHANGE(IDC_FE_STICH_OBEN, OnFeldGeaendert)
    ON_EN_CHANGE(IDC_FE_BRUESTUNG, OnFeldGeaendert)
    ON_EN_KILLFOCUS(IDC_FE_BREITE, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_FE_STICH_OBEN, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_FE_BRUESTUNG, OnFeldVerlassen)
    ON_BN_CLICKED(IDC_FE1_SYMMETRISCH_V, OnSofort)
    ON_BN_CLICKED(IDC_FE1_ASYMMETRISCH_V, OnSofort)
    ON_BN_CLICKED(IDC_FE1_SYMMETRISCH_H, OnSofort)
    ON_BN_CLICKED(IDC_FE1_ASYMMETRISCH_H, OnSofort)
    ON_BN_CLICKED(IDC_FE1_TABLETTEN, OnSofort)
    ON_BN_CLICKED(IDC_FE1_NUR_OEFFNUNG, OnSofort)
    ON_BN_CLICKED(IDC_FE_ONGLET_GAUCHE, OnSofort)
    ON_BN_CLICKED(IDC_FE_ONGLET_DROIT, OnSofort)
    ON_BN_CLICKED(IDC_APERCU, OnVorschau)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_FE_TEXTUR_RAHMEN, IDC_FE_TEXTUR_AUSSEN, OnTexturWahl)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_FE_SUCHE_RAHMEN, IDC_FE_SUCHE_AUSSEN, OnTexturSuche)
    ON_BN_CLICKED(IDC_FE1_FEUILLURES, OnAnschlag)
    ON_BN_CLICKED(IDC_FE_2D, On2DErsatz)
    ON_BN_CLICKED(IDC_FE_AB_ROHDECKE, OnAbOkRohdecke)
    ON_BN_CLICKED(IDC_PAR_DEFAUT, OnStandard)
    ON_NOTIFY(TCN_SELCHANGE, IDC_HOST_TABS, OnTabWechsel)
END_MESSAGE_MAP()

CFensterErweitert1Dlg::CFensterErweitert1Dlg(CWnd* parent, int32_t unit, FENSTERALLG* window, CFensterCB* callback,
                                             int32_t verbindung)
    : CFensterBasisDlg(IDD_FENSTER_ERWEITERT1, parent, unit, window, callback, verbindung, s_geaendert,
                       s_abbruchGedrueckt)
{
    m_nachAnschlagFuellen = true;
}

// The size of the stored number is the count and its sign the distribution: 3 gives 3 bars with
// distribution 1, -3 gives 3 bars with distribution 0, and 0 gives no bars with distribution 0.
void CFensterErweitert1Dlg::LeseSprossen(double stored, int& count, int& distribution)
{
    // The fraction is cut off towards zero before the sign is tested, so 2.7 means 2 bars and 0.9
    // means none.
    const double whole = std::trunc(stored);
    count = static_cast<int>(std::fabs(whole));
    distribution = whole >= 1 ? 1 : 0;
}

// Reverses LeseSprossen: 4 bars with distribution 0 are stored as -4, with distribution 1 as 4.
// Without bars there is no sign to keep, so 0 is stored either way and reads back as distribution
// 0.
double CFensterErweitert1Dlg::SpeichereSprossen(int count, int distribution)
{
    return distribution ? count : -count;
}

// Multiplies in place, so the two directions have to alternate; a second call in the same
// direction would scale the lengths twice. m_aufbau is in the list because it is added to and
// taken from the sill and must share its unit. Counts and flags stay out. A new length member has
// to join the list or it keeps its old unit.
void CFensterErweitert1Dlg::WerteUmrechnen(int32_t toDisplay)
{
    float factor = 1;
    if (toDisplay)
        m_umrechner.GetFaktorVonCm(m_einheit, factor);
    else
        m_umrechner.GetFaktorNachCm(m_einheit, factor);
    for (float* length : {&m_breite, &m_hoeheLinks, &m_hoeheRechts, &m_stichOben, &m_bruestung, &m_rahmenBreite,
                          &m_rahmenDicke, &m_breiteV, &m_breiteH, &m_ersterV, &m_abstandV, &m_ersterH, &m_abstandH,
                          &m_aufbau})
        *length *= factor;
}

// Serves both directions of UpdateData and works in the dialog unit. Each range check stands
// directly after the exchange of its field, because MFC puts the focus, when a check fails, on the
// control exchanged last.
void CFensterErweitert1Dlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    // Brings the centimetre limits to the unit of the members; the bar counts are compared without
    // it.
    const float f = FaktorVonCm();
    const float halfWidth = m_breite / 2;  // the width before this exchange
    DDX_Control(exchange, IDC_HOST_TABS, m_tabs);
    // Zero is allowed for all four, which suits the symmetric distribution, where Regeln disables
    // these fields.
    for (auto [id, member] : {std::pair<int, float*>{IDC_FE1_ERSTER_V, &m_ersterV}, {IDC_FE1_ABSTAND_V, &m_abstandV},
                              {IDC_FE1_ABSTAND_H, &m_abstandH}, {IDC_FE1_ERSTER_H, &m_ersterH}}) {
        DDX_Float(exchange, id, *member, 1);
        DDV_MinMaxFloat(exchange, *member, 0, kErw1MaxCm * f, 1);
    }
    DDX_Int(exchange, IDC_FE1_ANZAHL_V, m_anzahlV, 0);
    DDV_Anzahl(exchange, m_anzahlV, 0, kErw1MaxSprossen);
    DDX_Int(exchange, IDC_FE1_ANZAHL_H, m_anzahlH, 0);
    DDV_Anzahl(exchange, m_anzahlH, 0, kErw1MaxSprossen);
    DDX_Float(exchange, IDC_FE_BREITE, m_breite, 1);
    DDV_MinMaxFloat(exchange, m_breite, kErw1BreiteMinCm * f, kErw1MaxCm * f, 1);
    DDX_Float(exchange, IDC_FE1_BREITE_V, m_breiteV, 1);
    DDV_MinMaxFloat(exchange, m_breiteV, 0, kErw1TeilMaxCm * f, 1);
    DDX_Float(exchange, IDC_FE1_BREITE_H, m_breiteH, 1);
    DDV_MinMaxFloat(exchange, m_breiteH, 0, kErw1TeilMaxCm * f, 1);
    DDX_Float(exchange, IDC_FE_BRUESTUNG, m_bruestung, 1);
    DDV_MinMaxFloat(exchange, m_bruestung, kErw1BruestungMinCm * f, kErw1MaxCm * f, 1);
    DDX_Float(exchange, IDC_FE1_HOEHE_LINKS, m_hoeheLinks, 1);
    DDV_MinMaxFloat(exchange, m_hoeheLinks, 0, kErw1MaxCm * f, 1);
    DDX_Float(exchange, IDC_FE1_HOEHE_RECHTS, m_hoeheRechts, 1);
    DDV_MinMaxFloat(exchange, m_hoeheRechts, 0, kErw1MaxCm * f, 1);
    DDX_Check(exchange, IDC_FE1_TABLETTEN, m_tabletten);
    DDX_Float(exchange, IDC_FE_STICH_OBEN, m_stichOben, 1);
    // This limit comes from a member that is already in the dialog unit and so takes no factor: a
    // width of 120 gives a largest rise of 60.
    DDV_MinMaxFloat(exchange, m_stichOben, 0, halfWidth, 1);
    // The radio index counts from the first button of the group, so 0 and 1 are the same values
    // that LeseSprossen yields and Regeln tests.
    DDX_Radio(exchange, IDC_FE1_SYMMETRISCH_V, m_verteilungV);
    DDX_Float(exchange, IDC_FE1_RAHMEN_BREITE, m_rahmenBreite, 1);
    DDV_MinMaxFloat(exchange, m_rahmenBreite, 0, kErw1TeilMaxCm * f, 1);
    DDX_Radio(exchange, IDC_FE1_SYMMETRISCH_H, m_verteilungH);
    DDX_Float(exchange, IDC_FE1_RAHMEN_DICKE, m_rahmenDicke, 1);
    DDV_MinMaxFloat(exchange, m_rahmenDicke, 0, kErw1TeilMaxCm * f, 1);
    DDX_Check(exchange, IDC_FE1_NUR_OEFFNUNG, m_nurOeffnung);
    DDX_Check(exchange, IDC_FE_ONGLET_GAUCHE, m_gehrungLinks);
    DDX_Check(exchange, IDC_FE_ONGLET_DROIT, m_gehrungRechts);
    DDX_Check(exchange, IDC_FE_AB_ROHDECKE, m_abRohdecke);
}

// Leaves the members in centimetres. m_aufbau is used but not reloaded here, so it has to be in
// centimetres too when this runs. Without a record the members keep their values.
void CFensterErweitert1Dlg::LeseRecord()
{
    const FENSTERPARAM* p = Param();
    if (!p)
        return;
    const FENSTERKOPF1& k = p->kopf1;
    m_hoeheLinks = static_cast<float>(k.dHoeheLinks);
    m_hoeheRechts = static_cast<float>(k.dHoeheRechts);
    m_stichOben = static_cast<float>(k.dBogenOben);
    m_breite = static_cast<float>(k.dBreite);
    // The record holds the sill without the build-up, the member with it when the height reference
    // is set: 90 stored and a build-up of 10 give 100. InsRecord takes it off again.
    m_bruestung = static_cast<float>(p->dBruestung) + (m_hoehenBezug ? m_aufbau : 0);
    m_rahmenBreite = static_cast<float>(p->dRahmenBreite);
    m_rahmenDicke = static_cast<float>(p->dRahmenDicke);
    // Only a positive number counts as set; 0 and negative values both become 0, so the check
    // boxes get 0 or 1.
    m_tabletten = p->lTabletten > 0 ? 1 : 0;
    m_nurOeffnung = p->lNurOeffnung > 0 ? 1 : 0;
    m_gehrungLinks = p->lGehrungLinks > 0 ? 1 : 0;
    m_gehrungRechts = p->lGehrungRechts > 0 ? 1 : 0;
    LeseSprossen(k.dSprossenSenkrecht, m_anzahlV, m_verteilungV);
    m_breiteV = static_cast<float>(k.dSprossenSenkrechtBreite);
    m_ersterV = static_cast<float>(k.dSprossenSenkrechtErster);
    m_abstandV = static_cast<float>(k.dSprossenSenkrechtAbstand);
    LeseSprossen(k.dSprossenWaagrecht, m_anzahlH, m_verteilungH);
    m_breiteH = static_cast<float>(k.dSprossenWaagrechtBreite);
    m_ersterH = static_cast<float>(k.dSprossenWaagrechtErster);
    m_abstandH = static_cast<float>(k.dSprossenWaagrechtAbstand);
}

// Looks at the members and not at the controls, so it gives the right picture only after they have
// been loaded.
void CFensterErweitert1Dlg::Regeln()
{
    for (int id : {IDC_FE_TEXTUR_INNEN, IDC_FE_SUCHE_INNEN, IDC_FE_TEXTUR_AUSSEN, IDC_FE_SUCHE_AUSSEN})
        Enable(id, m_tabletten != 0);
    // A bare opening has neither frame nor bars, which is why this flag also enters each of the
    // bar conditions below.
    const bool frame = !m_nurOeffnung;
    for (int id : {IDC_FE_TEXTUR_RAHMEN, IDC_FE_SUCHE_RAHMEN, IDC_FE1_RAHMEN_BREITE, IDC_FE1_RAHMEN_DICKE,
                   IDC_FE1_ANZAHL_V, IDC_FE1_ANZAHL_H, IDC_FE1_FEUILLURES})
        Enable(id, frame);
    // First interval and spacing count only for distribution 1. A record without bars loads as
    // distribution 0, so the fields are off in that case as well.
    for (int id : {IDC_FE1_ERSTER_V, IDC_FE1_ABSTAND_V})
        Enable(id, frame && m_verteilungV == 1);
    for (int id : {IDC_FE1_ERSTER_H, IDC_FE1_ABSTAND_H})
        Enable(id, frame && m_verteilungH == 1);
    // Width and distribution wait for at least one bar, while the count field stays enabled above,
    // so that bars can be added starting from 0.
    for (int id : {IDC_FE1_BREITE_V, IDC_FE1_SYMMETRISCH_V, IDC_FE1_ASYMMETRISCH_V})
        Enable(id, frame && m_anzahlV != 0);
    for (int id : {IDC_FE1_BREITE_H, IDC_FE1_SYMMETRISCH_H, IDC_FE1_ASYMMETRISCH_H})
        Enable(id, frame && m_anzahlH != 0);
}

// The order carries the units: the record is read in centimetres, then the members are scaled,
// then they are shown. The texture lists and the tabs follow once the fields are filled.
BOOL CFensterErweitert1Dlg::OnInitDialog()
{
    CHvDialog::OnInitDialog();
    Beginne();
    m_abRohdecke = m_hoehenBezug;
    SetzeEinheitNamen({IDC_FE_BREITE_EINHEIT, IDC_FE_STICH_OBEN_EINHEIT, IDC_FE_BRUESTUNG_EINHEIT,
                       IDC_FE1_HOEHE_LINKS_EINHEIT, IDC_FE1_HOEHE_RECHTS_EINHEIT, IDC_FE1_RAHMEN_BREITE_EINHEIT,
                       IDC_FE1_RAHMEN_DICKE_EINHEIT, IDC_FE1_BREITE_V_EINHEIT, IDC_FE1_ERSTER_V_EINHEIT,
                       IDC_FE1_ABSTAND_V_EINHEIT, IDC_FE1_BREITE_H_EINHEIT, IDC_FE1_ERSTER_H_EINHEIT,
                       IDC_FE1_ABSTAND_H_EINHEIT});
    LeseRecord();
    Regeln();
    CenterWindow();
    // The build-up was added to the sill in LeseRecord, while both were still in centimetres; from
    // here on both are in the dialog unit.
    WerteUmrechnen(1);
    UpdateData(FALSE);
    TexturVorlagen({IDC_FE_TEXTUR_RAHMEN, IDC_FE_TEXTUR_INNEN, IDC_FE_TEXTUR_AUSSEN});
    InitPreView({IDC_FE_TEXTUR_RAHMEN, IDC_FE_TEXTUR_INNEN, IDC_FE_TEXTUR_AUSSEN},
                {IDC_FE_SUCHE_RAHMEN, IDC_FE_SUCHE_INNEN, IDC_FE_SUCHE_AUSSEN});
    // Repeated because the texture setup has just been given combo boxes and buttons that Regeln
    // switches; the states derived from the members are applied last.
    Regeln();
    // The first list holds measures, frame and bars with their labels and units, the second
    // textures, mitre links, preview and the dialog's buttons.
    InitTabs({IDC_FE_GRUPPE_MASSE, IDC_FE_BREITE_TEXT, IDC_FE_BREITE, IDC_FE_BREITE_EINHEIT,
              IDC_FE1_HOEHE_LINKS_TEXT, IDC_FE1_HOEHE_LINKS, IDC_FE1_HOEHE_LINKS_EINHEIT, IDC_FE1_HOEHE_RECHTS,
              IDC_FE1_HOEHE_RECHTS_TEXT, IDC_FE1_HOEHE_RECHTS_EINHEIT, IDC_FE_STICH_OBEN, IDC_FE_STICH_OBEN_TEXT,
              IDC_FE_STICH_OBEN_EINHEIT, IDC_FE_BRUESTUNG_TEXT, IDC_FE_BRUESTUNG, IDC_FE_BRUESTUNG_EINHEIT,
              IDC_FE1_GRUPPE_RAHMEN, IDC_FE1_RAHMEN_BREITE_TEXT, IDC_FE1_RAHMEN_BREITE, IDC_FE1_RAHMEN_BREITE_EINHEIT,
              IDC_FE1_RAHMEN_DICKE_TEXT, IDC_FE1_RAHMEN_DICKE, IDC_FE1_RAHMEN_DICKE_EINHEIT, IDC_FE1_GRUPPE_SENKRECHT,
              IDC_FE1_ANZAHL_V_TEXT, IDC_FE1_ANZAHL_V, IDC_FE1_BREITE_V_TEXT, IDC_FE1_BREITE_V,
              IDC_FE1_BREITE_V_EINHEIT, IDC_FE1_GRUPPE_INTERVALLE_V, IDC_FE1_SYMMETRISCH_V, IDC_FE1_ASYMMETRISCH_V,
              IDC_FE1_ERSTER_V_TEXT, IDC_FE1_ERSTER_V, IDC_FE1_ERSTER_V_EINHEIT, IDC_FE1_ABSTAND_V_TEXT,
              IDC_FE1_ABSTAND_V, IDC_FE1_ABSTAND_V_EINHEIT, IDC_FE1_GRUPPE_WAAGRECHT, IDC_FE1_ANZAHL_H_TEXT,
              IDC_FE1_ANZAHL_H, IDC_FE1_BREITE_H_TEXT, IDC_FE1_BREITE_H, IDC_FE1_BREITE_H_EINHEIT,
              IDC_FE1_GRUPPE_INTERVALLE_H, IDC_FE1_SYMMETRISCH_H, IDC_FE1_ASYMMETRISCH_H, IDC_FE1_ERSTER_H_TEXT,
              IDC_FE1_ERSTER_H, IDC_FE1_ERSTER_H_EINHEIT, IDC_FE1_ABSTAND_H_TEXT, IDC_FE1_ABSTAND_H,
              IDC_FE1_ABSTAND_H_EINHEIT, IDC_FE1_FEUILLURES, IDC_FE_AB_ROHDECKE, IDC_FE_2D},
             {IDC_FE_GRUPPE_TEXTUREN, IDC_FE_TEXTUR_RAHMEN_TEXT, IDC_FE_TEXTUR_RAHMEN, IDC_FE_SUCHE_RAHMEN,
              IDC_FE_TEXTUR_INNEN_TEXT, IDC_FE_TEXTUR_INNEN, IDC_FE_SUCHE_INNEN, IDC_FE_TEXTUR_AUSSEN_TEXT,
              IDC_FE_TEXTUR_AUSSEN, IDC_FE_SUCHE_AUSSEN, IDC_FE1_NUR_OEFFNUNG, IDC_FE1_TABLETTEN,
              IDC_FE_GRUPPE_LIAISON, IDC_FE_ONGLET_GAUCHE, IDC_FE_ONGLET_DROIT, IDC_PREVIEW, IDOK, IDCANCEL,
              IDC_PAR_DEFAUT, IDC_APERCU, IDC_AIDE});
    // Cleared only now, because setting the text of an edit field sends EN_CHANGE, which the map
    // passes to the change handlers; filling the dialog is not an edit.
    m_geaendert = 0;
    lmConLoadDialog(IDD_FENSTER_ERWEITERT1, this, m_verbindung);
    return TRUE;
}

// Counterpart of LeseRecord, writing the members unscaled; they must have been brought to
// centimetres before. Without a record nothing is written.
void CFensterErweitert1Dlg::InsRecord()
{
    FENSTERPARAM* p = Param();
    if (!p)
        return;
    FENSTERKOPF1& k = p->kopf1;
    k.dHoeheLinks = m_hoeheLinks;
    k.dHoeheRechts = m_hoeheRechts;
    k.dBogenOben = m_stichOben;
    k.dBreite = m_breite;
    // A shown sill of 100 with a build-up of 10 goes back as 90, the value LeseRecord started
    // from.
    p->dBruestung = m_hoehenBezug ? m_bruestung - m_aufbau : m_bruestung;
    p->dRahmenBreite = m_rahmenBreite;
    p->dRahmenDicke = m_rahmenDicke;
    p->lTabletten = m_tabletten;
    p->lNurOeffnung = m_nurOeffnung;
    p->lGehrungLinks = m_gehrungLinks;
    p->lGehrungRechts = m_gehrungRechts;
    k.dSprossenSenkrecht = SpeichereSprossen(m_anzahlV, m_verteilungV);
    k.dSprossenSenkrechtBreite = m_breiteV;
    k.dSprossenSenkrechtErster = m_ersterV;
    k.dSprossenSenkrechtAbstand = m_abstandV;
    k.dSprossenWaagrecht = SpeichereSprossen(m_anzahlH, m_verteilungH);
    k.dSprossenWaagrechtBreite = m_breiteH;
    k.dSprossenWaagrechtErster = m_ersterH;
    k.dSprossenWaagrechtAbstand = m_abstandH;
}

// Replaces the members with what the record now holds, in centimetres, so the caller still has to
// scale them before they are shown.
void CFensterErweitert1Dlg::AusRecord()
{
    LeseRecord();
    Regeln();
}

// Translates a control id into the member behind it and then reads or writes that member,
// depending on set. Lengths pass in whatever unit the members have at that moment. Ids not listed
// are left to TexturAustausch, whose result is returned.
int32_t CFensterErweitert1Dlg::DatenAustausch(uint32_t controlId, DlgTransferVariant* value, int32_t set)
{
    float* length = nullptr;
    int* number = nullptr;
    switch (controlId) {
    case IDC_FE_BREITE: length = &m_breite; break;
    case IDC_FE_STICH_OBEN: length = &m_stichOben; break;
    case IDC_FE_BRUESTUNG: length = &m_bruestung; break;
    case IDC_FE1_HOEHE_LINKS: length = &m_hoeheLinks; break;
    case IDC_FE1_HOEHE_RECHTS: length = &m_hoeheRechts; break;
    case IDC_FE1_RAHMEN_BREITE: length = &m_rahmenBreite; break;
    case IDC_FE1_RAHMEN_DICKE: length = &m_rahmenDicke; break;
    case IDC_FE1_BREITE_V: length = &m_breiteV; break;
    case IDC_FE1_ERSTER_V: length = &m_ersterV; break;
    case IDC_FE1_ABSTAND_V: length = &m_abstandV; break;
    case IDC_FE1_BREITE_H: length = &m_breiteH; break;
    case IDC_FE1_ERSTER_H: length = &m_ersterH; break;
    case IDC_FE1_ABSTAND_H: length = &m_abstandH; break;
    case IDC_FE1_ANZAHL_V: number = &m_anzahlV; break;
    case IDC_FE1_ANZAHL_H: number = &m_anzahlH; break;
    // The id of the first radio button stands for the whole group and carries 0 or 1; the second
    // button's id is not listed.
    case IDC_FE1_SYMMETRISCH_V: number = &m_verteilungV; break;
    case IDC_FE1_SYMMETRISCH_H: number = &m_verteilungH; break;
    case IDC_FE1_TABLETTEN: number = &m_tabletten; break;
    case IDC_FE1_NUR_OEFFNUNG: number = &m_nurOeffnung; break;
    case IDC_FE_ONGLET_GAUCHE: number = &m_gehrungLinks; break;
    case IDC_FE_ONGLET_DROIT: number = &m_gehrungRechts; break;
    default: return TexturAustausch(controlId, value, set);
    }
    // One of the two pointers is set here, since each case sets one and the default has returned.
    // A new case must do the same, or the null number would be dereferenced.
    if (length)
        TransferVariantFloat(*length, value, set);
    else
        TransferVariantLong(*number, value, set);
    return 1;
}

// The sill goes along because its shown value depends on the reference: LeseRecord adds m_aufbau
// only while m_hoehenBezug is set.
void CFensterErweitert1Dlg::OnAbOkRohdecke()
{
    HoehenBezugUmschalten(m_bruestung, m_abRohdecke);
}

// StandardInIni supplies the file and the section; the lambda only writes the pairs of key and
// value.
void CFensterErweitert1Dlg::OnStandard()
{
    StandardInIni(IDS_FE1_SECTION, [this](HvMiniFile* file, const char* section) {
        auto length = [&](UINT key, float value) { mini_write_double(file, section, LoadHvDlgString(key), value); };
        auto number = [&](UINT key, int32_t value) { mini_write_long(file, section, LoadHvDlgString(key), value); };
        // The lengths are written in centimetres, whatever unit the dialog shows, so that the
        // stored defaults do not depend on it.
        WerteUmrechnen(0);
        length(IDS_FE_LARGEUR, m_breite);
        length(IDS_FE1_HAUTEUR_GAUCHE, m_hoeheLinks);
        length(IDS_FE1_HAUTEUR_DROITE, m_hoeheRechts);
        length(IDS_FE_ALLEGE, m_bruestung);
        length(IDS_FE_FLECHE_HAUTE, m_stichOben);
        length(IDS_FE1_LARG_DORMANT, m_rahmenBreite);
        length(IDS_FE1_EPAIS_DORMANT, m_rahmenDicke);
        number(IDS_FE1_TABLETTES, m_tabletten);
        number(IDS_FE1_NBR_PETITS_BOIS, m_anzahlV);
        length(IDS_FE1_LARG_PETITS_BOIS, m_breiteV);
        // The key asks for symmetric, the member counts asymmetric as 1, so the value is turned
        // round: distribution 0 is written as 1.
        number(IDS_FE1_PETITS_BOIS_SYM, m_verteilungV == 0 ? 1 : 0);
        length(IDS_FE1_INTERVALLE_GAUCHE, m_ersterV);
        length(IDS_FE1_INTERV_PETITS_BOIS, m_abstandV);
        number(IDS_FE1_NBR_TRAVERSES, m_anzahlH);
        length(IDS_FE1_LARG_TRAVERSES, m_breiteH);
        number(IDS_FE1_TRAVERSES_SYM, m_verteilungH == 0 ? 1 : 0);
        length(IDS_FE1_INTERVALLE_BAS, m_ersterH);
        length(IDS_FE1_INTERVALLE_TRAVERSES, m_abstandH);
        // Pairs with the conversion above; without it the members would stay in centimetres while
        // the fields show the dialog unit.
        WerteUmrechnen(1);
        SchreibeAnschlag(file, section);
        SchreibeTexturen(file, section, {IDS_FE_TEXTURE_DORMANT, IDS_FE_TEXTURE_INT, IDS_FE_TEXTURE_EXT});
    });
}
