/*
 * Runs a stair dialog from a descriptor: tables name the controls, the record members behind them,
 * the limits, the enabling rules and the texture parts. m_werte holds the values in the dialog
 * unit; records are converted from it before the stair library sees them. Typing marks an edit,
 * and leaving the field then leads to Berechne, which reads the fields, evaluates the stair and
 * shows the results. Check boxes go there directly. OK writes the values into the host's record,
 * while Cancel asks the callback first. The counters m_fuellt and m_holt keep the dialog's own
 * writing and reading from passing for the person's input.
 */
#include "hvdlg/stairs/CTreppeBasisDlg.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "HvCommon/HvCommon.h"
#include "HvLink/HvLink.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CPreView.h"
#include "hvdlg/core/CTreppeCB.h"
#include "hvdlg/stairs/StairResources.h"
#include "hvdlg/stairs/TreppenDarstellung.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CDataExchange.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"

namespace {

constexpr int32_t kSeiteRechts = 1;  // bit value of "Droite" in lGelaenderSeiten
constexpr int32_t kSeiteLinks = 2;
// Limits of a step count, both included. The constructor starts with the lower one.
constexpr int32_t kStufenMin = 2;
constexpr int32_t kStufenMax = 100;
constexpr char kRundstaebeSchluessel[] = "Poteaux cylindriques";
// The notifications the frame listens to come from ids in this range; the descriptor says which
// of them are fields, boxes and texture controls.
constexpr UINT kErstesControl = 1000;
constexpr UINT kLetztesControl = 1999;

// Reaches a member by its byte offset, the form in which the descriptor names it. Nothing checks
// the type: the offset must be that of a float. The reference lets the exchange write straight
// into the record.
float& FloatFeld(TREPPENINFO& info, size_t offset)
{
    return *reinterpret_cast<float*>(reinterpret_cast<char*>(&info) + offset);
}

LONG& LongFeld(TREPPENINFO& info, size_t offset)
{
    return *reinterpret_cast<LONG*>(reinterpret_cast<char*>(&info) + offset);
}

bool Enthaelt(const std::vector<int>& ids, UINT id)
{
    return std::find(ids.begin(), ids.end(), static_cast<int>(id)) != ids.end();
}

}  // namespace

// Each notification has one handler for the whole id range, so a new field needs a descriptor
// entry and no new map line. Ids the descriptor doesn't know fall through the handlers without
// effect.
BEGIN_MESSAGE_MAP(CTreppeBasisDlg, CHvDialog)
    ON_CONTROL_RANGE(EN_CHANGE, kErstesControl, kLetztesControl, OnFeldGeaendert)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kErstesControl, kLetztesControl, OnFeldVerlassen)
    ON_CONTROL_RANGE(BN_CLICKED, kErstesControl, kLetztesControl, OnKlick)
    ON_CONTROL_RANGE(CBN_SELCHANGE, kErstesControl, kLetztesControl, OnTexturWahl)
    ON_NOTIFY(TCN_SELCHANGE, IDC_TR_TABS, OnTabWechsel)
END_MESSAGE_MAP()

CTreppeBasisDlg::CTreppeBasisDlg(const TreppenBeschreibung& beschreibung, CWnd* parent, int32_t einheit,
                                 TREPPENINFO* info, CTreppeCB* callback, TREPPE* treppe, int32_t sperre,
                                 int32_t verbindung, int32_t& geaendert, int32_t& schliesst)
    : CHvDialog(static_cast<UINT>(beschreibung.dialogId), parent), m_einheit(einheit), m_pInfo(info),
      m_pCB(callback), m_pTreppe(treppe), m_sperre(sperre), m_geaendert(geaendert), m_beschreibung(beschreibung),
      m_schliesst(schliesst)
{
    m_verbindung = verbindung;
    m_werte.fAuftritt = 5;
    m_werte.lAnzahlStufen = 2;
    m_werte.lAnzahlStufen2 = 2;
    m_werte.fLaufbreite = 30;
    // A host that passed a table draws the preview itself.
    if (!m_pCB || !m_pCB->IsOldVersion())
        m_pPreView = new CPreView;
}

