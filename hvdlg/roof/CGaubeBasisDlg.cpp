/*
 * Runs a dormer dialog from a descriptor that lists its fields, check boxes, sketches and
 * textures. Values live in vectors indexed like the descriptor's lists, in the dialog unit while
 * shown and in cm when exchanged with the GAUBE record. Typing marks a change in the shared state;
 * leaving the field then writes the record, has it checked, and restores the saved copy if it is
 * refused. Two counters keep the dialog's own filling and reading from being taken for user input.
 * Virtual-style hooks around loading, writing and converting let a particular dormer add its own
 * values.
 */
#include "hvdlg/roof/CGaubeBasisDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "HvLink/HvLink.h"
#include "hvdlg/core/CGaubeCB.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CMassSkizze.h"
#include "hvdlg/core/CPreView.h"
#include "hvdlg/core/GeschossInfo.h"
#include "hvdlg/roof/GaubenResources.h"
#include "mfc/CDC.h"
#include "mfc/CDataExchange.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinMessageBox.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"

namespace {

constexpr int kSkizzenRaster = 45;  // the sketches' grid, both ways
constexpr float kDickeMax = 50;  // cm, wall and roof thicknesses
constexpr float kAufbauCmJeMeter = 100;
constexpr int kErstesFeld = 1005;
constexpr int kLetztesFeld = 1300;
constexpr int kErsterKnopf = 1018;
constexpr int kLetzterKnopf = 1916;

// A stored double as the dialog's float: values a float cannot hold are read as 0, so that no
// infinity or NaN comes back into the record.
float AlsFloat(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return 0;
    return static_cast<float>(value);
}

bool Enthaelt(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

BEGIN_MESSAGE_MAP(CGaubeBasisDlg, CHvDialog)
    ON_CONTROL_RANGE(EN_CHANGE, kErstesFeld, kLetztesFeld, OnFeldGeaendert)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kErstesFeld, kLetztesFeld, OnFeldVerlassen)
    ON_CONTROL_RANGE(EN_SETFOCUS, kErstesFeld, kLetztesFeld, OnFeldFokus)
    ON_CONTROL_RANGE(CBN_SETFOCUS, IDC_GB_TEXTUR, IDC_GB_TEXTUR_BOGEN, OnFeldFokus)
    ON_CONTROL_RANGE(BN_CLICKED, kErsterKnopf, kLetzterKnopf, OnKlick)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_GB_TEXTUR, IDC_GB_TEXTUR_BOGEN, OnTexturWahl)
    ON_NOTIFY(TCN_SELCHANGE, IDC_GB_TABS, OnTabWechsel)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CGaubeBasisDlg::CGaubeBasisDlg(const GaubenBeschreibung& beschreibung, GaubenKlassenZustand& zustand, CWnd* parent,
                               int32_t einheit, GAUBE* gaube, CGaubeCB* callback, int32_t a, int32_t ohneFenster,
                               int32_t verbindung)
    : CHvDialog(static_cast<UINT>(beschreibung.dialogId), parent), m_pCB(callback), m_einheit(einheit),
      m_pGaube(gaube), m_a(a), m_ohneFenster(ohneFenster), m_zustand(zustand), m_beschreibung(beschreibung),
      m_werte(beschreibung.felder.size(), 0.0f), m_zahlen(beschreibung.felder.size(), 0),
      m_kaestchen(beschreibung.kaestchen.size(), 0)
{
    m_verbindung = verbindung;
    // A host that passed a table draws the preview itself.
    if (!m_pCB || !m_pCB->IsOldVersion())
        m_pPreView = new CPreView;
}

CGaubeBasisDlg::~CGaubeBasisDlg()
{
    delete m_pPreView;
    delete m_pSchnitt;
    delete m_pFront;
}

void CGaubeBasisDlg::OnDestroy()
{
    // The sketches draw on controls that are going.
    delete m_pSchnitt;
    delete m_pFront;
    m_pSchnitt = m_pFront = nullptr;
    m_halter.LoeseAlle();
    CHvDialog::OnDestroy();
}

float CGaubeBasisDlg::FaktorVonCm()
{
    float factor = 1;
    m_umrechner.GetFaktorVonCm(m_einheit, factor);
    return factor;
}

