/*
 * Shows a roof record on a tabbed form and edits a working copy of it, one face at a time beside
 * the roof-wide values. WerteHolen brings the fields into members, FlaecheAustauschen writes the
 * members into the record, has it checked and loads it back after a refusal, and SetHandle passes
 * the record to the host. Anwenden puts an undo copy in front of that path. Members hold lengths
 * in the dialog unit and the record holds cm, so exchanges run between WerteUmrechnen(0) and
 * WerteUmrechnen(1). Field handlers stay quiet while m_imAustausch or s_schliessen is set. A host
 * that refuses a record ends the dialog through OnCancel.
 */
#include "hvdlg/roof/CDachEditor2Dlg.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "HvCommon/HvCommon.h"
#include "HvLink/HvLink.h"
#include "HvRoof/HvRoof.h"
#include "hvdlg/core/CDachCB.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CMassSkizze.h"
#include "hvdlg/core/CPreView.h"
#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/roof/DachEditorDienste.h"
#include "hvdlg/roof/DachFelder.h"
#include "hvdlg/roof/DachGenerellAustausch.h"
#include "hvdlg/roof/DachPruefung.h"
#include "hvdlg/roof/DachResources.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CDC.h"
#include "mfc/CDataExchange.h"
#include "mfc/CPropertySheet.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinDialog.h"
#include "win/WinMessage.h"
#include "win/WinResource.h"
#include "win/WinWindow.h"

using namespace hvdlg::dach;
using hvdlg::DachGenerellWerte;
using hvdlg::Flaechenwerte;

namespace {

constexpr double kAssistentBetragMin = 0.01;  // cm: a smaller wizard shift is none
constexpr double kWertGleich = 0.0001;  // a face value this close to the remembered one is unchanged
constexpr float kFlaecheMax = 90000;  // face values, in the dialog unit
constexpr float kOberkanteMax229 = 100000;  // in the dialog unit
constexpr double kPiDrittel = 1.0471975511965976;  // the preview turns a little past the face's edge
constexpr int32_t kHilfeId = IDD_DACH_EDITOR1;  // the editor shares the first form's help and host id
// Roofs with this lDachTyp get no face page, no face navigation and no undo buttons; Typ13 is the
// test for it.
constexpr int32_t kDachOhneFlaechen = 13;
// Letter positions in the type table count in these cells, so x has to stay below 26 and y below
// 40.
constexpr int kSkizzeRasterX = 26, kSkizzeRasterY = 40;

// The position in this list is also the lPfettenkopfForm value 0, 1 or 2 in the record, and it
// pairs radio and picture in OnInitDialog. Reordering one list means reordering the other.
constexpr int kPfettenkopfRadios[3] = {IDC_DACH_PFETTENKOPF0, IDC_DACH_PFETTENKOPF1, IDC_DACH_PFETTENKOPF2};
constexpr UINT kPfettenkopfRadioBilder[3] = {IDB_DACH_PFETTENKOPF0, IDB_DACH_PFETTENKOPF1, IDB_DACH_PFETTENKOPF2};

// The five face values: their controls, and their place in the values.
enum FlaechenWert { kUe = 1, kH1 = 2, kN1 = 4, kH2 = 8, kN2 = 16 };
// Ties a face value's bit to its four controls and its member, so that exchange, labels, enabling
// and comparison can loop over the table instead of naming the five values again.
struct WertZeile {
    FlaechenWert wert;
    int edit, label, marke, einheit;
    // A pointer to member: m_flaeche.*z.member reaches the value in whichever Flaechenwerte is at
    // hand, the live one or the remembered one.
    double Flaechenwerte::*member;
};
// The order is fixed by the sketches, which take rows from the top: a type with three values gets
// overhang, h1 and n1.
constexpr WertZeile kWerte[5] = {
    {kUe, IDC_DACH_F_UEBERSTAND, IDC_DACH_F_UEBERSTAND_TEXT, IDC_DACH_F_UEBERSTAND_MARKE,
     IDC_DACH_F_UEBERSTAND_EINHEIT, &Flaechenwerte::ueberstand},
    {kH1, IDC_DACH_F_H1, IDC_DACH_F_H1_TEXT, IDC_DACH_F_H1_MARKE, IDC_DACH_F_H1_EINHEIT, &Flaechenwerte::h1},
    {kN1, IDC_DACH_F_N1, IDC_DACH_F_N1_TEXT, IDC_DACH_F_N1_MARKE, IDC_DACH_F_N1_EINHEIT, &Flaechenwerte::n1},
    {kH2, IDC_DACH_F_H2, IDC_DACH_F_H2_TEXT, IDC_DACH_F_H2_MARKE, IDC_DACH_F_H2_EINHEIT, &Flaechenwerte::h2},
    {kN2, IDC_DACH_F_N2, IDC_DACH_F_N2_TEXT, IDC_DACH_F_N2_MARKE, IDC_DACH_F_N2_EINHEIT, &Flaechenwerte::n2},
};

// The eight face types: radio and its picture, sketch placeholder and bitmap, name (caption of
// group 1741), sketch title, the values offered (always the first ones in the order above) and
// where their letters stand on the sketch (grid cells from the bottom left).
struct TypZeile {
    // The radio's control id doubles as the type value itself: m_typ holds it, and the radio whose
    // id equals m_typ is the checked one.
    int32_t radio;
    UINT bild;
    int skizze;
    UINT skizzenBild;
    UINT name, titel;
    // The bits must agree with anzahl, because enabling goes by the bits and the sketch by the
    // count. Four values, for instance, are 1 + 2 + 4 + 8 = 15, the first four rows of kWerte.
    int werte;
    int anzahl;
    // Types with fewer than five values leave the remaining cells at zero; loops stop at anzahl
    // and do not read them.
    int x[5], y[5];
};
// The row number is the common index for m_skizzen, m_vorgaben and m_typBilder, and
// VorgabenBerechnen lists its rows in the same order. A moved row has to be moved there too.
constexpr TypZeile kTypTabelle[CDachEditor2Dlg::kTypen] = {
    {hvdlg::kVersantSimple, IDB_DACH_TYP_SIMPLE, IDC_DACH_SKIZZE_SIMPLE, IDB_DACH_SKIZZE_SIMPLE, IDS_DACH_SIMPLE,
     IDS_DACH_SIMPLE, kUe | kH1 | kN1, 3, {20, 8, 11}, {3, 17, 32}},
    {hvdlg::kPignon, IDB_DACH_TYP_PIGNON, IDC_DACH_SKIZZE_PIGNON, IDB_DACH_SKIZZE_PIGNON, IDS_DACH_PIGNON,
     IDS_DACH_PIGNON, kUe, 1, {20}, {3}},
    {hvdlg::kCroupe, IDB_DACH_TYP_CROUPE, IDC_DACH_SKIZZE_CROUPE, IDB_DACH_SKIZZE_CROUPE, IDS_DACH_CROUPE,
     IDS_DACH_CROUPE, kUe | kH1 | kN1, 3, {20, 6, 15}, {3, 22, 35}},
    {hvdlg::kCroupeAjouree, IDB_DACH_TYP_CROUPE_AJOUREE, IDC_DACH_SKIZZE_CROUPE_AJOUREE,
     IDB_DACH_SKIZZE_CROUPE_AJOUREE, IDS_DACH_CROUPE_AJOUREE, IDS_DACH_CROUPE_AJOUREE, kUe | kH1 | kN1 | kH2, 4,
     {20, 10, 16, 2}, {3, 20, 33, 22}},
    {hvdlg::kMansart, IDB_DACH_TYP_MANSART, IDC_DACH_SKIZZE_MANSART, IDB_DACH_SKIZZE_MANSART, IDS_DACH_MANSART,
     IDS_DACH_MANSART, kUe | kH1 | kN1 | kH2 | kN2, 5, {20, 10, 17, 3, 3}, {3, 16, 25, 20, 35}},
    {hvdlg::kVersantUnique, IDB_DACH_TYP_UNIQUE, IDC_DACH_SKIZZE_UNIQUE, IDB_DACH_SKIZZE_UNIQUE, IDS_DACH_UNIQUE,
     IDS_DACH_UNIQUE, kUe | kH1 | kN1, 3, {20, 10, 12}, {3, 15, 31}},
    {hvdlg::kCoyautes, IDB_DACH_TYP_COYAUTES, IDC_DACH_SKIZZE_COYAUTES, IDB_DACH_SKIZZE_COYAUTES, IDS_DACH_COYAUTES,
     IDS_DACH_COYAUTES, kUe | kH1 | kN1 | kH2 | kN2, 5, {20, 8, 21, 21, 7}, {3, 14, 33, 24, 35}},
    {hvdlg::kTerrasse, IDB_DACH_TYP_TERRASSE, IDC_DACH_SKIZZE_TERRASSE, IDB_DACH_SKIZZE_TERRASSE, IDS_DACH_TERRASSE,
     IDS_DACH_UNIQUE, kUe | kH1, 2, {20, 10}, {3, 22}},
};

// An unknown id yields row 0, so the result can be used as an index without a check. Callers that
// must tell an unknown id from the first type ask IstTyp.
int TypIndex(int32_t typ)
{
    for (int i = 0; i < CDachEditor2Dlg::kTypen; ++i)
        if (kTypTabelle[i].radio == typ)
            return i;
    return 0;
}

// Index 0 is ambiguous, being both the first row and the fallback, so it counts just when the id
// is that row's own. This relies on kVersantSimple staying in row 0.
bool IstTyp(int id) { return TypIndex(id) != 0 || id == hvdlg::kVersantSimple; }

// Used here for slopes in degrees, mostly to ask whether a face stands vertically at 90. A NaN
// compares as not near.
bool Nahe(double a, double b) { return std::fabs(a - b) < kNeigungGleich; }

// The controls a type-13 roof shows but never lets be used: gable overhangs, purlin heads, rafter
// heads, cornice boxes, cut, vertical move and cornice texture.
const std::vector<int>& OhneFlaechenGesperrt()
{
    // TabsEinfuegen disables these. SeiteZeigen goes further and hides them when the roof is a
    // timber construction but not a Holzrahmenbau.
    static const std::vector<int> ids = {1312, 1227, 1344, 1424, 1260, 1340, 1425, 1261, 1341, 1345,
                                         1427, 1262, 1342, 1428, 1263, 1430, 1243, 1245, 1244, 1145,
                                         1115, 1322, 1246, 1147, 1323, 1116, 1128, 1127};
    return ids;
}

}  // namespace

// Marks edits that are not yet in the record. Preview, navigation and the wizard look at it to
// decide whether there is something to write first.
int32_t CDachEditor2Dlg::s_geaendert = 0;
// Being static it outlives the dialog object. OnInitDialog has to clear it, or the leave handlers
// and UndoMerken of the next run would do nothing.
int32_t CDachEditor2Dlg::s_schliessen = 0;

