/*
 * Edits a window stacked from a centre section, an optional top light and an optional base, each
 * with its own glazing bars. The members hold the values between the FENSTERPARAM record and the
 * controls; bars are kept in arrays indexed by section and edited in CSprossenDlg. LeseRecord
 * loads in centimetres and WerteUmrechnen scales in place for display. InsRecord notes the typed
 * sill before it writes, and AusRecord restores it after rereading, so the two belong together in
 * that order. The top light may follow a computed minimum height, which AusRecord fetches before
 * it reloads.
 */
#include "hvdlg/window/CFensterErweitert2Dlg.h"

#include "HvCommon/HvCommon.h"
#include "HvFitout/HvFitout.h"
#include "HvLink/HvLink.h"
#include "hvdlg/core/CFensterCB.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/window/CSprossenDlg.h"
#include "hvdlg/window/WindowResources.h"
#include "mfc/CDataExchange.h"
#include "win/WinCommonControls.h"
#include "win/WinWindow.h"

namespace {

// Every bound of this dialog is a number in the dialog unit, whichever it is.
constexpr float kErw2Max = 20000;
constexpr float kErw2TeilMax = 2000;  // frame section and transoms
constexpr float kErw2BruestungMin = -1000;
// Below this the stored minimum height counts as none.
constexpr double kKeinMinimum = 0.001;
// Slack for the comparison in InsRecord, so that float rounding alone does not make a height count
// as greater: against a minimum of 60, a height of 60.00005 is not above it, 60.01 is.
constexpr double kMinimumToleranz = 0.0001;

}  // namespace

// Separate from the flags of CFensterErweitert1Dlg, but shared by the dialogs of this class and
// alive after each of them is gone.
int32_t CFensterErweitert2Dlg::s_geaendert = 0;
int32_t CFensterErweitert2Dlg::s_abbruchGedrueckt = 0;

// The edit fields are bound singly here, so a new one needs both an EN_CHANGE and an EN_KILLFOCUS
// entry. The three shape radios have their own handler, because the shape is not exchanged in
// DoDataExchange. The texture and bar handlers are bound by id ranges and receive the id; such a
// range also takes in unrelated controls numbered between its ends, which OnSprossen filters out
// itself.
BEGIN_MESSAGE_MAP(CFensterErweitert2Dlg, CHvDialog)
    ON_EN_CHANGE(IDC_FE_BREITE, OnFeldGeaendert)
    ON_EN_CHANGE(IDC_FE_BRUESTUNG, OnFeldGeaendert)
    ON_EN_CHANGE(IDC_FE2_RAHMEN_BREITE, OnFeldGeaendert)
    ON_EN_CHANGE(IDC_FE2_RAHMEN_DICKE, OnFeldGeaendert)
    ON_EN_CHANGE(IDC_FE2_OBERLICHT_HOEHE, OnFeldGeaendert)
    ON_EN_CHANGE(IDC_FE2_KAEMPFER, OnFeldGeaendert)
    ON_EN_CHANGE(IDC_FE2_SOCKEL_HOEHE, OnFeldGeaendert)
    ON_EN_CHANGE(IDC_FE2_SOCKEL_KAEMPFER, OnFeldGeaendert)
    ON_EN_CHANGE(IDC_FE2_MITTE_HOEHE, OnFeldGeaendert)
    ON_EN_CHANGE(IDC_FE2_STICH, OnFeldGeaendert)
    ON_EN_KILLFOCUS(IDC_FE_BREITE, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_FE_BRUESTUNG, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_FE2_RAHMEN_BREITE, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_FE2_RAHMEN_DICKE, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_FE2_OBERLICHT_HOEHE, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_FE2_KAEMPFER, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_FE2_SOCKEL_HOEHE, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_FE2_SOCKEL_KAEMPFER, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_FE2_MITTE_HOEHE, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_FE2_STICH, OnFeldVerlassen)
    ON_BN_CLICKED(IDC_FE2_TABLETTEN, OnSofort)
    ON_BN_CLICKED(IDC_FE2_SOCKEL, OnSofort)
    ON_BN_CLICKED(IDC_FE2_OBERLICHT, OnSofort)
    ON_BN_CLICKED(IDC_FE2_FUELLUNG, OnSofort)
    ON_BN_CLICKED(IDC_FE_ONGLET_GAUCHE, OnSofort)
    ON_BN_CLICKED(IDC_FE_ONGLET_DROIT, OnSofort)
    ON_BN_CLICKED(IDC_FE2_RECHTECKIG, OnImposteTyp)
    ON_BN_CLICKED(IDC_FE2_DREIECKIG, OnImposteTyp)
    ON_BN_CLICKED(IDC_FE2_GEBOGEN, OnImposteTyp)
    ON_BN_CLICKED(IDC_APERCU, OnVorschau)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_FE_TEXTUR_RAHMEN, IDC_FE2_FUELLUNG_AUSSEN, OnTexturWahl)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_FE_SUCHE_RAHMEN, IDC_FE2_SUCHE_FUELLUNG_AUSSEN, OnTexturSuche)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_FE2_SPROSSEN_OBERLICHT, IDC_FE2_SPROSSEN_SOCKEL, OnSprossen)
    ON_BN_CLICKED(IDC_FE2_FEUILLURES, OnAnschlag)
    ON_BN_CLICKED(IDC_FE_2D, On2DErsatz)
    ON_BN_CLICKED(IDC_FE_AB_ROHDECKE, OnAbOkRohdecke)
    ON_BN_CLICKED(IDC_PAR_DEFAUT, OnStandard)
    ON_NOTIFY(TCN_SELCHANGE, IDC_HOST_TABS, OnTabWechsel)
