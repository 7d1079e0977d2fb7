/*
 * Edits the sections of a roof on a private copy of its record and shows them as two dimensioned
 * sketches beside a preview. LiesDach fills the value members from the record's plan edges; when a
 * field loses focus, OnVorschau fetches the fields, UebernimmAenderung writes the first changed
 * value back with its follow-ups, and the record is read and shown again. Between handlers the
 * lengths rest in the dialog unit, while code that touches the record needs them in cm, so calls
 * of Umrechnen come in pairs. OrdneKantenZu must run before anything that uses the edge
 * assignment. OK stores the side values in the copy and leaves it in m_pDach; Cancel frees it.
 */
#include "hvdlg/roof/CDachVarianteDlg.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "HvCommon/HvCommon.h"
#include "HvLink/HvLink.h"
#include "HvRoof/HvRoof.h"
#include "hvdlg/core/CDachCB.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CMassSkizze.h"
#include "hvdlg/core/CPreView.h"
#include "hvdlg/roof/CDachParameterDlg.h"
#include "hvdlg/roof/DachEditorDienste.h"
#include "hvdlg/roof/DachFelder.h"
#include "hvdlg/roof/DachVarianteResources.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CDC.h"
#include "mfc/CDataExchange.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinDialog.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"

using namespace hvdlg::dachvariante;

namespace {

constexpr double kUeberstandGleich = 0.001;  // overhangs, slopes and thicknesses this close are unchanged
constexpr double kHoeheGleich = 0.006;       // eaves and break heights likewise
constexpr double kMindestUeberstand = 0.01;  // cm: a smaller overhang is stored as this
constexpr double kMindestKnick = 1.0;        // cm: a break lies at least this far above the eaves
constexpr double kSenkrechtPult = 0.1;       // a vertical shed face is computed this much flatter
constexpr int32_t kFlaecheZweiNeigungen = 304;  // bytes of a face record with a break
constexpr int32_t kDachMitKnickUeberTraufe = 14;  // its break height counts from the eaves
constexpr int32_t kKanten = 4;  // the sections stand on a rectangular plan
constexpr int32_t kHostId = 127;  // the host link knows this dialog by the roof editor's number
constexpr int kAusrichtungen[2] = {IDC_DV_HORIZONTAL, IDC_DV_VERTIKAL};
constexpr int kEinheitLabels[10] = {IDC_DV_UE1_EINHEIT, IDC_DV_UE2_EINHEIT, IDC_DV_UE3_EINHEIT, IDC_DV_UE4_EINHEIT,
                                    IDC_DV_H1_EINHEIT,  IDC_DV_H2_EINHEIT,  IDC_DV_H3_EINHEIT,  IDC_DV_H4_EINHEIT,
                                    IDC_DV_D1_EINHEIT,  IDC_DV_D2_EINHEIT};

// Decides which values are scaled between cm and the dialog unit; slopes are in degrees in either
// case.
bool IstLaenge(Groesse g) { return g != Groesse::Neigung; }

int FeldVonEdit(int id)
{
    // The handlers call this with whatever control id they get, so -1 is the normal answer for a
    // control that is not a value field.
    for (int f = 0; f < kFelder; ++f)
        if (kFeldTabelle[f].edit == id)
            return f;
    return -1;
}

DACH_TRAUFE& Traufe(DACH_Struktur& dach, int32_t e) { return dach.pTraufen[e]; }
DACH_EBENE& Unten(DACH_Struktur& dach, int32_t e) { return dach.pTraufen[e].pFlaeche[0]; }
DACH_EBENE* Oben(DACH_Struktur& dach, int32_t e)
{
    // The second face record exists only when the count says so; callers must expect null for an
    // edge without a break.
    return dach.pTraufen[e].lAnzahlNeigungen >= 2 ? &dach.pTraufen[e].pFlaeche[1] : nullptr;
}

double Runden(double x) { return HvCommon_PRound(x, -2); }

// The section views need four plan edges with a face each.
bool HatVierKanten(const DACH_Struktur& dach)
{
    // Only the first four edges are looked at; further edges of the record are neither checked
    // here nor written by the setters.
    if (dach.lAnzahlFlaechen < kKanten || !dach.pTraufen)
        return false;
    for (int32_t e = 0; e < kKanten; ++e)
        if (!dach.pTraufen[e].pFlaeche)
            return false;
    return true;
}

// The page's controls (the value table, the sketches and their frames, "Étendu..." and the auto-cover
// check box) and the frame's, in the order the host connection moves them.
std::vector<int> SeitenIds()
{
    // The ids 1013, 1030 and 1049 to 1051 are not in the list, so switching tabs neither hides nor
    // shows them. Ids without a control do no harm there, because ZeigeSeite skips them.
    std::vector<int> ids;
    for (int id = 1004; id <= 1012; ++id)
        ids.push_back(id);
    for (int id = 1014; id <= 1029; ++id)
        ids.push_back(id);
    for (int id = 1031; id <= 1048; ++id)
        ids.push_back(id);
    for (int id : {1052, 1053, 1054})
        ids.push_back(id);
    for (int id = 1557; id <= 1570; ++id)
        ids.push_back(id);
    ids.push_back(IDC_DV_ERWEITERT);
    ids.push_back(IDC_DV_ALLE_GEBAEUDE);
    return ids;
}

const std::vector<int> kRahmen = {IDC_DV_HORIZONTAL,
                                  IDC_DV_VERTIKAL,
                                  IDC_DV_VORSCHAU,
                                  IDC_DV_AUSRICHTUNG_GRUPPE,
                                  IDC_DV_BILD_HORIZONTAL,
                                  IDC_DV_BILD_VERTIKAL,
                                  IDC_DV_APERCU,
                                  IDC_DV_PAR_DEFAUT,
                                  IDC_DV_TEXTUR_GRUPPE,
                                  IDC_DV_TEXTUR,
                                  IDC_DV_PARCOURIR,
                                  IDC_DV_DETAILLIERT,
                                  IDC_DV_SYMMETRIE,
                                  IDOK,
                                  IDCANCEL,
                                  IDC_DV_AIDE,
                                  IDC_DV_INFOS};

}  // namespace

// One request shared by the whole class: a handler sets it to 1 right before OnVorschau, which
// applies the fields only then and clears it on every path. Without it OnVorschau merely fetches
// and checks the fields.
int32_t CDachVarianteDlg::s_bUebernehmen = 0;