// Of the five face values just the overhang reports typing through EN_CHANGE; all five are
// compared with their old value in OnFlaechenwert when the field is left. Where a range has
// different first and last ids, the handler answers for the ids between them too, so renumbering
// controls changes what is handled.
BEGIN_MESSAGE_MAP(CDachEditor2Dlg, CHvDialog)
    ON_NOTIFY(TCN_SELCHANGE, IDC_DACH_TABS, OnTabWechsel)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DACH_F_UEBERSTAND, IDC_DACH_F_UEBERSTAND, OnFeldGeaendert)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DACH_KONSTRUKTION, IDC_DACH_KONSTRUKTION, OnFeldGeaendert)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DACH_DECKUNG, IDC_DACH_DECKUNG, OnFeldGeaendert)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DACH_RINNE_DURCHMESSER, IDC_DACH_RINNE_DURCHMESSER, OnFeldGeaendert)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DACH_UNTERKANTE, IDC_DACH_UEBERSTANDMAX, OnFeldGeaendert)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DACH_SCHNITTHOEHE, IDC_DACH_SCHNITTHOEHE, OnFeldGeaendert)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DACH_SPARREN_DICKE, IDC_DACH_GESIMS_WINKEL, OnFeldGeaendert)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DACH_SPARREN_BREITE, IDC_DACH_SPARREN_BREITE, OnFeldGeaendert)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DACH_OBERKANTE, IDC_DACH_OBERKANTE, OnFeldGeaendert)
    ON_EN_KILLFOCUS(IDC_DACH_KONSTRUKTION, OnKonstruktionVerlassen)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_DACH_DECKUNG, IDC_DACH_DECKUNG, OnFeldVerlassen)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_DACH_RINNE_DURCHMESSER, IDC_DACH_RINNE_DURCHMESSER, OnFeldVerlassen)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_DACH_UNTERKANTE, IDC_DACH_UEBERSTANDMAX, OnFeldVerlassen)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_DACH_SCHNITTHOEHE, IDC_DACH_SCHNITTHOEHE, OnFeldVerlassen)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_DACH_SPARREN_DICKE, IDC_DACH_GESIMS_WINKEL, OnFeldVerlassen)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_DACH_SPARREN_BREITE, IDC_DACH_SPARREN_BREITE, OnFeldVerlassen)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_DACH_OBERKANTE, IDC_DACH_OBERKANTE, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_DACH_VERSCHIEBUNG, OnVerschiebungVerlassen)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_DACH_F_UEBERSTAND, IDC_DACH_F_UEBERSTAND, OnFlaechenwert)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_DACH_F_N1, IDC_DACH_F_N2, OnFlaechenwert)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_DACH_F_H1, IDC_DACH_F_H1, OnFlaechenwert)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_DACH_F_H2, IDC_DACH_F_H2, OnFlaechenwert)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_RINNE, IDC_DACH_RINNE, OnBauteil)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_TRAUFE_DETAILLIERT, IDC_DACH_TRAUFE_DETAILLIERT, OnBauteil)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_FIRSTZIEGEL, IDC_DACH_FIRSTZIEGEL, OnBauteil)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_DARSTELLUNG0, IDC_DACH_DARSTELLUNG3, OnBauteil)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_PFETTENKOEPFE, IDC_DACH_PFETTENKOEPFE, OnBauteil)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_SPARREN, IDC_DACH_FIRSTPFETTEN, OnBauteil)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_TRANSPARENT, IDC_DACH_SCHNITT, OnBauteil)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_ALLE_GEBAEUDE, IDC_DACH_ALLE_GEBAEUDE, OnBauteil)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_PFETTENKOPF0, IDC_DACH_PFETTENKOPF2, OnPfettenkopf)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_TYP_SIMPLE, IDC_DACH_TYP_TERRASSE, OnFlaechentyp)
    ON_BN_CLICKED(IDC_DACH_ROTATION, OnRotation)
    ON_BN_CLICKED(IDC_DACH_DETAILLIERT, OnDetailliert)
    ON_BN_CLICKED(IDC_DACH_SCHEMA, OnSchema)
    ON_BN_CLICKED(IDC_DACH_APERCU, OnVorschau)
    ON_BN_CLICKED(IDC_DACH_ZURUECK, OnZurueck)
    ON_BN_CLICKED(IDC_DACH_WEITER, OnWeiter)
    ON_BN_CLICKED(IDC_DACH_UNDO, OnUndo)
    ON_BN_CLICKED(IDC_DACH_REDO, OnRedo)
    ON_BN_CLICKED(IDC_DACH_VERSCHIEBEN, OnVerschieben)
    ON_BN_CLICKED(IDC_DACH_ASSISTENT, OnAssistent)
    ON_BN_CLICKED(IDC_DACH_INFOS, OnInfos)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_DACH_TEXTUR_DECKUNG, IDC_DACH_TEXTUR_DECKUNG, OnTexturWahl)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_DACH_TEXTUR_UNTERSICHT, IDC_DACH_TEXTUR_UNTERSICHT, OnTexturWahl)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_DACH_TEXTUR_GESIMS, IDC_DACH_TEXTUR_GESIMS, OnTexturWahl)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_DACH_TEXTUR_HOLZ, IDC_DACH_TEXTUR_HOLZ, OnTexturWahl)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_SUCHE_DECKUNG_EDITOR, IDC_DACH_SUCHE_DECKUNG_EDITOR, OnTexturSuche)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_SUCHE_UNTERSICHT_EDITOR, IDC_DACH_SUCHE_UNTERSICHT_EDITOR, OnTexturSuche)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_SUCHE_GESIMS_EDITOR, IDC_DACH_SUCHE_GESIMS_EDITOR, OnTexturSuche)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_SUCHE_HOLZ_EDITOR, IDC_DACH_SUCHE_HOLZ_EDITOR, OnTexturSuche)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDachEditor2Dlg::CDachEditor2Dlg(CWnd* parent, int32_t unit, const DACH_Struktur* dach, CDachCB* callback,
                                 int32_t verbindung)
    : CHvDialog(IDD_DACH_EDITOR2, parent), m_pCB(callback), m_einheit(unit), m_pfettenkopf(IDC_DACH_PFETTENKOPF0)
{
    m_verbindung = verbindung;
    m_nIDHelp = kHilfeId;
    m_werte.deckung = 8;
    // A failed copy is not reported here. OnInitDialog sees the null pointer and ends the dialog
    // with IDCANCEL.
    if (!dach || !Dach32CopyHandle(dach, &m_pDach))
        m_pDach = nullptr;
    // Without a host table the library shows the roof itself.
    if (m_pCB && !m_pCB->IsOldVersion()) {
        m_pPreView = new CPreView;
        m_pPreView->DefineVFW(1);
    }
    // This call is made for m_genauigkeit alone; the factor is dropped and fetched anew by the
    // conversions.
    float faktor = 1;
    m_umrechner.GetFaktorUndGenauigkeit(m_einheit, faktor, m_genauigkeit);
}

CDachEditor2Dlg::~CDachEditor2Dlg()
{
    // OnDestroy has normally deleted and nulled the sketches already. Deleting null does nothing,
    // so this loop takes care of those still left.
    for (CMassSkizze*& skizze : m_skizzen) {
        delete skizze;
        skizze = nullptr;
    }
    // Both stacks own their entries. An entry leaves a stack by being freed or by being moved out
    // with the count lowered, so counting up to the current number frees no record twice.
    for (int32_t i = 0; i < m_undoAnzahl; ++i)
        Dach32FreeHandle(&m_undo[i]);
    for (int32_t i = 0; i < m_redoAnzahl; ++i)
        Dach32FreeHandle(&m_redo[i]);
    delete m_pPreView;
    Dach32FreeHandle(&m_pDach);  // null after OK (the dispatcher took it) and after Cancel
}

// Also false when there is no record. Code that goes on to use m_pDach after a false result must
// have tested the pointer itself.
bool CDachEditor2Dlg::Typ13() const { return m_pDach && m_pDach->lDachTyp == kDachOhneFlaechen; }

// Refreshes m_genauigkeit as a side effect, which is why the method is not const and why rounding
// after a call uses the precision of the current unit.
float CDachEditor2Dlg::FaktorVonCm()
{
    float faktor = 1;
    m_umrechner.GetFaktorUndGenauigkeit(m_einheit, faktor, m_genauigkeit);
    return faktor;
}

float CDachEditor2Dlg::FaktorNachCm()
{
    float faktor = 1;
    m_umrechner.GetFaktorNachCm(m_einheit, faktor);
    return faktor;
}

// Scales in place, so calls must come in pairs: two in the same direction would scale twice. With
// a factor of 0.01 a stored 250 is shown as 2.5 and goes back with 100. The slopes n1 and n2 are
// degrees and are left alone.
void CDachEditor2Dlg::WerteUmrechnen(int32_t toDisplay)
{
    const float faktor = toDisplay ? FaktorVonCm() : FaktorNachCm();
    m_werte.Umrechnen(faktor);
    m_verschiebung *= faktor;
    m_flaeche.ueberstand *= faktor;
    m_flaeche.h1 *= faktor;
    m_flaeche.h2 *= faktor;
}

// Going to cm and back multiplies by two float factors and can leave a small remainder. Rounding
// the three lengths removes it before they are shown or compared.
void CDachEditor2Dlg::FlaecheRunden()
{
    m_flaeche.ueberstand = HvCommon_PRound(m_flaeche.ueberstand, m_genauigkeit);
    m_flaeche.h1 = HvCommon_PRound(m_flaeche.h1, m_genauigkeit);
    m_flaeche.h2 = HvCommon_PRound(m_flaeche.h2, m_genauigkeit);
}

// An id without a control is passed over, so the page lists and tables can be run through without
// asking first whether a control exists.
void CDachEditor2Dlg::Enable(int id, bool enable)
{
    if (HWND control = ::GetDlgItem(m_hWnd, id))
        ::EnableWindow(control, enable ? TRUE : FALSE);
}

void CDachEditor2Dlg::Zeigen(int id, bool zeigen)
{
    if (HWND control = ::GetDlgItem(m_hWnd, id))
        ::ShowWindow(control, zeigen ? SW_SHOW : SW_HIDE);
}

// A refused field brings up a message and moves the focus, which would set off the leave handlers
// and a second exchange; the raised counter makes them return. On false, members of fields that
// were read before the refused one may already hold new values, so callers stop there.
bool CDachEditor2Dlg::WerteHolen()
{
    ++m_imAustausch;
    const BOOL taken = UpdateData(TRUE);
    --m_imAustausch;
    return taken != FALSE;
}

// Controls from members; filling the fields is no edit of the person's.
void CDachEditor2Dlg::Anzeigen()
{
    // Setting an edit's text sends EN_CHANGE. Saving and restoring the flag keeps an edit that was
    // pending before the refresh pending, and adds none.
    const int32_t geaendert = s_geaendert;
    ++m_imAustausch;
    UpdateData(FALSE);
    --m_imAustausch;
    s_geaendert = geaendert;
}