CTreppeBasisDlg::~CTreppeBasisDlg() { delete m_pPreView; }

// Multiplier from centimetres to the dialog unit. With millimetres it is 10, so a limit of 30
// becomes 300.
float CTreppeBasisDlg::FaktorVonCm()
{
    float factor = 1;
    m_umrechner.GetFaktorVonCm(m_einheit, factor);
    return factor;
}

void CTreppeBasisDlg::Uebernehmen(const TREPPENINFO& von, const std::vector<size_t>& felder,
                                  TREPPENINFO& nach) const
{
    // Four raw bytes per offset, so one list can mix float and LONG members; a wider member would
    // be copied in part. Members not listed keep their value in the target.
    for (size_t offset : felder)
        std::memcpy(reinterpret_cast<char*>(&nach) + offset, reinterpret_cast<const char*>(&von) + offset, 4);
}

// Writes only what the descriptor lists, still in the dialog unit; the caller converts afterwards.
// The rest of the record stays as it was: zero in Berechne, the host's own values in OnOK.
void CTreppeBasisDlg::SchreibeInfo(TREPPENINFO& info) const
{
    Uebernehmen(m_werte, m_beschreibung.schreibeInfo, info);
    if (m_beschreibung.optimal)
        info.bOptimal = m_optimal;
    if (m_beschreibung.rundstaebe)
        info.bRundstaebe = m_rundstaebe;
    // Both boxes ticked give 1 | 2 = 3; a descriptor that offers only the right side (bits 1)
    // reduces that to 1.
    info.lGelaenderSeiten =
        ((m_rechts ? kSeiteRechts : 0) | (m_links ? kSeiteLinks : 0)) & m_beschreibung.gelaenderBits;
}

// Serves both directions. A refused field ends the reading: fields earlier in the table are
// already stored in m_werte, later ones are not, so callers must stop when Holen returns FALSE.
void CTreppeBasisDlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_TR_TABS, m_tabs);
    DDX_Control(exchange, IDC_TR_2D, m_darstellung);
    const float f = FaktorVonCm();
    for (const TreppenFeld& feld : m_beschreibung.austausch) {
        switch (feld.art) {
        case TreppenFeldArt::Laenge: {
            float& wert = FloatFeld(m_werte, feld.feld);
            DDX_Float(exchange, feld.control, wert, 1);
            // The descriptor gives length limits in centimetres, hence the factor; the angle
            // limits further down are compared unscaled.
            if (feld.bereich)
                DDV_MinMaxFloat(exchange, wert, feld.minimum * f, feld.maximum * f, 1);
            break;
        }
        case TreppenFeldArt::Winkel: {
            float& wert = FloatFeld(m_werte, feld.feld);
            DDX_Float(exchange, feld.control, wert, 0);
            if (feld.bereich)
                DDV_MinMaxFloat(exchange, wert, feld.minimum, feld.maximum, 0);
            break;
        }
        case TreppenFeldArt::Anzahl: {
            LONG& wert = LongFeld(m_werte, feld.feld);
            DDX_Long(exchange, feld.control, wert, 0);
            // The class library's whole-number check takes its message from this library's texts.
            AFX_MANAGE_STATE(AfxModuleStateOf(reinterpret_cast<const void*>(&GetHvDlgApp)));
            // Checked whatever feld.bereich says: 1 and 101 are refused, 2 and 100 pass.
            DDV_MinMaxInt(exchange, wert, kStufenMin, kStufenMax);
            break;
        }
        // The two sides share one bit field in the record, so they are exchanged through flags of
        // their own and joined in SchreibeInfo.
        case TreppenFeldArt::Links:
            DDX_Check(exchange, feld.control, m_links);
            break;
        case TreppenFeldArt::Rechts:
            DDX_Check(exchange, feld.control, m_rechts);
            break;
        case TreppenFeldArt::Rundstaebe:
            DDX_Check(exchange, feld.control, m_rundstaebe);
            break;
        case TreppenFeldArt::Schalter:
            DDX_Check(exchange, feld.control, LongFeld(m_werte, feld.feld));
            break;
        }
    }
}