bool CGaubeBasisDlg::HatFeld(int control) const
{
    return std::any_of(m_beschreibung.felder.begin(), m_beschreibung.felder.end(),
                       [&](const GaubenFeld& f) { return f.control == control; });
}

float& CGaubeBasisDlg::Wert(int control)
{
    // Returns a reference into m_werte at the descriptor's position. A control the descriptor does
    // not list ends the program, so ask HatFeld first where that is not certain.
    for (size_t i = 0; i < m_beschreibung.felder.size(); ++i)
        if (m_beschreibung.felder[i].control == control)
            return m_werte[i];
    std::abort();  // a hook asked for a field its own descriptor lacks
}

// Nonzero goes from cm to the dialog unit, 0 the other way. It scales in place, so the directions
// must alternate. The floor build-up is scaled along with the lengths because it is added to
// heights in either unit: with a factor of 10, 12 cm becomes 120 and later 12 again. Plain numbers
// and counts are left alone.
void CGaubeBasisDlg::WerteUmrechnen(int32_t zurEinheit)
{
    float factor = 1;
    if (zurEinheit)
        m_umrechner.GetFaktorVonCm(m_einheit, factor);
    else
        m_umrechner.GetFaktorNachCm(m_einheit, factor);
    for (size_t i = 0; i < m_beschreibung.felder.size(); ++i)
        if (m_beschreibung.felder[i].art == GaubenWertArt::Laenge)
            m_werte[i] *= factor;
    m_aufbau *= factor;
    ZusatzUmrechnen(factor);
}

void CGaubeBasisDlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_GB_TABS, m_tabs);
    // The thickness limit is fixed in cm while the field is in the dialog unit, so it is scaled:
    // with a factor of 10 the 50 cm become 500.
    const float f = FaktorVonCm();
    for (size_t i = 0; i < m_beschreibung.felder.size(); ++i) {
        const GaubenFeld& feld = m_beschreibung.felder[i];
        switch (feld.art) {
        case GaubenWertArt::Laenge:
            DDX_Float(exchange, feld.control, m_werte[i], 1);
            if (feld.dicke)
                DDV_MinMaxFloat(exchange, m_werte[i], 0, kDickeMax * f, 1);
            break;
        case GaubenWertArt::Zahl:
            DDX_Float(exchange, feld.control, m_werte[i], 0);
            break;
        case GaubenWertArt::Anzahl:
            DDX_Long(exchange, feld.control, m_zahlen[i], 0);
            break;
        }
    }
    for (size_t i = 0; i < m_beschreibung.kaestchen.size(); ++i)
        DDX_Check(exchange, m_beschreibung.kaestchen[i].control, m_kaestchen[i]);
    // The height reference is the storey's: shown here, changed by its own click only.
    if (!exchange->m_bSaveAndValidate)
        CheckDlgButton(IDC_GB_HOEHENBEZUG, m_hoehenbezug ? BST_CHECKED : BST_UNCHECKED);
}

void CGaubeBasisDlg::Fuellen()
{
    // Setting an edit's text sends EN_CHANGE just as typing does. While the counter is above zero
    // OnFeldGeaendert ignores it; otherwise filling the fields would mark the record as changed.
    ++m_fuellt;
    UpdateData(FALSE);
    --m_fuellt;
}

BOOL CGaubeBasisDlg::Holen()
{
    // A failed exchange can show a message and move the focus, which sends EN_KILLFOCUS. The
    // counter makes OnFeldVerlassen ignore that, so reading the fields does not start another
    // apply from within itself.
    ++m_holt;
    const BOOL taken = UpdateData(TRUE);
    --m_holt;
    return taken;
}

void CGaubeBasisDlg::Laden()
{
    const GAUBE& g = *m_pGaube;
    for (size_t i = 0; i < m_beschreibung.felder.size(); ++i) {
        const GaubenFeld& feld = m_beschreibung.felder[i];
        if (feld.anzahl)
            m_zahlen[i] = g.*feld.anzahl;
        if (!feld.feld)
            continue;
        m_werte[i] = AlsFloat(g.*feld.feld);
        // Heights counted from the floor are shown with this amount added, and Schreiben subtracts
        // it again, so the record keeps the height without it. Both run while the members are in
        // cm.
        if (feld.bodenbezogen)
            m_werte[i] += GezeigterAufbau();
    }
    for (size_t i = 0; i < m_beschreibung.kaestchen.size(); ++i)
        m_kaestchen[i] = g.*m_beschreibung.kaestchen[i].feld > 0 ? 1 : 0;
}