// The two range entries send every id from IDC_DV_UE1 to IDC_DV_UE4 to one handler each;
// FeldVonEdit sorts out the ids that are no value field.
BEGIN_MESSAGE_MAP(CDachVarianteDlg, CHvDialog)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_DESTROY()
    ON_CONTROL_RANGE(EN_SETFOCUS, IDC_DV_UE1, IDC_DV_UE4, OnFeldFokus)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_DV_UE1, IDC_DV_UE4, OnKillFocusWert)
    ON_CBN_SELCHANGE(IDC_DV_TEXTUR, OnTexturWahl)
    ON_BN_CLICKED(IDC_DV_PARCOURIR, OnTexturSuche)
    ON_BN_CLICKED(IDC_DV_APERCU, OnVorschau)
    ON_BN_CLICKED(IDC_DV_HORIZONTAL, OnAusrichtung)
    ON_BN_CLICKED(IDC_DV_VERTIKAL, OnAusrichtung)
    ON_BN_CLICKED(IDC_DV_SYMMETRIE, OnSymmetrie)
    ON_BN_CLICKED(IDC_DV_PAR_DEFAUT, OnAlsStandard)
    ON_BN_CLICKED(IDC_DV_ERWEITERT, OnErweitert)
    ON_BN_CLICKED(IDC_DV_DETAILLIERT, OnDetailliert)
    ON_BN_CLICKED(IDC_DV_INFOS, OnInfos)
    ON_BN_CLICKED(IDC_DV_ALLE_GEBAEUDE, OnAlleGebaeude)
    ON_NOTIFY(TCN_SELCHANGE, IDC_DV_TABS, OnTabWechsel)
END_MESSAGE_MAP()

CDachVarianteDlg::CDachVarianteDlg(CWnd* parent, int32_t unit, const DACH_Struktur* dach, CDachCB* callback,
                                   int32_t texturSperre, int32_t verbindung)
    : CHvDialog(IDD_DACH_VARIANTE, parent), m_pCallback(callback), m_nEinheit(unit), m_pParent(parent),
      m_bTexturGesperrt(texturSperre)
{
    m_verbindung = verbindung;
    m_nIDHelp = IDD_DACH_VARIANTE;
    // The dialog works on its own copy, so the caller's record stays untouched whatever happens
    // here. When the copy fails m_pDach is null, and OnInitDialog then ends the dialog with
    // IDCANCEL.
    if (!dach || !Dach32CopyHandle(dach, &m_pDach))
        m_pDach = nullptr;
    if (m_pDach && !HatVierKanten(*m_pDach)) {
        HvCommon_Message("the roof has fewer than four plan edges: the section dialog cannot edit it", 0, 0,
                         "CDachVarianteDlg.cpp", __LINE__);
        // Freeing also nulls the pointer, which the test further down and OnInitDialog rely on.
        Dach32FreeHandle(&m_pDach);
    }
    // Without a host table the library shows the roof itself.
    if (m_pCallback && !m_pCallback->IsOldVersion())
        m_pPreView = new CPreView;
    if (m_pDach) {
        const TypZeile typ = VarianteDesTyps(m_pDach->lDachTyp);
        m_nVariante = typ.variante;
        if (typ.name)
            m_strTitel = LoadHvDlgString(typ.name);
    }
}

CDachVarianteDlg::~CDachVarianteDlg()
{
    // OnDestroy has normally deleted and nulled the sketches already; deleting null is harmless,
    // and this covers a window that never got as far as OnDestroy.
    for (int i = 0; i < kVarianten; ++i) {
        delete m_pSkizzeQuer[i];
        delete m_pSkizzeLaengs[i];
    }
    // The preview built at construction is the dialog's: a dialog without a host table would leak
    // one window per opening otherwise.
    delete m_pPreView;
    Dach32FreeHandle(&m_pDach);  // null after OK (the dispatcher took it) and after Cancel
}

// Returns a reference into the member arrays, so the exchange, the steps and the sketches all work
// on the same storage. The unit of a length is whatever Umrechnen last left.
double& CDachVarianteDlg::Wert(Feld feld)
{
    const FeldZeile& z = kFeldTabelle[feld];
    switch (z.groesse) {
    case Groesse::Ueberstand: return m_dUeberstand[z.seite];
    case Groesse::Neigung: return m_dNeigung[z.seite];
    case Groesse::Hoehe: return m_dHoehe[z.seite];
    // Leaves the switch so that the wall thickness is returned at the end and every path returns a
    // reference; here the side is an index of the two walls, not of the four sides.
    case Groesse::Wanddicke: break;
    }
    return m_dWanddicke[z.seite];
}

CMassSkizze* CDachVarianteDlg::SkizzeQuer() const
{
    return m_nVariante >= 0 && m_nVariante < kVarianten ? m_pSkizzeQuer[m_nVariante] : nullptr;
}

CMassSkizze* CDachVarianteDlg::SkizzeLaengs() const
{
    return m_nVariante >= 0 && m_nVariante < kVarianten ? m_pSkizzeLaengs[m_nVariante] : nullptr;
}

double CDachVarianteDlg::Faktor(bool zurEinheit)
{
    // The converter delivers a float, and 0.01f widened to double is about 0.0099999998, hence the
    // rounding before the factor is applied to doubles.
    float faktor = 1;
    if (zurEinheit)
        m_umrechner.GetFaktorVonCm(m_nEinheit, faktor);
    else
        m_umrechner.GetFaktorNachCm(m_nEinheit, faktor);
    return HvCommon_PRound(faktor, -6);
}

// ---- Data exchange ----------------------------------------------------------------------------

void CDachVarianteDlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_DV_TABS, m_tabs);
    float faktor = 1;
    m_umrechner.GetFaktorVonCm(m_nEinheit, faktor);
    for (int f = 0; f < kFelder; ++f) {
        const FeldZeile& z = kFeldTabelle[f];
        // Tells the exchange whether the value is a length; slopes pass with 0 and keep their
        // limits unscaled.
        const int32_t laenge = IstLaenge(z.groesse) ? 1 : 0;
        double& wert = Wert(static_cast<Feld>(f));
        DDX_Double(exchange, z.edit, wert, laenge);
        const double skala = laenge ? faktor : 1.0;
        // The table holds the limits in cm. With metres as the unit the factor is 0.01, so a limit
        // of 500 is checked as 5.
        DDV_MinMaxDouble(exchange, wert, z.minimum * skala, z.maximum * skala, laenge);
    }
    DDX_Check(exchange, IDC_DV_SYMMETRIE, m_bSymmetrie);
    DDX_Check(exchange, IDC_DV_DETAILLIERT, m_bDetailliert);
    DDX_Check(exchange, IDC_DV_ALLE_GEBAEUDE, m_bAlleGebaeude);
}

bool CDachVarianteDlg::Holen()
{
    // While the count is above zero the focus handlers do nothing. The message for a refused value
    // takes the focus away from the field, and without the count that would start another exchange
    // inside this one.
    ++m_imAustausch;
    const BOOL gelesen = UpdateData(TRUE);
    --m_imAustausch;
    return gelesen != FALSE;
}

void CDachVarianteDlg::Zeigen()
{
    ++m_imAustausch;
    UpdateData(FALSE);
    --m_imAustausch;
}

// ---- The values and the record ----------------------------------------------------------------

void CDachVarianteDlg::Umrechnen(int32_t zurEinheit)
{
    const double f = Faktor(zurEinheit != 0);
    for (int s = 0; s < kSeiten; ++s) {
        m_dHoehe[s] *= f;
        m_dUeberstand[s] *= f;
    }
    m_dWanddicke[0] *= f;
    m_dWanddicke[1] *= f;
}

