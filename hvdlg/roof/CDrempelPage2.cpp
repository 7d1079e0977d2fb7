/*
 * Solves one equation between plate size, distance, knee wall and eaves height for whichever
 * quantity the chosen mode lets follow. Between events the field values sit in the dialog unit; a
 * handler that calculates converts them with NachCm, solves, returns with VonCm and refills the
 * fields. m_ht stays outside that conversion, in cm. The eaves height comes from the sheet when
 * the page becomes active and goes back, with its shift, when the page is left. OK leaves the
 * members in cm for the sheet to store.
 */
#include "hvdlg/roof/CDrempelPage2.h"

#include <cmath>

#include "HvCommon/HvCommon.h"
#include "HvRoof/HvRoof.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CMassSkizze.h"
#include "hvdlg/roof/CDrempelSheet.h"
#include "hvdlg/roof/DachBegleitResources.h"
#include "mfc/CDataExchange.h"
#include "mfc/CPaintDC.h"

namespace {

constexpr double kPfetteGrad = 0.017453292519943295;  // radians per degree
constexpr double kPfetteSenkrecht = 0.000001;  // |cos φ| (and |tan φ| for the distance) below this: no solution
constexpr double kPfetteAenderung = 0.001;
constexpr int32_t kPfetteRundung = -3;  // solved values in thousandths
constexpr int32_t kPfetteFaktorRundung = -5;
constexpr double kZentimeterJeMeter = 100;
constexpr double kPfetteGrenze = 10000;  // field range, either sign, in the dialog unit
constexpr int kPfetteRasterX = 73, kPfetteRasterY = 70;

// One dimension of the sketch: grid cell and the page's controls.
struct PfettenMass {
    int x, y, edit, label, marker, unit;
};
constexpr PfettenMass kPfettenMasse[] = {
    {56, 21, IDC_DP_H, IDC_DP_H_TEXT, IDC_DP_H_MARKE, IDC_DP_H_EINHEIT},
    {56, 33, IDC_DP_D, IDC_DP_D_TEXT, IDC_DP_D_MARKE, IDC_DP_D_EINHEIT},
    {38, 65, IDC_DP_B, IDC_DP_B_TEXT, IDC_DP_B_MARKE, IDC_DP_B_EINHEIT},
    {54, 60, IDC_DP_R, IDC_DP_R_TEXT, IDC_DP_R_MARKE, IDC_DP_R_EINHEIT},
    {29, 65, IDC_DP_A, IDC_DP_A_TEXT, IDC_DP_A_MARKE, IDC_DP_A_EINHEIT},
};

// The radio of each mode, and the mode of each radio.
constexpr int kModusRadio[] = {IDC_DP_MODUS_TRAUFE, IDC_DP_MODUS_DREMPEL, IDC_DP_MODUS_ABSTAND,
                               IDC_DP_MODUS_SENKRECHT};

bool IstPfettenFeld(int id)
{
    return id == IDC_DP_H || id == IDC_DP_B || id == IDC_DP_D || id == IDC_DP_R || id == IDC_DP_A;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDrempelPage2, CHvPropertyPage)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_DESTROY()
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DP_MODUS_TRAUFE, IDC_DP_MODUS_DREMPEL, OnModus)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_DP_A, IDC_DP_D, OnFeldVerlassen)
    ON_CONTROL_RANGE(EN_SETFOCUS, IDC_DP_A, IDC_DP_D, OnFeldFokus)
END_MESSAGE_MAP()

CDrempelPage2::CDrempelPage2(CDrempelSheet* sheet) : CHvPropertyPage(IDD_DREMPEL_SEITE2, 0, 0), m_pSheet(sheet)
{
    // The storey's build-up is held in metres: 0.15 becomes 15 cm. It stays in cm until
    // OnInitDialog's VonCm takes it to the dialog unit with the other lengths.
    const double floor = GetHvDlgApp()->m_geschossInfo.fFussbodenaufbau;
    m_fb = std::isfinite(floor) ? HvCommon_PRound(floor * kZentimeterJeMeter, kPfetteRundung) : 0;
}

CDrempelPage2::~CDrempelPage2() { delete m_pSkizze; }

void CDrempelPage2::OnDestroy()
{
    // The sketch was built on controls obtained from m_halter, so it goes before they are
    // released; the null pointer keeps a later paint or click off it.
    delete m_pSkizze;
    m_pSkizze = nullptr;
    m_halter.LoeseAlle();
    CHvPropertyPage::OnDestroy();
}

double CDrempelPage2::Basis() const
{
    const DACH_Struktur* roof = m_pSheet->m_pDach;
    return roof && std::isfinite(roof->generell.dBezugshoehe()) ? roof->generell.dBezugshoehe() : 0;
}