END_MESSAGE_MAP()

CFensterErweitert2Dlg::CFensterErweitert2Dlg(CWnd* parent, int32_t unit, FENSTERALLG* window, CFensterCB* callback,
                                             int32_t verbindung)
    : CFensterBasisDlg(IDD_FENSTER_ERWEITERT2, parent, unit, window, callback, verbindung, s_geaendert,
                       s_abbruchGedrueckt)
{
    m_nachAnschlagFuellen = true;
}

// Scales in place, so calls for display and for storage have to alternate. The list includes
// members without a field of their own: m_mindestHoehe is compared with the top light's height,
// m_aufbau is taken off the sill, and m_getippteBruestung is put back into the sill, so each must
// stay in the unit of its partner.
void CFensterErweitert2Dlg::WerteUmrechnen(int32_t toDisplay)
{
    float factor = 1;
    if (toDisplay)
        m_umrechner.GetFaktorVonCm(m_einheit, factor);
    else
        m_umrechner.GetFaktorNachCm(m_einheit, factor);
    for (float* length : {&m_breite, &m_bruestung, &m_rahmenBreite, &m_rahmenDicke, &m_oberlichtHoehe, &m_stich,
                          &m_kaempfer, &m_mindestHoehe, &m_mittelHoehe, &m_sockelHoehe, &m_sockelKaempfer,
                          &m_gesamtHoehe, &m_aufbau, &m_getippteBruestung})
        *length *= factor;
    // Only widths and thicknesses of the bars are lengths; the counts of the three sections stay
    // as they are.
    for (int i = 0; i < 3; ++i) {
        m_sprossenBreite[i] *= factor;
        m_sprossenDicke[i] *= factor;
    }
}

// Covers the fields and check boxes. The shape of the top light is missing on purpose of the
// design: Regeln sets its radios and OnImposteTyp reads them. The bars have no fields here and
// change through OnSprossen or DatenAustausch.
void CFensterErweitert2Dlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_HOST_TABS, m_tabs);
    DDX_Float(exchange, IDC_FE_BREITE, m_breite, 1);
    DDV_MinMaxFloat(exchange, m_breite, 0, kErw2Max, 1);
    DDX_Float(exchange, IDC_FE_BRUESTUNG, m_bruestung, 1);
    // The lower bound is negative, so a sill below the reference height is accepted; the other
    // lengths start at 0.
    DDV_MinMaxFloat(exchange, m_bruestung, kErw2BruestungMin, kErw2Max, 1);
    DDX_Check(exchange, IDC_FE2_TABLETTEN, m_tabletten);
    DDX_Check(exchange, IDC_FE_ONGLET_GAUCHE, m_gehrungLinks);
    DDX_Check(exchange, IDC_FE_ONGLET_DROIT, m_gehrungRechts);
    DDX_Check(exchange, IDC_FE2_FUELLUNG, m_fuellung);
    DDX_Float(exchange, IDC_FE2_SOCKEL_KAEMPFER, m_sockelKaempfer, 1);
    DDV_MinMaxFloat(exchange, m_sockelKaempfer, 0, kErw2TeilMax, 1);
    for (auto [id, member] : {std::pair<int, float*>{IDC_FE2_MITTE_HOEHE, &m_mittelHoehe},
                              {IDC_FE2_SOCKEL_HOEHE, &m_sockelHoehe}, {IDC_FE2_OBERLICHT_HOEHE, &m_oberlichtHoehe}}) {
        DDX_Float(exchange, id, *member, 1);
        DDV_MinMaxFloat(exchange, *member, 0, kErw2Max, 1);
    }
    DDX_Check(exchange, IDC_FE2_SOCKEL, m_sockel);
    DDX_Check(exchange, IDC_FE2_OBERLICHT, m_oberlicht);
    for (auto [id, member] : {std::pair<int, float*>{IDC_FE2_KAEMPFER, &m_kaempfer},
                              {IDC_FE2_RAHMEN_BREITE, &m_rahmenBreite}, {IDC_FE2_RAHMEN_DICKE, &m_rahmenDicke}}) {
        DDX_Float(exchange, id, *member, 1);
        DDV_MinMaxFloat(exchange, *member, 0, kErw2TeilMax, 1);
    }
    DDX_Float(exchange, IDC_FE2_STICH, m_stich, 1);
    DDV_MinMaxFloat(exchange, m_stich, 0, kErw2Max, 1);
    DDX_Check(exchange, IDC_FE_AB_ROHDECKE, m_abRohdecke);
}