// The values belong to sides, the record to plan edges, and this table row joins the two.
// Orientation and symmetry must be set before; afterwards the same side values can be written to
// other edges.
void CDachVarianteDlg::OrdneKantenZu()
{
    const KantenZeile& zeile = KantenZuordnung(m_nAusrichtung == IDC_DV_VERTIKAL, m_bSymmetrie != 0);
    for (int s = 0; s < kSeiten; ++s)
        m_nKante[s] = zeile.kante[s];
}

// The height the shed gains between its low and high side: clear span times the tangent of the
// slope. With a span of 800, walls of 30 and 20 degrees that is 740 * 0.364 = 269.3. The members
// must be in cm, since the span comes from the record.
double CDachVarianteDlg::PultAnstieg()
{
    // The tangent has no usable value at the vertical. The member itself is reduced, so the
    // flatter slope also stays for whatever reads m_dNeigung[0] after this call.
    if (std::fabs(m_dNeigung[0] - kGiebelNeigung) < 1e-6)
        m_dNeigung[0] -= kSenkrechtPult;
    const DACH_TRAUFE& hoch = Traufe(*m_pDach, m_nKante[2]);
    const DACH_TRAUFE& tief = Traufe(*m_pDach, m_nKante[0]);
    // The span is the distance between the start points of the edges of sides 2 and 0, so it
    // changes with the orientation.
    const double spannweite = std::hypot(hoch.dPunktX - tief.dPunktX, hoch.dPunktY - tief.dPunktY);
    return (spannweite - 2 * m_dWanddicke[0]) * std::tan(m_dNeigung[0] * hvdlg::dach::kGradInRad);
}

double CDachVarianteDlg::HoeheOben() { return m_dHoehe[0] + PultAnstieg(); }

double CDachVarianteDlg::HoeheUnten() { return m_dHoehe[1] - PultAnstieg(); }

// Fills the members in cm from the record, side by side in rising order, as the table for the
// variant says. Callers convert to the dialog unit afterwards.
void CDachVarianteDlg::LiesDach()
{
    if (!m_pDach || m_nVariante < 0 || m_nVariante >= kVarianten)
        return;
    DACH_Struktur& d = *m_pDach;
    const int32_t* E = m_nKante;
    auto kniestock = [&](int32_t e) { return Runden(dDach32GetKniestockhoehe(m_pDach, e)); };
    // The shed's high side needs side 1 and the wall first.
    m_dWanddicke[0] = Runden(Unten(d, E[0]).dWanddicke);
    m_dWanddicke[1] = Runden(Unten(d, E[2]).dWanddicke);
    for (int s = 0; s < kSeiten; ++s) {
        const LeseQuelle& q = kLesen[m_nVariante][s];
        const int32_t e = E[s];
        switch (q.art) {
        case Lesen::Kante:
            m_dUeberstand[s] = Runden(Traufe(d, e).dUeberstand);
            m_dNeigung[s] = Unten(d, e).dNeigung;
            m_dHoehe[s] = kniestock(e);
            break;
        case Lesen::Giebel:
            m_dUeberstand[s] = Runden(Traufe(d, e).dUeberstand);
            m_dNeigung[s] = kGiebelNeigung;
            m_dHoehe[s] = 0;
            break;
        case Lesen::PultOben:
            m_dUeberstand[s] = Runden(Traufe(d, e).dUeberstand);
            m_dNeigung[s] = kGiebelNeigung;
            m_dHoehe[s] = Runden(HoeheOben());
            break;
        case Lesen::Knick:
        case Lesen::KnickUeberTraufe: {
            // A break has no edge of its own; it sits on the edge of side q.von. That side must
            // come earlier in the loop, because its overhang is taken over from the member and not
            // from the record.
            const int32_t k = E[q.von];
            m_dUeberstand[s] = m_dUeberstand[q.von];
            // On an edge without an upper face the slope member keeps the value it had.
            if (const DACH_EBENE* oben = Oben(d, k))
                m_dNeigung[s] = oben->dNeigung;
            if (q.art == Lesen::Knick) {
                m_dHoehe[s] = Runden(dDach32GetUnterdachHoeheKnick2(k, m_pDach));
            } else {
                const DACH_EBENE* oben = Oben(d, k);
                // Break above eaves: an upper height of 340 over eaves at 250 is shown as 90.
                // SetzeKnickhoehe adds the eaves again for this roof type, so the two must stay in
                // step.
                m_dHoehe[s] = oben ? Runden(oben->dTraufhoehe - Unten(d, k).dTraufhoehe) : 0;
            }
            break;
        }
        case Lesen::TonneKaempfer:
            m_dUeberstand[s] = Runden(Traufe(d, e).dUeberstand);
            m_dHoehe[s] = Runden(d.dSeite1Hoehe);
            break;
        case Lesen::TonneStich:
            // Rise and springing share one overhang, the one read for side 0 just before.
            m_dUeberstand[s] = m_dUeberstand[0];
            m_dHoehe[s] = Runden(d.dSeite2Hoehe);
            break;
        case Lesen::FlachKante:
            m_dUeberstand[s] = Runden(Traufe(d, e).dUeberstand);
            m_dNeigung[s] = kFlachLeseNeigung;
            m_dHoehe[s] = kniestock(e);
            break;
        case Lesen::FlachGiebel:
            m_dUeberstand[s] = Runden(Traufe(d, e).dUeberstand);
            m_dNeigung[s] = kFlachLeseNeigung;
            m_dHoehe[s] = 0;
            break;
        }
    }
}

// ---- Setters (cm) -----------------------------------------------------------------------------

int32_t CDachVarianteDlg::SetzeUeberstand(int32_t e, double v)
{
    DACH_TRAUFE& t = Traufe(*m_pDach, e);
    // Written as a negated comparison, so a value that is not a number counts as unchanged and
    // never reaches the record. The result tells UebernimmAenderung whether the record was
    // changed.
    if (!(std::fabs(t.dUeberstand - v) > kUeberstandGleich))
        return 0;
    t.dUeberstand = std::fabs(v) < kMindestUeberstand ? kMindestUeberstand : v;
    // The knee wall as the new overhang leaves it.
    Unten(*m_pDach, e).dTraufhoehe = dDach32GetTraufhoehe(m_pDach, e, dDach32GetKniestockhoehe(m_pDach, e));
    return 1;
}

int32_t CDachVarianteDlg::SetzeNeigung(int32_t e, double v)
{
    DACH_EBENE& f = Unten(*m_pDach, e);
    if (!(std::fabs(f.dNeigung - v) > kUeberstandGleich))
        return 0;
    f.dNeigung = v;
    // The slope enters into the eaves height, so the height is computed anew right after the slope
    // is stored. Code that wants a particular knee wall must therefore call SetzeKniestock after
    // this.
    f.dTraufhoehe = dDach32GetTraufhoehe(m_pDach, e, dDach32GetKniestockhoehe(m_pDach, e));
    return 1;
}

