/*
 * Edits a private copy of a roof, one plan edge at a time. The record holds centimetres and the
 * members the dialog unit; one exchange method carries the values between them and has the result
 * checked, while the dialog exchange moves them between members and fields. Edits raise a shared
 * flag, and the preview, navigation and assistant commands write a waiting edit to the record
 * before going on. Updating hands the copy to the host through the callback. OK saves and keeps
 * the copy for the host, Cancel frees it, and a host that refuses the roof leads to Cancel.
 */
#include "hvdlg/roof/CDachEditor1Dlg.h"

#include <cmath>

#include "HvCommon/HvCommon.h"
#include "HvLink/HvLink.h"
#include "HvRoof/HvRoof.h"
#include "hvdlg/core/CDachCB.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CPreView.h"
#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/roof/DachEditorDienste.h"
#include "hvdlg/roof/DachFelder.h"
#include "hvdlg/roof/DachGenerellAustausch.h"
#include "hvdlg/roof/Dachflaechen.h"
#include "hvdlg/roof/DachPruefung.h"
#include "hvdlg/roof/DachResources.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CDataExchange.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinDialog.h"
#include "win/WinMessage.h"
#include "win/WinResource.h"
#include "win/WinWindow.h"

using namespace hvdlg::dach;

namespace {

constexpr double kBetragMin = 0.01;  // cm: a smaller wizard shift is none
constexpr float kKniestockMaxCm = 1000000;

// The position is the value of m_neigungWahl: 0 for 90°, 1 for 38°, 2 for 45°, 3 for a free pitch.
// NeigungsWahlZeigen and the pitch handlers rely on this order.
constexpr int kEditorNeigungen[4] = {IDC_DACH_GIEBEL, IDC_DACH_NEIGUNG_38, IDC_DACH_NEIGUNG_45,
                                     IDC_DACH_NEIGUNG_FREI};

// The record keeps finite values: a non-finite result leaves the stored one.
double EndlichOderAlt(double value, double sonst) { return std::isfinite(value) ? value : sonst; }

}  // namespace

// Set while an edit waits to be written to the roof. Being static, both flags are shared by all
// instances and outlive a dialog, which is why OnInitDialog clears them.
int32_t CDachEditor1Dlg::s_geaendert = 0;
// Set by OnCancel so that fields losing the focus during closing are no longer read and checked.
int32_t CDachEditor1Dlg::s_schliessen = 0;

// Change notices just raise the edit flag; reading and checking wait until a field is left. The
// fields that feed the knee-wall height go to OnKniestockFeld. A range entry covers the whole span
// of ids between its two ends, so renumbering a control can move it to another handler.
BEGIN_MESSAGE_MAP(CDachEditor1Dlg, CHvDialog)
    ON_NOTIFY(TCN_SELCHANGE, IDC_DACH_TABS, OnTabWechsel)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DACH_NEIGUNG, IDC_DACH_KNIESTOCK, OnFeldGeaendertBereich)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DACH_KONSTRUKTION, IDC_DACH_RINNE_DURCHMESSER, OnFeldGeaendertBereich)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DACH_UNTERKANTE, IDC_DACH_SCHNITTHOEHE, OnFeldGeaendertBereich)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DACH_SPARREN_DICKE, IDC_DACH_GESIMS_WINKEL, OnFeldGeaendertBereich)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DACH_SPARREN_BREITE, IDC_DACH_SPARREN_BREITE, OnFeldGeaendertBereich)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DACH_OBERKANTE, IDC_DACH_OBERKANTE, OnFeldGeaendertBereich)
    ON_EN_KILLFOCUS(IDC_DACH_NEIGUNG, OnKniestockFeld)
    ON_EN_KILLFOCUS(IDC_DACH_UEBERSTAND, OnKniestockFeld)
    ON_EN_KILLFOCUS(IDC_DACH_TRAUFHOEHE, OnKniestockFeld)
    ON_EN_KILLFOCUS(IDC_DACH_KONSTRUKTION, OnKniestockFeld)
    ON_EN_KILLFOCUS(IDC_DACH_DECKUNG, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_DACH_RINNE_DURCHMESSER, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_DACH_UNTERKANTE, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_DACH_SCHNITTHOEHE, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_DACH_SPARREN_BREITE, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_DACH_OBERKANTE, OnFeldVerlassen)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_DACH_SPARRENABSTAND, IDC_DACH_UEBERSTANDMAX, OnFeldVerlassenBereich)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_DACH_SPARREN_DICKE, IDC_DACH_GESIMS_WINKEL, OnFeldVerlassenBereich)
    ON_EN_KILLFOCUS(IDC_DACH_VERSCHIEBUNG, OnVerschiebungVerlassen)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_RINNE, IDC_DACH_RINNE, OnBauteil)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_TRAUFE_DETAILLIERT, IDC_DACH_TRAUFE_DETAILLIERT, OnBauteil)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_FIRSTZIEGEL, IDC_DACH_FIRSTZIEGEL, OnBauteil)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_DARSTELLUNG0, IDC_DACH_DARSTELLUNG3, OnBauteil)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_PFETTENKOEPFE, IDC_DACH_PFETTENKOEPFE, OnBauteil)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_SPARREN, IDC_DACH_FIRSTPFETTEN, OnBauteil)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_TRANSPARENT, IDC_DACH_SCHNITT, OnBauteil)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_ALLE_GEBAEUDE, IDC_DACH_ALLE_GEBAEUDE, OnBauteil)
    ON_BN_CLICKED(IDC_DACH_ROTATION, OnRotation)
    ON_BN_CLICKED(IDC_DACH_GIEBEL, OnGiebel)
    ON_BN_CLICKED(IDC_DACH_NEIGUNG_38, OnNeigung38)
    ON_BN_CLICKED(IDC_DACH_NEIGUNG_45, OnNeigung45)
    ON_BN_CLICKED(IDC_DACH_NEIGUNG_FREI, OnNeigungFrei)
    ON_BN_CLICKED(IDC_DACH_DETAILLIERT, OnDetailliert)
    ON_BN_CLICKED(IDC_DACH_APERCU, OnVorschau)
    ON_BN_CLICKED(IDC_DACH_ZURUECK, OnZurueck)
    ON_BN_CLICKED(IDC_DACH_WEITER, OnWeiter)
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
END_MESSAGE_MAP()