// Loads in centimetres and, without a record, leaves the members alone. The sill is taken as
// stored, without the build-up: OnInitDialog adds it afterwards, and AusRecord replaces the sill
// with the typed one.
void CFensterErweitert2Dlg::LeseRecord()
{
    const FENSTERPARAM* p = Param();
    if (!p)
        return;
    const FENSTERKOPF2& k = p->kopf2;
    m_breite = static_cast<float>(k.dBreite);
    m_bruestung = static_cast<float>(p->dBruestung);
    m_rahmenBreite = static_cast<float>(k.dRahmenBreite);
    m_rahmenDicke = static_cast<float>(k.dRahmenDicke);
    // Collected in the order top light, centre, base, the same order that kOberlicht, kMitte and
    // kSockel index in the member arrays. InsRecord lists its targets in that order too, and the
    // three lists must stay in step.
    const double breiten[3] = {k.dOberlichtSprosseBreite, k.dMittelSprosseBreite, k.dSockelSprosseBreite};
    const double dicken[3] = {k.dOberlichtSprosseDicke, k.dMittelSprosseDicke, k.dSockelSprosseDicke};
    const int32_t erste[3] = {k.lOberlichtSprossen1, k.lMittelSprossen1, k.lSockelSprossen1};
    const int32_t zweite[3] = {k.lOberlichtSprossen2, k.lMittelSprossen2, k.lSockelSprossen2};
    for (int i = 0; i < 3; ++i) {
        m_sprossenBreite[i] = static_cast<float>(breiten[i]);
        m_sprossenDicke[i] = static_cast<float>(dicken[i]);
        m_anzahl1[i] = erste[i];
        m_anzahl2[i] = zweite[i];
    }
    m_mittelHoehe = static_cast<float>(k.dMittelHoehe);
    m_sockelHoehe = static_cast<float>(k.dSockelHoehe);
    m_sockelKaempfer = static_cast<float>(k.dSockelKaempferBreite);
    m_kaempfer = static_cast<float>(k.dKaempferBreite);
    m_stich = static_cast<float>(k.dOberlichtStich);
    // Only positive values count as set, so the check boxes get 0 or 1.
    m_oberlicht = k.bOberlicht > 0 ? 1 : 0;
    m_sockel = k.bSockel > 0 ? 1 : 0;
    m_fuellung = k.bFuellung > 0 ? 1 : 0;
    m_tabletten = p->lTabletten > 0 ? 1 : 0;
    m_gehrungLinks = p->lGehrungLinks > 0 ? 1 : 0;
    m_gehrungRechts = p->lGehrungRechts > 0 ? 1 : 0;
    m_form = k.lOberlichtForm;
    // A top light kept at its minimum (byte 32 = 0) shows the height the minimum leaves it.
    if (m_oberlicht && p->dMindestHoehe > kKeinMinimum) {
        // The minimum covers the centre section as well, so the centre is taken off to get the top
        // light: a minimum of 200 with a centre of 120 shows 80. The minimum itself is kept for
        // the comparison in InsRecord.
        m_mindestHoehe = static_cast<float>(p->dMindestHoehe);
        m_oberlichtHoehe = static_cast<float>(p->dMindestHoehe - k.dMittelHoehe);
    } else {
        // With no top light or no minimum, the height stored for the top light is shown, and a
        // minimum from an earlier load is dropped.
        m_mindestHoehe = 0;
        m_oberlichtHoehe = static_cast<float>(k.dOberlichtHoehe);
    }
    // Sums the sections that are present: a centre of 120, a top light of 60 with a rise of 20 and
    // a base of 40 make 240. Without top light and base it is just the centre, 120. The total is
    // formed only here, so it follows an edit once the record has been reread.
    m_gesamtHoehe = m_mittelHoehe + (m_oberlicht ? m_stich + m_oberlichtHoehe : 0) + (m_sockel ? m_sockelHoehe : 0);
}