void CGaubeBasisDlg::Schreiben()
{
    GAUBE& g = *m_pGaube;
    for (size_t i = 0; i < m_beschreibung.felder.size(); ++i) {
        const GaubenFeld& feld = m_beschreibung.felder[i];
        if (feld.anzahl)
            g.*feld.anzahl = m_zahlen[i];
        if (!feld.feld)
            continue;
        const float wert = feld.bodenbezogen ? m_werte[i] - GezeigterAufbau() : m_werte[i];
        g.*feld.feld = wert;
        if (feld.zweitesFeld)
            g.*feld.zweitesFeld = wert;
    }
    for (size_t i = 0; i < m_beschreibung.kaestchen.size(); ++i)
        g.*m_beschreibung.kaestchen[i].feld = m_kaestchen[i] ? 1 : 0;
}

void CGaubeBasisDlg::FensterFelderFreigeben()
{
    for (int id : m_beschreibung.fensterFelder)
        if (HWND control = ::GetDlgItem(m_hWnd, id))
            ::EnableWindow(control, m_pGaube->bFensterMoeglich ? TRUE : FALSE);
}

BOOL CGaubeBasisDlg::OnInitDialog()
{
    // The base class fills the controls for the first time, which must not count as typing either.
    ++m_fuellt;
    CHvDialog::OnInitDialog();
    --m_fuellt;

    const GESCHOSSINFO& geschoss = GetHvDlgApp()->m_geschossInfo;
    m_aufbau = std::isfinite(geschoss.fFussbodenaufbau) ? geschoss.fFussbodenaufbau * kAufbauCmJeMeter : 0.0f;
    m_hoehenbezug = (geschoss.lFlags & kGeschossAbOKRohdecke) ? 1 : 0;
    m_zustand.geaendert = 0;
    m_zustand.schliesst = 0;

    CString name;
    if (m_umrechner.LadeEinheitName(m_einheit, name))
        for (const GaubenFeld& feld : m_beschreibung.felder)
            if (feld.art == GaubenWertArt::Laenge && feld.einheit)
                SetDlgItemText(feld.einheit, name);

    m_pSchnitt = BaueSkizze(m_beschreibung.schnitt);
    m_pFront = BaueSkizze(m_beschreibung.front);

    if (m_ohneFenster && !m_beschreibung.fensterGruppe.empty()) {
        for (int id : m_beschreibung.fensterGruppe)
            if (HWND control = ::GetDlgItem(m_hWnd, id))
                ::ShowWindow(control, SW_HIDE);
        // Cleared before FensterFelderFreigeben runs below, which reads this flag to enable or
        // disable the window fields.
        m_pGaube->bFensterMoeglich = 0;
    }

    Laden();
    NachDemLaden();
    if (m_beschreibung.aufgesetztGesperrt && m_pGaube->bAufgesetztGesperrt > 0)
        if (HWND control = ::GetDlgItem(m_hWnd, IDC_GB_AUFGESETZT))
            ::EnableWindow(control, FALSE);
    FensterFelderFreigeben();
    WerteUmrechnen(1);

    // The sketches receive addresses of elements in m_werte. The vector gets its size in the
    // constructor and must keep it, as growing it could move the elements. HatFeld guards Wert,
    // which aborts on a control without a field.
    for (auto [skizze, beschreibung] : {std::pair{m_pSchnitt, &m_beschreibung.schnitt},
                                        std::pair{m_pFront, &m_beschreibung.front}})
        for (const GaubenMarke& m : beschreibung->marken)
            if (m.gebunden && HatFeld(m.edit))
                skizze->SetzeWertFloat(m.edit, &Wert(m.edit));
    Fuellen();

    HostVerbinden();

    m_tabs.InsertItem(0, LoadHvDlgString(IDS_GENERALITES), -1);
    m_eigeneTabs = 1;
    m_aktuellerTab = m_tabs.GetCurSel();
    // GetCurSel gives -1 when no tab is selected; the page to switch away from is then the first.
    m_vorherTab = std::max(m_aktuellerTab, 0);

    // The page is every control but the tab control and the right column.
    m_seite.clear();
    m_versteckt.clear();
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(child);
        if (id == IDC_GB_TABS || Enthaelt(m_beschreibung.rechts, id))
            continue;
        m_seite.push_back(id);
        // Reads the control's own style, because IsWindowVisible would also depend on the dialog,
        // which is normally not yet shown at this point. The window group hidden above is caught
        // as well, so a tab change does not bring it back.
        if (!(::GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE))
            m_versteckt.push_back(id);
    }
    lmConLoadDialog(m_beschreibung.dialogId, this, m_verbindung);
    return TRUE;
}