CDachEditor1Dlg::CDachEditor1Dlg(CWnd* parent, int32_t unit, const DACH_Struktur* dach, CDachCB* callback,
                                 int32_t verbindung)
    : CHvDialog(IDD_DACH_EDITOR1, parent), m_pCB(callback), m_einheit(unit)
{
    m_verbindung = verbindung;
    // Until the record is loaded the form shows a covering and a gutter of 5 cm.
    m_werte.deckung = 5;
    m_werte.rinneDurchmesser = 5;
    // Without a copy m_pDach stays null, and OnInitDialog then ends the dialog with IDCANCEL.
    if (!dach || !Dach32CopyHandle(dach, &m_pDach))
        m_pDach = nullptr;
    // Without a host table the library shows the roof itself.
    if (m_pCB && !m_pCB->IsOldVersion())
        m_pPreView = new CPreView;
}

CDachEditor1Dlg::~CDachEditor1Dlg()
{
    delete m_pPreView;
    Dach32FreeHandle(&m_pDach);  // null after OK (the dispatcher took it) and after Cancel
}

// Control ids by own page. SeiteZeigen shows and hides by these lists and JoinDialog moves
// controls by them, so a control missing here would do neither with its page. A page number
// outside 0 to 4 gives an empty list.
const std::vector<int>& CDachEditor1Dlg::Seite(int32_t seite)
{
    static const std::vector<int> seiten[5] = {
        {1075, 1069, 1070, 1071, 1072, 1073, 1137, 1078, 1081, 1138, 1079, 1082, 1139, 1080, 1083, 1140, 1671, 1084,
         1085, 1087, 1091},
        {1092, 1093, 1218, 1222, 1223, 1224, 1225, 1312, 1227, 1095, 1220, 1344, 1424, 1260, 1340, 1425, 1261, 1341,
         1345, 1427, 1262, 1342, 1428, 1263, 1430},
        {1113, 1231, 1232, 1233, 1234, 1236, 1235, 1717, 1718, 1719, 1238, 1237, 1144, 1396, 1397, 1239, 1431, 1400,
         1398, 1240, 1433, 1399, 1401, 1241, 1324},
        {1096, 1097, 1098, 1099, 1100, 1101, 1102, 1409, 1410, 1411, 1412, 1413, 1414, 1415, 1416, 1417, 1418, 1419,
         1420, 1421, 1422, 1432, 1247, 1248, 1249, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 1259, 1326,
         1327, 1328, 1329, 1330, 1331, 1332, 1333, 1334, 1335, 1336, 1337, 1338, 1339},
        {1106, 1317, 1109, 1141, 1318, 1110, 1142, 1111, 1112, 1143, 1242, 1243, 1245, 1244, 1145, 1115, 1322, 1246,
         1147, 1323, 1114, 1116, 1128, 1127, 1120, 1134, 1133},
    };
    static const std::vector<int> keine;
    return seite >= 0 && seite < 5 ? seiten[seite] : keine;
}

void CDachEditor1Dlg::Enable(int id, bool enable)
{
    if (HWND control = ::GetDlgItem(m_hWnd, id))
        ::EnableWindow(control, enable ? TRUE : FALSE);
}

// Has to be called in pairs, 0 before a calculation in cm and 1 after it, since a repeated call
// scales again. The pitch is an angle and is left out.
void CDachEditor1Dlg::WerteUmrechnen(int32_t toDisplay)
{
    float factor = 1;
    if (toDisplay)
        m_umrechner.GetFaktorVonCm(m_einheit, factor);
    else
        m_umrechner.GetFaktorNachCm(m_einheit, factor);
    m_werte.Umrechnen(factor);
    for (float* length : {&m_kniestock, &m_traufhoehe, &m_ueberstand, &m_verschiebung})
        *length *= factor;
}

