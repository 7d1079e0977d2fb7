/*
 * Edits the rebate data of one window record through three radios and five lengths. OnInitDialog
 * builds a sketch for each rebate kind, copies the record into the members, converts them to the
 * dialog unit and fills the fields. From then on m_falzRadio decides which sketch is visible,
 * which fields are open and which sketch gets the mouse. OnOK goes the other way: exchange,
 * conversion back to cm, record. The members hold dialog units between these two points, so
 * WerteUmrechnen must run once in each direction.
 */
#include "hvdlg/window/CAnschlagDlg.h"

#include <cmath>

#include "HvCommon/HvCommon.h"
#include "HvFitout/HvFitout.h"
#include "hvdlg/core/CMassSkizze.h"
#include "hvdlg/window/WindowResources.h"
#include "mfc/CDataExchange.h"
#include "mfc/CPaintDC.h"
#include "mfc/CString.h"
#include "win/WinControlStyles.h"

namespace {

constexpr int kRasterX = 34, kRasterY = 62;  // the sketches' grid, in cells
constexpr double kFalzMaximum = 1000;  // in the dialog unit, as typed
constexpr int32_t kFaktorRundung = -5;
constexpr int32_t kTypMitFensterbank = 10;  // its bottom rebate depends on the sill boards
// A sill board whose thickness lies closer to 0 than this counts as absent.
constexpr double kNull = 0.000001;

// One dimension of the sketches: grid cell and the owner's controls.
struct SkizzenMass {
    int x, y, edit, label, marker, unit;
};
constexpr SkizzenMass kTiefe{31, 46, IDC_FALZ_TIEFE, IDC_FALZ_TIEFE_TEXT, IDC_FALZ_TIEFE_MARKE, IDC_FALZ_TIEFE_EINHEIT};
// The order counts: SetzeMass numbers the entries from 1, and the sketch without rebates takes
// just the first one, so the depth must stay at index 0.
constexpr SkizzenMass kMitFalz[] = {
    kTiefe,
    {9, 57, IDC_FALZ_LINKS, IDC_FALZ_LINKS_TEXT, IDC_FALZ_LINKS_MARKE, IDC_FALZ_LINKS_EINHEIT},
    {21, 57, IDC_FALZ_RECHTS, IDC_FALZ_RECHTS_TEXT, IDC_FALZ_RECHTS_MARKE, IDC_FALZ_RECHTS_EINHEIT},
    {26, 30, IDC_FALZ_OBEN, IDC_FALZ_OBEN_TEXT, IDC_FALZ_OBEN_MARKE, IDC_FALZ_OBEN_EINHEIT},
    {26, 16, IDC_FALZ_UNTEN, IDC_FALZ_UNTEN_TEXT, IDC_FALZ_UNTEN_MARKE, IDC_FALZ_UNTEN_EINHEIT},
};

}  // namespace

// A range entry catches every id between its two ends, so the three radio ids and the five field
// ids must each be numbered in one run with no other control between them.
BEGIN_MESSAGE_MAP(CAnschlagDlg, CHvDialog)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_DESTROY()
    ON_CONTROL_RANGE(BN_CLICKED, IDC_FALZ_OHNE, IDC_FALZ_AUSSEN, OnFalzArt)
    ON_CONTROL_RANGE(EN_SETFOCUS, IDC_FALZ_TIEFE, IDC_FALZ_UNTEN, OnFeldFokus)
END_MESSAGE_MAP()

CAnschlagDlg::CAnschlagDlg(CWnd* parent, int32_t unit, FENSTERALLG* window)
    : CHvDialog(IDD_ANSCHLAG, parent), m_pFenster(window), m_einheit(unit), m_falzRadio(IDC_FALZ_OHNE)
{
}

// OnDestroy sets the pointers to null, and deleting a null pointer does nothing, so a sketch is
// not freed twice.
CAnschlagDlg::~CAnschlagDlg()
{
    delete m_pSkizzeOhne;
    delete m_pSkizzeInnen;
    delete m_pSkizzeAussen;
}