// Refreshes m_traufNeigung and m_traufHoehe for the current face. The wizard relies on both later:
// the slope to refuse a vertical face, the height for the move of choice 2.
bool CDachEditor2Dlg::TraufeAbfragen()
{
    return m_pDach && bDach32TraufeUeberGrundrissSeite(m_pDach, &m_traufNeigung, &m_traufHoehe) != 0;
}

// Without an edge list, or with an empty one, the wizard is offered straight away and no query is
// made. With edges the eaves query must succeed and the face must not stand at 90 degrees.
void CDachEditor2Dlg::AssistentFreigeben()
{
    if (!m_pDach)
        return;
    bool frei = !m_pDach->pKantenliste || m_pDach->pKantenliste->lAnzahl <= 0;
    if (!frei)
        frei = TraufeAbfragen() && !Nahe(m_traufNeigung, 90);
    Enable(IDC_DACH_ASSISTENT, frei);
}

// ---- Data exchange ----------------------------------------------------------------------------

void CDachEditor2Dlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_DACH_TABS, m_tabs);
    // The shift and structure limits are kept in cm, while the members are in the dialog unit
    // during an exchange, so the limits are scaled with this factor.
    const float f = FaktorVonCm();
    const bool lesen = exchange->m_bSaveAndValidate != FALSE;
    auto ranged = [&](int id, float& member, float minimum, float maximum) {
        DDX_Float(exchange, id, member, 1);
        DDV_MinMaxFloat(exchange, member, minimum, maximum, 1);
    };
    // The face page (the hidden slope group of the first form takes no part: its ranges would
    // refuse every exchange after a large overhang was applied).
    if (!Typ13()) {
        // The overhang has a floor of 0. The other four values may go down to -90000, since a
        // height can lie below the reference level.
        for (const WertZeile& z : kWerte) {
            const bool laenge = z.wert != kN1 && z.wert != kN2;
            DDX_Double(exchange, z.edit, m_flaeche.*z.member, laenge ? 1 : 0);
            DDV_MinMaxDouble(exchange, m_flaeche.*z.member, z.wert == kUe ? 0 : -kFlaecheMax, kFlaecheMax,
                             laenge ? 1 : 0);
        }
        // The type radios are written but not read back: OnFlaechentyp changes m_typ itself
        // because it still needs the previous type for comparison and for taking a choice back.
        if (!lesen)
            for (const TypZeile& t : kTypTabelle)
                ::CheckDlgButton(m_hWnd, t.radio, t.radio == m_typ ? BST_CHECKED : BST_UNCHECKED);
        DDX_Check(exchange, IDC_DACH_SCHEMA, m_schema);
    }
    hvdlg::DetailsAustauschen(*this, exchange, m_werte);
    if (lesen) {
        // A negative index means that no radio of the group is checked; the member then keeps its
        // value.
        const int index = RadioIndex(m_hWnd, kPfettenkopfRadios, 3);
        if (index >= 0)
            m_pfettenkopf = kPfettenkopfRadios[index];
    } else {
        for (int id : kPfettenkopfRadios)
            ::CheckDlgButton(m_hWnd, id, id == m_pfettenkopf ? BST_CHECKED : BST_UNCHECKED);
    }
    // This editor takes any construction thickness, a gutter from 0 and a higher top edge.
    hvdlg::DachGenerellGrenzen grenzen;
    grenzen.oberkanteMax = kOberkanteMax229;
    grenzen.konstruktionBegrenzt = false;
    grenzen.rinneMindestens = false;
    hvdlg::TragwerkAustauschen(*this, exchange, m_werte, f, grenzen);
    // With a factor of 0.01 the limit of the shift is a hundredth of kLaengeMaxCm, so the same
    // real length is allowed in each unit.
    ranged(IDC_DACH_VERSCHIEBUNG, m_verschiebung, -kLaengeMaxCm * f, kLaengeMaxCm * f);
    DDX_Check(exchange, IDC_DACH_ROTATION, m_rotation);
    DDX_Check(exchange, IDC_DACH_ALLE_GEBAEUDE, m_werte.alleGebaeude);
}

// ---- The record ----------------------------------------------------------------------------------

void CDachEditor2Dlg::FlaecheAustauschen(int32_t index, int32_t save)
{
    // Saving and loading share one path. A valid save returns early and leaves the controls as
    // they are; a refused save falls through to the load, so members and enabling follow the
    // restored record again.
    if (!m_pDach)
        return;
    // A type-13 roof has no face values to exchange, so its index is not checked and just the
    // roof-wide values are carried.
    const bool flaechen = !Typ13();
    if (flaechen && !hvdlg::FlaecheGueltig(*m_pDach, index, "CDachEditor2Dlg.cpp", __LINE__))
        return;
    m_korrigiert = 0;
    m_abgelehnt = false;
    DACH_Struktur* vorher = nullptr;
    if (save) {
        // Taken before the first write, because DachPruefen needs the untouched state to go back
        // to.
        vorher = hvdlg::KopieVorAenderung(m_pDach);
        // The record is written in cm. The members return to the dialog unit after the check,
        // whatever its outcome, because the fields still show them.
        WerteUmrechnen(0);
        if (flaechen) {
            bool korrigiert = false;
            hvdlg::FlaecheSchreiben(*m_pDach, index, m_typ, m_flaeche, korrigiert);
            if (korrigiert)
                m_korrigiert = 1;
        }
        m_werte.Schreiben(m_pDach->generell);
        // Inverse of the mapping in the load below; a value that is neither of the two named
        // radios is stored as form 0.
        m_pDach->generell.lPfettenkopfForm = m_pfettenkopf == IDC_DACH_PFETTENKOPF1   ? 1
                                             : m_pfettenkopf == IDC_DACH_PFETTENKOPF2 ? 2
                                                                                      : 0;
        // The check may correct values as well as refuse them. m_korrigiert tells the caller to
        // refresh the fields after a save that was accepted with changes.
        const bool gueltig = hvdlg::DachPruefen(m_pDach, vorher, m_korrigiert);
        WerteUmrechnen(1);
        if (gueltig) {
            Dach32FreeHandle(&vorher);
            return;
        }
        // Read by Anwenden, which then drops the undo step it pushed for this change.
        m_abgelehnt = true;
    }
    // Load (also after a refused save: the record as it was restored).
    DACH_GENERELLES& g = m_pDach->generell;
    // Not everything is replaced by the load: m_verschiebung, for one, keeps its value. Without
    // this step the WerteUmrechnen(1) further down would scale it a second time.
    WerteUmrechnen(0);
    if (flaechen) {
        TraufeAbfragen();
        // The type is derived from the stored planes and not kept in a field of its own here, and
        // it must be known before FlaecheLesen can place the values.
        m_typ = hvdlg::FlaechentypErmitteln(*m_pDach, m_ebenen);
        hvdlg::FlaecheLesen(*m_pDach, m_pDach->lAktKante, m_typ, m_flaeche);
    }
    m_werte.Lesen(g);
    // Must follow Lesen: a timber construction shows the detailed eaves as switched off whatever
    // the record brought.
    if (g.bHolzkonstruktion)
        m_werte.detailliert = 0;
    m_pfettenkopf = g.lPfettenkopfForm == 1   ? IDC_DACH_PFETTENKOPF1
                    : g.lPfettenkopfForm == 2 ? IDC_DACH_PFETTENKOPF2
                                              : IDC_DACH_PFETTENKOPF0;
    WerteUmrechnen(1);
    FlaecheRunden();
    // These dependencies are the ones OnBauteil applies after a click; a new switch with a
    // dependent field has to be added in both places.
    for (int id : kDarstellung)
        Enable(id, m_werte.detailliert != 0);
    for (int id : kPfettenkopfRadios)
        Enable(id, m_werte.pfettenkoepfe != 0);
    Enable(IDC_DACH_RINNE_DURCHMESSER, m_werte.rinne != 0);
    Enable(IDC_DACH_UNTERKANTE, m_werte.zwischenpfetten != 0);
    Enable(IDC_DACH_SCHNITTHOEHE, m_werte.schnitt != 0);
    Enable(IDC_DACH_OBERKANTE, m_werte.kehlbalken != 0);
    // Both calls go by m_typ, so they come after the type has been derived from the record.
    if (flaechen) {
        SchemaZeigen();
        FlaechentypAnzeigen();
    }
    AssistentFreigeben();
    // Holds a copy here just after a refused save; on a plain load the pointer is still null.
    Dach32FreeHandle(&vorher);
}

// Takes the fields into the record and gives the record to the host, without an undo step.
// Anwenden adds that step, while OnFlaechentyp calls this directly because it has pushed its own.
void CDachEditor2Dlg::Aktualisieren()
{
    if (!m_pDach || !WerteHolen())
        return;
    // The flag is up while the host takes the record and goes down once SetHandle has accepted it.
    m_pDach->bGeaendert = 1;
    FlaecheAustauschen(m_pDach->lAktKante, 1);
    // The members differ from what was typed when the check corrected something or a refused save
    // was loaded back.
    if (m_korrigiert)
        Anzeigen();
    // OnCancel may free m_pDach, so nothing may touch the record after it.
    if (m_pCB && !m_pCB->SetHandle(m_pDach)) {
        OnCancel();
        return;
    }
    AssistentFreigeben();
    m_pDach->bGeaendert = 0;
}

// The usual way to apply a change: a copy of the record goes onto the undo stack before the fields
// are written into it.
void CDachEditor2Dlg::Anwenden()
{
    if (!m_pDach)
        return;
    // UndoMerken pushes nothing while closing or when the copy fails. Comparing the count shows
    // whether there is a step to take off again.
    const int32_t vorher = m_undoAnzahl;
    UndoMerken();
    Aktualisieren();
    // The state before a refused change is the state now: it is no step to go back to.
    if (m_abgelehnt && m_undoAnzahl > vorher) {
        Dach32FreeHandle(&m_undo[--m_undoAnzahl]);
        KnopfBilder();
    }
    s_geaendert = 0;
}

// ---- Undo and redo -------------------------------------------------------------------------------

void CDachEditor2Dlg::Schieben(DACH_Struktur** stapel, int32_t& anzahl, DACH_Struktur* eintrag)
{
    // Takes over ownership of eintrag; null is ignored, so a failed copy adds no empty step.
    if (!eintrag)
        return;
    // A full stack gives up its oldest step: slot 0 is freed, the others move down by one and the
    // new entry lands in slot kSchritte - 1.
    if (anzahl >= kSchritte) {
        Dach32FreeHandle(&stapel[0]);
        for (int32_t i = 1; i < kSchritte; ++i)
            stapel[i - 1] = stapel[i];
        stapel[kSchritte - 1] = nullptr;
        anzahl = kSchritte - 1;
    }
    stapel[anzahl++] = eintrag;
    KnopfBilder();
}