// Fills m_traufNeigung and m_traufHoehe from the record, in degrees and cm. Mind the capital
// letter: m_traufhoehe is the field's value and changes its unit with WerteUmrechnen, m_traufHoehe
// does not.
bool CDachEditor1Dlg::TraufeAbfragen()
{
    return m_pDach && bDach32TraufeUeberGrundrissSeite(m_pDach, &m_traufNeigung, &m_traufHoehe) != 0;
}

// Expects the members in the dialog unit and leaves them so; called between the two conversions it
// would scale them twice. At 45° with overhang 50 and eaves height 250 the result is 50 + 250 =
// 300.
void CDachEditor1Dlg::KniestockBerechnen()
{
    WerteUmrechnen(0);
    const double neigung = m_neigung * kGradInRad;
    double kniestock = 0;
    if (std::fabs(std::cos(neigung)) >= 0.0001)
        kniestock = HvCommon_PRound(std::tan(neigung) * m_ueberstand + m_traufhoehe, -2);
    else if (TraufeAbfragen())
        kniestock = HvCommon_PRound(std::tan(m_traufNeigung * kGradInRad) * m_ueberstand + m_werte.deckung + m_traufHoehe,
                                    -2);
    m_kniestock = static_cast<float>(EndlichOderAlt(kniestock, 0));
    WerteUmrechnen(1);
}

// Sets the member alone; the radio button follows at the next UpdateData(FALSE). The pitch field
// can be typed in just for the free choice.
void CDachEditor1Dlg::NeigungsWahlZeigen()
{
    if (std::fabs(m_neigung - 90.0) < kNeigungGleich)
        m_neigungWahl = 0;
    else if (std::fabs(m_neigung - 38.0) < kNeigungGleich)
        m_neigungWahl = 1;
    else if (std::fabs(m_neigung - 45.0) < kNeigungGleich)
        m_neigungWahl = 2;
    else
        m_neigungWahl = 3;
    Enable(IDC_DACH_NEIGUNG, m_neigungWahl == 3);
}

// The counter lets the focus handlers see that an exchange is running. On false, fields exchanged
// before the refused one are already in the members, so callers stop or reload instead of
// calculating on.
bool CDachEditor1Dlg::WerteHolen()
{
    // A refusal's message takes the focus from the field; that leaving must not check again.
    ++m_imAustausch;
    const BOOL taken = UpdateData(TRUE);
    --m_imAustausch;
    return taken != FALSE;
}

void CDachEditor1Dlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_DACH_TABS, m_tabs);
    float f = 1;
    m_umrechner.GetFaktorVonCm(m_einheit, f);
    const bool lesen = exchange->m_bSaveAndValidate != FALSE;
    // Limits are kept in cm and scaled by f like the fields: with 0.01 for metres, the knee-wall
    // limit of 1000000 cm becomes 10000 m. The pitch above all has no such factor, being in
    // degrees.
    auto ranged = [&](int id, float& member, float minimum, float maximum) {
        DDX_Float(exchange, id, member, 1);
        DDV_MinMaxFloat(exchange, member, minimum, maximum, 1);
    };
    if (lesen)
        m_neigungWahl = RadioIndex(m_hWnd, kEditorNeigungen, 4);
    else
        SetzeRadio(m_hWnd, kEditorNeigungen, 4, m_neigungWahl);
    DDX_Float(exchange, IDC_DACH_NEIGUNG, m_neigung, 0);
    DDV_MinMaxFloat(exchange, m_neigung, 0, kNeigungMax, 0);
    ranged(IDC_DACH_UEBERSTAND, m_ueberstand, 0, kLaengeMaxCm * f);
    ranged(IDC_DACH_TRAUFHOEHE, m_traufhoehe, -kLaengeMaxCm * f, kLaengeMaxCm * f);
    ranged(IDC_DACH_KNIESTOCK, m_kniestock, -kKniestockMaxCm * f, kKniestockMaxCm * f);
    hvdlg::DetailsAustauschen(*this, exchange, m_werte);
    hvdlg::TragwerkAustauschen(*this, exchange, m_werte, f, {});
    ranged(IDC_DACH_VERSCHIEBUNG, m_verschiebung, -kLaengeMaxCm * f, kLaengeMaxCm * f);
    DDX_Check(exchange, IDC_DACH_ROTATION, m_rotation);
    DDX_Check(exchange, IDC_DACH_ALLE_GEBAEUDE, m_werte.alleGebaeude);
}