void CAnschlagDlg::OnDestroy()
{
    // The sketches draw on controls that are going.
    delete m_pSkizzeOhne;
    delete m_pSkizzeInnen;
    delete m_pSkizzeAussen;
    // The destructor deletes the same pointers, and OnPaint and MarkiereSkizzen test them for
    // null.
    m_pSkizzeOhne = m_pSkizzeInnen = m_pSkizzeAussen = nullptr;
    // The sketches were given the wrappers that Halte hands out, so the holder lets go of these
    // after the sketches are gone.
    m_halter.LoeseAlle();
    CHvDialog::OnDestroy();
}

// Each range check must directly follow the exchange of its own field, because a refusal puts the
// focus on the control that was exchanged last.
void CAnschlagDlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    DDX_Double(exchange, IDC_FALZ_OBEN, m_oben, 1);
    DDV_MinMaxDouble(exchange, m_oben, 0, kFalzMaximum, 1);
    DDX_Double(exchange, IDC_FALZ_TIEFE, m_tiefe, 1);
    DDV_MinMaxDouble(exchange, m_tiefe, 0, kFalzMaximum, 1);
    DDX_Double(exchange, IDC_FALZ_UNTEN, m_unten, 1);
    DDV_MinMaxDouble(exchange, m_unten, 0, kFalzMaximum, 1);
    DDX_Double(exchange, IDC_FALZ_LINKS, m_links, 1);
    DDV_MinMaxDouble(exchange, m_links, 0, kFalzMaximum, 1);
    DDX_Double(exchange, IDC_FALZ_RECHTS, m_rechts, 1);
    DDV_MinMaxDouble(exchange, m_rechts, 0, kFalzMaximum, 1);
}

// Scales the five lengths in place; a second call in the same direction would scale them twice.
// The factor starts at 1, which leaves the lengths as they are if the converter does not set it.
void CAnschlagDlg::WerteUmrechnen(int32_t toDisplay)
{
    float factor = 1;
    if (toDisplay)
        m_umrechner.GetFaktorVonCm(m_einheit, factor);
    else
        m_umrechner.GetFaktorNachCm(m_einheit, factor);
    // The factor is rounded first: in feet 0.03281, so 30.48 cm shows as a little more than 1 ft.
    const double rounded = HvCommon_PRound(factor, kFaktorRundung);
    for (double* value : {&m_oben, &m_tiefe, &m_unten, &m_links, &m_rechts})
        *value *= rounded;
}