// Writes the members unscaled, so they have to be in centimetres, m_aufbau and m_mindestHoehe
// included.
void CFensterErweitert2Dlg::InsRecord()
{
    FENSTERPARAM* p = Param();
    // Kept before the test for a record, so AusRecord can put the entered sill back even if there
    // is none.
    m_getippteBruestung = m_bruestung;
    if (!p)
        return;
    FENSTERKOPF2& k = p->kopf2;
    k.dBreite = m_breite;
    // With a build-up of 10, an entered sill of 100 is stored as 90; without the height reference
    // it is stored as entered.
    p->dBruestung = m_hoehenBezug ? m_bruestung - m_aufbau : m_bruestung;
    k.dRahmenBreite = m_rahmenBreite;
    k.dRahmenDicke = m_rahmenDicke;
    // The thickness is held both in the head of this kind and in the common part of the record.
    // LeseRecord reads the head only, so both are written to keep them equal.
    p->dRahmenDicke = m_rahmenDicke;
    double* breiten[3] = {&k.dOberlichtSprosseBreite, &k.dMittelSprosseBreite, &k.dSockelSprosseBreite};
    double* dicken[3] = {&k.dOberlichtSprosseDicke, &k.dMittelSprosseDicke, &k.dSockelSprosseDicke};
    int32_t* erste[3] = {&k.lOberlichtSprossen1, &k.lMittelSprossen1, &k.lSockelSprossen1};
    int32_t* zweite[3] = {&k.lOberlichtSprossen2, &k.lMittelSprossen2, &k.lSockelSprossen2};
    for (int i = 0; i < 3; ++i) {
        *breiten[i] = m_sprossenBreite[i];
        *dicken[i] = m_sprossenDicke[i];
        *erste[i] = m_anzahl1[i];
        *zweite[i] = m_anzahl2[i];
    }
    k.dMittelHoehe = m_mittelHoehe;
    k.dSockelHoehe = m_sockelHoehe;
    k.dSockelKaempferBreite = m_sockelKaempfer;
    k.dKaempferBreite = m_kaempfer;
    k.dOberlichtStich = m_stich;
    k.bOberlicht = m_oberlicht;
    k.bSockel = m_sockel;
    k.bFuellung = m_fuellung;
    p->lTabletten = m_tabletten;
    p->lGehrungLinks = m_gehrungLinks;
    p->lGehrungRechts = m_gehrungRechts;
    k.lOberlichtForm = m_form;
    // With the top light switched off, neither its height nor the minimum is written, and the
    // record keeps what it had.
    if (m_oberlicht) {
        // A height above the minimum is the top light's own; otherwise it keeps its minimum.
        if (m_mindestHoehe + kMinimumToleranz < m_oberlichtHoehe) {
            // The height is now the top light's own, so the minimum is cleared in the record and
            // in the member; otherwise the next LeseRecord would derive the height from the
            // minimum again.
            k.dOberlichtHoehe = m_oberlichtHoehe;
            p->dMindestHoehe = 0;
            m_mindestHoehe = 0;
        } else {
            // A stored height of 0 leaves the decision to the minimum, which stays in the record
            // and from which LeseRecord works out the height to show.
            k.dOberlichtHoehe = 0;
        }
    }
}

// Runs after InsRecord, which supplies the typed sill, and expects the members in centimetres. The
// controls are not filled here, only enabled or disabled and the shape radios set.
void CFensterErweitert2Dlg::AusRecord()
{
    // Fetched before LeseRecord, because the top light's height is derived from it there. If
    // dFensterMindestHoehe returns 0, the minimum already in the record stays.
    double minimum = 0;
    if (FENSTERPARAM* p = Param(); p && dFensterMindestHoehe(m_pFenster, &minimum))
        p->dMindestHoehe = minimum;
    LeseRecord();
    Regeln();
    // LeseRecord has just put the stored sill into the member, for example 90 where 100 was typed
    // with a build-up of 10; this brings back the 100 the user entered.
    m_bruestung = m_getippteBruestung;
}