// Sets the slope above the break and creates the upper face if the edge has none yet. Creating it
// counts as a change even when the slope then matches.
int32_t CDachVarianteDlg::SetzeNeigung2(int32_t e, double v)
{
    DACH_TRAUFE& t = Traufe(*m_pDach, e);
    int32_t geaendert = 0;
    if (t.lAnzahlNeigungen < 2) {
        // The block may move, so a pointer or reference to the edge's faces taken before this call
        // is no longer valid. On failure the count stays at one and the edge remains as it was.
        if (!Dach32Realloc(reinterpret_cast<void**>(&t.pFlaeche), kFlaecheZweiNeigungen))
            return 0;
        // The new upper segment starts at the lowest break the record allows.
        t.pFlaeche[1].dNeigung = 0;
        // With eaves at 250 the new break starts at 251; SetzeKnickhoehe then moves it to the
        // wanted height.
        t.pFlaeche[1].dTraufhoehe = t.pFlaeche[0].dTraufhoehe + kMindestKnick;
        // Raised only after the block has grown and both values are set, since Oben hands out the
        // second face on the strength of this count.
        t.lAnzahlNeigungen = 2;
        geaendert = 1;
    }
    DACH_EBENE& oben = t.pFlaeche[1];
    if (std::fabs(oben.dNeigung - v) > kUeberstandGleich) {
        oben.dNeigung = v;
        geaendert = 1;
    }
    return geaendert;
}

int32_t CDachVarianteDlg::SetzeKniestock(int32_t e, double h)
{
    DACH_EBENE& f = Unten(*m_pDach, e);
    // The record stores the eaves height, not the knee wall. The library converts with the edge's
    // current overhang and slope, so both must be set first, and the tolerance applies to the
    // converted height.
    const double t = dDach32GetTraufhoehe(m_pDach, e, h);
    if (!(std::fabs(f.dTraufhoehe - t) > kHoeheGleich))
        return 0;
    f.dTraufhoehe = t;
    return 1;
}

int32_t CDachVarianteDlg::SetzeKnickhoehe(int32_t e, double h)
{
    DACH_EBENE* oben = Oben(*m_pDach, e);
    if (!oben)
        return 0;
    // The break is placed against the current eaves, so a new knee wall has to be written before
    // the break height.
    const double traufe = Unten(*m_pDach, e).dTraufhoehe;
    double t = 0;
    if (m_pDach->lDachTyp == kDachMitKnickUeberTraufe) {
        t = h + traufe;
    } else {
        t = dDach32KnickhoeheFuerHoehe2(m_pDach, e, dDach32GetKniestockhoehe(m_pDach, e), h);
        // Refuses a break less than 1 cm above the eaves and leaves the old one: with eaves at
        // 250, a result of 250.5 is dropped and 251 is accepted.
        if (t - traufe - kMindestKnick < 0)
            return 0;
    }
    if (!(std::fabs(oben->dTraufhoehe - t) > kHoeheGleich))
        return 0;
    oben->dTraufhoehe = t;
    return 1;
}

int32_t CDachVarianteDlg::SetzeWanddicke(int32_t a, int32_t b, double d)
{
    // Only the first edge is compared, but both are written: opposite edges share one thickness,
    // and an edge b that differs alone is not noticed here.
    if (!(std::fabs(Unten(*m_pDach, a).dWanddicke - d) > kUeberstandGleich))
        return 0;
    Unten(*m_pDach, a).dWanddicke = d;
    Unten(*m_pDach, b).dWanddicke = d;
    return 1;
}

// Carries out one table step with a value in cm. The result decides whether UebernimmAenderung
// stops at this step; partner is read only for the wall thickness.
int32_t CDachVarianteDlg::Setze(Setzer setzer, int32_t seite, int32_t partner, double wert)
{
    const int32_t e = m_nKante[seite];
    switch (setzer) {
    case Setzer::Ueberstand: return SetzeUeberstand(e, wert);
    case Setzer::Neigung: return SetzeNeigung(e, wert);
    case Setzer::Neigung2: return SetzeNeigung2(e, wert);
    case Setzer::Kniestock: return SetzeKniestock(e, wert);
    case Setzer::Knickhoehe: return SetzeKnickhoehe(e, wert);
    case Setzer::Wanddicke: return SetzeWanddicke(e, m_nKante[partner], wert);
    // Reports no change on purpose, so that forcing the flat slope does not end the run of steps
    // before the entered value is reached.
    case Setzer::NeigungImmer: SetzeNeigung(e, kFlachNeigung); return 0;
    case Setzer::PultUnten:
        // The high side was moved: the low side follows so that the slope stays.
        if (std::fabs(m_dHoehe[1] - HoeheOben()) > kHoeheGleich) {
            // With a rise of 269.3 and a low side of 250 the high side is expected at 519.3. If
            // 540 was entered, the low side becomes 540 - 269.3 = 270.7.
            m_dHoehe[0] = HoeheUnten();
            SetzeKniestock(e, m_dHoehe[0]);
            return 1;
        }
        return 0;
    }
    return 0;
}

// Brings the dependent edges and members in line after a step has changed the record. It expects
// cm and must leave cm, because UebernimmAenderung converts back afterwards.
void CDachVarianteDlg::Folgen(const Schritt& schritt)
{
    const int32_t* E = m_nKante;
    DACH_Struktur& d = *m_pDach;
    switch (schritt.folge) {
    case Folge::Halt: break;
    // The partner goes in as -1, so this follow-up must not be paired with the wall setter, which
    // would use it as an index.
    case Folge::AuchPartner: Setze(schritt.setzer, schritt.partner, -1, Wert(schritt.wert)); break;
    case Folge::PultOben:
        m_dHoehe[1] = HoeheOben();
        SetzeKniestock(E[1], m_dHoehe[1]);
        break;
    case Folge::AlleTraufen: {
        // The changed edge already has its new eaves height; copying it puts the eaves of all four
        // edges on one level, whatever their own knee walls were.
        const double traufe = Unten(d, E[schritt.seite]).dTraufhoehe;
        for (int32_t e = 0; e < kKanten; ++e)
            Unten(d, e).dTraufhoehe = traufe;
        // The knee walls of the other sides have changed with the eaves, so they are read back.
        // The fields need the dialog unit, the caller needs cm again, hence the conversion there
        // and back.
        LiesDach();
        Umrechnen(1);
        Zeigen();
        Umrechnen(0);
        break;
    }
    case Folge::MansardKniestock: {
        // Edge 0 already has the new eaves height and edge 1 still the old one, so the difference
        // is how far the eaves moved. It must be taken before the next line brings edge 1 level.
        const double delta = Unten(d, E[0]).dTraufhoehe - Unten(d, E[1]).dTraufhoehe;
        SetzeKniestock(E[1], m_dHoehe[0]);
        // The breaks move only when the new knee wall would reach them. Raised from 50 to 80 with
        // the eaves up by 30, a break at 70 goes to 100, while one at 120 stays.
        if (m_dHoehe[1] - kMindestKnick < m_dHoehe[0]) {
            m_dHoehe[1] += delta;
            m_dHoehe[3] += delta;
            SetzeKnickhoehe(E[0], m_dHoehe[1]);
            SetzeKnickhoehe(E[1], m_dHoehe[1]);
            // An edge without a break ignores this, since SetzeKnickhoehe returns at once when
            // there is no upper face.
            SetzeKnickhoehe(E[3], m_dHoehe[3]);
            SetzeKnickhoehe(E[2], m_dHoehe[3]);
        }
        m_dHoehe[2] += delta;
        SetzeKniestock(E[2], m_dHoehe[2]);
        SetzeKniestock(E[3], m_dHoehe[2]);
        break;
    }
    case Folge::MansardKnick: {
        const DACH_EBENE* eins = Oben(d, E[0]);
        const DACH_EBENE* zwei = Oben(d, E[1]);
        // Same trick as for the knee wall: edge 0 has the new break, edge 1 the old one. If either
        // has no upper face, the breaks of the other two sides stay where they are.
        const double delta = eins && zwei ? eins->dTraufhoehe - zwei->dTraufhoehe : 0;
        SetzeKnickhoehe(E[1], m_dHoehe[1]);
        m_dHoehe[3] += delta;
        SetzeKnickhoehe(E[3], m_dHoehe[3]);
        SetzeKnickhoehe(E[2], m_dHoehe[3]);
        break;
    }
    case Folge::AufschieblingKniestock:
        SetzeKniestock(E[1], m_dHoehe[0]);
        SetzeKnickhoehe(E[0], m_dHoehe[1]);
        SetzeKnickhoehe(E[1], m_dHoehe[1]);
        break;
    case Folge::SeitenUeberstand:
        (schritt.seite == 2 ? d.dSeite3Ueberstand : d.dSeite4Ueberstand) = Wert(schritt.wert);
        break;
    }
}