// An edit control sends EN_CHANGE while its text is being set, so holding the counter during the
// call is enough for OnFeldGeaendert to ignore it.
void CTreppeBasisDlg::Fuellen()
{
    // Writing the fields is no edit of the person's.
    ++m_fuellt;
    UpdateData(FALSE);
    --m_fuellt;
}

BOOL CTreppeBasisDlg::Holen()
{
    // A refusal's message takes the focus from the field; that leaving must not recalculate.
    ++m_holt;
    const BOOL taken = UpdateData(TRUE);
    --m_holt;
    return taken;
}

BOOL CTreppeBasisDlg::OnInitDialog()
{
    // The base class makes a first exchange with the constructor's values; the changes it causes
    // are not edits either.
    ++m_fuellt;
    CHvDialog::OnInitDialog();
    --m_fuellt;
    // The flags come from the caller and may still hold what an earlier dialog left in them.
    m_geaendert = 0;
    m_schliesst = 0;

    // The template's own entries, before the host puts its texture names behind them.
    for (const TreppenVorlagenEintrag& eintrag : m_beschreibung.vorlagenEintraege)
        SendDlgItemMessage(eintrag.combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(eintrag.text));

    // InsertString doesn't sort, so the list index stays equal to the bit position used below. The
    // string ids must follow one another in the same order.
    for (int i = 0; i < hvdlg::kDarstellungen; ++i)
        m_darstellung.InsertString(i, LoadHvDlgString(IDS_TR_NICHT_GESCHNITTEN + i));
    m_darstellung.SetCurSel(0);
    // The lowest set bit wins; with none set, entry 0 stays selected.
    for (int i = 0; m_pTreppe && i < hvdlg::kDarstellungen; ++i)
        if (m_pTreppe->lFlags & (hvdlg::kDarstellungErstesBit << i)) {
            m_darstellung.SetCurSel(i);
            break;
        }

    CString name;
    if (m_umrechner.LadeEinheitName(m_einheit, name))
        for (int id : m_beschreibung.einheitLabels)
            SetDlgItemText(id, name);

    // Converts the host's record in place. The copies below rely on it being in the dialog unit,
    // and OnOK converts it back.
    m_umrechner.UmrechnenTreppe(m_pInfo, m_einheit, 1);
    Uebernehmen(*m_pInfo, m_beschreibung.ausgangswerte, m_werte);
    m_ausgang = m_werte;
    m_werte.fSteigung = m_pInfo->fSteigung;
    m_werte.fSchrittmass = m_pInfo->fSchrittmass;
    const int32_t seiten = m_pInfo->lGelaenderSeiten & m_beschreibung.gelaenderBits;
    m_rechts = (seiten & kSeiteRechts) ? 1 : 0;
    m_links = (seiten & kSeiteLinks) ? 1 : 0;
    m_ausgangRechts = m_rechts;
    m_ausgangLinks = m_links;
    m_rundstaebe = m_pInfo->bRundstaebe;
    m_optimal = 0;

    // AktualisiereZustand runs after this, so a control listed here and in an enabling rule ends
    // up as the rule says.
    if (m_sperre)
        for (int id : m_beschreibung.gesperrt)
            if (CWnd* control = GetDlgItem(id))
                control->EnableWindow(FALSE);
    AktualisiereZustand();

    CenterWindow();
    Fuellen();
    InitPreView();

    m_tabs.InsertItem(0, LoadHvDlgString(IDS_GENERALITES), -1);
    m_eigeneTabs = 1;
    m_aktuellerTab = m_tabs.GetCurSel();
    // GetCurSel gives -1 when no tab is selected; the page to hide at the first switch is then
    // page 0.
    m_vorherTab = std::max(m_aktuellerTab, 0);

    // Announced last, once the fields are filled and the dialog's own tab exists. A ladeNummer of
    // 0 means the dialog id serves as number.
    lmConLoadDialog(m_beschreibung.ladeNummer ? m_beschreibung.ladeNummer : m_beschreibung.dialogId, this,
                    m_verbindung);
    return TRUE;
}