BOOL CAnschlagDlg::OnInitDialog()
{
    CHvDialog::OnInitDialog();
    CString title;
    GetWindowText(title);
    struct Bau {
        CMassSkizze*& skizze;
        int placeholder;
        UINT bitmap;
        int count;
    };
    // Each entry refers to the pointer member itself, so the loop below fills the members. The
    // count 1 gives the first sketch the depth alone; the other two get all five dimensions.
    const Bau sketches[] = {{m_pSkizzeOhne, IDC_FALZ_SKIZZE_OHNE, IDB_FALZ_OHNE, 1},
                            {m_pSkizzeInnen, IDC_FALZ_SKIZZE_INNEN, IDB_FALZ_INNEN, 5},
                            {m_pSkizzeAussen, IDC_FALZ_SKIZZE_AUSSEN, IDB_FALZ_AUSSEN, 5}};
    for (const Bau& bau : sketches) {
        delete bau.skizze;
        bau.skizze = new CMassSkizze(IDD_ANSCHLAG, this, Halte(bau.placeholder), bau.bitmap);
        bau.skizze->SetzeAnzahlMasse(bau.count);
        bau.skizze->SetzeRaster(kRasterX, kRasterY);
        for (int i = 0; i < bau.count; ++i) {
            const SkizzenMass& m = kMitFalz[i];
            bau.skizze->SetzeMass(i + 1, m.x, m.y, Halte(m.edit), Halte(m.label), Halte(m.marker), Halte(m.unit));
        }
        bau.skizze->SetzeTitel(title);
    }

    // A kind other than 1 or 2, or a missing record, ends as "no rebates".
    m_falzRadio = IDC_FALZ_OHNE;
    m_pParam = m_pFenster ? m_pFenster->pParam : nullptr;
    if (m_pParam) {
        if (m_pParam->lFalzArt == 1)
            m_falzRadio = IDC_FALZ_INNEN;
        else if (m_pParam->lFalzArt == 2)
            m_falzRadio = IDC_FALZ_AUSSEN;
        m_rechts = m_pParam->dFalzRechts;
        m_links = m_pParam->dFalzLinks;
        m_oben = m_pParam->dFalzOben;
        m_unten = m_pParam->dFalzUnten;
        m_tiefe = m_pParam->dFalzTiefe2;
    }

    // The sketches receive the addresses of the members, not copies; they are deleted before the
    // members go.
    for (CMassSkizze* sketch : {m_pSkizzeOhne, m_pSkizzeInnen, m_pSkizzeAussen}) {
        sketch->SetzeWertDouble(IDC_FALZ_TIEFE, &m_tiefe);
        sketch->SetzeWertDouble(IDC_FALZ_LINKS, &m_links);
        sketch->SetzeWertDouble(IDC_FALZ_RECHTS, &m_rechts);
        sketch->SetzeWertDouble(IDC_FALZ_OBEN, &m_oben);
        sketch->SetzeWertDouble(IDC_FALZ_UNTEN, &m_unten);
    }
    WerteUmrechnen(1);
    CString name;
    if (m_umrechner.LadeEinheitName(m_einheit, name))
        for (int id : {IDC_FALZ_LINKS_EINHEIT, IDC_FALZ_RECHTS_EINHEIT, IDC_FALZ_OBEN_EINHEIT, IDC_FALZ_UNTEN_EINHEIT,
                       IDC_FALZ_TIEFE_EINHEIT})
            SetDlgItemText(id, name);

    // AktiviereFelder may set m_unten to 0, so it runs after the conversion and before the fields
    // are filled.
    ZeigeSkizze();
    AktiviereFelder();
    // This closes the two rebate radios but does not change the choice: a kind already in the
    // record stays checked.
    if (m_falzGesperrt)
        for (int id : {IDC_FALZ_INNEN, IDC_FALZ_AUSSEN})
            GetDlgItem(id)->EnableWindow(FALSE);
    UpdateData(FALSE);
    return TRUE;
}

CMassSkizze* CAnschlagDlg::AktuelleSkizze() const
{
    switch (m_falzRadio) {
    case IDC_FALZ_INNEN:
        return m_pSkizzeInnen;
    case IDC_FALZ_AUSSEN:
        return m_pSkizzeAussen;
    default:
        return m_pSkizzeOhne;
    }
}

void CAnschlagDlg::ZeigeSkizze()
{
    CheckRadioButton(IDC_FALZ_OHNE, IDC_FALZ_AUSSEN, m_falzRadio);
    const int shown = m_falzRadio == IDC_FALZ_INNEN    ? IDC_FALZ_SKIZZE_INNEN
                      : m_falzRadio == IDC_FALZ_AUSSEN ? IDC_FALZ_SKIZZE_AUSSEN
                                                       : IDC_FALZ_SKIZZE_OHNE;
    for (int id : {IDC_FALZ_SKIZZE_OHNE, IDC_FALZ_SKIZZE_INNEN, IDC_FALZ_SKIZZE_AUSSEN})
        if (CWnd* placeholder = GetDlgItem(id))
            placeholder->ShowWindow(id == shown ? SW_SHOW : SW_HIDE);
}