// Derives the state of the controls from the members alone, so it has to run after each load. The
// groups do not overlap, and their order is free.
void CFensterErweitert2Dlg::Regeln()
{
    for (int id : {IDC_FE_TEXTUR_INNEN, IDC_FE_SUCHE_INNEN, IDC_FE_TEXTUR_AUSSEN, IDC_FE_SUCHE_AUSSEN})
        Enable(id, m_tabletten != 0);
    // The infill textures need both the base and its infill; switching off the base disables them
    // although m_fuellung keeps its value.
    for (int id : {IDC_FE2_FUELLUNG_INNEN, IDC_FE2_SUCHE_FUELLUNG_INNEN, IDC_FE2_FUELLUNG_AUSSEN,
                   IDC_FE2_SUCHE_FUELLUNG_AUSSEN})
        Enable(id, m_sockel && m_fuellung);
    // A rise has a meaning only for a triangular or arched top light, so the rectangular shape
    // disables it.
    for (int id : {IDC_FE2_STICH_TEXT, IDC_FE2_STICH})
        Enable(id, m_oberlicht && m_form != kOberlichtRechteckig);
    for (int id : {IDC_FE2_OBERLICHT_HOEHE_TEXT, IDC_FE2_OBERLICHT_HOEHE, IDC_FE2_OBERLICHT_HOEHE_EINHEIT,
                   IDC_FE2_RECHTECKIG, IDC_FE2_GEBOGEN, IDC_FE2_DREIECKIG, IDC_FE2_SPROSSEN_OBERLICHT,
                   IDC_FE2_KAEMPFER_TEXT, IDC_FE2_KAEMPFER, IDC_FE2_KAEMPFER_EINHEIT})
        Enable(id, m_oberlicht != 0);
    for (int id : {IDC_FE2_FUELLUNG, IDC_FE2_SOCKEL_HOEHE_TEXT, IDC_FE2_SOCKEL_HOEHE, IDC_FE2_SOCKEL_HOEHE_EINHEIT,
                   IDC_FE2_SPROSSEN_SOCKEL, IDC_FE2_SOCKEL_KAEMPFER_TEXT, IDC_FE2_SOCKEL_KAEMPFER,
                   IDC_FE2_SOCKEL_KAEMPFER_EINHEIT})
        Enable(id, m_sockel != 0);
    // Another shape leaves the radios as they are.
    const int shapes[][2] = {{kOberlichtRechteckig, IDC_FE2_RECHTECKIG}, {kOberlichtDreieckig, IDC_FE2_DREIECKIG},
                             {kOberlichtGebogen, IDC_FE2_GEBOGEN}};
    // The first pass looks for a known shape, and only then are all three radios set, one on and
    // two off. That way a shape number without a radio does not clear the present choice.
    for (const auto& shape : shapes)
        if (shape[0] == m_form) {
            for (const auto& radio : shapes)
                CheckDlgButton(radio[1], radio[0] == m_form ? BST_CHECKED : BST_UNCHECKED);
            break;
        }
}