void CDrempelPage2::DoDataExchange(CDataExchange* exchange)
{
    CHvPropertyPage::DoDataExchange(exchange);
    // Each range check directly follows its own field's transfer, because a failing DDV reports on
    // the control exchanged last. The limits apply to the number as typed, without conversion.
    DDX_Double(exchange, IDC_DP_H, m_h, 1);
    DDV_MinMaxDouble(exchange, m_h, -kPfetteGrenze, kPfetteGrenze, 1);
    DDX_Double(exchange, IDC_DP_B, m_b, 1);
    DDV_MinMaxDouble(exchange, m_b, -kPfetteGrenze, kPfetteGrenze, 1);
    DDX_Double(exchange, IDC_DP_D, m_d, 1);
    DDV_MinMaxDouble(exchange, m_d, -kPfetteGrenze, kPfetteGrenze, 1);
    DDX_Double(exchange, IDC_DP_R, m_r, 1);
    DDV_MinMaxDouble(exchange, m_r, -kPfetteGrenze, kPfetteGrenze, 1);
    DDX_Double(exchange, IDC_DP_A, m_a, 1);
    DDV_MinMaxDouble(exchange, m_a, -kPfetteGrenze, kPfetteGrenze, 1);
}

void CDrempelPage2::Multipliziere(double factor)
{
    // The factor arrives as a float, and 0.1 as a float is about 0.1000000015; rounded it is 0.1
    // again, so going by 10 and back by 0.1 does not drift. m_fb and m_ov are scaled too, since
    // the solvers add them to the field values.
    const double rounded = HvCommon_PRound(factor, kPfetteFaktorRundung);
    for (double* value : {&m_a, &m_r, &m_b, &m_d, &m_h, &m_fb, &m_ov})
        *value *= rounded;
}

// Must be paired with VonCm: both multiply in place without checking the current unit, so a second
// call in the same direction would scale the lengths twice.
void CDrempelPage2::NachCm()
{
    float factor = 1;
    m_umrechner.GetFaktorNachCm(m_pSheet->m_einheit, factor);
    Multipliziere(factor);
}

void CDrempelPage2::VonCm()
{
    float factor = 1;
    m_umrechner.GetFaktorVonCm(m_pSheet->m_einheit, factor);
    Multipliziere(factor);
}

BOOL CDrempelPage2::OnInitDialog()
{
    CHvPropertyPage::OnInitDialog();
    CString name;
    if (m_umrechner.LadeEinheitName(m_pSheet->m_einheit, name))
        for (int id : {IDC_DP_A_EINHEIT, IDC_DP_D_EINHEIT, IDC_DP_B_EINHEIT, IDC_DP_H_EINHEIT, IDC_DP_R_EINHEIT})
            SetDlgItemText(id, name);

    delete m_pSkizze;
    m_pSkizze = new CMassSkizze(IDD_DREMPEL_SEITE2, this, m_halter.Halte(this, IDC_DP_SKIZZE), IDB_DP_SKIZZE);
    m_pSkizze->SetzeAnzahlMasse(static_cast<int>(std::size(kPfettenMasse)));
    m_pSkizze->SetzeRaster(kPfetteRasterX, kPfetteRasterY);
    for (int i = 0; i < static_cast<int>(std::size(kPfettenMasse)); ++i) {
        const PfettenMass& m = kPfettenMasse[i];
        m_pSkizze->SetzeMass(i + 1, m.x, m.y, m_halter.Halte(this, m.edit), m_halter.Halte(this, m.label),
                             m_halter.Halte(this, m.marker), m_halter.Halte(this, m.unit),
                             m_halter.Halte(this, m.label));
    }

    // The selected face's wall plate, or the roof's defaults when the face has none of its own.
    const DACH_Struktur* roof = m_pSheet->m_pDach;
    const DACH_TRAUFE* edge = roof && roof->pTraufen && roof->lAktKante >= 0 && roof->lAktKante < roof->lAnzahlFlaechen
                                  ? &roof->pTraufen[roof->lAktKante]
                                  : nullptr;
    const DACH_EBENE* face = edge ? edge->pFlaeche : nullptr;
    if (face && std::isfinite(face->dNeigung) && std::fabs(std::cos(face->dNeigung * kPfetteGrad)) >= kPfetteSenkrecht) {
        // The width alone decides for the whole set: a face with width 0 and thickness 12 still
        // takes all four values from the roof's block, so the two sources are not mixed.
        const bool own = std::fabs(face->dFusspfetteBreite) >= kPfetteSenkrecht;
        const DACH_GENERELLES& block = roof->generell;
        m_b = own ? face->dFusspfetteBreite : block.dFusspfetteBreite;
        m_d = own ? face->dFusspfetteDicke : block.dFusspfetteDicke;
        m_r = own ? face->dFusspfetteDickeSenkrecht : block.dFusspfetteDickeSenkrecht;
        m_a = own ? face->dFusspfetteAbstand : block.dFusspfetteAbstand;
        m_phi = face->dNeigung;
        m_ov = edge->dUeberstand;
        for (double* value : {&m_b, &m_d, &m_r, &m_a, &m_ov})
            if (!std::isfinite(*value))
                *value = 0;
        m_geladen = true;
    }
    // Runs even when no face was loaded, because m_fb already holds cm from the constructor.
    VonCm();
    m_pSkizze->SetzeWertDouble(IDC_DP_H, &m_h);
    m_pSkizze->SetzeWertDouble(IDC_DP_D, &m_d);
    m_pSkizze->SetzeWertDouble(IDC_DP_B, &m_b);
    m_pSkizze->SetzeWertDouble(IDC_DP_R, &m_r);
    m_pSkizze->SetzeWertDouble(IDC_DP_A, &m_a);
    ZeigeModus();
    UpdateData(FALSE);
    return TRUE;
}