// With save 1 the members go into the lowest level of the face and the roof is checked; if it is
// accepted the method returns there. A refused save, like save 0, continues with loading. The
// fields are not touched: callers run UpdateData(FALSE) after a load or when m_korrigiert is set.
// An invalid index does nothing.
void CDachEditor1Dlg::FlaecheAustauschen(int32_t index, int32_t save)
{
    if (!m_pDach || !hvdlg::FlaecheGueltig(*m_pDach, index, "CDachEditor1Dlg.cpp", __LINE__))
        return;
    m_korrigiert = 0;
    DACH_Struktur* vorher = nullptr;
    if (save) {
        // Kept so that the check can put the old record back; it is freed on both ways out.
        vorher = hvdlg::KopieVorAenderung(m_pDach);
        WerteUmrechnen(0);
        DACH_TRAUFE& flaeche = m_pDach->pTraufen[index];
        DACH_EBENE& ebene = flaeche.pFlaeche[0];
        flaeche.dUeberstand = EndlichOderAlt(m_ueberstand, flaeche.dUeberstand);
        ebene.dNeigung = EndlichOderAlt(m_neigung, ebene.dNeigung);
        ebene.dTraufhoehe =
            EndlichOderAlt(HvCommon_PRound(hvdlg::EbenenHoeheEinrasten(*m_pDach, 0, m_traufhoehe), -2), ebene.dTraufhoehe);
        DACH_GENERELLES& b = m_pDach->generell;
        m_werte.Schreiben(b);
        const bool gueltig = hvdlg::DachPruefen(m_pDach, vorher, m_korrigiert);
        // Back in the dialog unit before the result is looked at, because the load below begins
        // with its own conversion to cm.
        WerteUmrechnen(1);
        if (gueltig) {
            Dach32FreeHandle(&vorher);
            return;
        }
    }
    // Load (also after a refused save, to show the restored record).
    TraufeAbfragen();
    // Not every length is loaded from the record: m_verschiebung is converted there and back and
    // keeps its value, while the loaded ones start in cm.
    WerteUmrechnen(0);
    const DACH_TRAUFE& flaeche = m_pDach->pTraufen[index];
    const DACH_GENERELLES& b = m_pDach->generell;
    m_ueberstand = static_cast<float>(flaeche.dUeberstand);
    // The field shows the eaves height including the covering, with both parts rounded on their
    // own: 250.004 and 5.004 give 255.00, whereas rounding the sum would give 255.01.
    m_traufhoehe = static_cast<float>(HvCommon_PRound(m_traufHoehe, -2) + HvCommon_PRound(b.dDeckungsdicke, -2));
    m_neigung = static_cast<float>(flaeche.pFlaeche[0].dNeigung);
    m_werte.Lesen(b);
    // A reduced roof shows no detailed eaves.
    if (b.bHolzkonstruktion)
        m_werte.detailliert = 0;
    WerteUmrechnen(1);
    // Follows the conversion because it expects the dialog unit, and comes after the load because
    // it uses the new pitch, overhang and eaves height.
    KniestockBerechnen();
    NeigungsWahlZeigen();
    const bool traufe = TraufeAbfragen();
    Enable(IDC_DACH_ASSISTENT, traufe);
    for (int id : kDarstellung)
        Enable(id, m_werte.detailliert != 0);
    Enable(IDC_DACH_RINNE_DURCHMESSER, m_werte.rinne != 0);
    Enable(IDC_DACH_UNTERKANTE, m_werte.zwischenpfetten != 0);
    Enable(IDC_DACH_SCHNITTHOEHE, m_werte.schnitt != 0);
    Dach32FreeHandle(&vorher);
}

// Own pages are sets of controls in this window; higher numbers are joined dialogs. With five own
// tabs, tab 6 is joined page 1. A number without a page is ignored.
void CDachEditor1Dlg::SeiteZeigen(int32_t seite, bool zeigen)
{
    if (seite < m_eigeneTabs) {
        for (int id : Seite(seite))
            if (HWND control = ::GetDlgItem(m_hWnd, id))
                ::ShowWindow(control, zeigen ? SW_SHOW : SW_HIDE);
        // The underside texture is never offered.
        for (int id : {1086, IDC_DACH_TEXTUR_UNTERSICHT, IDC_DACH_SUCHE_UNTERSICHT_EDITOR})
            if (HWND control = ::GetDlgItem(m_hWnd, id))
                ::ShowWindow(control, SW_HIDE);
        return;
    }
    const int32_t joined = seite - m_eigeneTabs;
    if (joined < 0 || joined >= m_angehaengt || !m_pAngehaengt[joined])
        return;
    lmConDlgActivateWnd(this, m_pAngehaengt[joined]->m_hWnd, 0, zeigen ? 1 : 0);
    ::ShowWindow(m_pAngehaengt[joined]->m_hWnd, zeigen ? SW_SHOW : SW_HIDE);
}