// Takes the members in the dialog unit and leaves them in it. The steps compare each value with
// the record, which is how the changed field is found without being told.
int32_t CDachVarianteDlg::UebernimmAenderung()
{
    if (!m_pDach || m_nVariante < 0 || m_nVariante >= kVarianten)
        return 1;
    Umrechnen(0);
    const Anwendung& a = kAnwenden[m_nVariante];
    DACH_Struktur& d = *m_pDach;
    // The barrel generator receives nothing but the record, so overhang, heights and wall must be
    // in it beforehand. The one wall value serves both directions.
    if (a.tonneVorab) {
        d.dSeite1Ueberstand = m_dUeberstand[0];
        d.dSeite1Hoehe = m_dHoehe[0];
        d.dSeite2Hoehe = m_dHoehe[1];
        d.dWanddickeQuer = m_dWanddicke[0];
        d.dWanddickeLaengs = m_dWanddicke[0];
    }
    bool geaendert = false;
    for (const Schritt& s : a.schritte) {
        // The first step that changes the record ends the run, so the order in the table is the
        // priority. Folgen has then adjusted what depends on it, and comparing further would take
        // those adjustments for entries.
        if (Setze(s.setzer, s.seite, s.partner, Wert(s.wert))) {
            Folgen(s);
            geaendert = true;
            break;
        }
    }
    if (!geaendert && a.tonneOhneAenderung)
        Dach32ErzeugeTonnendach(m_pDach);
    Umrechnen(1);
    return 1;
}

// Writes all side values onto the edges that belong to the current orientation and symmetry. The
// values stay with their sides and only the edges change. With notify 0 the host is not told, as
// needed while the dialog is being set up.
void CDachVarianteDlg::UebernimmAusrichtung(int32_t notify)
{
    if (!m_pDach)
        return;
    Umrechnen(0);
    OrdneKantenZu();
    const int32_t* E = m_nKante;
    auto zeigenInEinheit = [&] {
        Umrechnen(1);
        Zeigen();
        Umrechnen(0);
    };
    // The order matters: overhang and slope each recompute the eaves height, so the knee wall goes
    // last and has the final say. Sides 0 and 1 use wall 0, sides 2 and 3 wall 1.
    auto seiteSchreiben = [&](int32_t s, double neigung) {
        const int32_t gegenueber = s ^ 1;  // 0 and 1, 2 and 3 face each other
        SetzeUeberstand(E[s], m_dUeberstand[s]);
        SetzeNeigung(E[s], neigung);
        SetzeWanddicke(E[s], E[gegenueber], m_dWanddicke[s / 2]);
        SetzeKniestock(E[s], m_dHoehe[s]);
    };
    // The pair von and von + 1 holds the values below and above the break. The upper face must
    // exist before its height can be set, and the break needs the final knee wall, so it comes
    // last.
    auto mansardSeite = [&](int32_t e, int32_t partner, int32_t von, double wand) {
        SetzeUeberstand(e, m_dUeberstand[von]);
        SetzeNeigung(e, m_dNeigung[von]);
        SetzeNeigung2(e, m_dNeigung[von + 1]);
        SetzeWanddicke(e, partner, wand);
        SetzeKniestock(e, m_dHoehe[von]);
        SetzeKnickhoehe(e, m_dHoehe[von + 1]);
    };
    switch (m_nVariante) {
    case kMansard:
    case kAufschiebling:
        mansardSeite(E[0], E[1], 0, m_dWanddicke[0]);
        mansardSeite(E[1], E[0], 0, m_dWanddicke[0]);
        for (int32_t s : {2, 3}) {
            SetzeUeberstand(E[s], m_dUeberstand[s]);
            SetzeNeigung(E[s], m_dNeigung[s]);
            SetzeWanddicke(E[s], E[s ^ 1], m_dWanddicke[1]);
            SetzeKniestock(E[s], m_dHoehe[s]);
            // After a turn these edges may still carry the break of the former orientation.
            // Lowering the count hides the upper face; its memory stays with the edge.
            Traufe(*m_pDach, E[s]).lAnzahlNeigungen = 1;
        }
        break;
    case kMansardWalm:
        mansardSeite(E[0], E[1], 0, m_dWanddicke[0]);
        mansardSeite(E[1], E[0], 0, m_dWanddicke[0]);
        mansardSeite(E[2], E[3], 2, m_dWanddicke[1]);
        mansardSeite(E[3], E[2], 2, m_dWanddicke[1]);
        break;
    case kTonne:
        // The barrel is not written edge by edge: the orientation goes into the record and the
        // library builds the faces from it.
        m_pDach->bVertikal = m_nAusrichtung == IDC_DV_HORIZONTAL ? 0 : 1;
        Dach32ErzeugeTonnendach(m_pDach);
        break;
    case kFlach:
        zeigenInEinheit();
        seiteSchreiben(0, kFlachNeigung);
        for (int32_t s : {1, 2, 3})
            seiteSchreiben(s, kGiebelNeigung);
        break;
    case kPult:
        // The turned roof has another span: at 20 degrees with walls of 30, going from 800 to 1000
        // raises the rise from 269.3 to 342.1. The high side is recomputed and shown before the
        // common part writes it.
        m_dHoehe[1] = HoeheOben();
        zeigenInEinheit();
        [[fallthrough]];
    default:
        for (int32_t s = 0; s < kSeiten; ++s)
            seiteSchreiben(s, m_dNeigung[s]);
        break;
    }
    Umrechnen(1);
    if (notify) {
        m_pDach->bGeaendert = 1;
        m_pDach->bBearbeitung = 1;
        if (m_pCallback)
            m_pCallback->SetHandle(m_pDach);
        // The focused field may now belong to another plan edge, so the selection is worked out
        // again after the host has the turned roof.
        WaehleKante();
    }
}