// Loads, completes the sill, scales and only then fills the fields; the steps depend on each other
// in that order.
BOOL CFensterErweitert2Dlg::OnInitDialog()
{
    CHvDialog::OnInitDialog();
    Beginne();
    m_abRohdecke = m_hoehenBezug;
    SetzeEinheitNamen({IDC_FE_BREITE_EINHEIT, IDC_FE_BRUESTUNG_EINHEIT, IDC_FE2_RAHMEN_BREITE_EINHEIT,
                       IDC_FE2_RAHMEN_DICKE_EINHEIT, IDC_FE2_OBERLICHT_HOEHE_EINHEIT, IDC_FE2_STICH_EINHEIT,
                       IDC_FE2_KAEMPFER_EINHEIT, IDC_FE2_MITTE_HOEHE_EINHEIT, IDC_FE2_SOCKEL_HOEHE_EINHEIT,
                       IDC_FE2_SOCKEL_KAEMPFER_EINHEIT});
    LeseRecord();
    Regeln();
    CenterWindow();
    // LeseRecord leaves the build-up out in this class, so it is added here, while both values are
    // still in centimetres: 90 and 10 give 100, which a factor of 10 then turns into 1000.
    if (m_hoehenBezug)
        m_bruestung += m_aufbau;
    WerteUmrechnen(1);
    UpdateData(FALSE);
    TexturVorlagen({IDC_FE_TEXTUR_RAHMEN, IDC_FE_TEXTUR_INNEN, IDC_FE_TEXTUR_AUSSEN, IDC_FE2_FUELLUNG_INNEN,
                    IDC_FE2_FUELLUNG_AUSSEN});
    InitPreView({IDC_FE_TEXTUR_RAHMEN, IDC_FE_TEXTUR_INNEN, IDC_FE_TEXTUR_AUSSEN, IDC_FE2_FUELLUNG_INNEN,
                 IDC_FE2_FUELLUNG_AUSSEN},
                {IDC_FE_SUCHE_RAHMEN, IDC_FE_SUCHE_INNEN, IDC_FE_SUCHE_AUSSEN, IDC_FE2_SUCHE_FUELLUNG_INNEN,
                 IDC_FE2_SUCHE_FUELLUNG_AUSSEN});
    // This kind has no bare opening, so the frame texture is enabled outright; Regeln does not
    // touch these two controls.
    Enable(IDC_FE_TEXTUR_RAHMEN, true);
    Enable(IDC_FE_SUCHE_RAHMEN, true);
    // Applied again after the texture setup, which was handed the same combo boxes and buttons, so
    // that the states from the members prevail.
    Regeln();
    // Measures, sections and bar buttons form the first list; textures, sill boards, mitre links,
    // preview and the dialog's buttons the second.
    InitTabs({IDC_FE_GRUPPE_MASSE,
              IDC_FE_BREITE_TEXT,
              IDC_FE_BREITE,
              IDC_FE_BREITE_EINHEIT,
              IDC_FE_BRUESTUNG_TEXT,
              IDC_FE_BRUESTUNG,
              IDC_FE_BRUESTUNG_EINHEIT,
              IDC_FE2_GRUPPE_RAHMEN,
              IDC_FE2_RAHMEN_BREITE_TEXT,
              IDC_FE2_RAHMEN_BREITE,
              IDC_FE2_RAHMEN_BREITE_EINHEIT,
              IDC_FE2_RAHMEN_DICKE_TEXT,
              IDC_FE2_RAHMEN_DICKE,
              IDC_FE2_RAHMEN_DICKE_EINHEIT,
              IDC_FE2_GRUPPE_OBERLICHT,
              IDC_FE2_OBERLICHT,
              IDC_FE2_RECHTECKIG,
              IDC_FE2_DREIECKIG,
              IDC_FE2_GEBOGEN,
              IDC_FE2_OBERLICHT_HOEHE_TEXT,
              IDC_FE2_OBERLICHT_HOEHE,
              IDC_FE2_OBERLICHT_HOEHE_EINHEIT,
              IDC_FE2_STICH_TEXT,
              IDC_FE2_STICH,
              IDC_FE2_STICH_EINHEIT,
              IDC_FE2_KAEMPFER_TEXT,
              IDC_FE2_KAEMPFER,
              IDC_FE2_KAEMPFER_EINHEIT,
              IDC_FE2_GRUPPE_MITTE,
              IDC_FE2_MITTE_HOEHE_TEXT,
              IDC_FE2_MITTE_HOEHE,
              IDC_FE2_MITTE_HOEHE_EINHEIT,
              IDC_FE2_GRUPPE_SOCKEL,
              IDC_FE2_SOCKEL,
              IDC_FE2_FUELLUNG,
              IDC_FE2_SOCKEL_HOEHE_TEXT,
              IDC_FE2_SOCKEL_HOEHE,
              IDC_FE2_SOCKEL_HOEHE_EINHEIT,
              IDC_FE2_SOCKEL_KAEMPFER_TEXT,
              IDC_FE2_SOCKEL_KAEMPFER,
              IDC_FE2_SOCKEL_KAEMPFER_EINHEIT,
              IDC_FE2_GRUPPE_SPROSSEN,
              IDC_FE2_SPROSSEN_OBERLICHT,
              IDC_FE2_SPROSSEN_MITTE,
              IDC_FE2_SPROSSEN_SOCKEL,
              IDC_FE2_FEUILLURES,
              IDC_FE_AB_ROHDECKE,
              IDC_FE_2D},
             {IDC_FE_GRUPPE_TEXTUREN, IDC_FE_TEXTUR_RAHMEN_TEXT, IDC_FE_TEXTUR_RAHMEN, IDC_FE_SUCHE_RAHMEN,
              IDC_FE_TEXTUR_INNEN_TEXT, IDC_FE_TEXTUR_INNEN, IDC_FE_SUCHE_INNEN, IDC_FE_TEXTUR_AUSSEN_TEXT,
              IDC_FE_TEXTUR_AUSSEN, IDC_FE_SUCHE_AUSSEN, IDC_FE2_FUELLUNG_INNEN_TEXT, IDC_FE2_FUELLUNG_INNEN,
              IDC_FE2_SUCHE_FUELLUNG_INNEN, IDC_FE2_FUELLUNG_AUSSEN_TEXT, IDC_FE2_FUELLUNG_AUSSEN,
              IDC_FE2_SUCHE_FUELLUNG_AUSSEN, IDC_FE2_TABLETTEN, IDC_FE_GRUPPE_LIAISON, IDC_FE_ONGLET_GAUCHE,
              IDC_FE_ONGLET_DROIT, IDC_PREVIEW, IDOK, IDCANCEL, IDC_PAR_DEFAUT, IDC_APERCU, IDC_AIDE});
    // Reset after the fields are filled, since setting their text sends EN_CHANGE just as typing
    // does.
    m_geaendert = 0;
    lmConLoadDialog(IDD_FENSTER_ERWEITERT2, this, m_verbindung);
    return TRUE;
}