BOOL CDachEditor1Dlg::OnInitDialog()
{
    s_geaendert = 0;
    s_schliessen = 0;
    CString name;
    CHvDialog::OnInitDialog();
    if (m_umrechner.LadeEinheitName(m_einheit, name))
        for (int id : {1138, 1139, 1140, 1141, 1142, 1143, 1144, 1145, 1147, 1324, 1326, 1327, 1328, 1329, 1330,
                       1331, 1332, 1333, 1334, 1335, 1336, 1337, 1338, 1339, 1340, 1341, 1342, 1431, 1433, 1719})
            SetDlgItemText(id, name);
    for (UINT text : {IDS_DACH_VERSANTS, IDS_DACH_DETAILS, IDS_DACH_CHARPENTE, IDS_DACH_SECTIONS, IDS_GENERALITES})
        m_tabs.InsertItem(m_tabs.GetItemCount(), LoadHvDlgString(text));
    // Counted before lmConLoadDialog runs, so that it covers the own pages alone; page numbers
    // from here on mean joined dialogs.
    m_eigeneTabs = m_tabs.GetItemCount();
    m_seite = m_tabs.GetCurSel() < 0 ? 0 : m_tabs.GetCurSel();
    m_aktuellerTab = m_seite;
    SeiteZeigen(m_seite, true);
    {
        // Makes this library's module the current one, so that LoadBitmap finds the pictures in
        // its resources; the block's end restores the previous state.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        for (int i = 0; i < 4; ++i)
            if (m_bilder[i].LoadBitmap(kDarstellungsBilder[i]))
                SendDlgItemMessage(kDarstellung[i], BM_SETIMAGE, IMAGE_BITMAP,
                                   reinterpret_cast<LPARAM>(static_cast<HBITMAP>(m_bilder[i])));
    }
    if (!m_pDach) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_pDach->bBearbeitung = 1;
    m_rotation = 1;
    m_verschiebung = 0;
    m_werte.alleGebaeude = m_pDach->generell.bAlleGebaeude == 1;
    ::CheckDlgButton(m_hWnd, IDC_DACH_DETAILLIERT, m_pDach->bDetailliert ? BST_CHECKED : BST_UNCHECKED);
    CenterWindow();

    if (m_pCB) {
        hvdlg::VorschauVerbinden(*m_pCB, m_pPreView, *this);
        // If the host refuses the roof, the dialog closes through the normal cancel path. OnCancel
        // can free the roof, so nothing below may run after it.
        if (!m_pCB->SetHandle(m_pDach)) {
            OnCancel();
            return TRUE;
        }
        m_pCB->RotiereAnimiert(Dach32HoleGrundrisskantenWinkel(m_pDach), 1);
    }
    m_pDach->bGeaendert = 0;
    FlaecheAustauschen(m_pDach->lAktKante, 0);
    UpdateData(FALSE);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->SetFocus();
    lmConLoadDialog(IDD_DACH_EDITOR1, this, m_verbindung);
    // FALSE keeps the focus that was just set on OK; TRUE would let the dialog manager move it to
    // the first control.
    return FALSE;
}

void CDachEditor1Dlg::OnTabSelected() { OnTabWechsel(nullptr, nullptr); }

// The notice arrives when the tab has already changed. If the fields are refused, the old tab is
// selected again and its page stays visible. The result pointer is null when other methods call
// this directly.
void CDachEditor1Dlg::OnTabWechsel(NMHDR*, LRESULT* result)
{
    if (result)
        *result = 0;
    const int32_t neu = m_tabs.GetCurSel();
    if (neu < 0 || neu == m_seite)
        return;
    if (!WerteHolen()) {
        m_tabs.SetCurSel(m_seite);
        return;
    }
    SeiteZeigen(m_seite, false);
    SeiteZeigen(neu, true);
    m_seite = neu;
    m_aktuellerTab = neu;
}

int32_t CDachEditor1Dlg::JoinDialog(HWND window, HICON icon, int32_t select, int32_t external)
{
    // Every page's controls, the hidden underside texture included, move down when the page takes
    // another row of tabs.
    std::vector<int> seiten{1086, IDC_DACH_TEXTUR_UNTERSICHT, IDC_DACH_SUCHE_UNTERSICHT_EDITOR};
    for (int32_t seite = 0; seite < 5; ++seite)
        seiten.insert(seiten.end(), Seite(seite).begin(), Seite(seite).end());
    if (!JoinTabPageInRows(m_tabs, m_eigeneTabs, window, icon, external, seiten))
        return 0;
    // Selecting a tab from code sends no notice, so the handler is called by hand. The joined page
    // is the last one: with five own and two joined pages it has index 6.
    if (select && !external) {
        m_tabs.SetCurSel(m_eigeneTabs + m_angehaengt - 1);
        OnTabWechsel(nullptr, nullptr);
    }
    return 1;
}

// Refilling the fields raises this notice as well, which is why handlers that call
// UpdateData(FALSE) set s_geaendert to its proper value afterwards.
void CDachEditor1Dlg::OnFeldGeaendert() { s_geaendert = 1; }

// Pitch, overhang, eaves height and construction end here. The knee-wall height is recomputed from
// the fields and shown, and the saved flag keeps that refill from counting as an edit.
void CDachEditor1Dlg::OnKniestockFeld()
{
    if (s_schliessen || m_imAustausch)
        return;
    if (!WerteHolen())
        return;
    KniestockBerechnen();
    const int32_t geaendert = s_geaendert;
    UpdateData(FALSE);
    s_geaendert = geaendert;
}

