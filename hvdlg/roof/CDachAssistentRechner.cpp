/*
 * Keeps five eaves dimensions of one roof edge in step. Opening reads the roof in centimetres,
 * converts the lengths to the dialog unit and derives the wall and knee-wall heights from the
 * sloping reference plane. Later, a height that was edited or picked from the list is turned into
 * a difference that moves the other heights too, while an edited distance recomputes the knee-wall
 * height alone. Calculations run between a conversion to centimetres and one back, and the two
 * must stay paired. Two flags tell a person's edits from text the calculator writes itself.
 */
#include "hvdlg/roof/CDachAssistentRechner.h"

#include <cmath>
#include <utility>

#include "HvCommon/HvCommon.h"
#include "HvRoof/HvRoof.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CLocaleText.h"
#include "hvdlg/core/CMassSkizze.h"
#include "hvdlg/roof/CTraufhoeheDlg.h"
#include "hvdlg/roof/DachBegleitResources.h"
#include "win/WinControlStyles.h"
#include "mfc/CString.h"

namespace {

constexpr double kGrad = 0.017453292519943295;  // radians per degree
constexpr double kSenkrecht = 0.000001;  // |cos φ| below this: a vertical face
constexpr double kSteil = 0.0001;  // |cos φ| below this: no reference plane
constexpr float kAenderung = 0.001f;  // smaller changes are no change
constexpr double kGleicheHoehe = 0.006;  // cm: lines of one kind closer than this are one entry
constexpr double kSortierToleranz = 0.000001;
constexpr int kRaster = 70;

// One dimension of the sketch: grid cell and the owner's controls.
struct SkizzenMass {
    int x, y, edit, label, marker, unit, group;
};
// Oeffne registers an entry under its position here plus one, and x and y count cells of the
// kRaster by kRaster grid.
constexpr SkizzenMass kMasse[] = {
    {58, 32, IDC_DA_HA, IDC_DA_HA_TEXT, IDC_DA_HA_MARKE, IDC_DA_HA_EINHEIT, IDC_DA_ARASE},
    {42, 25, IDC_DA_HS, IDC_DA_HS_TEXT, IDC_DA_HS_MARKE, IDC_DA_HS_EINHEIT, IDC_DA_ARASE},
    {50, 29, IDC_DA_HK, IDC_DA_HK_TEXT, IDC_DA_HK_MARKE, IDC_DA_HK_EINHEIT, IDC_DA_PIEDROIT},
    {33, 62, IDC_DA_A, IDC_DA_A_TEXT, IDC_DA_A_MARKE, IDC_DA_A_EINHEIT, IDC_DA_PIEDROIT},
    {5, 26, IDC_DA_HT, IDC_DA_HT_TEXT, IDC_DA_HT_MARKE, IDC_DA_HT_EINHEIT, IDC_DA_TRAUFE},
};

// The three passes of the heights list: eaves lines, kick lines, ridges.
struct Durchgang {
    int32_t art;
    int label;
};
constexpr Durchgang kDurchgaenge[] = {{DACH_KANTE_TRAUFE, IDS_DA_TRAUFE}, {DACH_KANTE_KNICKTRAUFE, IDS_DA_KNICKTRAUFE},
                    {DACH_KANTE_FIRST, IDS_DA_FIRST}};

double EndlichOderNull(double value) { return std::isfinite(value) ? value : 0; }

// The pointer leads into the roof's own array, whose length is taken from lAnzahlFlaechen, so it
// must not be kept beyond the roof.
const DACH_TRAUFE* AktuelleKante(const DACH_Struktur* roof)
{
    if (!roof || !roof->pTraufen || roof->lAktKante < 0 || roof->lAktKante >= roof->lAnzahlFlaechen)
        return nullptr;  // outside the plan-edge array: no eaves
    return &roof->pTraufen[roof->lAktKante];
}

// A missing roof or line list counts as 0, which lets FrageVerschiebung answer without a dialog.
int32_t AnzahlTraufen(const DACH_Struktur* roof)
{
    const DACH_KANTENLISTE* lines = roof ? roof->pKantenliste : nullptr;
    if (!lines || !lines->pKanten)
        return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < lines->lAnzahl; ++i)
        if (lines->pKanten[i].lArt == DACH_KANTE_TRAUFE)
            ++count;
    return count;
}

}  // namespace

CDachAssistentRechner::CDachAssistentRechner(int32_t rundung) : m_rundung(rundung) {}

CDachAssistentRechner::~CDachAssistentRechner() { delete m_pSkizze; }