// Finds the member for a control id, or for one of the IDH_ ids that have no control in the
// exchange above, and reads or writes it in its present unit. Returns 1 when a member was handled,
// 0 for an attempt to set the total height, and the result of TexturAustausch for other ids.
int32_t CFensterErweitert2Dlg::DatenAustausch(uint32_t controlId, DlgTransferVariant* value, int32_t set)
{
    float* length = nullptr;
    int* number = nullptr;
    switch (controlId) {
    case IDC_FE_BREITE: length = &m_breite; break;
    case IDC_FE_BRUESTUNG: length = &m_bruestung; break;
    case IDC_FE2_RAHMEN_BREITE: length = &m_rahmenBreite; break;
    case IDC_FE2_RAHMEN_DICKE: length = &m_rahmenDicke; break;
    case IDC_FE2_OBERLICHT_HOEHE: length = &m_oberlichtHoehe; break;
    case IDC_FE2_STICH: length = &m_stich; break;
    case IDC_FE2_KAEMPFER: length = &m_kaempfer; break;
    case IDC_FE2_MITTE_HOEHE: length = &m_mittelHoehe; break;
    case IDC_FE2_SOCKEL_HOEHE: length = &m_sockelHoehe; break;
    case IDC_FE2_SOCKEL_KAEMPFER: length = &m_sockelKaempfer; break;
    case IDC_FE2_TABLETTEN: number = &m_tabletten; break;
    case IDC_FE_ONGLET_GAUCHE: number = &m_gehrungLinks; break;
    case IDC_FE_ONGLET_DROIT: number = &m_gehrungRechts; break;
    case IDC_FE2_OBERLICHT: number = &m_oberlicht; break;
    case IDC_FE2_SOCKEL: number = &m_sockel; break;
    case IDC_FE2_FUELLUNG: number = &m_fuellung; break;
    // Each of the three radio ids leads to the same member, and the value passed is the shape
    // number, not the state of that one button.
    case IDC_FE2_RECHTECKIG:
    case IDC_FE2_DREIECKIG:
    case IDC_FE2_GEBOGEN: number = &m_form; break;
    case IDH_FE2_GESAMTHOEHE:
        if (set)
            return 0;  // the sections decide it
        length = &m_gesamtHoehe;
        break;
    default:
        if (controlId >= IDH_FE2_SPROSSEN1_OBERLICHT && controlId < IDH_FE2_SPROSSEN1_OBERLICHT + 12) {
            // Four blocks of three (top light, centre, base): first counts, second counts, widths,
            // thicknesses.
            const uint32_t at = controlId - IDH_FE2_SPROSSEN1_OBERLICHT;
            // Remainder and quotient split the offset: offset 7 gives section 1 and block 2, the
            // bar width of the centre; offset 9 gives section 0 and block 3, the bar thickness of
            // the top light.
            const uint32_t section = at % 3;
            switch (at / 3) {
            case 0: number = &m_anzahl1[section]; break;
            case 1: number = &m_anzahl2[section]; break;
            case 2: length = &m_sprossenBreite[section]; break;
            default: length = &m_sprossenDicke[section]; break;
            }
            // Leaves the outer switch with a pointer set; the inner breaks only end the inner one.
            break;
        }
        return TexturAustausch(controlId, value, set);
    }
    // Each path that gets here has set one of the two pointers, which the else branch relies on; a
    // new case has to set one as well.
    if (length)
        TransferVariantFloat(*length, value, set);
    else
        TransferVariantLong(*number, value, set);
    return 1;
}

void CFensterErweitert2Dlg::OnImposteTyp()
{
    // The radio that took the focus with the click says which shape.
    const int id = ::GetDlgCtrlID(::GetFocus());
    // With the focus on some other control the shape stays as it is, but the edit is still applied
    // below.
    if (id == IDC_FE2_RECHTECKIG)
        m_form = kOberlichtRechteckig;
    else if (id == IDC_FE2_GEBOGEN)
        m_form = kOberlichtGebogen;
    else if (id == IDC_FE2_DREIECKIG)
        m_form = kOberlichtDreieckig;
    // GetDlgCtrlID gives 0 when there is no window with the focus; then there is no shape to take
    // and nothing is applied.
    if (id == 0)
        return;
    // Marked as changed before ApplyChanges is called, as OnSprossen does too.
    m_geaendert = 1;
    ApplyChanges();
}

// Edits the bars of one section in a dialog of their own. The values go in and come back in the
// dialog unit, which is why m_einheit is passed along and no conversion is needed here.
void CFensterErweitert2Dlg::OnSprossen(UINT id)
{
    if (id != IDC_FE2_SPROSSEN_OBERLICHT && id != IDC_FE2_SPROSSEN_MITTE && id != IDC_FE2_SPROSSEN_SOCKEL)
        return;  // the range holds the rise's label and field too
    const int section = id == IDC_FE2_SPROSSEN_OBERLICHT ? kOberlicht : id == IDC_FE2_SPROSSEN_MITTE ? kMitte : kSockel;
    // Indexed by section like the member arrays; the caption of the section's group box becomes
    // the title of the bar dialog.
    const int groups[3] = {IDC_FE2_GRUPPE_OBERLICHT, IDC_FE2_GRUPPE_MITTE, IDC_FE2_GRUPPE_SOCKEL};
    SprossenParameter parameter;
    GetDlgItemText(groups[section], parameter.titel);
    parameter.anzahl1 = m_anzahl1[section];
    parameter.anzahl2 = m_anzahl2[section];
    parameter.breite = m_sprossenBreite[section];
    parameter.dicke = m_sprossenDicke[section];
    // Only the top light can differ from a rectangle in shape, so the other two sections pass 0.
    parameter.form = section == kOberlicht ? m_form : 0;
    CSprossenDlg bars(nullptr, parameter, m_einheit);
    // The bar dialog works on its own values, so leaving it without OK changes nothing in this
    // one.
    if (bars.DoModal() != IDOK)
        return;
    m_anzahl1[section] = bars.m_anzahl1;
    m_anzahl2[section] = bars.m_anzahl2;
    m_sprossenBreite[section] = bars.m_breite;
    m_sprossenDicke[section] = bars.m_dicke;
    m_geaendert = 1;
    ApplyChanges();
}