void CTreppeBasisDlg::InitPreView()
{
    if (!m_pCB)
        return;
    // The position in these lists is the texture part's number, the same index that QueryTexture,
    // SelChange, SetData and GetData pass. A control that is absent leaves a null handle and so
    // keeps its place.
    std::vector<HWND> combos, knoepfe;
    for (const TreppenTexturTeil& teil : m_beschreibung.texturen) {
        combos.push_back(::GetDlgItem(m_hWnd, teil.combo));
        knoepfe.push_back(::GetDlgItem(m_hWnd, teil.knopf));
    }
    ConnectPreview(*m_pCB, m_pPreView, IDC_TR_PREVIEW, std::move(combos), std::move(knoepfe), m_pTreppe);
}

// Works on a zeroed local record, so members the descriptor doesn't list reach the library as 0.
// Anwenden passes the values to the stair; after the second evaluation the record is converted
// back and the listed results replace what was typed. A refused field stops it before the stair is
// touched.
void CTreppeBasisDlg::Berechne()
{
    if (!Holen())
        return;
    TREPPENINFO lokal;
    std::memset(&lokal, 0, sizeof lokal);
    SchreibeInfo(lokal);
    m_umrechner.UmrechnenTreppe(&lokal, m_einheit, 0);
    Anwenden(lokal);
    Treppen32EvalInfo(m_pTreppe, &lokal, 1);
    m_umrechner.UmrechnenTreppe(&lokal, m_einheit, 1);
    // The railing sides and the balusters stay as the person set them.
    Uebernehmen(lokal, m_beschreibung.zuruecknehmen, m_werte);
    m_optimal = 0;
    Fuellen();
    AktualisiereZustand();
}

// Decides from m_werte and the side flags, not from the controls, so these must be current. Rules
// run in table order: a control under two rules follows the later one. The comparison is strict,
// so a value equal to the threshold disables.
void CTreppeBasisDlg::AktualisiereZustand()
{
    for (const TreppenFreigabe& regel : m_beschreibung.freigaben) {
        bool frei = false;
        switch (regel.wenn) {
        case TreppenBedingung::Links:
            frei = m_links != 0;
            break;
        case TreppenBedingung::Rechts:
            frei = m_rechts != 0;
            break;
        case TreppenBedingung::GroesserAls:
            frei = FloatFeld(m_werte, regel.feld) > regel.schwelle;
            break;
        }
        for (int id : regel.controls)
            if (HWND control = ::GetDlgItem(m_hWnd, id))
                ::EnableWindow(control, frei ? TRUE : FALSE);
    }
}

void CTreppeBasisDlg::Anwenden(TREPPENINFO& lokal)
{
    Treppen32EvalInfo(m_pTreppe, &lokal, 0);
    if (m_pCB)
        m_pCB->SetHandle(m_pTreppe);
}

void CTreppeBasisDlg::OnOptimal()
{
    m_optimal = 1;
    Berechne();
    // Needed although Berechne clears the flag too: after a refused field it returns early, and
    // the next ordinary recalculation would still ask for the optimum.
    m_optimal = 0;
}

// Starts from the snapshot taken at opening and never reads the fields, so an invalid entry can't
// block the reset.
void CTreppeBasisDlg::OnAusgangswerte()
{
    Uebernehmen(m_ausgang, m_beschreibung.ausgangswerte, m_werte);
    if (m_beschreibung.seitenAusgangswerte) {
        m_links = m_ausgangLinks;
        m_rechts = m_ausgangRechts;
    }
    Fuellen();
    TREPPENINFO lokal;
    std::memset(&lokal, 0, sizeof lokal);
    SchreibeInfo(lokal);
    m_umrechner.UmrechnenTreppe(&lokal, m_einheit, 0);
    Treppen32EvalInfo(m_pTreppe, &lokal, 0);
    if (m_pCB)
        m_pCB->SetHandle(m_pTreppe);
    AktualisiereZustand();
}