// Stores the side values in the record's per-side fields, which the edge setters mostly leave
// alone. Must be called with the members in cm.
void CDachVarianteDlg::SchreibeDach()
{
    if (!m_pDach || m_nVariante < 0 || m_nVariante >= kVarianten)
        return;
    DACH_Struktur& d = *m_pDach;
    double* ziele[kSeiten][3] = {{&d.dSeite1Ueberstand, &d.dSeite1Neigung, &d.dSeite1Hoehe},
                                 {&d.dSeite2Ueberstand, &d.dSeite2Neigung, &d.dSeite2Hoehe},
                                 {&d.dSeite3Ueberstand, &d.dSeite3Neigung, &d.dSeite3Hoehe},
                                 {&d.dSeite4Ueberstand, &d.dSeite4Neigung, &d.dSeite4Hoehe}};
    const AblageZeile& zeile = kSchreiben[m_nVariante];
    for (int s = 0; s < kSeiten; ++s)
        for (int i = 0; i < 3; ++i) {
            const Ablage& a = zeile.seite[s][i];
            // A table entry that is neither a value nor a number leaves the record's field as it
            // was.
            if (a.art == Ablage::Wert)
                *ziele[s][i] = Wert(a.feld);
            else if (a.art == Ablage::Zahl)
                *ziele[s][i] = a.zahl;
        }
    d.dWanddickeQuer = m_dWanddicke[0];
    d.dWanddickeLaengs = m_dWanddicke[1];
    d.bVertikal = m_nAusrichtung == IDC_DV_HORIZONTAL ? 0 : 1;
    d.bGespiegelt = m_bSymmetrie ? 1 : 0;
}

// ---- Start ------------------------------------------------------------------------------------

void CDachVarianteDlg::SetzeEinheiten()
{
    CString name;
    if (m_umrechner.LadeEinheitName(m_nEinheit, name))
        for (int id : kEinheitLabels)
            SetDlgItemText(id, name);
    m_nGenauigkeit = -2;
}

void CDachVarianteDlg::ErzeugeSkizzen()
{
    if (m_nVariante < 0 || m_nVariante >= kVarianten)
        return;
    const SkizzenZeile& zeile = kSkizzen[m_nVariante];
    // The bitmaps and the dialog template are resources of this library, so its module state has
    // to be current while the sketches are built.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    auto baue = [&](int platzhalter, unsigned bild, const std::vector<Marke>& marken, bool quer) {
        auto* skizze = new CMassSkizze(IDD_DACH_VARIANTE, this, m_halter.Halte(this, platzhalter), bild);
        skizze->SetzeAnzahlMasse(static_cast<int>(marken.size()));
        skizze->SetzeRaster(kRasterX, kRasterY);
        for (size_t i = 0; i < marken.size(); ++i) {
            const FeldZeile& z = kFeldTabelle[marken[i].feld];
            // The sketch counts its dimensions from 1, the list from 0.
            skizze->SetzeMass(static_cast<int>(i + 1), marken[i].x, marken[i].y, m_halter.Halte(this, z.edit),
                              m_halter.Halte(this, z.beschriftung), m_halter.Halte(this, z.marke),
                              m_halter.Halte(this, z.einheit), nullptr);
        }
        // Runs over the consecutive values of Feld, so reordering that enumeration changes which
        // values each sketch gets. The sketches receive the addresses of the dialog's members.
        for (int f = quer ? kUe1 : kUe3; f <= (quer ? kD1 : kD2); ++f)
            skizze->SetzeWertDouble(kFeldTabelle[f].edit, &Wert(static_cast<Feld>(f)));
        skizze->SetzeTitel(m_strTitel);
        return skizze;
    };
    // Makes a repeated call replace the sketches instead of leaking them.
    delete m_pSkizzeQuer[m_nVariante];
    delete m_pSkizzeLaengs[m_nVariante];
    m_pSkizzeQuer[m_nVariante] = baue(IDC_DV_QUER_SKIZZE, zeile.querBild, zeile.quer, true);
    m_pSkizzeLaengs[m_nVariante] = baue(IDC_DV_LAENGS_SKIZZE, zeile.laengsBild, zeile.laengs, false);
}

bool CDachVarianteDlg::InitPreView()
{
    if (!m_pCallback)
        return true;
    if (!ConnectPreview(*m_pCallback, m_pPreView, IDC_DV_VORSCHAU, {::GetDlgItem(m_hWnd, IDC_DV_TEXTUR)},
                        {::GetDlgItem(m_hWnd, IDC_DV_PARCOURIR)}, m_pDach)) {
        // Cancelling can free the record, so the caller has to stop at once on false and not touch
        // m_pDach any more.
        OnCancel();
        return false;
    }
    m_pCallback->RotiereAnimiert(Dach32HoleGrundrisskantenWinkel(m_pDach), 1);
    return true;
}

void CDachVarianteDlg::AktiviereFelder()
{
    for (int f = 0; f < kFelder; ++f) {
        const FeldZeile& z = kFeldTabelle[f];
        const BOOL aktiv = FeldAktiv(m_nVariante, static_cast<Feld>(f)) ? TRUE : FALSE;
        // Label, mark, unit and edit field switch together, so a field that does not apply to this
        // variant is greyed as a whole.
        for (int id : {z.beschriftung, z.marke, z.einheit, z.edit})
            if (HWND control = ::GetDlgItem(m_hWnd, id))
                ::EnableWindow(control, aktiv);
    }
}

void CDachVarianteDlg::ZeigeAusrichtung()
{
    // The radio buttons are not part of the data exchange, so m_nAusrichtung is the only truth and
    // both buttons are set from it.
    for (int id : kAusrichtungen)
        ::CheckDlgButton(m_hWnd, id, id == m_nAusrichtung ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CDachVarianteDlg::OnInitDialog()
{
    // The request is shared by the class and could be left over from an earlier dialog.
    s_bUebernehmen = 0;
    m_schliesst = 0;
    CHvDialog::OnInitDialog();
    SetWindowText(m_strTitel);
    if (!m_pDach) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    SetzeEinheiten();
    ErzeugeSkizzen();
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        const UINT bilder[2] = {IDB_DV_HORIZONTAL, IDB_DV_VERTIKAL};
        const int platz[2] = {IDC_DV_BILD_HORIZONTAL, IDC_DV_BILD_VERTIKAL};
        for (int i = 0; i < 2; ++i)
            if (m_bilder[i].LoadBitmap(bilder[i]))
                SendDlgItemMessage(platz[i], STM_SETIMAGE, IMAGE_BITMAP,
                                   reinterpret_cast<LPARAM>(static_cast<HBITMAP>(m_bilder[i])));
    }
    CenterWindow();
    m_pDach->bBearbeitung = 1;
    if (!InitPreView())
        return TRUE;
    m_pDach->bGeaendert = 0;
    if (m_bTexturGesperrt)
        for (int id : {IDC_DV_TEXTUR, IDC_DV_PARCOURIR})
            ::EnableWindow(::GetDlgItem(m_hWnd, id), FALSE);
    // Only the shed roof can be mirrored; for the other variants the box just shows the stored
    // state.
    if (m_nVariante != kPult)
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_DV_SYMMETRIE), FALSE);
    m_bSymmetrie = m_pDach->bGespiegelt == 1;
    m_bAlleGebaeude = m_pDach->generell.bAlleGebaeude == 1;
    m_nAusrichtung = m_pDach->bVertikal ? IDC_DV_VERTIKAL : IDC_DV_HORIZONTAL;
    // The order is fixed: orientation and symmetry give the edges, the edges give the values in
    // cm, and these go to the dialog unit because UebernimmAusrichtung begins by converting from
    // it.
    OrdneKantenZu();
    LiesDach();
    Umrechnen(1);
    UebernimmAusrichtung(0);
    AktiviereFelder();
    ZeigeAusrichtung();
    Zeigen();
    ZeigeAusrichtung();
    m_tabs.InsertItem(0, LoadHvDlgString(IDS_GENERALITES));
    // Page 0 is the dialog's own, so joined pages start at index 1.
    m_eigeneTabs = 1;
    m_aktuellerTab = m_tabs.GetCurSel() < 0 ? 0 : m_tabs.GetCurSel();
    m_seitenIds = SeitenIds();
    m_rahmenIds = kRahmen;
    // Comes after the tab control and both id lists are ready, because JoinDialog needs all of
    // them to make room for a page.
    lmConLoadDialog(kHostId, this, m_verbindung);
    return TRUE;
}