// Passes the sill and the check box to the base class, since the shown sill contains the build-up
// only while the height reference is set.
void CFensterErweitert2Dlg::OnAbOkRohdecke()
{
    HoehenBezugUmschalten(m_bruestung, m_abRohdecke);
}

// Writes the present members, including edits not yet in the record, as defaults. The section is
// this kind's own, so keys shared with CFensterErweitert1Dlg, such as the width, do not collide.
void CFensterErweitert2Dlg::OnStandard()
{
    StandardInIni(IDS_FE2_SECTION, [this](HvMiniFile* file, const char* section) {
        auto length = [&](UINT key, float value) { mini_write_double(file, section, LoadHvDlgString(key), value); };
        auto number = [&](UINT key, int32_t value) { mini_write_long(file, section, LoadHvDlgString(key), value); };
        // Lengths go to the INI file in centimetres; counts, flags and the shape number are the
        // same in every unit.
        WerteUmrechnen(0);
        length(IDS_FE_LARGEUR, m_breite);
        length(IDS_FE_ALLEGE, m_bruestung);
        length(IDS_FE1_LARG_DORMANT, m_rahmenBreite);
        length(IDS_FE1_EPAIS_DORMANT, m_rahmenDicke);
        number(IDS_FE2_AVEC_IMPOSTE, m_oberlicht);
        // The height shown is written, even where the top light follows its minimum and the record
        // itself holds 0.
        length(IDS_FE2_HAUTEUR_OBERLICHT, m_oberlichtHoehe);
        length(IDS_FE2_FLECHE_OBERLICHT, m_stich);
        number(IDS_FE2_TYPE_IMPOSTE, m_form);
        number(IDS_FE2_NBR_H_OBERLICHT, m_anzahl1[kOberlicht]);
        number(IDS_FE2_NBR_V_OBERLICHT, m_anzahl2[kOberlicht]);
        length(IDS_FE2_LARG_PB_OBERLICHT, m_sprossenBreite[kOberlicht]);
        length(IDS_FE2_EPAIS_PB_OBERLICHT, m_sprossenDicke[kOberlicht]);
        length(IDS_FE2_TRAVERSE_OBERLICHT, m_kaempfer);
        length(IDS_FE2_HAUTEUR_MITTE, m_mittelHoehe);
        number(IDS_FE2_NBR_H_MITTE, m_anzahl1[kMitte]);
        number(IDS_FE2_NBR_V_MITTE, m_anzahl2[kMitte]);
        length(IDS_FE2_LARG_PB_MITTE, m_sprossenBreite[kMitte]);
        length(IDS_FE2_EPAIS_PB_MITTE, m_sprossenDicke[kMitte]);
        number(IDS_FE2_AVEC_SOCKEL, m_sockel);
        number(IDS_FE2_REMPLISSAGE, m_fuellung);
        length(IDS_FE2_HAUTEUR_SOCKEL, m_sockelHoehe);
        number(IDS_FE2_NBR_H_SOCKEL, m_anzahl1[kSockel]);
        number(IDS_FE2_NBR_V_SOCKEL, m_anzahl2[kSockel]);
        length(IDS_FE2_LARG_PB_SOCKEL, m_sprossenBreite[kSockel]);
        length(IDS_FE2_EPAIS_PB_SOCKEL, m_sprossenDicke[kSockel]);
        length(IDS_FE2_TRAVERSE_SOCKEL, m_sockelKaempfer);
        number(IDS_FE1_TABLETTES, m_tabletten);
        SchreibeAnschlag(file, section);
        // Returns the members to the dialog unit, matching what the fields still show.
        WerteUmrechnen(1);
        SchreibeTexturen(file, section,
                         {IDS_FE_TEXTURE_DORMANT, IDS_FE_TEXTURE_INT, IDS_FE_TEXTURE_EXT, IDS_FE2_TEXTURE_FUELLUNG_INT,
                          IDS_FE2_TEXTURE_FUELLUNG_EXT});
    });
}