// With φ = 45°, a = 10, ov = 50, ht = 300, base = 0, r = 10, d = 10 and fb = 15 this gives 60 +
// 300 - 14.142 - 10 + 15 = 350.858. When cos φ is below the limit, h keeps its old value.
void CDrempelPage2::LoeseH()
{
    const double c = std::cos(m_phi * kPfetteGrad), t = std::tan(m_phi * kPfetteGrad);
    if (c >= kPfetteSenkrecht)
        m_h = HvCommon_PRound(t * (m_a + m_ov) + (m_ht - Basis()) - m_r / c - m_d + m_fb, kPfetteRundung);
}

// The same numbers with h = 350.858 lead back to 14.142 + 350.858 + 10 - 60 + 0 - 15 = 300. The
// sheet learns of the new height in OnKillActive, not here.
void CDrempelPage2::LoeseHt()
{
    const double c = std::cos(m_phi * kPfetteGrad), t = std::tan(m_phi * kPfetteGrad);
    if (c >= kPfetteSenkrecht)
        m_ht = HvCommon_PRound(m_r / c + m_h + m_d - t * (m_a + m_ov) + Basis() - m_fb, kPfetteRundung);
}

void CDrempelPage2::LoeseA()
{
    const double c = std::cos(m_phi * kPfetteGrad), t = std::tan(m_phi * kPfetteGrad);
    // A flat face has no distance that gives the others: a stays.
    if (c >= kPfetteSenkrecht && std::fabs(t) >= kPfetteSenkrecht)
        m_a = HvCommon_PRound((m_r / c + m_h + m_d - m_ht - m_fb - t * m_ov + Basis()) / t, kPfetteRundung);
}

// The bracket is r / cos φ, in the example 60 + 300 + 15 - 0 - 350.858 - 10 = 14.142; times cos
// 45° that is 10, the thickness perpendicular to the roof.
void CDrempelPage2::LoeseR()
{
    const double c = std::cos(m_phi * kPfetteGrad), t = std::tan(m_phi * kPfetteGrad);
    if (c >= kPfetteSenkrecht)
        m_r = HvCommon_PRound(c * (t * (m_a + m_ov) + m_ht + m_fb - Basis() - m_h - m_d), kPfetteRundung);
}

void CDrempelPage2::LoeseFuer(int feld)
{
    // Rows: the field left; columns: the mode. Null: nothing follows.
    using Loeser = void (CDrempelPage2::*)();
    struct Zeile {
        int feld;
        Loeser loeser[4];  // by mode 0-3
    };
    // Leaving d in mode 2 runs LoeseA, while leaving a in mode 2 runs nothing, as a is itself the
    // result there. The width b has no row because it does not occur in the equation.
    static const Zeile kTabelle[] = {
        {IDC_DP_A, {&CDrempelPage2::LoeseHt, &CDrempelPage2::LoeseH, nullptr, &CDrempelPage2::LoeseR}},
        {IDC_DP_R, {&CDrempelPage2::LoeseHt, &CDrempelPage2::LoeseH, &CDrempelPage2::LoeseA, nullptr}},
        {IDC_DP_D,
         {&CDrempelPage2::LoeseHt, &CDrempelPage2::LoeseH, &CDrempelPage2::LoeseA, &CDrempelPage2::LoeseR}},
        {IDC_DP_H, {&CDrempelPage2::LoeseHt, nullptr, &CDrempelPage2::LoeseA, &CDrempelPage2::LoeseR}},
    };
    if (m_modus < 0 || m_modus > 3)
        return;
    for (const Zeile& zeile : kTabelle)
        if (zeile.feld == feld && zeile.loeser[m_modus])
            (this->*zeile.loeser[m_modus])();
}