// ---- The plan edge of the field in focus ------------------------------------------------------

void CDachVarianteDlg::WaehleKante()
{
    if (!m_pDach || !m_hWnd)
        return;
    CWnd* fokus = GetFocus();
    if (m_aktuellerTab == 0) {
        for (CMassSkizze* skizze : {SkizzeQuer(), SkizzeLaengs()})
            if (skizze) {
                skizze->MarkiereAlle();
                if (fokus)
                    skizze->MarkiereFokus(fokus);
            }
    }
    if (!fokus)
        return;
    const int feld = FeldVonEdit(fokus->GetDlgCtrlID());
    if (feld < 0)
        return;
    int32_t seite = kFeldTabelle[feld].seite;
    if (kFeldTabelle[feld].groesse == Groesse::Wanddicke)
        seite = seite == 0 ? 0 : 2;
    // The upper values of a break belong to the face of side 1 (and of side 3).
    if (seite == 1 && (m_nVariante == kMansard || m_nVariante == kMansardWalm || m_nVariante == kTonne ||
                       m_nVariante == kAufschiebling))
        seite = 0;
    if (seite == 3 && (m_nVariante == kMansard || m_nVariante == kMansardWalm || m_nVariante == kAufschiebling))
        seite = 2;
    const int32_t kante = m_nKante[seite];
    // Stops the chain: painting calls this method, and a real change shows the fields again and
    // may cause more painting. A negative number means that the side has no edge.
    if (kante < 0 || kante == m_pDach->lAktKante)
        return;
    m_pDach->lAktKante = kante;
    if (m_pCallback) {
        if (!m_pCallback->SetHandle(m_pDach)) {
            OnCancel();
            return;
        }
        m_pCallback->RotiereAnimiert(Dach32HoleGrundrisskantenWinkel(m_pDach), 1);
    }
    s_bUebernehmen = 1;
    OnVorschau();
}

void CDachVarianteDlg::OnFeldFokus(UINT id)
{
    // Focus changes caused by an exchange or by closing must not select an edge, since the fields
    // or the record may not be in a usable state then.
    if (FeldVonEdit(static_cast<int>(id)) >= 0 && !m_imAustausch && !m_schliesst)
        WaehleKante();
}

// ---- Applying ---------------------------------------------------------------------------------

void CDachVarianteDlg::OnVorschau()
{
    if (!m_pDach || m_schliesst) {
        s_bUebernehmen = 0;
        return;
    }
    if (Holen() && s_bUebernehmen) {
        UebernimmAenderung();
        m_pDach->bGeaendert = 1;
        m_pDach->bBearbeitung = 1;
        if (m_pCallback)
            m_pCallback->SetHandle(m_pDach);
        // The read brings in cm. Converting first keeps any value that LiesDach does not overwrite
        // in the same unit as the fresh ones, so the conversion back fits all of them.
        Umrechnen(0);
        LiesDach();
        Umrechnen(1);
        Zeigen();
    }
    s_bUebernehmen = 0;
}

void CDachVarianteDlg::OnKillFocusWert(UINT id)
{
    if (FeldVonEdit(static_cast<int>(id)) < 0 || m_imAustausch || m_schliesst)
        return;
    s_bUebernehmen = 1;
    OnVorschau();
}

void CDachVarianteDlg::OnAusrichtung()
{
    CWnd* fokus = GetFocus();
    // Both buttons share this handler, so the focused control tells which was clicked. Anything
    // else, or the orientation already in force, changes nothing, and the buttons are set back to
    // the stored state.
    const int id = fokus ? fokus->GetDlgCtrlID() : 0;
    if ((id == IDC_DV_HORIZONTAL || id == IDC_DV_VERTIKAL) && id != m_nAusrichtung) {
        m_nAusrichtung = id;
        UebernimmAusrichtung(1);
    }
    ZeigeAusrichtung();
}

void CDachVarianteDlg::OnSymmetrie()
{
    // The exchange brings the new state of the box into m_bSymmetrie, which the edge assignment
    // reads. With a refused field the edges stay as they are.
    if (Holen())
        UebernimmAusrichtung(1);
}

void CDachVarianteDlg::OnDetailliert()
{
    if (!m_pDach)
        return;
    // The flag is flipped in the record itself, not taken from the check box member; any value
    // other than 1 turns into 1. Going through OnVorschau hands the record to the host.
    m_pDach->bDetailliert = m_pDach->bDetailliert == 1 ? 0 : 1;
    s_bUebernehmen = 1;
    OnVorschau();
}

// Only the member is updated here; the record gets the choice at OK.
void CDachVarianteDlg::OnAlleGebaeude() { Holen(); }

void CDachVarianteDlg::OnTexturWahl()
{
    if (m_pCallback)
        m_pCallback->SelChange(0, static_cast<int32_t>(SendDlgItemMessage(IDC_DV_TEXTUR, CB_GETCURSEL, 0, 0)));
}

void CDachVarianteDlg::OnTexturSuche()
{
    if (m_pCallback)
        m_pCallback->QueryTexture(0);
}

void CDachVarianteDlg::OnErweitert()
{
    if (!m_pDach)
        return;
    CDachParameterDlg parameter(this, m_nEinheit, nullptr, m_pCallback, &m_pDach->generell, 0);
    if (parameter.DoModal() != IDOK)
        return;
    // The parameter dialog worked on its own copy, so the block is taken over only after OK and a
    // cancel leaves no trace.
    m_pDach->generell = parameter.m_block;
    s_bUebernehmen = 1;
    OnVorschau();
}