// Decides which fields can be edited. The depth is in neither list, so it stays open for each
// kind, also without rebates.
void CAnschlagDlg::AktiviereFelder()
{
    const bool rebates = m_falzRadio != IDC_FALZ_OHNE;
    for (int id : {IDC_FALZ_LINKS_TEXT, IDC_FALZ_LINKS, IDC_FALZ_LINKS_EINHEIT, IDC_FALZ_RECHTS_TEXT, IDC_FALZ_RECHTS,
                   IDC_FALZ_RECHTS_EINHEIT, IDC_FALZ_OBEN_TEXT, IDC_FALZ_OBEN, IDC_FALZ_OBEN_EINHEIT})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(rebates ? TRUE : FALSE);

    bool bottom = rebates;
    const bool withSill = m_pParam && m_pParam->lTyp == kTypMitFensterbank;
    // For type 10 the bottom width is open if both sill boards have no thickness, for another type
    // unless lTabletten is 1. Example: type 10, inner rebates and an inner board of 2 cm close the
    // field, and a width of 3 becomes 0.
    if (m_pParam) {
        if (withSill)
            bottom = bottom && std::fabs(m_pParam->dFensterbankInnenDicke) < kNull &&
                     std::fabs(m_pParam->dFensterbankAussenDicke) < kNull;
        else
            bottom = bottom && m_pParam->lTabletten != 1;
    }
    // This also happens when "no rebates" is chosen for type 10, and going back to a rebate kind
    // does not bring the width back. The other widths keep their values while their fields are
    // closed.
    if (withSill && !bottom && m_unten != 0) {
        // A window on sill boards has no bottom rebate: the field shows the 0 that OK writes.
        m_unten = 0;
        // Writes this one field; a full UpdateData(FALSE) would replace what the user has typed in
        // the others.
        CDataExchange exchange(this, FALSE);
        DDX_Double(&exchange, IDC_FALZ_UNTEN, m_unten, 1);
    }
    for (int id : {IDC_FALZ_UNTEN_TEXT, IDC_FALZ_UNTEN, IDC_FALZ_UNTEN_EINHEIT})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(bottom ? TRUE : FALSE);
}

void CAnschlagDlg::OnFalzArt(UINT id)
{
    m_falzRadio = static_cast<int>(id);
    ZeigeSkizze();
    AktiviereFelder();
    Invalidate(TRUE);
}

// The sketches share the same controls, so the focus is marked in a second pass, after each sketch
// has run MarkiereAlle.
void CAnschlagDlg::MarkiereSkizzen()
{
    for (CMassSkizze* sketch : {m_pSkizzeOhne, m_pSkizzeInnen, m_pSkizzeAussen})
        if (sketch)
            sketch->MarkiereAlle();
    CWnd* focus = GetFocus();
    for (CMassSkizze* sketch : {m_pSkizzeOhne, m_pSkizzeInnen, m_pSkizzeAussen})
        if (sketch)
            sketch->MarkiereFokus(focus);
}

void CAnschlagDlg::OnPaint()
{
    // Not used for drawing, but its constructor validates the window; without it Windows would
    // send WM_PAINT again and again.
    CPaintDC dc(this);
    for (CMassSkizze* sketch : {m_pSkizzeOhne, m_pSkizzeInnen, m_pSkizzeAussen})
        if (sketch)
            sketch->Zeichne();
    MarkiereSkizzen();
}

void CAnschlagDlg::OnFeldFokus(UINT) { MarkiereSkizzen(); }

void CAnschlagDlg::OnLButtonDown(UINT flags, CPoint point)
{
    if (CMassSkizze* sketch = AktuelleSkizze())
        sketch->OnKlick(point.x, point.y);
    CHvDialog::OnLButtonDown(flags, point);
}

void CAnschlagDlg::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (CMassSkizze* sketch = AktuelleSkizze())
        sketch->OnDoppelklick(point.x, point.y);
    CHvDialog::OnLButtonDblClk(flags, point);
}

void CAnschlagDlg::OnOK()
{
    // The record is untouched up to here, so a refused field leaves it as it was.
    if (!UpdateData(TRUE))
        return;  // the exchange showed why, once; nothing is written and the dialog stays
    if (m_pParam) {
        m_pParam->lFalzArt = m_falzRadio == IDC_FALZ_INNEN ? 1 : m_falzRadio == IDC_FALZ_AUSSEN ? 2 : 0;
        // From here the members are in cm while the fields still show the dialog unit.
        WerteUmrechnen(0);
        m_pParam->dFalzLinks = m_links;
        m_pParam->dFalzRechts = m_rechts;
        m_pParam->dFalzOben = m_oben;
        m_pParam->dFalzUnten = m_unten;
        // Both depths take the same value; OnInitDialog reads dFalzTiefe2. Widths and depth are
        // stored for kind 0 as well.
        m_pParam->dFalzTiefe = m_tiefe;
        m_pParam->dFalzTiefe2 = m_tiefe;
    }
    CHvDialog::OnOK();
}