// Copies the record as it stands, so it has to be called before the change that the step shall
// undo.
void CDachEditor2Dlg::UndoMerken()
{
    DACH_Struktur* kopie = nullptr;
    if (s_schliessen || !m_pDach || !Dach32CopyHandle(m_pDach, &kopie))
        return;
    Schieben(m_undo, m_undoAnzahl, kopie);
}

// For callers that made the copy before changing the record. The copy belongs to this method from
// here on, which is why it is freed when the dialog is closing.
void CDachEditor2Dlg::UndoMerken(DACH_Struktur* kopie)
{
    if (s_schliessen) {
        Dach32FreeHandle(&kopie);
        return;
    }
    Schieben(m_undo, m_undoAnzahl, kopie);
}

void CDachEditor2Dlg::KnopfBilder()
{
    if (!m_hWnd)
        return;
    // Index into m_knopfBilder: 0 and 1 are undo and redo with steps at hand, 2 and 3 the same
    // buttons with an empty stack. The buttons stay clickable, and Zurueckholen ignores the click.
    const int undo = m_undoAnzahl > 0 ? 0 : 2;
    const int redo = m_redoAnzahl > 0 ? 1 : 3;
    // The picture last set is remembered, so the many calls from the stack methods send a message
    // just when a stack turns empty or stops being so.
    if (undo != m_undoBild) {
        m_undoBild = undo;
        SendDlgItemMessage(IDC_DACH_UNDO, BM_SETIMAGE, IMAGE_BITMAP,
                           reinterpret_cast<LPARAM>(static_cast<HBITMAP>(m_knopfBilder[undo])));
    }
    if (redo != m_redoBild) {
        m_redoBild = redo;
        SendDlgItemMessage(IDC_DACH_REDO, BM_SETIMAGE, IMAGE_BITMAP,
                           reinterpret_cast<LPARAM>(static_cast<HBITMAP>(m_knopfBilder[redo])));
    }
}

// One routine serves both directions: it takes the top of one stack as the new record and puts the
// present record onto the other.
void CDachEditor2Dlg::Zurueckholen(bool undo)
{
    DACH_Struktur** von = undo ? m_undo : m_redo;
    int32_t& vonAnzahl = undo ? m_undoAnzahl : m_redoAnzahl;
    DACH_Struktur** nach = undo ? m_redo : m_undo;
    int32_t& nachAnzahl = undo ? m_redoAnzahl : m_undoAnzahl;
    if (vonAnzahl <= 0 || !m_pDach)
        return;
    // The entry leaves the stack here and is freed at the end of this method; the record goes on
    // with a copy of it.
    DACH_Struktur* oben = von[--vonAnzahl];
    von[vonAnzahl] = nullptr;
    DACH_Struktur* kopie = nullptr;
    if (Dach32CopyHandle(oben, &kopie) && kopie) {
        // The step may have been stored while another face was current. The person stays on the
        // present face, limited to the faces the restored roof has: index 5 in a roof with 4 faces
        // becomes 3, and a roof without faces gets 0.
        const int32_t index = m_pDach->lAktKante;
        // The replaced record is moved, not copied, onto the other stack, so it must not be freed
        // here.
        Schieben(nach, nachAnzahl, std::exchange(m_pDach, kopie));
        m_pDach->lAktKante = m_pDach->lAnzahlFlaechen > 0 ? std::min(index, m_pDach->lAnzahlFlaechen - 1) : 0;
        m_pDach->bGeaendert = 1;
        m_pDach->bBearbeitung = 1;
        // The host must accept the restored roof as well. On refusal the popped entry is freed
        // before OnCancel, since the method returns right after it.
        if (m_pCB && !m_pCB->SetHandle(m_pDach)) {
            Dach32FreeHandle(&oben);
            KnopfBilder();
            OnCancel();
            return;
        }
        m_pDach->bGeaendert = 0;
        // The members still describe the replaced roof, so they are loaded from the new one before
        // Anzeigen fills the fields.
        FlaecheAustauschen(m_pDach->lAktKante, 0);
        AssistentFreigeben();
        Anzeigen();
    }
    Dach32FreeHandle(&oben);
    KnopfBilder();
}

void CDachEditor2Dlg::OnUndo() { Zurueckholen(true); }
void CDachEditor2Dlg::OnRedo() { Zurueckholen(false); }

// ---- Pages ---------------------------------------------------------------------------------------

const std::vector<int>& CDachEditor2Dlg::Seite(Seitenart art)
{
    // The lists are built once and handed out by reference, so callers can keep the reference and
    // must not expect a list of their own.
    static const std::vector<int> versant = {1000, 1735, 1736, 1737, 1738, 1739, 1740, 1743, 1744, 1741, 1758,
                                             1747, 1746, 1074, 1319, 1748, 1013, 1089, 1325, 1749, 1011, 1076,
                                             1320, 1750, 1014, 1094, 1343, 1751, 1012, 1077, 1321, 1671};
    static const std::vector<int> details = {1092, 1093, 1218, 1222, 1223, 1224, 1225, 1312, 1227, 1798, 1799, 1800,
                                             1220, 1344, 1424, 1260, 1340, 1425, 1261, 1341, 1345, 1427, 1262,
                                             1342, 1428, 1263, 1430};
    // The wood texture controls 1084, 1134 and 1133 close this list and form a page of their own
    // in holzTextur, for the roof that shows nothing else.
    static const std::vector<int> charpente = {1113, 1231, 1232, 1233, 1234, 1236, 1235, 1717, 1718, 1719,
                                               1238, 1237, 1144, 1396, 1397, 1239, 1431, 1400, 1398, 1240,
                                               1433, 1399, 1401, 1241, 1324, 1084, 1134, 1133};
    static const std::vector<int> sections = {
        1096, 1097, 1098, 1099, 1100, 1101, 1102, 1409, 1410, 1411, 1412, 1413, 1414, 1415, 1416, 1417,
        1418, 1419, 1420, 1421, 1422, 1432, 1247, 1248, 1249, 1250, 1251, 1252, 1253, 1254, 1255, 1256,
        1257, 1258, 1259, 1326, 1327, 1328, 1329, 1330, 1331, 1332, 1333, 1334, 1335, 1336, 1337, 1338, 1339};
    static const std::vector<int> general = {1106, 1317, 1109, 1141, 1318, 1110, 1142, 1111, 1112, 1143,
                                             1242, 1243, 1245, 1244, 1145, 1115, 1322, 1246, 1147, 1323,
                                             1114, 1085, 1087, 1091, 1116, 1128, 1127};
    static const std::vector<int> holzTextur = {1084, 1134, 1133};
    switch (art) {
    case kVersant: return versant;
    case kDetails: return details;
    case kCharpente: return charpente;
    case kSections: return sections;
    case kGeneral: return general;
    case kHolzTextur: return holzTextur;
    }
    return holzTextur;
}

void CDachEditor2Dlg::SeiteZeigen(int32_t seite, bool zeigen)
{
    // Indices below the size of m_seiten are the form's own pages; those above belong to windows
    // joined from outside and are counted from m_eigeneTabs.
    if (seite < static_cast<int32_t>(m_seiten.size())) {
        const Seitenart art = m_seiten[static_cast<size_t>(seite)];
        for (int id : Seite(art))
            Zeigen(id, zeigen);
        // The underside texture is never offered.
        for (int id : {1086, IDC_DACH_TEXTUR_UNTERSICHT, IDC_DACH_SUCHE_UNTERSICHT_EDITOR})
            Zeigen(id, false);
        // Has to come after the loop, which has just shown the whole page including these
        // controls.
        if (Typ13() && m_pDach->generell.bHolzkonstruktion && !Dach32IsHolzrahmenbau(m_pDach))
            for (int id : OhneFlaechenGesperrt())
                Zeigen(id, false);
        if (art == kVersant) {
            // SchemaZeigen does nothing unless m_seite is 0, so the caller must set m_seite to the
            // new page before showing it.
            if (zeigen) {
                SchemaZeigen();
            } else {
                // The sketches are hidden one by one because which of them is visible depends on
                // the type and the schema switch.
                for (const TypZeile& t : kTypTabelle)
                    Zeigen(t.skizze, false);
            }
        }
        return;
    }
    const int32_t joined = seite - m_eigeneTabs;
    // A joined index can be out of range or its slot empty; then there is no window to show or
    // hide.
    if (joined < 0 || joined >= m_angehaengt || !m_pAngehaengt[joined])
        return;
    lmConDlgActivateWnd(this, m_pAngehaengt[joined]->m_hWnd, 0, zeigen ? SW_SHOWNORMAL : SW_HIDE);
    ::ShowWindow(m_pAngehaengt[joined]->m_hWnd, zeigen ? SW_SHOW : SW_HIDE);
}

void CDachEditor2Dlg::TabsEinfuegen()
{
    // The order in m_seiten is the order of the tabs, and a tab index is used directly as an index
    // into it.
    m_seiten.clear();
    // A roof with faces gets five pages. A type-13 roof gets one page as a Holzrahmenbau, two as
    // another timber construction and four otherwise.
    if (!Typ13()) {
        m_seiten = {kVersant, kDetails, kCharpente, kSections, kGeneral};
    } else if (Dach32IsHolzrahmenbau(m_pDach)) {
        SetWindowText(LoadHvDlgString(IDS_DACH_HOLZRAHMEN));
        m_seiten = {kHolzTextur};
        for (int id : {IDC_DACH_DETAILLIERT, IDC_DACH_ROTATION, IDC_DACH_ALLE_GEBAEUDE})
            Zeigen(id, false);
        // The button for this switch is hidden here, so it is set on: OnBauteil then applies a
        // click at once instead of leaving it pending.
        m_pDach->bDetailliert = 1;
    } else if (m_pDach->generell.bHolzkonstruktion) {
        m_seiten = {kDetails, kGeneral};
    } else {
        m_seiten = {kDetails, kCharpente, kSections, kGeneral};
    }
    for (Seitenart art : m_seiten) {
        // The last branch serves both kCharpente and kHolzTextur, which carry the same caption.
        const UINT text = art == kVersant      ? IDS_DACH_VERSANT
                          : art == kDetails   ? IDS_DACH_DETAILS
                          : art == kSections  ? IDS_DACH_SECTIONS
                          : art == kGeneral   ? IDS_GENERALITES
                                              : IDS_DACH_CHARPENTE;
        m_tabs.InsertItem(m_tabs.GetItemCount(), LoadHvDlgString(text));
    }
    if (Typ13()) {
        for (int id : {IDC_DACH_FLAECHE_TEXT, IDC_DACH_WEITER, IDC_DACH_ZURUECK, IDC_DACH_UNDO, IDC_DACH_REDO})
            Zeigen(id, false);
        // With a single face or none there is nothing to be detailed at the eaves, so the switch
        // is locked for such a type-13 roof.
        Enable(IDC_DACH_TRAUFE_DETAILLIERT, m_pDach->lAnzahlFlaechen > 1);
        for (int id : OhneFlaechenGesperrt())
            Enable(id, false);
    }
}