void CDachVarianteDlg::OnInfos()
{
    hvdlg::EigenschaftenZeigen(m_pCallback, m_pDach, m_nEinheit, "CDachVarianteDlg.cpp", __LINE__);
}

// ---- Defaults ---------------------------------------------------------------------------------

void CDachVarianteDlg::SchreibeStandard(HvMiniFile* file)
{
    // The dialog title is also the section name in the file, so changing the title string would
    // separate a roof type from its stored defaults.
    const CString abschnitt = m_strTitel;
    CHvDlgApp* app = GetHvDlgApp();
    mini_write_long(file, abschnitt, LoadHvDlgString(IDS_DV_KEY_AUSRICHTUNG),
                    m_nAusrichtung == IDC_DV_VERTIKAL ? 1 : 0);
    // Indexes by variant without a check; the caller has tested the range and converted the
    // lengths to cm.
    for (const Schluessel& s : kStandard[m_nVariante]) {
        const CString schluessel =
            s.nummer ? CString(app->LoadStrID_n(static_cast<int32_t>(s.text), s.nummer)) : LoadHvDlgString(s.text);
        if (s.quelle == Schluessel::Spiegel)
            mini_write_long(file, abschnitt, schluessel, m_bSymmetrie ? 1 : 0);
        else
            mini_write_double(file, abschnitt, schluessel, Wert(s.feld));
    }
    mini_write_long(file, abschnitt, LoadHvDlgString(IDS_DV_KEY_ALLE_GEBAEUDE), m_bAlleGebaeude ? 1 : 0);
}

void CDachVarianteDlg::OnAlsStandard()
{
    // A refused field stores nothing, but the host is told all the same (it stores its own part
    // of the defaults); a file that cannot be opened stores nothing and tells nothing.
    if (!Holen()) {
        lmConDlgAsStandard(this);
        return;
    }
    if (m_nVariante < 0 || m_nVariante >= kVarianten)
        return;
    HvMiniFile* file = OeffneSuiteIni();
    if (!file)
        return;
    // The file holds cm whatever unit the dialog shows, so defaults stay valid when the unit
    // changes.
    Umrechnen(0);
    SchreibeStandard(file);
    Umrechnen(1);
    // Closed before the host is told, because the host then stores its own part.
    mini_close(&file);
    lmConDlgAsStandard(this);
}

// ---- Drawing and the mouse --------------------------------------------------------------------

void CDachVarianteDlg::OnPaint()
{
    // Must be created even when another tab is showing and nothing is drawn: it validates the
    // window, and without that Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (m_aktuellerTab == 0)
        for (CMassSkizze* skizze : {SkizzeQuer(), SkizzeLaengs()})
            if (skizze)
                skizze->Zeichne();
    WaehleKante();
}

void CDachVarianteDlg::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_aktuellerTab == 0)
        for (CMassSkizze* skizze : {SkizzeQuer(), SkizzeLaengs()})
            if (skizze)
                skizze->OnKlick(point.x, point.y);
    CHvDialog::OnLButtonDown(flags, point);
}

void CDachVarianteDlg::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (m_aktuellerTab == 0)
        for (CMassSkizze* skizze : {SkizzeQuer(), SkizzeLaengs()})
            if (skizze && skizze->OnDoppelklick(point.x, point.y)) {
                s_bUebernehmen = 1;
                OnVorschau();
            }
    CHvDialog::OnLButtonDblClk(flags, point);
}

void CDachVarianteDlg::OnDestroy()
{
    // The sketches draw on controls that are going.
    for (int i = 0; i < kVarianten; ++i) {
        delete m_pSkizzeQuer[i];
        // Nulled because the destructor deletes the same slots again.
        m_pSkizzeQuer[i] = nullptr;
        delete m_pSkizzeLaengs[i];
        m_pSkizzeLaengs[i] = nullptr;
    }
    // Released after the sketches, which were given the controls held here.
    m_halter.LoeseAlle();
    CHvDialog::OnDestroy();
}

// ---- Tabs and joined pages --------------------------------------------------------------------

int32_t CDachVarianteDlg::JoinDialog(HWND window, HICON icon, int32_t select, int32_t external)
{
    // Refuses a page without a window, a page after an external one, one beyond the limit, and one
    // that arrives before the tab control exists.
    if (!window || m_extern || m_angehaengt >= kMaxJoinedPages || !m_tabs.m_hWnd)
        return 0;
    // Room is made once, for the first page shown inside the dialog; later pages find the controls
    // already moved.
    if (!external && m_angehaengt == 0)
        MakeRoomForPages(m_tabs, m_rahmenIds, m_seitenIds);
    return JoinTabPage(m_tabs, 1, window, icon, select, external);
}

void CDachVarianteDlg::ZeigeSeite(int32_t index, bool zeigen)
{
    if (index == 0) {
        for (int id : m_seitenIds)
            if (HWND control = ::GetDlgItem(m_hWnd, id))
                ::ShowWindow(control, zeigen ? SW_SHOW : SW_HIDE);
        return;
    }
    ShowJoinedPage(index, zeigen);
}

void CDachVarianteDlg::OnTabSelected()
{
    const int32_t neu = m_tabs.GetCurSel();
    if (neu < 0)
        return;
    // The old page is hidden before the index changes, since the index is what says which page
    // that is.
    ZeigeSeite(m_aktuellerTab, false);
    m_aktuellerTab = neu;
    ZeigeSeite(neu, true);
    // The sketches are painted, not shown as controls, so they appear or vanish only through a
    // repaint with the new index.
    Invalidate();
}

void CDachVarianteDlg::OnTabWechsel(NMHDR*, LRESULT* result)
{
    OnTabSelected();
    if (result)
        *result = 0;
}

// ---- OK and Cancel ----------------------------------------------------------------------------

void CDachVarianteDlg::OnOK()
{
    if (!m_pDach || !Holen())
        return;  // the exchange showed why; the dialog stays
    // The record takes cm, so the conversion has to come before SchreibeDach.
    Umrechnen(0);
    SchreibeDach();
    if (m_pCallback)
        m_pCallback->ExitDialog(1);
    Zeigen();
    CleanUpDlg(1);
    // Set before the dialog ends so that focus messages on the way out no longer apply values.
    m_schliesst = 1;
    EndDialog(IDOK);
    // EndDialog only marks the end of the modal loop, so this code still runs and the record is
    // still there. The editing marks are cleared for whoever takes it over.
    m_pDach->bGeaendert = 1;
    m_pDach->bBearbeitung = 0;
    m_pDach->lAktKante = 0;
    m_pDach->generell.bAlleGebaeude = m_bAlleGebaeude ? 1 : 0;
}

void CDachVarianteDlg::OnCancel()
{
    // The joined pages go back first; a host that then refuses to close keeps the dialog open
    // without them.
    CleanUpDlg(0);
    if (m_pCallback && !m_pCallback->CanClose())
        return;
    // Set before the record is freed, so that a field losing focus during closing does not reach
    // for it.
    m_schliesst = 1;
    EndDialog(IDCANCEL);
    Dach32FreeHandle(&m_pDach);
    if (m_pCallback)
        m_pCallback->ExitDialog(0);
}