void CDachEditor1Dlg::OnFeldVerlassen()
{
    if (s_schliessen || m_imAustausch || !s_geaendert)
        return;
    if (WerteHolen()) {
        UpdateData(FALSE);
        s_geaendert = 1;  // refilling the field is no new edit, but the old one still waits
    }
}

// Checks the shift but does not apply it; that waits for the button.
void CDachEditor1Dlg::OnVerschiebungVerlassen()
{
    if (!s_schliessen && !m_imAustausch)
        WerteHolen();
}

// The flag is raised first, so the click still counts as an edit when another field is refused and
// the method stops. After the read, the field or buttons that depend on the clicked part are
// enabled or greyed.
void CDachEditor1Dlg::OnBauteil(UINT id)
{
    s_geaendert = 1;
    if (!WerteHolen())
        return;
    switch (static_cast<int>(id)) {
    case IDC_DACH_RINNE:
        Enable(IDC_DACH_RINNE_DURCHMESSER, m_werte.rinne != 0);
        break;
    case IDC_DACH_TRAUFE_DETAILLIERT:
        for (int radio : kDarstellung)
            Enable(radio, m_werte.detailliert != 0);
        break;
    case IDC_DACH_KEHLBALKEN:
        Enable(IDC_DACH_OBERKANTE, m_werte.kehlbalken != 0);
        break;
    case IDC_DACH_ZWISCHENPFETTEN:
        Enable(IDC_DACH_UNTERKANTE, m_werte.zwischenpfetten != 0);
        break;
    case IDC_DACH_SCHNITT:
        Enable(IDC_DACH_SCHNITTHOEHE, m_werte.schnitt != 0);
        break;
    default:
        break;
    }
}

// Turning the view is no change to the roof, so the edit flag stays as it is.
void CDachEditor1Dlg::OnRotation() { WerteHolen(); }

// A face already at 90° is just shown again. Otherwise the change needs a roof for which
// HatGeneigteFlaechen holds; if it does not, a message appears and the UpdateData(FALSE) at the
// end sets the radio buttons back to the old choice.
void CDachEditor1Dlg::OnGiebel()
{
    if (std::fabs(m_neigung - 90.0) >= kNeigungGleich) {
        if (m_pDach && hvdlg::HatGeneigteFlaechen(*m_pDach)) {
            m_neigung = 90;
            m_neigungWahl = 0;
            s_geaendert = 1;
            KniestockBerechnen();
            Enable(IDC_DACH_NEIGUNG, false);
            if (!TraufeAbfragen())
                Enable(IDC_DACH_ASSISTENT, false);
        } else {
            AfxMessageBox(LoadHvDlgString(IDS_DACH_NUR_GIEBEL), MB_OK | MB_ICONWARNING);
        }
    }
    const int32_t geaendert = s_geaendert;
    UpdateData(FALSE);
    s_geaendert = geaendert;
}

// Changes the members and fields; the record gets the new pitch with the next save. Overhang 50
// and eaves height 250 give a knee-wall height of 39.06 + 250 = 289.06.
void CDachEditor1Dlg::OnNeigung38()
{
    m_neigung = 38;
    m_neigungWahl = 1;
    s_geaendert = 1;
    KniestockBerechnen();
    UpdateData(FALSE);
    s_geaendert = 1;
    Enable(IDC_DACH_NEIGUNG, false);
    if (!TraufeAbfragen())
        Enable(IDC_DACH_ASSISTENT, true);
}

// Same path as for 38°; overhang 50 and eaves height 250 here give 300.
void CDachEditor1Dlg::OnNeigung45()
{
    m_neigung = 45;
    m_neigungWahl = 2;
    s_geaendert = 1;
    KniestockBerechnen();
    UpdateData(FALSE);
    s_geaendert = 1;
    Enable(IDC_DACH_NEIGUNG, false);
    if (!TraufeAbfragen())
        Enable(IDC_DACH_ASSISTENT, true);
}

// Keeps the present pitch and just unlocks its field; m_neigungWahl follows when the fields are
// next read.
void CDachEditor1Dlg::OnNeigungFrei() { Enable(IDC_DACH_NEIGUNG, true); }

// Writes a waiting edit to the record and passes the roof to the host. If the fields are refused,
// the flag stays set and the edit goes on waiting. bGeaendert is 1 during the handover and is
// cleared after it.
void CDachEditor1Dlg::Aktualisieren()
{
    if (!s_geaendert || !m_pDach || !WerteHolen())
        return;
    m_pDach->bGeaendert = 1;
    FlaecheAustauschen(m_pDach->lAktKante, 1);
    if (m_korrigiert)
        UpdateData(FALSE);
    // OnCancel can free m_pDach, so the method has to return without touching the roof again.
    if (m_pCB && !m_pCB->SetHandle(m_pDach)) {
        OnCancel();
        return;
    }
    m_pDach->bGeaendert = 0;
    s_geaendert = 0;
}