// ---- The face page -------------------------------------------------------------------------------

void CDachEditor2Dlg::VorgabenBerechnen()
{
    // Fills the values a face starts with when it is switched to a type it does not have yet, from
    // the roof's standard height h and standard slope s.
    const DACH_GENERELLES& b = m_pDach->generell;
    const double h = b.dStandardHoehe, s = b.dStandardNeigung;
    // From 235 cm upwards the raised height is h + 100, below that it is fixed at 255: h = 250
    // gives 350, h = 230 gives 255. The terrace height is h but at least 230.
    const double hStrich = h >= 235 ? h + 100 : 255;
    const double hTerrasse = h >= 230 ? h : 230;
    const float f = FaktorVonCm();
    // The values are stored in the dialog unit and rounded like the face values, because
    // OnFlaechentyp copies them straight into m_flaeche.
    auto du = [&](double cm) { return HvCommon_PRound(cm * f, m_genauigkeit); };
    // n1, h1, n2, h2 by the order of the type table.
    const Vorgabe vorgaben[kTypen] = {
        {s, du(h), 0, 0, true},                          // simple
        {90, 0, 0, 0, false},                            // gable
        {s, du(hStrich), 0, 0, true},                    // hip
        {s, du(hStrich), 90, du(hStrich + 50), true},    // open hip
        {60, du(h), 30, du(hStrich), true},              // mansard
        {s, du(h), 0, 0, true},                          // single face
        {30, du(h), 45, du(50), false},                  // kicked eaves
        {kWertGleich, du(hTerrasse), 0, 0, false},       // flat
    };
    for (int i = 0; i < kTypen; ++i)
        m_vorgaben[i] = vorgaben[i];
}

void CDachEditor2Dlg::SkizzenAnlegen()
{
    for (int i = 0; i < kTypen; ++i) {
        const TypZeile& t = kTypTabelle[i];
        // Lets the method run again without leaking the sketches of an earlier run.
        delete m_skizzen[i];
        // The held control windows are borrowed from m_halter, so a sketch must be deleted before
        // m_halter lets go of them; OnDestroy keeps that order.
        CMassSkizze* skizze = new CMassSkizze(IDD_DACH_EDITOR2, this, m_halter.Halte(this, t.skizze), t.skizzenBild);
        m_skizzen[i] = skizze;
        skizze->SetzeAnzahlMasse(t.anzahl);
        skizze->SetzeRaster(kSkizzeRasterX, kSkizzeRasterY);
        for (int k = 0; k < t.anzahl; ++k) {
            const WertZeile& z = kWerte[k];
            // Sketch measures are numbered from 1, the table rows from 0.
            skizze->SetzeMass(k + 1, t.x[k], t.y[k], m_halter.Halte(this, z.edit), m_halter.Halte(this, z.label),
                              m_halter.Halte(this, z.marke), m_halter.Halte(this, z.einheit));
            // The sketch works on the member in m_flaeche directly. A double click can therefore
            // change a value without a field exchange, and OnLButtonDblClk compares before and
            // after to notice it.
            skizze->SetzeWertDouble(z.edit, &(m_flaeche.*z.member));
        }
        skizze->SetzeTitel(LoadHvDlgString(t.titel));
    }
}

// Null for an id that is no face type, instead of the first sketch that the fallback of TypIndex
// would give.
CMassSkizze* CDachEditor2Dlg::Skizze(int32_t typ) const { return IstTyp(typ) ? m_skizzen[TypIndex(typ)] : nullptr; }

CMassSkizze* CDachEditor2Dlg::AktuelleSkizze() const
{
    // A sketch is current just while the face page is in front; on other tabs clicks and painting
    // must not reach it.
    if (Typ13() || m_seite != 0 || m_seiten.empty() || m_seiten[0] != kVersant)
        return nullptr;
    return m_skizzen[TypIndex(m_typ)];
}

void CDachEditor2Dlg::SchemaZeigen()
{
    // On another tab the placeholders must stay hidden. SeiteZeigen calls this again when the face
    // page comes to the front.
    if (Typ13() || m_seite != 0 || !m_hWnd)
        return;
    for (const TypZeile& t : kTypTabelle) {
        Zeigen(t.skizze, false);
        ::CheckDlgButton(m_hWnd, t.radio, t.radio == m_typ ? BST_CHECKED : BST_UNCHECKED);
    }
    // The placeholder is shown with the schema on, and the text labels with it off, because the
    // letters on the sketch take over their job.
    if (m_schema)
        Zeigen(kTypTabelle[TypIndex(m_typ)].skizze, true);
    for (const WertZeile& z : kWerte)
        Zeigen(z.label, !m_schema);
    // The sketch is drawn in OnPaint, so a change of type or switch becomes visible with this
    // repaint.
    Invalidate();
}

void CDachEditor2Dlg::FlaechentypAnzeigen()
{
    // The bits of the type decide what can be entered: for a gable just the overhang stays
    // enabled, for a mansard all five values.
    const TypZeile& t = kTypTabelle[TypIndex(m_typ)];
    SetDlgItemText(IDC_DACH_TYP_GRUPPE, LoadHvDlgString(t.name));
    for (const WertZeile& z : kWerte)
        for (int id : {z.label, z.marke, z.edit, z.einheit})
            Enable(id, (t.werte & z.wert) != 0);
}

bool CDachEditor2Dlg::WerteMerken(int32_t merken)
{
    // Two uses in one method: nonzero stores the present values and returns false, 0 compares with
    // the stored ones and returns whether something changed.
    if (merken) {
        m_gemerkt = m_flaeche;
        return false;
    }
    // Values the type does not offer are left out, so a leftover n2 does not make a hip look
    // changed. Differences up to 0.0001 count as equal, which absorbs conversion noise.
    const int werte = kTypTabelle[TypIndex(m_typ)].werte;
    for (const WertZeile& z : kWerte)
        if ((werte & z.wert) && std::fabs(m_flaeche.*z.member - m_gemerkt.*z.member) > kWertGleich)
            return true;
    return false;
}

// The current face as the record holds it, in the dialog unit.
void CDachEditor2Dlg::TypLaden()
{
    // The first call brings members that are not reloaded, such as m_verschiebung, to cm, so that
    // the second call returns them to their old value.
    WerteUmrechnen(0);
    hvdlg::FlaecheLesen(*m_pDach, m_pDach->lAktKante, m_typ, m_flaeche);
    WerteUmrechnen(1);
    FlaecheRunden();
}

void CDachEditor2Dlg::OnFlaechentyp(UINT id)
{
    if (!m_pDach || Typ13())
        return;
    // The focused radio is the one clicked (a click moves the focus first).
    int32_t typ = static_cast<int32_t>(id);
    if (CWnd* fokus = GetFocus(); fokus && IstTyp(fokus->GetDlgCtrlID()))
        typ = fokus->GetDlgCtrlID();
    // Needed to tell a real change from a click on the type already set, and to go back when the
    // new type is refused.
    const int32_t vorherTyp = m_typ;
    // A gable or an open hip needs a sloped face to remain in the roof. On refusal m_typ is still
    // the old one, so SchemaZeigen puts the radio mark back.
    if ((typ == hvdlg::kPignon || typ == hvdlg::kCroupeAjouree) && !hvdlg::HatGeneigteFlaechen(*m_pDach)) {
        AfxMessageBox(LoadHvDlgString(IDS_DACH_NUR_GIEBEL), MB_OK | MB_ICONWARNING);
        SchemaZeigen();
        FlaechentypAnzeigen();
        return;
    }
    m_typ = typ;
    // A local copy receives the planes found in the record, so m_ebenen keeps its value until the
    // new type is settled.
    int32_t ebenen = m_ebenen;
    // If the face already has this type in the record, its stored values come back; otherwise it
    // starts from the type's standard values. The overhang is kept in the second case.
    if (hvdlg::FlaechentypErmitteln(*m_pDach, ebenen) == typ) {
        TypLaden();
    } else {
        const Vorgabe& v = m_vorgaben[TypIndex(typ)];
        m_flaeche.n1 = v.n1;
        m_flaeche.h1 = v.h1;
        // One-plane types leave n2 and h2 as they are; their fields are disabled or not used by
        // the type.
        if (hvdlg::EbenenDesTyps(typ) == 2) {
            m_flaeche.n2 = v.n2;
            m_flaeche.h2 = v.h2;
        }
    }
    m_ebenen = hvdlg::EbenenDesTyps(typ);
    // Must happen before applying: Anwenden and Aktualisieren read the fields again, and the old
    // field contents would overwrite the values just chosen.
    Anzeigen();
    if (typ == hvdlg::kVersantUnique || typ == hvdlg::kTerrasse) {
        // These two types turn the other faces into gables, a change that goes beyond the current
        // face. It is written and checked here first, with one copy serving as the way back and as
        // the undo step.
        DACH_Struktur* vorher = nullptr;
        Dach32CopyHandle(m_pDach, &vorher);
        WerteUmrechnen(0);
        bool korrigiert = false;
        hvdlg::FlaecheSchreiben(*m_pDach, m_pDach->lAktKante, m_typ, m_flaeche, korrigiert);
        WerteUmrechnen(1);
        hvdlg::AndereFlaechenAlsGiebel(*m_pDach, m_pDach->lAktKante);
        // Without dormers the check alone does not run the roof: computing it decides here.
        const bool gueltig = vorher && hvdlg::DachPruefen(m_pDach, vorher, m_korrigiert);
        if (gueltig) {
            SchemaZeigen();
            FlaechentypAnzeigen();
            // The stack owns the copy from here on. Aktualisieren is used below instead of
            // Anwenden, which would push a second step for the same change.
            UndoMerken(vorher);
            s_geaendert = 1;
            Aktualisieren();
        } else {
            Dach32FreeHandle(&vorher);
            // After a refusal the type, values and controls are read again from the record.
            FlaecheAustauschen(m_pDach->lAktKante, 0);
            Anzeigen();
        }
    } else if (typ != vorherTyp) {
        // The standard or stored slope can be vertical. Without another sloped face the old type
        // is taken back, and the lines below then show and apply that one.
        if (Nahe(m_flaeche.n1, 90) && !hvdlg::HatGeneigteFlaechen(*m_pDach)) {
            m_typ = vorherTyp;
            m_ebenen = hvdlg::EbenenDesTyps(m_typ);
            TypLaden();
            Anzeigen();
        }
        SchemaZeigen();
        FlaechentypAnzeigen();
        Anwenden();
    }
    s_geaendert = 0;
    FlaecheRunden();
}