// The sketch was built with the wrappers that m_halter hands out, so it is deleted before they are
// released. The null pointer then makes later paint, mouse and focus calls do nothing and keeps
// the destructor from deleting twice.
void CDachAssistentRechner::Schliesse()
{
    delete m_pSkizze;
    m_pSkizze = nullptr;
    m_halter.LoeseAlle();
}

// The order matters: the base height goes into ht, K and S, these are converted together, and only
// then are ha, hs and hk derived from them. The fields themselves are not written here.
void CDachAssistentRechner::Oeffne(CWnd* owner, UINT templateId, DACH_Struktur* roof, int32_t unit)
{
    m_pOwner = owner;
    m_pDach = roof;
    m_einheit = unit;
    m_bearbeitet = false;

    CString name;
    if (m_umrechner.LadeEinheitName(unit, name))
        for (int id : {IDC_DA_HA_EINHEIT, IDC_DA_HS_EINHEIT, IDC_DA_HK_EINHEIT, IDC_DA_A_EINHEIT, IDC_DA_HT_EINHEIT,
                       IDC_DA_DV_EINHEIT})
            owner->SetDlgItemText(id, name);

    delete m_pSkizze;
    m_pSkizze = new CMassSkizze(templateId, owner, m_halter.Halte(owner, IDC_DA_SKIZZE), IDB_DA_SKIZZE);
    m_pSkizze->SetzeAnzahlMasse(static_cast<int>(std::size(kMasse)));
    m_pSkizze->SetzeRaster(kRaster, kRaster);
    for (int i = 0; i < static_cast<int>(std::size(kMasse)); ++i) {
        const SkizzenMass& m = kMasse[i];
        m_pSkizze->SetzeMass(i + 1, m.x, m.y, m_halter.Halte(owner, m.edit), m_halter.Halte(owner, m.label),
                             m_halter.Halte(owner, m.marker), m_halter.Halte(owner, m.unit),
                             m_halter.Halte(owner, m.group));
    }

    // A failed or non-finite query resets both values together, so that a half-filled result
    // cannot mix a real pitch with a made-up height.
    double pitch = 0;
    double eaves = 0;
    if (!bDach32TraufeUeberGrundrissSeite(roof, &pitch, &eaves) || !std::isfinite(pitch) || !std::isfinite(eaves)) {
        pitch = 0;
        eaves = 0;
    }
    const DACH_GENERELLES* block = roof ? &roof->generell : nullptr;
    m_basis = block ? EndlichOderNull(block->dBezugshoehe()) : 0;
    m_phi = static_cast<float>(pitch);
    m_ht = static_cast<float>(HvCommon_PRound(eaves + m_basis, m_rundung));
    // Thicknesses are measured across the slope and divided by the cosine to get their vertical
    // size: 20 cm at 60° gives 20 / 0.5 = 40 cm. On a vertical face the cosine is nearly 0 and the
    // quotient would explode, so the thickness is then taken as it is.
    double c = std::cos(m_phi * kGrad);
    if (std::fabs(c) < kSenkrecht)
        c = 1;
    const double thickness = block ? EndlichOderNull(block->dDachDicke()) : 0;
    const double rafters = block ? EndlichOderNull(block->dSparrenhoehe()) : 0;
    m_K = static_cast<float>(HvCommon_PRound(thickness / c + m_basis, m_rundung));
    const DACH_TRAUFE* edge = AktuelleKante(roof);
    m_ov = edge ? static_cast<float>(EndlichOderNull(edge->dUeberstand)) : 0;
    m_dv = 0;
    // The eaves height at opening is the fixed reference for Δv; later rules change m_ht but not
    // this value, apart from its unit.
    m_ht0 = m_ht;
    m_a = block ? static_cast<float>(EndlichOderNull(block->dDrempelAbstand)) : 0;
    m_S = static_cast<float>(rafters / c + m_basis);
    // The heights that follow are rounded where the person reads them: in the dialog unit.
    VonCm();
    // With base 0, 45°, ht 250, overhang 50, a 100, K 28.28 and S 22.63 this gives ha = 300, hs =
    // 277.37 and hk = 400 - 28.28 = 371.72. K and S contain the base height as ht does, so it
    // cancels out in hs and hk.
    m_ha = F(m_ov);
    m_hs = m_ha - m_S;
    m_hk = F(m_ov + m_a) - m_K;

    m_pSkizze->SetzeWertFloat(IDC_DA_HA, &m_ha);
    m_pSkizze->SetzeWertFloat(IDC_DA_HK, &m_hk);
    m_pSkizze->SetzeWertFloat(IDC_DA_A, &m_a);
    m_pSkizze->SetzeWertFloat(IDC_DA_HT, &m_ht);
    m_pSkizze->SetzeWertFloat(IDC_DA_HS, &m_hs);
    DvAktualisieren();
    BaueHoehenliste();
    FuelleHoehenliste();
}