void CDachEditor1Dlg::OnVorschau() { Aktualisieren(); }

// The switch lives in the record, not in the fields, so the flag is raised by hand; without it
// Aktualisieren would return at once.
void CDachEditor1Dlg::OnDetailliert()
{
    if (!m_pDach)
        return;
    m_pDach->bDetailliert = m_pDach->bDetailliert == 1 ? 0 : 1;
    s_geaendert = 1;
    Aktualisieren();
}

// The edit is saved before the index moves, since it belongs to the edge being left. With four
// faces, going on from 3 leads to 0 and going back from 0 leads to 3.
void CDachEditor1Dlg::Navigieren(bool weiter)
{
    if (!m_pDach || m_pDach->lAnzahlFlaechen <= 0)
        return;
    if (s_geaendert && WerteHolen()) {
        m_pDach->bGeaendert = 1;
        FlaecheAustauschen(m_pDach->lAktKante, 1);
        if (m_korrigiert)
            UpdateData(FALSE);
    }
    const int32_t letzte = m_pDach->lAnzahlFlaechen - 1;
    // A reference into the roof, so moving it changes the selected edge that SetHandle then passes
    // to the host.
    int32_t& index = m_pDach->lAktKante;
    if (weiter)
        index = index >= letzte ? 0 : index + 1;
    else
        index = index <= 0 ? letzte : index - 1;
    if (m_pCB && !m_pCB->SetHandle(m_pDach)) {
        OnCancel();
        return;
    }
    if (m_pCB && ::IsDlgButtonChecked(m_hWnd, IDC_DACH_ROTATION) == BST_CHECKED)
        m_pCB->RotiereAnimiert(Dach32HoleGrundrisskantenWinkel(m_pDach), weiter ? 1 : 0);
    FlaecheAustauschen(index, 0);
    UpdateData(FALSE);
    // Loading the next edge fills the fields and raises the edit flag; both flags are cleared
    // because nothing of the new edge has been edited yet.
    m_pDach->bGeaendert = 0;
    s_geaendert = 0;
}

void CDachEditor1Dlg::OnZurueck() { Navigieren(false); }
void CDachEditor1Dlg::OnWeiter() { Navigieren(true); }

// Shifts the eaves height of all faces by m_verschiebung, which is in the dialog unit and must
// have been read or set before.
void CDachEditor1Dlg::Verschieben()
{
    if (!m_pDach)
        return;
    DACH_Struktur* vorher = hvdlg::KopieVorAenderung(m_pDach);
    float nachCm = 1;
    m_umrechner.GetFaktorNachCm(m_einheit, nachCm);
    // The record needs cm and the field its own unit: a shift of 0.25 m adds 25 to the faces and
    // 0.25 to m_traufhoehe.
    const double d = static_cast<double>(m_verschiebung) * nachCm;
    // The field's value has to move along, because Aktualisieren writes it into the current face
    // and would otherwise undo the shift there.
    m_traufhoehe += m_verschiebung;
    KniestockBerechnen();
    // Only the lower level of each face moves: the upper one keeps its height.
    for (int32_t i = 0; i < m_pDach->lAnzahlFlaechen && m_pDach->pTraufen; ++i)
        if (DACH_TRAUFE& f = m_pDach->pTraufen[i]; f.lAnzahlNeigungen > 0 && f.pFlaeche)
            f.pFlaeche[0].dTraufhoehe = EndlichOderAlt(f.pFlaeche[0].dTraufhoehe + d, f.pFlaeche[0].dTraufhoehe);
    // Cleared so that pressing the button again does not repeat the shift; d already holds the
    // amount.
    m_verschiebung = 0;
    const bool gueltig = hvdlg::DachPruefen(m_pDach, vorher, m_korrigiert);
    s_geaendert = gueltig ? 1 : 0;
    if (!gueltig)
        FlaecheAustauschen(m_pDach->lAktKante, 0);  // the restored record, as it is now
    UpdateData(FALSE);
    // Set again because the refill raises the flag. After a refusal it must be 0, so that
    // Aktualisieren does not send the restored roof as an edit.
    s_geaendert = gueltig ? 1 : 0;
    Aktualisieren();
    Dach32FreeHandle(&vorher);
}

void CDachEditor1Dlg::OnVerschieben()
{
    if (WerteHolen())
        Verschieben();
}