void CDachEditor2Dlg::OnFlaechenwert(UINT)
{
    if (s_schliessen || m_imAustausch || !m_pDach || Typ13())
        return;
    // Kept apart from WerteMerken so that the slope alone can be put back when the new one is
    // refused.
    const double alteNeigung = m_flaeche.n1;
    // The order matters: the members are remembered before WerteHolen replaces them, and compared
    // afterwards.
    WerteMerken(1);
    if (!WerteHolen())
        return;
    // Changing the last sloped face to 90 degrees is refused. A face that was vertical before may
    // stay so, hence the test of the old slope.
    if (Nahe(m_flaeche.n1, 90) && !Nahe(alteNeigung, 90) && !hvdlg::HatGeneigteFlaechen(*m_pDach)) {
        m_flaeche.n1 = alteNeigung;
        Anzeigen();
        AfxMessageBox(LoadHvDlgString(IDS_DACH_NUR_GIEBEL), MB_OK | MB_ICONWARNING);
        return;
    }
    // Passing through a field without changing it applies nothing and adds no undo step.
    if (WerteMerken(0)) {
        s_geaendert = 1;
        Anwenden();
    }
}

void CDachEditor2Dlg::OnSchema()
{
    // The exchange reads the check box into m_schema, which SchemaZeigen then goes by.
    if (!WerteHolen())
        return;
    SchemaZeigen();
}

void CDachEditor2Dlg::OnPaint()
{
    // Must be created even when no sketch is drawn: its constructor validates the window, and
    // without that Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (CMassSkizze* skizze = m_schema ? AktuelleSkizze() : nullptr) {
        skizze->Zeichne();
        skizze->MarkiereAlle();
    }
}

void CDachEditor2Dlg::OnLButtonDown(UINT flags, CPoint point)
{
    if (CMassSkizze* skizze = m_schema ? AktuelleSkizze() : nullptr)
        skizze->OnKlick(point.x, point.y);
    CHvDialog::OnLButtonDown(flags, point);
}

void CDachEditor2Dlg::OnLButtonDblClk(UINT flags, CPoint point)
{
    CMassSkizze* skizze = m_schema ? AktuelleSkizze() : nullptr;
    if (skizze) {
        // The double click writes into m_flaeche itself. Comparing with the remembered values
        // afterwards makes sure that an unchanged entry applies nothing.
        WerteMerken(1);
        if (skizze->OnDoppelklick(point.x, point.y) && WerteMerken(0)) {
            FlaecheRunden();
            // The fields must show the new value before Anwenden, which reads them back into the
            // members.
            Anzeigen();
            s_geaendert = 1;
            Anwenden();
        }
    }
    CHvDialog::OnLButtonDblClk(flags, point);
}

void CDachEditor2Dlg::OnDestroy()
{
    // The sketches draw on controls that are going.
    for (CMassSkizze*& skizze : m_skizzen) {
        // Nulling the pointers keeps the destructor from deleting them again. The held windows are
        // released after this loop because the sketches refer to them.
        delete skizze;
        skizze = nullptr;
    }
    m_halter.LoeseAlle();
    CHvDialog::OnDestroy();
}

// ---- Start ---------------------------------------------------------------------------------------

BOOL CDachEditor2Dlg::OnInitDialog()
{
    s_geaendert = 0;
    s_schliessen = 0;
    CHvDialog::OnInitDialog();
    CString name;
    if (m_umrechner.LadeEinheitName(m_einheit, name)) {
        // The labels that carry the unit's name are not numbered in one run, so the scattered ids
        // come as a list and 1324 to 1343 as a range.
        for (int id : {1138, 1139, 1140, 1141, 1142, 1143, 1144, 1145, 1147, 1319, 1431, 1433, 1719})
            SetDlgItemText(id, name);
        for (int id = 1324; id <= 1343; ++id)
            SetDlgItemText(id, name);
    }
    // The constructor could not copy the record. Ending here keeps the remaining steps, which use
    // m_pDach freely, from running.
    if (!m_pDach) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    TabsEinfuegen();
    ::CheckDlgButton(m_hWnd, IDC_DACH_DETAILLIERT, m_pDach->bDetailliert ? BST_CHECKED : BST_UNCHECKED);
    // Counted while the tabs are still just the form's own; the position of joined pages is
    // reckoned from this number.
    m_eigeneTabs = m_tabs.GetItemCount();
    m_seite = m_tabs.GetCurSel() < 0 ? 0 : m_tabs.GetCurSel();
    m_aktuellerTab = m_seite;
    {
        // Makes the bitmaps load from this DLL's resources instead of the host program's. The
        // block ends the switch right after the last picture and sketch.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        const UINT knopfBilder[4] = {IDB_DACH_UNDO, IDB_DACH_REDO, IDB_DACH_UNDO_LEER, IDB_DACH_REDO_LEER};
        for (int i = 0; i < 4; ++i)
            m_knopfBilder[i].LoadBitmap(knopfBilder[i]);
        for (int i = 0; i < 4; ++i)
            if (m_bilder[i].LoadBitmap(kDarstellungsBilder[i]))
                SendDlgItemMessage(kDarstellung[i], BM_SETIMAGE, IMAGE_BITMAP,
                                   reinterpret_cast<LPARAM>(static_cast<HBITMAP>(m_bilder[i])));
        // Slots 0 to 3 of m_bilder belong to the display radios, so these three use 4 to 6.
        for (int i = 0; i < 3; ++i)
            if (m_bilder[4 + i].LoadBitmap(kPfettenkopfRadioBilder[i]))
                SendDlgItemMessage(kPfettenkopfRadios[i], BM_SETIMAGE, IMAGE_BITMAP,
                                   reinterpret_cast<LPARAM>(static_cast<HBITMAP>(m_bilder[4 + i])));
        for (int i = 0; i < kTypen; ++i)
            if (m_typBilder[i].LoadBitmap(kTypTabelle[i].bild))
                SendDlgItemMessage(kTypTabelle[i].radio, BM_SETIMAGE, IMAGE_BITMAP,
                                   reinterpret_cast<LPARAM>(static_cast<HBITMAP>(m_typBilder[i])));
        SkizzenAnlegen();
    }
    // Comes after the bitmaps are loaded, since it sends their handles to the buttons.
    KnopfBilder();
    for (int id : {1086, IDC_DACH_TEXTUR_UNTERSICHT, IDC_DACH_SUCHE_UNTERSICHT_EDITOR})
        Zeigen(id, false);
    m_pDach->bBearbeitung = 1;
    m_rotation = 1;
    m_verschiebung = 0;
    m_schema = 1;
    VorgabenBerechnen();
    // Just the value 1 counts as switched on.
    m_werte.alleGebaeude = m_pDach->generell.bAlleGebaeude == 1;
    // First load of the members. It precedes showing the page because the visible sketch depends
    // on the type derived here.
    FlaecheAustauschen(m_pDach->lAktKante, 0);
    SeiteZeigen(m_seite, true);
    CenterWindow();

    if (m_pCB) {
        // The preview is connected before the first record goes to the host, so that the host has
        // a window to draw the roof in.
        hvdlg::VorschauVerbinden(*m_pCB, m_pPreView, *this);
        if (!m_pCB->SetHandle(m_pDach)) {
            OnCancel();
            return TRUE;
        }
        // Turns the view to the current face's ground-plan edge, a third of pi further on;
        // Navigieren uses the same angle.
        m_pCB->RotiereAnimiert(static_cast<float>(Dach32HoleGrundrisskantenWinkel(m_pDach) + kPiDrittel), 1);
    }
    m_pDach->bGeaendert = 0;
    Anzeigen();
    // The focus is set by hand, which is why the method returns FALSE: with TRUE Windows would put
    // it on the first control.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->SetFocus();
    AssistentFreigeben();
    lmConLoadDialog(kHilfeId, this, m_verbindung);
    return FALSE;
}

// ---- Tabs and joined pages -----------------------------------------------------------------------

void CDachEditor2Dlg::OnTabSelected() { OnTabWechsel(nullptr, nullptr); }

void CDachEditor2Dlg::OnTabWechsel(NMHDR*, LRESULT* result)
{
    // Null when the call comes from code, as in OnTabSelected and JoinDialog, and not from the tab
    // control.
    if (result)
        *result = 0;
    const int32_t neu = m_tabs.GetCurSel();
    if (neu < 0 || neu == m_seite)
        return;
    // The members are taken from the fields before the page goes. An entry that is refused puts
    // the old tab back, and SetCurSel sends no TCN_SELCHANGE that would lead here again.
    if (!WerteHolen()) {
        m_tabs.SetCurSel(m_seite);
        return;
    }
    SeiteZeigen(m_seite, false);
    // Set between hiding and showing, because SchemaZeigen asks m_seite whether the face page is
    // in front.
    m_seite = neu;
    m_aktuellerTab = neu;
    SeiteZeigen(neu, true);
}

int32_t CDachEditor2Dlg::JoinDialog(HWND window, HICON icon, int32_t select, int32_t external)
{
    // Every page's controls, the face sketches and the hidden underside texture included, move
    // down when the page takes another row of tabs.
    std::vector<int> seiten{1086, IDC_DACH_TEXTUR_UNTERSICHT, IDC_DACH_SUCHE_UNTERSICHT_EDITOR};
    for (Seitenart art : {kVersant, kDetails, kCharpente, kSections, kGeneral, kHolzTextur})
        seiten.insert(seiten.end(), Seite(art).begin(), Seite(art).end());
    for (const TypZeile& t : kTypTabelle)
        seiten.push_back(t.skizze);
    if (!JoinTabPageInRows(m_tabs, m_eigeneTabs, window, icon, external, seiten))
        return 0;
    // The new page stands last: with 5 own tabs and a second page just joined the index is 5 + 2 -
    // 1 = 6. SetCurSel notifies nobody, so the page change is started by hand.
    if (select && !external) {
        m_tabs.SetCurSel(m_eigeneTabs + m_angehaengt - 1);
        OnTabWechsel(nullptr, nullptr);
    }
    return 1;
}

// ---- Fields and switches -------------------------------------------------------------------------

void CDachEditor2Dlg::OnFeldGeaendert(UINT)
{
    // Edits filled by Anzeigen also send EN_CHANGE; the counter tells them from typing.
    if (!m_imAustausch)
        s_geaendert = 1;
}

void CDachEditor2Dlg::OnFeldVerlassen(UINT)
{
    // Leaving a field checks its range and shows the value in its normal form. It does not write
    // the record; that waits for Anwenden or Navigieren.
    if (s_schliessen || m_imAustausch || !s_geaendert)
        return;
    if (WerteHolen())
        Anzeigen();
}

void CDachEditor2Dlg::OnKonstruktionVerlassen()
{
    if (s_schliessen || m_imAustausch)
        return;
    if (WerteHolen()) {
        Anzeigen();
        // Set after leaving this field whether or not the text changed, so the next preview or
        // navigation writes the values.
        s_geaendert = 1;
    }
}