void CDrempelPage2::ZeigeModus()
{
    for (int mode = 0; mode < 4; ++mode)
        CheckDlgButton(kModusRadio[mode], mode == m_modus ? BST_CHECKED : BST_UNCHECKED);
    // The quantity that follows is not typed.
    const bool a = m_modus != MODUS_ABSTAND, r = m_modus != MODUS_SENKRECHT, h = m_modus != MODUS_DREMPEL;
    const struct {
        int id;
        bool on;
    } felder[] = {{IDC_DP_A, a}, {IDC_DP_R, r}, {IDC_DP_H, h}, {IDC_DP_B, true}, {IDC_DP_D, true}};
    for (const auto& feld : felder)
        if (CWnd* control = GetDlgItem(feld.id))
            control->EnableWindow(feld.on ? TRUE : FALSE);
}

void CDrempelPage2::OnModus(UINT)
{
    // The mode comes from the control with the focus, not from the message's id; if that is none
    // of the four radios, the old mode stays. Nothing is solved here, so the values wait for the
    // next solve.
    const HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    for (int mode = 0; mode < 4; ++mode)
        if (kModusRadio[mode] == id)
            m_modus = mode;
    ZeigeModus();
    MarkiereFokus();
    UpdateData(FALSE);
}

void CDrempelPage2::OnFeldVerlassen(UINT id)
{
    if (!IstPfettenFeld(static_cast<int>(id)) || !UpdateData(TRUE))
        return;
    NachCm();
    LoeseFuer(static_cast<int>(id));
    VonCm();
    UpdateData(FALSE);
}

void CDrempelPage2::OnFeldFokus(UINT id)
{
    if (IstPfettenFeld(static_cast<int>(id)))
        MarkiereFokus();
}

BOOL CDrempelPage2::OnSetActive()
{
    // LoeseH mixes m_ht, in cm, with the field values, so these are converted first. The first
    // page may have moved the eaves height; h gives way to it whatever the mode, and a, r and d
    // stay.
    NachCm();
    m_ht = m_pSheet->m_ht;
    LoeseH();
    VonCm();
    UpdateData(FALSE);
    return CHvPropertyPage::OnSetActive();
}

BOOL CDrempelPage2::OnKillActive()
{
    if (!UpdateData(TRUE))
        return FALSE;  // the exchange said why; the page stays
    NachCm();
    const double c = std::cos(m_phi * kPfetteGrad), t = std::tan(m_phi * kPfetteGrad);
    if (std::fabs(c) > kPfetteSenkrecht && std::fabs(m_ht - m_pSheet->m_ht) > kPfetteAenderung) {
        // The eaves height changed here alone.
        m_pSheet->m_dv = static_cast<float>(m_ht - m_pSheet->m_ht);
        // Must come after m_dv, which needs the old value. With the sheet at 300, the page at 310,
        // 45° and 50 cm overhang: m_dv = 10, m_ht = 310, m_ha = 50 + 310 = 360.
        m_pSheet->m_ht = static_cast<float>(m_ht);
        m_pSheet->m_ha = static_cast<float>(HvCommon_PRound(t * m_ov + m_ht, kPfetteRundung));
    }
    VonCm();
    return CHvPropertyPage::OnKillActive();
}

void CDrempelPage2::OnOK()
{
    // The caller and the write-back read cm.
    if (!m_inCm && UpdateData(TRUE)) {
        // m_inCm keeps a second OK from scaling again and is the sheet's condition for storing the
        // plate in the face.
        NachCm();
        m_inCm = true;
    }
    CHvPropertyPage::OnOK();
}

void CDrempelPage2::OnCancel()
{
    m_pSheet->m_abgebrochen = 1;
    CHvPropertyPage::OnCancel();
}

void CDrempelPage2::MarkiereFokus()
{
    if (!m_pSkizze)
        return;
    m_pSkizze->MarkiereAlle();
    m_pSkizze->MarkiereFokus(GetFocus());
}

void CDrempelPage2::OnPaint()
{
    CPaintDC dc(this);
    if (m_pSkizze)
        m_pSkizze->Zeichne();
    MarkiereFokus();
}

void CDrempelPage2::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_pSkizze)
        m_pSkizze->OnKlick(point.x, point.y);
    CHvPropertyPage::OnLButtonDown(flags, point);
}

void CDrempelPage2::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (m_pSkizze && m_pSkizze->OnDoppelklick(point.x, point.y)) {
        const HWND focus = ::GetFocus();
        if (focus && IstPfettenFeld(::GetDlgCtrlID(focus))) {
            NachCm();
            LoeseFuer(::GetDlgCtrlID(focus));
            VonCm();
            UpdateData(FALSE);
        }
    }
    CHvPropertyPage::OnLButtonDblClk(flags, point);
}