// A new length member has to join this list or it keeps its old unit after a conversion. The base
// height and the list heights are left out on purpose of their use: they stay in cm.
void CDachAssistentRechner::Multipliziere(float factor)
{
    for (float* value : {&m_ha, &m_hk, &m_ht, &m_a, &m_dv, &m_hs, &m_ov, &m_K, &m_ht0, &m_S})
        *value *= factor;
}

// Must alternate with VonCm. Two calls in a row would scale twice, for example 2.5 m to 250 and
// then to 25000.
void CDachAssistentRechner::NachCm()
{
    float factor = 1;
    m_umrechner.GetFaktorNachCm(m_einheit, factor);
    Multipliziere(factor);
}

void CDachAssistentRechner::VonCm()
{
    float factor = 1;
    m_umrechner.GetFaktorVonCm(m_einheit, factor);
    Multipliziere(factor);
}

// At 30° with ht 250, x = 100 gives 57.74 + 250 = 307.74. Near the vertical the tangent grows
// without bound, so 0 is returned instead. The rounding exponent applies to the current unit: -2
// means 0.01 cm inside a rule but 0.01 m while the members are in metres.
float CDachAssistentRechner::F(float x) const
{
    const double phi = m_phi * kGrad;
    if (std::fabs(std::cos(phi)) < kSteil)
        return 0;
    return static_cast<float>(HvCommon_PRound(std::tan(phi) * x + m_ht, m_rundung));
}

// UpdateData runs the owner's whole exchange, so the members must be in the dialog unit when this
// is called. Δv is not among the values put back.
bool CDachAssistentRechner::Lies()
{
    // The exchange stores a value before its range check: a refused one must not stay.
    const float kept[] = {m_a, m_hk, m_ha, m_hs, m_ht};
    if (m_pOwner->UpdateData(TRUE))
        return true;
    m_a = kept[0];
    m_hk = kept[1];
    m_ha = kept[2];
    m_hs = kept[3];
    m_ht = kept[4];
    return false;
}

// Writing an edit control sends its change notice during the call, so the flag has to stand around
// UpdateData; otherwise OnFeldGeaendert would mark the calculator's own text as an edit.
void CDachAssistentRechner::Zeige()
{
    if (!m_pOwner)
        return;
    m_schreibt = true;
    m_pOwner->UpdateData(FALSE);
    m_schreibt = false;
}

// Δv is measured from the height at opening, not from the previous value, so changes of +10 and
// -10 end at 0 and grey the controls again. Both heights must be in the same unit.
void CDachAssistentRechner::DvAktualisieren()
{
    m_dv = m_ht - m_ht0;
    const BOOL moved = std::fabs(m_dv) > kAenderung ? TRUE : FALSE;
    for (int id : {IDC_DA_DV_TEXT, IDC_DA_DV_EINHEIT})
        if (CWnd* control = m_pOwner ? m_pOwner->GetDlgItem(id) : nullptr)
            control->EnableWindow(moved);
}

bool CDachAssistentRechner::IstFeld(int id)
{
    return id == IDC_DA_HA || id == IDC_DA_HS || id == IDC_DA_HK || id == IDC_DA_HT || id == IDC_DA_A;
}