void CDachEditor2Dlg::OnVerschiebungVerlassen()
{
    // The shift is read and range-checked but not marked as a change, because it takes effect
    // through the move button alone.
    if (!s_schliessen && !m_imAustausch)
        WerteHolen();
}

void CDachEditor2Dlg::OnBauteil(UINT id)
{
    if (!m_pDach)
        return;
    // With bDetailliert at 1 a click is applied at once with an undo step. Otherwise it is read
    // into the members and stays pending until the next apply.
    if (m_pDach->bDetailliert == 1) {
        s_geaendert = 1;
        Anwenden();
    } else {
        s_geaendert = 1;
        if (!WerteHolen())
            return;
    }
    const DachGenerellWerte& w = m_werte;
    // Keeps dependent fields in step with their switch. It runs after the values were read, so it
    // sees the new state; switches without dependents fall into the default.
    switch (static_cast<int>(id)) {
    case IDC_DACH_RINNE: Enable(IDC_DACH_RINNE_DURCHMESSER, w.rinne != 0); break;
    case IDC_DACH_TRAUFE_DETAILLIERT:
        for (int radio : kDarstellung)
            Enable(radio, w.detailliert != 0);
        break;
    case IDC_DACH_PFETTENKOEPFE:
        for (int radio : kPfettenkopfRadios)
            Enable(radio, w.pfettenkoepfe != 0);
        break;
    case IDC_DACH_KEHLBALKEN: Enable(IDC_DACH_OBERKANTE, w.kehlbalken != 0); break;
    case IDC_DACH_ZWISCHENPFETTEN: Enable(IDC_DACH_UNTERKANTE, w.zwischenpfetten != 0); break;
    case IDC_DACH_SCHNITT: Enable(IDC_DACH_SCHNITTHOEHE, w.schnitt != 0); break;
    default: break;
    }
}

void CDachEditor2Dlg::OnPfettenkopf(UINT)
{
    // The form of the purlin heads is left pending: the radio is read into m_pfettenkopf and
    // nothing goes to the record or the host yet.
    s_geaendert = 1;
    if (!WerteHolen())
        return;
    Anzeigen();
}

void CDachEditor2Dlg::OnRotation() { WerteHolen(); }

void CDachEditor2Dlg::OnDetailliert()
{
    if (!m_pDach)
        return;
    // This switch lives in the record and not in m_werte, so no exchange carries it. Values other
    // than 1 count as off and become 1.
    m_pDach->bDetailliert = m_pDach->bDetailliert == 1 ? 0 : 1;
    s_geaendert = 1;
    Anwenden();
}

void CDachEditor2Dlg::OnVorschau()
{
    if (s_geaendert)
        Anwenden();
}

// ---- Navigation ----------------------------------------------------------------------------------

void CDachEditor2Dlg::Navigieren(bool weiter)
{
    // A roof without faces has nothing to step through, and the wrap-around below needs at least
    // one.
    if (!m_pDach || m_pDach->lAnzahlFlaechen <= 0)
        return;
    // Pending edits belong to the face being left, so they are written before the index moves.
    // This does not go through Aktualisieren, so the host gets the record once, with the new face
    // already current.
    if (s_geaendert && WerteHolen()) {
        UndoMerken();
        m_pDach->bGeaendert = 1;
        FlaecheAustauschen(m_pDach->lAktKante, 1);
        if (m_korrigiert)
            Anzeigen();
    }
    const int32_t letzte = m_pDach->lAnzahlFlaechen - 1;
    // A reference into the record: stepping it is what tells the host and the library which face
    // is current. Forward from the last face leads to 0, back from 0 to the last; with 4 faces,
    // from 3 to 0 and from 0 to 3.
    int32_t& index = m_pDach->lAktKante;
    if (weiter)
        index = index >= letzte ? 0 : index + 1;
    else
        index = index <= 0 ? letzte : index - 1;
    // The reference above must not be used after OnCancel, which may free the record.
    if (m_pCB && !m_pCB->SetHandle(m_pDach)) {
        OnCancel();
        return;
    }
    if (m_pCB && ::IsDlgButtonChecked(m_hWnd, IDC_DACH_ROTATION) == BST_CHECKED)
        m_pCB->RotiereAnimiert(static_cast<float>(Dach32HoleGrundrisskantenWinkel(m_pDach) + kPiDrittel),
                               weiter ? 1 : 0);
    // The members still hold the face that was left; they are loaded before the fields are filled.
    FlaecheAustauschen(m_pDach->lAktKante, 0);
    Anzeigen();
    m_pDach->bGeaendert = 0;
    s_geaendert = 0;
    // Sent last, when the record, the members and the fields all stand on the new face.
    lmConDlgChangedSubObject(this, m_pDach->lAktKante);
}

void CDachEditor2Dlg::OnZurueck() { Navigieren(false); }
void CDachEditor2Dlg::OnWeiter() { Navigieren(true); }

// ---- Vertical move and the wizard ------------------------------------------------------------

// After a change that may move faces: the check decides; a valid change goes onto the undo stack
// (its pre-change copy when `undoVorher`) and to the host, a refused one is taken back.
void CDachEditor2Dlg::NachPruefung(DACH_Struktur* vorher, bool undoVorher)
{
    if (!vorher) {
        Dach32CopyHandle(m_pDach, &vorher);
        undoVorher = false;
    }
    // The check needs a copy only for dormers; computing the roof decides for every roof here.
    const bool gueltig = hvdlg::DachPruefen(m_pDach, vorher, m_korrigiert);
    if (gueltig) {
        // The stack takes the copy over, and the exchange leaves null behind so that the free
        // below does not release it again.
        if (undoVorher)
            UndoMerken(std::exchange(vorher, nullptr));
        else
            UndoMerken();
        m_pDach->bGeaendert = 1;
        if (m_pCB && !m_pCB->SetHandle(m_pDach)) {
            Dach32FreeHandle(&vorher);
            OnCancel();
            return;
        }
        m_pDach->bGeaendert = 0;
    }
    // Still holds the copy after a refusal or when the step was pushed from the record itself.
    Dach32FreeHandle(&vorher);
    // Runs for both outcomes: after a valid change the members are out of date, after a refusal
    // they follow the record that was taken back.
    FlaecheAustauschen(m_pDach->lAktKante, 0);
    Anzeigen();
    s_geaendert = 0;
}

void CDachEditor2Dlg::Verschieben()
{
    if (!m_pDach)
        return;
    DACH_Struktur* vorher = nullptr;
    // The copy is made before the heights change; NachPruefung uses it as the way back and as the
    // undo step.
    Dach32CopyHandle(m_pDach, &vorher);
    // The field value is in the dialog unit and the record in cm: 0.5 with a factor of 100 moves
    // the roof by 50.
    const double d = static_cast<double>(m_verschiebung) * FaktorNachCm();
    // Raises the eaves height of the planes of all faces by the same amount, so the shape of the
    // roof is kept. A plane whose sum would not be finite is left out.
    for (int32_t i = 0; i < m_pDach->lAnzahlFlaechen && m_pDach->pTraufen; ++i) {
        DACH_TRAUFE& f = m_pDach->pTraufen[i];
        for (int32_t e = 0; e < f.lAnzahlNeigungen && f.pFlaeche; ++e)
            if (std::isfinite(f.pFlaeche[e].dTraufhoehe + d))
                f.pFlaeche[e].dTraufhoehe += d;
    }
    // The standard heights marked folgtDach move along, so a face switched later fits the moved
    // roof. They are in the dialog unit and take the shift unscaled; an h2 of 0 means there is no
    // second height.
    for (int i = 0; i < kTypen; ++i)
        if (m_vorgaben[i].folgtDach) {
            m_vorgaben[i].h1 += m_verschiebung;
            if (m_vorgaben[i].h2 != 0)
                m_vorgaben[i].h2 += m_verschiebung;
        }
    // Cleared once record and standards have used it, so that a second press of the button does
    // not repeat the move.
    m_verschiebung = 0;
    NachPruefung(vorher, true);
}

void CDachEditor2Dlg::OnVerschieben()
{
    if (WerteHolen())
        Verschieben();
}

// Moves just the planes of the current face; betrag is in cm, unlike m_verschiebung.
void CDachEditor2Dlg::FlaechenHoehenVerschieben(double betrag)
{
    DACH_Struktur* vorher = nullptr;
    Dach32CopyHandle(m_pDach, &vorher);
    const int32_t index = m_pDach->lAktKante;
    if (hvdlg::FlaecheGueltig(*m_pDach, index, "CDachEditor2Dlg.cpp", __LINE__)) {
        DACH_TRAUFE& f = m_pDach->pTraufen[index];
        for (int32_t e = 0; e < f.lAnzahlNeigungen && f.pFlaeche; ++e)
            f.pFlaeche[e].dTraufhoehe += betrag;
    }
    NachPruefung(vorher, true);
}

void CDachEditor2Dlg::OnAssistent()
{
    if (!m_pDach)
        return;
    // Uses the slope of the last eaves query. The button is locked here in case it was still
    // enabled for a vertical face.
    if (Nahe(m_traufNeigung, 90)) {
        Enable(IDC_DACH_ASSISTENT, false);
        return;
    }
    // The wizard works from the record, so pending edits have to be written into it first.
    if (s_geaendert && WerteHolen()) {
        m_pDach->bGeaendert = 1;
        FlaecheAustauschen(m_pDach->lAktKante, 1);
        if (m_korrigiert)
            Anzeigen();
    }
    const std::optional<hvdlg::AssistentAntwort> antwort =
        hvdlg::AssistentOeffnen(hvdlg::Assistent::nachProduktvariante, this, m_einheit, m_pDach, 1, true,
                                "CDachEditor2Dlg.cpp", __LINE__);
    // No answer means the wizard was left without a choice. Edits written just before stay in the
    // record.
    if (!antwort)
        return;
    // Taken over before the shift is looked at, so it also holds when the answer brings no move.
    if (std::isfinite(antwort->drempelAbstand))
        m_pDach->generell.dDrempelAbstand = antwort->drempelAbstand;
    if (!WerteHolen())
        return;
    const int32_t aktion = antwort->auswahl;
    const double x = antwort->verschiebung;
    s_geaendert = 0;
    if (!std::isfinite(x))
        return;
    // Choice 3 moves the whole roof. Verschieben expects the dialog unit and converts back itself,
    // so the shift in cm is converted here.
    if (aktion == 3) {
        m_verschiebung = static_cast<float>(x * FaktorVonCm());
        Verschieben();
        return;
    }
    // For the remaining choices a shift such as 0.005 cm would add an undo step without a visible
    // change.
    if (std::fabs(x) < kAssistentBetragMin)
        return;
    // Choice 1 shifts the planes of the current face here, while 2 and 4 leave the shifting to the
    // roof library. The three end in NachPruefung with a copy made beforehand, so a refused move
    // can be taken back.
    if (aktion == 1) {
        FlaechenHoehenVerschieben(x);
    } else if (aktion == 2) {
        DACH_Struktur* vorher = nullptr;
        Dach32CopyHandle(m_pDach, &vorher);
        Dach32TraufenGleicherHoeheVerschieben(m_pDach, m_traufHoehe, x);
        NachPruefung(vorher, true);
    } else if (aktion == 4) {
        DACH_Struktur* vorher = nullptr;
        Dach32CopyHandle(m_pDach, &vorher);
        bDach32VerschiebeTraufenDieserFlaeche(m_pDach, m_pDach->lAktKante, x);
        NachPruefung(vorher, true);
    }
}