CMassSkizze* CGaubeBasisDlg::BaueSkizze(const GaubenSkizze& skizze)
{
    // The caller owns the sketch; OnDestroy or the destructor deletes it. Measures are numbered
    // from 1, so the first entry of the descriptor becomes measure 1, and a unit id of 0 means the
    // measure has no unit label.
    auto* sketch = new CMassSkizze(static_cast<UINT>(m_beschreibung.dialogId), this,
                                   m_halter.Halte(this, skizze.platzhalter), static_cast<UINT>(skizze.bitmap));
    sketch->SetzeAnzahlMasse(static_cast<int>(skizze.marken.size()));
    sketch->SetzeRaster(kSkizzenRaster, kSkizzenRaster);
    for (size_t i = 0; i < skizze.marken.size(); ++i) {
        const GaubenMarke& m = skizze.marken[i];
        sketch->SetzeMass(static_cast<int>(i + 1), m.x, m.y, m_halter.Halte(this, m.edit),
                          m_halter.Halte(this, m.beschriftung), m_halter.Halte(this, m.marke),
                          m.einheit ? m_halter.Halte(this, m.einheit) : nullptr, m_halter.Halte(this, m.gruppe));
    }
    return sketch;
}

void CGaubeBasisDlg::HostVerbinden()
{
    if (!m_pCB)
        return;
    // Both lists keep the order of the descriptor's textures, the same index that OnKlick and
    // OnTexturWahl pass to the host. A control that is not found still takes its place as null, so
    // later positions do not shift.
    std::vector<HWND> combos, knoepfe;
    for (const GaubenTexturTeil& teil : m_beschreibung.texturen) {
        combos.push_back(::GetDlgItem(m_hWnd, teil.combo));
        knoepfe.push_back(::GetDlgItem(m_hWnd, teil.knopf));
    }
    ConnectPreview(*m_pCB, m_pPreView, IDC_GB_PREVIEW, std::move(combos), std::move(knoepfe), m_pGaube);
}

// Takes the fields into the record, then reloads and refills them, so that they show what the
// record now holds. Mode 1 saves a copy first and has the result checked; mode 2 puts that copy
// back; other modes write without a check. Returns 0 if the fields could not be read, before
// anything was converted or written. On a refusal in mode 1 the record still holds the refused
// values and the host is not told; the caller has to follow with mode 2.
int32_t CGaubeBasisDlg::DatenUebernehmen(int32_t modus)
{
    if (!Holen())
        return 0;
    WerteUmrechnen(0);
    // Must precede VorDemSchreiben and Schreiben, or the copy would already contain the new
    // values.
    if (modus == 1)
        m_zustand.sicherung = *m_pGaube;
    VorDemSchreiben();
    Schreiben();
    NachDemSchreiben();
    switch (modus) {
    case 1:
        m_zustand.titel[0] = m_zustand.text[0] = '\0';
        if (bGaubenFehler(m_pGaube, m_beschreibung.nameId, m_zustand.titel, m_zustand.text))
            m_zustand.geaendert = 0;  // the caller's sign of the refusal
        else if (m_pCB)
            m_pCB->SetHandle(m_pGaube);
        break;
    case 2:
        *m_pGaube = m_zustand.sicherung;
        if (m_pCB)
            m_pCB->SetHandle(m_pGaube);
        break;
    default:
        if (m_pCB)
            m_pCB->SetHandle(m_pGaube);
        break;
    }
    NachDemModus();
    Laden();
    FensterFelderFreigeben();
    WerteUmrechnen(1);
    Fuellen();
    return 1;
}