// The assistant sees the roof with the waiting edit saved and answers in cm. Its answer is applied
// to the record and to the field's eaves height alike, since Aktualisieren saves the fields over
// the current face at the end.
void CDachEditor1Dlg::OnAssistent()
{
    if (!m_pDach)
        return;
    if (std::fabs(m_traufNeigung - 90.0) < kNeigungGleich) {
        Enable(IDC_DACH_ASSISTENT, false);
        return;
    }
    if (s_geaendert && WerteHolen()) {
        m_pDach->bGeaendert = 1;
        FlaecheAustauschen(m_pDach->lAktKante, 1);
        if (m_korrigiert)
            UpdateData(FALSE);
    }
    const std::optional<hvdlg::AssistentAntwort> antwort = hvdlg::AssistentOeffnen(
        hvdlg::Assistent::dialog, nullptr, m_einheit, m_pDach, 1, false, "CDachEditor1Dlg.cpp", __LINE__);
    if (!antwort)
        return;
    // Stored whatever is chosen for the eaves, so a changed knee-wall distance is kept even if no
    // eaves line moves.
    m_pDach->generell.dDrempelAbstand = antwort->drempelAbstand;
    if (!WerteHolen())
        return;
    const int32_t aktion = antwort->auswahl;
    const double x = antwort->verschiebung;
    float vonCm = 1;
    m_umrechner.GetFaktorVonCm(m_einheit, vonCm);
    // Choice 3 moves the whole roof through Verschieben, which converts the shift back to cm
    // itself.
    if (aktion == 3) {
        m_verschiebung = static_cast<float>(x * vonCm);
        Verschieben();
        return;
    }
    // The finite test is needed besides the minimum, because a comparison with NaN is false and
    // would let it through.
    if ((aktion != 1 && aktion != 2 && aktion != 4) || std::fabs(x) < kBetragMin || !std::isfinite(x))
        return;
    DACH_Struktur* vorher = hvdlg::KopieVorAenderung(m_pDach);
    const int32_t index = m_pDach->lAktKante;
    if (aktion == 1) {
        m_traufhoehe += static_cast<float>(x * vonCm);
        KniestockBerechnen();
        if (hvdlg::FlaecheGueltig(*m_pDach, index, "CDachEditor1Dlg.cpp", __LINE__)) {
            DACH_EBENE& ebene = m_pDach->pTraufen[index].pFlaeche[0];
            ebene.dTraufhoehe += x;
        }
    } else {
        float nachCm = 1;
        m_umrechner.GetFaktorNachCm(m_einheit, nachCm);
        // Added and rounded in cm, then converted: 2.5 m with x = 10.004 gives 260.00 cm and so
        // 2.6 m. Rounding in metres would cut to whole centimetres.
        m_traufhoehe = static_cast<float>(HvCommon_PRound(m_traufhoehe * nachCm + x, -2) * vonCm);
        KniestockBerechnen();
        // m_traufHoehe is still the height before the shift, in cm, as the record has not been
        // changed yet; the call needs that old height.
        if (aktion == 2)
            Dach32TraufenGleicherHoeheVerschieben(m_pDach, m_traufHoehe, x);
        else
            bDach32VerschiebeTraufenDieserFlaeche(m_pDach, index, x);
    }
    // A refused shift is taken back as a whole: the face is loaded again from the record, and the
    // flag at 0 keeps Aktualisieren from sending it.
    const bool gueltig = hvdlg::DachPruefen(m_pDach, vorher, m_korrigiert);
    if (!gueltig)
        FlaecheAustauschen(m_pDach->lAktKante, 0);
    UpdateData(FALSE);
    s_geaendert = gueltig ? 1 : 0;
    Aktualisieren();
    Dach32FreeHandle(&vorher);
}

void CDachEditor1Dlg::OnInfos()
{
    hvdlg::EigenschaftenZeigen(m_pCB, m_pDach, m_einheit, "CDachEditor1Dlg.cpp", __LINE__);
}

void CDachEditor1Dlg::OnTexturWahl(UINT id) { hvdlg::TexturGewaehlt(m_pCB, m_hWnd, id); }

void CDachEditor1Dlg::OnTexturSuche(UINT id) { hvdlg::TexturSuchen(m_pCB, id); }

// Refused fields keep the dialog open. The save after EndDialog works from the members, which were
// filled before it. The roof is not freed here, unlike in OnCancel.
void CDachEditor1Dlg::OnOK()
{
    if (!m_pDach || !WerteHolen())
        return;
    CleanUpDlg(1);
    EndDialog(IDOK);
    // A change the roof library refuses here is shown and taken back: the host gets the roof as it
    // was before it.
    FlaecheAustauschen(m_pDach->lAktKante, 1);
    // Both marks are set before ExitDialog, so the roof is flagged as changed and no longer in
    // editing when the host is told. bBearbeitung was set in OnInitDialog.
    m_pDach->bGeaendert = 1;
    m_pDach->bBearbeitung = 0;
    if (m_pCB)
        m_pCB->ExitDialog(1);
}

// The host may veto closing, and then the dialog and its roof stay as they are. Otherwise the flag
// is set before EndDialog so that focus changes during closing check nothing, and the copy is
// freed before the host hears of the cancel.
void CDachEditor1Dlg::OnCancel()
{
    if (m_pCB && !m_pCB->CanClose())
        return;
    CleanUpDlg(0);
    s_schliessen = 1;
    EndDialog(IDCANCEL);
    Dach32FreeHandle(&m_pDach);
    if (m_pCB)
        m_pCB->ExitDialog(0);
}