void CDachEditor2Dlg::OnInfos()
{
    hvdlg::EigenschaftenZeigen(m_pCB, m_pDach, m_einheit, "CDachEditor2Dlg.cpp", __LINE__);
}

void CDachEditor2Dlg::OnTexturWahl(UINT id) { hvdlg::TexturGewaehlt(m_pCB, m_hWnd, id); }

void CDachEditor2Dlg::OnTexturSuche(UINT id) { hvdlg::TexturSuchen(m_pCB, id); }

// ---- The host's values ---------------------------------------------------------------------------

int32_t CDachEditor2Dlg::FremdDaten(uint32_t controlId, DlgTransferVariant* value, int32_t set)
{
    // Serves reading and writing alike, so both know the same controls. The result is 1 for an id
    // that was handled and 0 for an unknown one.
    if (!value)
        return 0;
    const int id = static_cast<int>(controlId);
    // Texture choices are kept by the host and not in this form, so they are passed on with their
    // position in the list as the part number.
    for (int32_t part = 0; part < kTexturTeile; ++part)
        if (kTexturCombos[part] == id) {
            if (!m_pCB)
                return 0;
            return set ? m_pCB->SetData(this, 0, static_cast<uint32_t>(part), value)
                       : m_pCB->GetData(this, 0, static_cast<uint32_t>(part), value);
        }
    // A button has no value to read; writing to it presses it and runs the move with the shift now
    // in the field.
    if (id == IDC_DACH_VERSCHIEBEN) {
        if (!set)
            return 0;
        if (WerteHolen())
            Verschieben();
        return 1;
    }
    DachGenerellWerte& w = m_werte;
    // The first switch that knows the id supplies a pointer to the member, so the transfer below
    // is written once per kind of value.
    int* schalter = nullptr;
    switch (id) {
    case IDC_DACH_RINNE: schalter = &w.rinne; break;
    case IDC_DACH_TRAUFE_DETAILLIERT: schalter = &w.detailliert; break;
    case IDC_DACH_FIRSTZIEGEL: schalter = &w.firstziegel; break;
    case IDC_DACH_PFETTENKOEPFE: schalter = &w.pfettenkoepfe; break;
    case IDC_DACH_SPARREN: schalter = &w.sparren; break;
    case IDC_DACH_KEHLBALKEN: schalter = &w.kehlbalken; break;
    case IDC_DACH_GRATSPARREN: schalter = &w.gratsparren; break;
    case IDC_DACH_FUSSPFETTEN: schalter = &w.fusspfetten; break;
    case IDC_DACH_ZWISCHENPFETTEN: schalter = &w.zwischenpfetten; break;
    case IDC_DACH_FIRSTPFETTEN: schalter = &w.firstpfetten; break;
    case IDC_DACH_TRANSPARENT: schalter = &w.transparent; break;
    case IDC_DACH_SCHNITT: schalter = &w.schnitt; break;
    case IDC_DACH_ALLE_GEBAEUDE: schalter = &w.alleGebaeude; break;
    // A radio group answers under the id of its first button, here and for the face type and the
    // purlin head. The value is that of the group, so for the last two it is the id of the chosen
    // radio.
    case IDC_DACH_DARSTELLUNG0: schalter = &w.darstellung; break;
    case IDC_DACH_TYP_SIMPLE: schalter = &m_typ; break;
    case IDC_DACH_SCHEMA: schalter = &m_schema; break;
    case IDC_DACH_PFETTENKOPF0: schalter = &m_pfettenkopf; break;
    default: break;
    }
    float* laenge = nullptr;
    switch (id) {
    case IDC_DACH_KONSTRUKTION: laenge = &w.konstruktion; break;
    case IDC_DACH_DECKUNG: laenge = &w.deckung; break;
    case IDC_DACH_RINNE_DURCHMESSER: laenge = &w.rinneDurchmesser; break;
    case IDC_DACH_UNTERKANTE: laenge = &w.unterkante; break;
    case IDC_DACH_SPARRENABSTAND: laenge = &w.sparrenAbstand; break;
    case IDC_DACH_GIEBELABSTAND: laenge = &w.giebelAbstand; break;
    case IDC_DACH_UEBERSTANDMAX: laenge = &w.ueberstandMax; break;
    case IDC_DACH_SCHNITTHOEHE: laenge = &w.schnitthoehe; break;
    case IDC_DACH_VERSCHIEBUNG: laenge = &m_verschiebung; break;
    case IDC_DACH_SPARREN_DICKE: laenge = &w.sparrenDicke; break;
    case IDC_DACH_KEHLBALKEN_BREITE: laenge = &w.kehlbalkenBreite; break;
    case IDC_DACH_KEHLBALKEN_DICKE: laenge = &w.kehlbalkenDicke; break;
    case IDC_DACH_GRAT_BREITE: laenge = &w.gratBreite; break;
    case IDC_DACH_GRAT_DICKE: laenge = &w.gratDicke; break;
    case IDC_DACH_FUSSPFETTE_BREITE: laenge = &w.fussBreite; break;
    case IDC_DACH_FUSSPFETTE_DICKE: laenge = &w.fussDicke; break;
    case IDC_DACH_FIRSTPFETTE_BREITE: laenge = &w.firstBreite; break;
    case IDC_DACH_FIRSTPFETTE_DICKE: laenge = &w.firstDicke; break;
    case IDC_DACH_ZWISCHENPFETTE_BREITE: laenge = &w.zwischenBreite; break;
    case IDC_DACH_ZWISCHENPFETTE_DICKE: laenge = &w.zwischenDicke; break;
    case IDC_DACH_KEHLBOHLE_BREITE: laenge = &w.kehlbohleBreite; break;
    case IDC_DACH_KEHLBOHLE_DICKE: laenge = &w.kehlbohleDicke; break;
    case IDC_DACH_FASE_LAENGE: laenge = &w.fasenLaenge; break;
    case IDC_DACH_FASE_HOEHE: laenge = &w.fasenHoehe; break;
    case IDC_DACH_ORTGANG: laenge = &w.ortgang; break;
    case IDC_DACH_GESIMS_WINKEL: laenge = &w.gesimsWinkel; break;
    case IDC_DACH_SPARREN_BREITE: laenge = &w.sparrenBreite; break;
    case IDC_DACH_OBERKANTE: laenge = &w.oberkante; break;
    default: break;
    }
    // The five face values are doubles and are found through the same table that drives their
    // fields.
    double* flaeche = nullptr;
    for (const WertZeile& z : kWerte)
        if (z.edit == id)
            flaeche = &(m_flaeche.*z.member);
    if (!schalter && !laenge && !flaeche)
        return 0;
    // The host speaks cm.
    WerteUmrechnen(0);
    if (schalter) {
        int32_t wert = *schalter;
        TransferVariantLong(wert, value, set);
        *schalter = wert;
    } else if (laenge) {
        TransferVariantFloat(*laenge, value, set);
    } else {
        // The transfer works with float. The narrowed value goes back into the double just on
        // writing, so reading does not cost precision.
        float wert = static_cast<float>(*flaeche);
        TransferVariantFloat(wert, value, set);
        if (set)
            *flaeche = wert;
    }
    // Closes the bracket opened for the transfer: the members were in cm for the host and are
    // shown in the dialog unit again.
    WerteUmrechnen(1);
    FlaecheRunden();
    if (set && id == IDC_DACH_PFETTENKOPF0 && m_seite < static_cast<int32_t>(m_seiten.size()) &&
        m_seiten[static_cast<size_t>(m_seite)] == kDetails)
        for (int radio : kPfettenkopfRadios)
            ::CheckDlgButton(m_hWnd, radio, radio == m_pfettenkopf ? BST_CHECKED : BST_UNCHECKED);
    // The fields are filled first, because Anwenden reads them and would otherwise replace the
    // host's value with the old text.
    if (set && m_berechnen) {
        Anzeigen();
        s_geaendert = 1;
        Anwenden();
    }
    return 1;
}

int32_t CDachEditor2Dlg::SetData(uint32_t, uint32_t controlId, const DlgTransferVariant* value)
{
    // FremdDaten can also write into the variant, so it gets a copy and the host's constant one
    // stays as it is.
    DlgTransferVariant kopie = value ? *value : DlgTransferVariant{};
    return value ? FremdDaten(controlId, &kopie, 1) : 0;
}

int32_t CDachEditor2Dlg::GetData(uint32_t, uint32_t controlId, DlgTransferVariant* value)
{
    return FremdDaten(controlId, value, 0);
}

// ---- Ending --------------------------------------------------------------------------------------

void CDachEditor2Dlg::OnOK()
{
    // A field that is refused keeps the dialog open, with nothing ended yet.
    if (!m_pDach || !WerteHolen())
        return;
    CleanUpDlg(1);
    // EndDialog just marks the modal loop as finished. The window and its controls exist until the
    // handler returns, so the fields can still be read below.
    EndDialog(IDOK);
    // A change the roof library refuses here is shown and taken back: the host gets the roof as it
    // was before it.
    if (!WerteHolen())
        return;
    // The final save carries edits that were still pending. No undo step is pushed, since there is
    // no way back after OK.
    FlaecheAustauschen(m_pDach->lAktKante, 1);
    m_pDach->bGeaendert = 1;
    // Cleared to end the editing state set in OnInitDialog, and before ExitDialog so that the host
    // finds the record finished.
    m_pDach->bBearbeitung = 0;
    if (m_pCB)
        m_pCB->ExitDialog(1);
}

void CDachEditor2Dlg::OnCancel()
{
    // The host can forbid closing. The dialog then stays as it is, with its record, so callers
    // must not take for granted that it has ended.
    if (m_pCB && !m_pCB->CanClose())
        return;
    CleanUpDlg(0);
    // Controls lose the focus while the window closes; with this flag their leave handlers check
    // nothing and UndoMerken pushes nothing.
    s_schliessen = 1;
    EndDialog(IDCANCEL);
    // The edited copy is given up here, so callers return right after OnCancel without using
    // m_pDach.
    Dach32FreeHandle(&m_pDach);
    if (m_pCB)
        m_pCB->ExitDialog(0);
}