void CGaubeBasisDlg::OnWertVerlassen()
{
    if (m_zustand.geaendert && !m_zustand.schliesst) {
        DatenUebernehmen(1);
        // A refusal shows as the flag having been cleared. If the fields could not be read, the
        // flag is still set and this box is skipped, as the exchange has reported the problem
        // itself.
        if (!m_zustand.geaendert) {
            // The refusal's box takes the focus: that leaving applies nothing, the flag is clear.
            ::MessageBoxA(m_hWnd, m_zustand.text, m_zustand.titel, MB_OK | MB_ICONEXCLAMATION);
            DatenUebernehmen(2);
        }
    }
    m_zustand.geaendert = 0;
}

void CGaubeBasisDlg::OnHoehenbezug()
{
    // Works in cm. With 12 cm of build-up, a height shown as 100 becomes 112 when the reference is
    // switched on and 100 again when it is switched off. The hook runs before m_hoehenbezug flips
    // and so sees the old state. The new state goes into the application's storey data, where the
    // next dialog's OnInitDialog reads it.
    WerteUmrechnen(0);
    const float schritt = m_hoehenbezug ? -m_aufbau : m_aufbau;
    for (size_t i = 0; i < m_beschreibung.felder.size(); ++i)
        if (m_beschreibung.felder[i].bodenbezogen)
            m_werte[i] += schritt;
    HoehenbezugWechselt();
    m_hoehenbezug = m_hoehenbezug ? 0 : 1;
    int32_t& flags = GetHvDlgApp()->m_geschossInfo.lFlags;
    flags = m_hoehenbezug ? (flags | kGeschossAbOKRohdecke) : (flags & ~kGeschossAbOKRohdecke);
    WerteUmrechnen(1);
    Fuellen();
}

void CGaubeBasisDlg::OnStandard()
{
    MarkiereFokus();
    char** namen = nullptr;
    int32_t anzahl = 0;
    if (m_pCB)
        m_pCB->GetTextures(&namen, &anzahl);
    // Without a list of names the count must be 0, so that the two arguments agree.
    if (!namen)
        anzahl = 0;
    GaubenSchreibeStandard(m_pGaube, namen, anzahl, StandardWert());
    lmConDlgAsStandard(this);
}

void CGaubeBasisDlg::MarkiereAlle()
{
    if (m_pSchnitt)
        m_pSchnitt->MarkiereAlle();
    if (m_pFront)
        m_pFront->MarkiereAlle();
}

void CGaubeBasisDlg::MarkiereFokus()
{
    MarkiereAlle();
    CWnd* focus = GetFocus();
    if (m_pSchnitt)
        m_pSchnitt->MarkiereFokus(focus);
    if (m_pFront)
        m_pFront->MarkiereFokus(focus);
}

void CGaubeBasisDlg::OnFeldGeaendert(UINT)
{
    if (!m_fuellt)
        m_zustand.geaendert = 1;
}

void CGaubeBasisDlg::OnFeldVerlassen(UINT)
{
    if (!m_holt)
        OnWertVerlassen();
}

void CGaubeBasisDlg::OnFeldFokus(UINT) { MarkiereFokus(); }

void CGaubeBasisDlg::OnKlick(UINT id)
{
    const int control = static_cast<int>(id);
    if (control == IDC_GB_HOEHENBEZUG) {
        OnHoehenbezug();
        return;
    }
    if (control == IDC_GB_PAR_DEFAUT) {
        OnStandard();
        return;
    }
    const auto& teile = m_beschreibung.texturen;
    for (size_t i = 0; i < teile.size(); ++i)
        if (teile[i].knopf == control) {
            if (m_beschreibung.texturenAktiv && m_pCB)
                m_pCB->QueryTexture(static_cast<int32_t>(i));
            MarkiereFokus();
            return;
        }
    for (const GaubenKontrollkaestchen& k : m_beschreibung.kaestchen) {
        if (k.control != control)
            continue;
        // The new check mark is written to the record at once; the kind of box then decides what
        // follows.
        DatenUebernehmen(0);
        switch (k.art) {
        case GaubenKlickArt::Anwenden:
            m_zustand.geaendert = 0;
            break;
        case GaubenKlickArt::Pruefen:
            // Sets the mark by hand because OnWertVerlassen does nothing without it; the call then
            // runs the check and, if refused, the restore.
            m_zustand.geaendert = 1;
            OnWertVerlassen();
            break;
        case GaubenKlickArt::Vormerken:
            // The mark stays set, so the record is written again when a field is next left, with
            // the check, or on OK, without it.
            m_zustand.geaendert = 1;
            break;
        }
        MarkiereFokus();
        return;
    }
}