// Works out the old value in cm, returns to the dialog unit to read the fields, and compares in cm
// again. Raising ht from 250 to 260 gives d = 10, so ha 300, hk 371.72 and hs 277.37 become 310,
// 381.72 and 287.37, and Δv grows by 10.
bool CDachAssistentRechner::Regel(int feld)
{
    m_bearbeitet = false;
    if (!m_pOwner || !IstFeld(feld))
        return true;
    NachCm();
    float reference = 0;
    switch (feld) {
    // For ha and hk the old value is computed afresh from the reference plane; the other three are
    // compared with the stored member, which must be taken before Lies overwrites it.
    case IDC_DA_HA: reference = F(m_ov); break;
    case IDC_DA_HS: reference = m_hs; break;
    case IDC_DA_HK: reference = F(m_ov + m_a) - m_K; break;
    case IDC_DA_HT: reference = m_ht; break;
    default: reference = m_a; break;
    }
    VonCm();
    const bool read = Lies();
    if (read) {
        NachCm();
        const float value = feld == IDC_DA_HA ? m_ha
                            : feld == IDC_DA_HS ? m_hs
                            : feld == IDC_DA_HK ? m_hk
                            : feld == IDC_DA_HT ? m_ht
                                                : m_a;
        const float d = value - reference;
        if (std::fabs(d) > kAenderung) {
            // The four heights move together; the distance only sets the knee-wall height.
            if (feld == IDC_DA_A) {
                // At 45° with overhang 50, ht 250 and K 28.28, a changed from 100 to 120 gives 420
                // - 28.28 = 391.72. The eaves line stays where it is, so Δv needs no update.
                m_hk = F(m_ov + m_a) - m_K;
            } else {
                // Lies has already put the new value into the edited member; adding d there as
                // well would count the change twice.
                if (feld != IDC_DA_HT)
                    m_ht += d;
                if (feld != IDC_DA_HA)
                    m_ha += d;
                if (feld != IDC_DA_HK)
                    m_hk += d;
                if (feld != IDC_DA_HS)
                    m_hs += d;
                DvAktualisieren();
            }
        }
        // Belongs to the branch that read successfully: after a refusal the members are still in
        // the dialog unit.
        VonCm();
    }
    // Runs after a refusal too, which replaces the rejected text with the last accepted values.
    Zeige();
    m_bearbeitet = false;
    return read;
}

// Accepts direct children of the owner only; with the focus elsewhere there is nothing to apply,
// and that counts as success.
bool CDachAssistentRechner::RegelDesFokus()
{
    const HWND focus = ::GetFocus();
    if (!m_pOwner || !focus || ::GetParent(focus) != m_pOwner->m_hWnd)
        return true;
    const int id = ::GetDlgCtrlID(focus);
    return IstFeld(id) ? Regel(id) : true;
}

// The box index is used directly as index into m_hoehen, which holds because FuelleHoehenliste
// inserts the entries at their own positions. With base 10, choosing 300 sets ht to 310; from 260
// that is d = 50, which ha, hk and hs follow. No selection gives -1 and just refreshes the fields.
void CDachAssistentRechner::OnHoeheGewaehlt()
{
    HWND box = m_pOwner ? ::GetDlgItem(m_pOwner->m_hWnd, IDC_DA_HOEHEN) : nullptr;
    const int i = box ? static_cast<int>(::SendMessageA(box, CB_GETCURSEL, 0, 0)) : -1;
    if (i >= 0 && i < static_cast<int>(m_hoehen.size())) {
        const float height = static_cast<float>(m_hoehen[static_cast<size_t>(i)] + m_basis);
        if (Lies()) {
            NachCm();
            const float d = height - m_ht;
            if (std::fabs(d) > kAenderung) {
                m_ht = height;
                m_ha += d;
                m_hk += d;
                m_hs += d;
                DvAktualisieren();
            }
            VonCm();
        }
    }
    Zeige();
}

void CDachAssistentRechner::BaueHoehenliste()
{
    m_hoehen.clear();
    m_beschriftungen.clear();
    const DACH_KANTENLISTE* lines = m_pDach ? m_pDach->pKantenliste : nullptr;
    if (!lines || !lines->pKanten || lines->lAnzahl <= 0)
        return;
    for (const auto& pass : kDurchgaenge) {
        const size_t first = m_hoehen.size();  // heights are merged within one pass only
        const std::string label = GetHvDlgApp()->LoadStringID(pass.label);
        for (int32_t i = 0; i < lines->lAnzahl; ++i) {
            const DACH_KANTE& line = lines->pKanten[i];
            if (line.lArt != pass.art || !lines->pPunkte || line.lPunkt < 0 || line.lPunkt >= lines->lAnzahlPunkte)
                continue;
            const double z = lines->pPunkte[line.lPunkt].dZ;
            // A NaN would fail each comparison below, so it would neither merge with another
            // height nor take a place in the sort.
            if (!std::isfinite(z))
                continue;
            bool known = false;
            // Within one pass, 250.000 and 250.005 become one entry with the height found first,
            // while 250.010 gets its own. An eaves line and a ridge at the same height both stay.
            for (size_t k = first; k < m_hoehen.size() && !known; ++k)
                known = std::fabs(m_hoehen[k] - z) < kGleicheHoehe;
            if (!known) {
                m_hoehen.push_back(z);
                m_beschriftungen.push_back(label);
            }
        }
    }
    // An exchange sort that also swaps equal heights: the order of entries at one height follows.
    for (size_t k = 0; k < m_hoehen.size(); ++k)
        for (size_t l = k + 1; l < m_hoehen.size(); ++l)
            if (m_hoehen[l] < m_hoehen[k] + kSortierToleranz) {
                // Height and label belong together by index, so both vectors swap. An eaves line
                // and a kick line at 0 enter in that order and leave reversed, because 0 < 0 +
                // 0.000001 holds.
                std::swap(m_hoehen[k], m_hoehen[l]);
                std::swap(m_beschriftungen[k], m_beschriftungen[l]);
            }
}