void CTreppeBasisDlg::OnAlsStandard()
{
    // A refused field stores nothing, but the host is told all the same: it stores its own part.
    if (!Holen()) {
        lmConDlgAsStandard(this);
        return;
    }
    HvMiniFile* datei = OeffneSuiteIni();
    if (!datei)
        return;
    const char* abschnitt = m_beschreibung.standardAbschnitt;
    if (m_beschreibung.rundstaebe)
        mini_write_long(datei, abschnitt, kRundstaebeSchluessel, m_rundstaebe ? 1 : 0);
    char** namen = nullptr;
    int32_t anzahl = 0;
    if (m_pCB && m_pCB->GetTextures(&namen, &anzahl) && namen) {
        const auto teile = static_cast<int32_t>(m_beschreibung.texturen.size());
        // Stops at the shorter of the two lists: five names for three parts store three. A null
        // name is stored as an empty text.
        for (int32_t i = 0; i < anzahl && i < teile; ++i)
            mini_write_string(datei, abschnitt, m_beschreibung.texturen[i].iniSchluessel, namen[i] ? namen[i] : "");
    }
    mini_close(&datei);
    Treppen32FreeTexture();
    lmConDlgAsStandard(this);
}

void CTreppeBasisDlg::OnFeldGeaendert(UINT id)
{
    if (!m_fuellt && Enthaelt(m_beschreibung.bearbeitet, id))
        m_geaendert = 1;
}

// The early return leaves m_geaendert set, so when OK is refused the edit still counts at the next
// leaving of the field.
void CTreppeBasisDlg::OnFeldVerlassen(UINT id)
{
    // A hidden dialog is closing: the focus leaving its fields changes nothing.
    if (m_holt || !IsWindowVisible() || !Enthaelt(m_beschreibung.bearbeitet, id))
        return;
    if (m_geaendert && !m_schliesst)
        FeldVerlassen(id);
    m_geaendert = 0;
}

void CTreppeBasisDlg::FeldVerlassen(UINT) { Berechne(); }

void CTreppeBasisDlg::OnKlick(UINT id)
{
    // Every check box of the exchange applies at once.
    for (const TreppenFeld& feld : m_beschreibung.austausch)
        if (feld.control == static_cast<int>(id) && feld.art != TreppenFeldArt::Laenge &&
            feld.art != TreppenFeldArt::Anzahl && feld.art != TreppenFeldArt::Winkel) {
            Berechne();
            return;
        }
    switch (id) {
    case IDC_TR_OPTIMAL:
        OnOptimal();
        return;
    case IDC_TR_AUSGANGSWERTE:
        OnAusgangswerte();
        return;
    case IDC_TR_PAR_DEFAUT:
        OnAlsStandard();
        return;
    default:
        break;
    }
    const auto& teile = m_beschreibung.texturen;
    for (size_t i = 0; i < teile.size(); ++i)
        if (teile[i].knopf == static_cast<int>(id) && m_pCB)
            m_pCB->QueryTexture(static_cast<int32_t>(i));
}

void CTreppeBasisDlg::OnTexturWahl(UINT id)
{
    const auto& teile = m_beschreibung.texturen;
    for (size_t i = 0; i < teile.size(); ++i)
        if (teile[i].combo == static_cast<int>(id) && m_pCB) {
            // Gives -1 when nothing is selected, and that is passed on as it is.
            const auto wahl = ::SendMessageA(::GetDlgItem(m_hWnd, static_cast<int>(id)), CB_GETCURSEL, 0, 0);
            m_pCB->SelChange(static_cast<int32_t>(i), static_cast<int32_t>(wahl));
        }
}