void CGaubeBasisDlg::OnTexturWahl(UINT id)
{
    if (!m_beschreibung.texturenAktiv || !m_pCB)
        return;
    const auto& teile = m_beschreibung.texturen;
    for (size_t i = 0; i < teile.size(); ++i)
        if (teile[i].combo == static_cast<int>(id)) {
            // With nothing selected this is CB_ERR, -1, and it is passed on to the host unchanged.
            const auto wahl = ::SendMessageA(::GetDlgItem(m_hWnd, static_cast<int>(id)), CB_GETCURSEL, 0, 0);
            m_pCB->SelChange(static_cast<int32_t>(i), static_cast<int32_t>(wahl));
        }
}

void CGaubeBasisDlg::OnPaint()
{
    // Looks unused, but its constructor and destructor call BeginPaint and EndPaint; without them
    // the area would stay invalid and WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (m_pSchnitt)
        m_pSchnitt->Zeichne();
    if (m_pFront)
        m_pFront->Zeichne();
    MarkiereFokus();
}

void CGaubeBasisDlg::OnLButtonDown(UINT flags, CPoint point)
{
    // The front sketch is asked only if the section sketch is absent or did not take the click.
    if (!(m_pSchnitt && m_pSchnitt->OnKlick(point.x, point.y)) && m_pFront)
        m_pFront->OnKlick(point.x, point.y);
    CHvDialog::OnLButtonDown(flags, point);
}

void CGaubeBasisDlg::OnLButtonDblClk(UINT flags, CPoint point)
{
    // If the sketch moves the focus during the double click, the field left that way applies
    // nothing. The mark is set again afterwards, so the change is applied and checked once.
    m_zustand.geaendert = 0;
    if ((m_pSchnitt && m_pSchnitt->OnDoppelklick(point.x, point.y)) ||
        (m_pFront && m_pFront->OnDoppelklick(point.x, point.y))) {
        m_zustand.geaendert = 1;
        OnWertVerlassen();
    }
    CHvDialog::OnLButtonDblClk(flags, point);
}

void CGaubeBasisDlg::OnOK()
{
    // Enter in a field arrives here without the focus having left it, so a pending change is taken
    // now. The mark is then cleared, so that the focus lost while closing applies nothing more.
    if (m_zustand.geaendert) {
        if (!DatenUebernehmen(0))
            return;  // the exchange showed why; the dialog stays
        m_zustand.geaendert = 0;
    }
    CleanUpDlg(1);
    EndDialog(IDOK);
    if (m_pCB)
        m_pCB->ExitDialog(1);
}

void CGaubeBasisDlg::OnCancel()
{
    // The host may refuse; nothing has been cleaned up yet, so the dialog simply carries on.
    if (m_pCB && !m_pCB->CanClose())
        return;
    CleanUpDlg(0);
    // Set before the focus leaves the field, so that closing applies nothing.
    m_zustand.schliesst = 1;
    EndDialog(IDCANCEL);
    if (m_pCB)
        m_pCB->ExitDialog(0);
}

int32_t CGaubeBasisDlg::JoinDialog(HWND window, HICON icon, int32_t select, int32_t external)
{
    return JoinBesideOwnPage(m_tabs, m_beschreibung.rechts, m_seite, window, icon, select, external);
}

// Controls the dialog keeps hidden (the window part, the loggia's textures) stay hidden.
void CGaubeBasisDlg::OnTabSelected() { m_vorherTab = SwitchTabPage(m_tabs, m_vorherTab, m_seite, m_versteckt); }

void CGaubeBasisDlg::OnTabWechsel(NMHDR*, LRESULT* result)
{
    // The call remembers the tab now shown, which the next switch needs as the one to leave.
    OnTabSelected();
    if (result)
        *result = 0;
}

// The dormer dialogs exchange no single values with the host.
int32_t CGaubeBasisDlg::SetData(uint32_t, uint32_t, const DlgTransferVariant*) { return 0; }

int32_t CGaubeBasisDlg::GetData(uint32_t, uint32_t, DlgTransferVariant*) { return 0; }