// Selecting the first entry by message sends no selection notice, so filling the box does not
// change the eaves height.
void CDachAssistentRechner::FuelleHoehenliste()
{
    float factor = 1;
    int32_t precision = -2;
    m_umrechner.GetFaktorUndGenauigkeit(m_einheit, factor, precision);
    CString name;
    m_umrechner.LadeEinheitName(m_einheit, name);
    const char* format = precision == -4 ? " %7.4f" : precision == -3 ? " %7.3f" : precision == -1 ? " %7.1f" : " %7.2f";
    HWND box = m_pOwner ? ::GetDlgItem(m_pOwner->m_hWnd, IDC_DA_HOEHEN) : nullptr;
    if (box) {
        ::SendMessageA(box, CB_RESETCONTENT, 0, 0);
        for (size_t i = 0; i < m_hoehen.size(); ++i) {
            // The base is added while both values are in cm, then converted and rounded: 250 + 10
            // with factor 0.01 and precision -3 shows 2.600.
            const double value = HvCommon_PRound((m_hoehen[i] + m_basis) * factor, precision);
            const std::string text =
                m_beschriftungen[i] + hvdlg::FormatCLocale(format, value) + " " + static_cast<const char*>(name);
            // Inserted at its place, so that a sorting box keeps the order of the heights.
            ::SendMessageA(box, CB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.c_str()));
        }
        ::SendMessageA(box, CB_SETCURSEL, 0, 0);
    }
    const int show = m_hoehen.empty() ? SW_HIDE : SW_SHOW;
    for (int id : {IDC_DA_HOEHEN_TEXT, IDC_DA_HOEHEN})
        if (CWnd* control = m_pOwner ? m_pOwner->GetDlgItem(id) : nullptr)
            control->ShowWindow(show);
}

void CDachAssistentRechner::MarkiereFokus()
{
    if (!m_pSkizze)
        return;
    m_pSkizze->MarkiereAlle();
    m_pSkizze->MarkiereFokus(CWnd::GetFocus());
}

void CDachAssistentRechner::OnPaint()
{
    if (!m_pSkizze)
        return;
    m_pSkizze->Zeichne();
    MarkiereFokus();
}

void CDachAssistentRechner::OnKlick(CPoint point)
{
    if (m_pSkizze)
        m_pSkizze->OnKlick(point.x, point.y);
}

void CDachAssistentRechner::OnDoppelklick(CPoint point, bool regeln)
{
    // The sketch handles the double click before regeln is looked at, so while cancelling its own
    // reaction still happens and just the rule is held back.
    if (m_pSkizze && m_pSkizze->OnDoppelklick(point.x, point.y) && regeln) {
        m_bearbeitet = true;
        RegelDesFokus();
    }
}

void CDachAssistentRechner::OnFeldGeaendert(int id)
{
    if (IstFeld(id) && !m_schreibt)
        m_bearbeitet = true;
}

// A field that was entered and left without an edit runs no rule, so its rounded text is not read
// back into the members.
void CDachAssistentRechner::OnFeldVerlassen(int id, bool regeln)
{
    if (!IstFeld(id))
        return;
    // Cleared first: a refusal's message box takes the focus, and that is no second leaving.
    const bool edited = m_bearbeitet;
    m_bearbeitet = false;
    if (edited && regeln)
        Regel(id);
}

void CDachAssistentRechner::OnFeldFokus(int id)
{
    if (IstFeld(id))
        MarkiereFokus();
}

int32_t CDachAssistentRechner::FrageVerschiebung(const DACH_Struktur* roof, double ht0Cm)
{
    const int32_t nurDiese = bDach32TestNurDieseTraufe(roof, ht0Cm);
    const int32_t dieseFlaeche = bDach32TestTraufenDieserFlaeche(roof, ht0Cm);
    const int32_t gleicheHoehe = bDach32TestTraufenGleicherHoehe(roof, ht0Cm);
    // With fewer than two eaves lines there is nothing to choose between, so no question appears.
    if (AnzahlTraufen(roof) < 2)
        return kTraufeNurDiese;
    CTraufhoeheDlg question(nullptr, nurDiese, dieseFlaeche, gleicheHoehe, 1);
    return question.DoModal() == IDOK ? question.m_nAuswahl : kTraufeKeine;
}