void CTreppeBasisDlg::OnOK()
{
    // Must come first: nothing is cleaned up or written to the host's record until the fields have
    // been accepted.
    if (!Holen())
        return;  // the exchange showed why; the dialog stays
    CleanUpDlg(1);
    SchreibeInfo(*m_pInfo);
    m_umrechner.UmrechnenTreppe(m_pInfo, m_einheit, 0);
    // The chosen display reaches the stair's flags only here, so Cancel leaves them alone.
    if (m_pTreppe)
        m_pTreppe->lFlags = hvdlg::MitDarstellung(m_pTreppe->lFlags, m_darstellung.GetCurSel());
    if (m_pCB)
        m_pCB->ExitDialog(1);
    EndDialog(IDOK);
}

void CTreppeBasisDlg::OnCancel()
{
    // The callback's veto comes before any clean-up, so a refused Cancel leaves the dialog fully
    // working.
    if (m_pCB && !m_pCB->CanClose())
        return;
    CleanUpDlg(0);
    // Set before the focus leaves the field, so that closing does not recalculate.
    m_schliesst = 1;
    EndDialog(IDCANCEL);
    if (m_pCB)
        m_pCB->ExitDialog(0);
}

int32_t CTreppeBasisDlg::JoinDialog(HWND window, HICON icon, int32_t select, int32_t external)
{
    return JoinBesideOwnPage(m_tabs, m_beschreibung.rechts, m_beschreibung.seite, window, icon, select, external);
}

void CTreppeBasisDlg::ZeigeSeite(int32_t index, bool zeigen) { ShowTabPage(index, zeigen, m_beschreibung.seite, {}); }

void CTreppeBasisDlg::OnTabSelected()
{
    // The returned index is kept as the page to leave at the next switch.
    m_vorherTab = SwitchTabPage(m_tabs, m_vorherTab, m_beschreibung.seite, {});
}

void CTreppeBasisDlg::OnTabWechsel(NMHDR*, LRESULT* result)
{
    OnTabSelected();
    if (result)
        *result = 0;
}

// Returns 1 for a control it handles, else 0. Texture boxes are passed to the callback under their
// part number, and without a callback they count as not handled.
int32_t CTreppeBasisDlg::SetData(uint32_t, uint32_t controlId, const DlgTransferVariant* value)
{
    if (!m_beschreibung.hostDaten)
        return 0;
    const auto& teile = m_beschreibung.texturen;
    for (size_t i = 0; i < teile.size(); ++i)
        if (teile[i].combo == static_cast<int>(controlId))
            return m_pCB && m_pCB->SetData(this, 0, static_cast<uint32_t>(i), value) ? 1 : 0;
    if (controlId == IDC_TR_RUNDSTAEBE) {
        // A float is cut towards zero, so 0.9 switches off. A null value changes nothing, yet the
        // call still reports 1.
        if (value)
            m_rundstaebe = value->lTyp == kTransferFloat ? static_cast<int32_t>(value->wert.fWert) : value->wert.lWert;
        if (m_hWnd)
            Fuellen();
        return 1;
    }
    // These ids are accepted without doing anything, so that the host sees them as handled.
    return Enthaelt(m_beschreibung.hostDatenOhneWirkung, controlId) ? 1 : 0;
}

// Counterpart of SetData with the same order of checks. For the ids without effect it returns 1
// and leaves the value untouched.
int32_t CTreppeBasisDlg::GetData(uint32_t, uint32_t controlId, DlgTransferVariant* value)
{
    if (!m_beschreibung.hostDaten)
        return 0;
    const auto& teile = m_beschreibung.texturen;
    for (size_t i = 0; i < teile.size(); ++i)
        if (teile[i].combo == static_cast<int>(controlId))
            return m_pCB && m_pCB->GetData(this, 0, static_cast<uint32_t>(i), value) ? 1 : 0;
    if (controlId == IDC_TR_RUNDSTAEBE) {
        TransferVariantLong(m_rundstaebe, value, 0);
        return 1;
    }
    return Enthaelt(m_beschreibung.hostDatenOhneWirkung, controlId) ? 1 : 0;
}
