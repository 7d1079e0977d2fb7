/*
 * Edits a private copy of the roof-wide defaults on tab pages that are really lists of control
 * ids, shown and hidden within one dialog. The block is in cm; its values are read into members,
 * converted to the dialog unit while shown, and converted back before they are written to the
 * block or the settings file or given to the assistant. Field handlers read the controls through
 * the data exchange and recompute the eaves height, with a counter that keeps them from running
 * inside each other. Texture names are copied when the dialog starts and put back on cancel, while
 * OK drops the copy. Pages joined from outside take the tab positions after the dialog's own.
 */
#include "hvdlg/roof/CDachParameterDlg.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "HvCommon/HvCommon.h"
#include "HvLink/HvLink.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/DialogCallBacks.h"
#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/roof/DachFelder.h"
#include "hvdlg/roof/DachEditorDienste.h"
#include "hvdlg/roof/DachGenerellAustausch.h"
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
#include "win/WinWindowGeometry.h"

using namespace hvdlg::dach;

namespace {

// Two wall-plate values of the wizard differ when they differ by more than this (cm).
constexpr double kPfetteUnterschied = 0.01;

// Extra room below the texture group when the dialog is cut off above it, pixels.
constexpr int kRandUnten = 5;

constexpr int kPfettenkoepfe[3] = {IDC_DACH_PFETTENKOPF0, IDC_DACH_PFETTENKOPF1, IDC_DACH_PFETTENKOPF2};
// The position is the value of m_neigungWahl: 0 for 45 degrees, 1 for 38, 2 for a free pitch.
constexpr int kParameterNeigungen[3] = {IDC_DACH_NEIGUNG_45, IDC_DACH_NEIGUNG_38, IDC_DACH_NEIGUNG_FREI};
// The position is the part number given to the texture callbacks, so the order has to match
// kTexturCombos.
constexpr int kParameterKnoepfe[kTexturTeile] = {IDC_DACH_SUCHE_DECKUNG, IDC_DACH_SUCHE_UNTERSICHT,
                                                 IDC_DACH_SUCHE_GESIMS, IDC_DACH_SUCHE_HOLZ};
// Same order as the id list in OnInitDialog: four display pictures, then three purlin heads.
constexpr UINT kParameterBilder[7] = {IDB_DACH_DARSTELLUNG0, IDB_DACH_DARSTELLUNG1, IDB_DACH_DARSTELLUNG2,
                                      IDB_DACH_DARSTELLUNG3, IDB_DACH_PFETTENKOPF0, IDB_DACH_PFETTENKOPF1,
                                      IDB_DACH_PFETTENKOPF2};

}  // namespace

// Set by cancel and reset at the next start; while it is set, leaving a field checks nothing.
int32_t CDachParameterDlg::s_abbruch = 0;
// The texture names as they were when the dialog started, one set for the whole class.
std::vector<std::string> CDachParameterDlg::s_texturKopie;

// A range whose two ends are the same id is used where the handler needs the control's id, which a
// plain click or focus entry does not pass.
BEGIN_MESSAGE_MAP(CDachParameterDlg, CHvDialog)
    ON_NOTIFY(TCN_SELCHANGE, IDC_DACH_TABS, OnTabWechsel)
    ON_EN_KILLFOCUS(IDC_DACH_KONSTRUKTION, OnTraufeFeld)
    ON_EN_KILLFOCUS(IDC_DACH_KNIESTOCK, OnTraufeFeld)
    ON_EN_KILLFOCUS(IDC_DACH_NEIGUNG, OnTraufeFeld)
    ON_EN_KILLFOCUS(IDC_DACH_UEBERSTAND, OnTraufeFeld)
    ON_EN_KILLFOCUS(IDC_DACH_DECKUNG, OnFeld)
    ON_EN_KILLFOCUS(IDC_DACH_RINNE_DURCHMESSER, OnFeld)
    ON_EN_KILLFOCUS(IDC_DACH_SCHNITTHOEHE, OnFeld)
    ON_EN_KILLFOCUS(IDC_DACH_UNTERKANTE, OnFeld)
    ON_EN_KILLFOCUS(IDC_DACH_OBERKANTE, OnFeld)
    ON_EN_KILLFOCUS(IDC_DACH_SPARREN_BREITE, OnFeld)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_DACH_SPARREN_DICKE, IDC_DACH_GESIMS_WINKEL, OnFeldBereich)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_DACH_SPARRENABSTAND, IDC_DACH_UEBERSTANDMAX, OnFeldBereich)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_DARSTELLUNG0, IDC_DACH_DARSTELLUNG3, OnFeldBereich)
    ON_BN_CLICKED(IDC_DACH_FIRSTZIEGEL, OnFeld)
    ON_BN_CLICKED(IDC_DACH_SPARREN, OnFeld)
    ON_BN_CLICKED(IDC_DACH_FUSSPFETTEN, OnFeld)
    ON_BN_CLICKED(IDC_DACH_FIRSTPFETTEN, OnFeld)
    ON_BN_CLICKED(IDC_DACH_TRANSPARENT, OnFeld)
    ON_BN_CLICKED(IDC_DACH_KLASSISCH, OnFeld)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_RINNE, IDC_DACH_RINNE, OnAbhaengig)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_TRAUFE_DETAILLIERT, IDC_DACH_TRAUFE_DETAILLIERT, OnAbhaengig)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_PFETTENKOEPFE, IDC_DACH_PFETTENKOEPFE, OnAbhaengig)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_SCHNITT, IDC_DACH_SCHNITT, OnAbhaengig)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_KEHLBALKEN, IDC_DACH_GRATSPARREN, OnAbhaengig)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_ZWISCHENPFETTEN, IDC_DACH_ZWISCHENPFETTEN, OnAbhaengig)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_PFETTENKOPF0, IDC_DACH_PFETTENKOPF2, OnPfettenkopf)
    ON_BN_CLICKED(IDC_DACH_NEIGUNG_45, OnNeigung45)
    ON_BN_CLICKED(IDC_DACH_NEIGUNG_38, OnNeigung38)
    ON_BN_CLICKED(IDC_DACH_NEIGUNG_FREI, OnNeigungFrei)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_DACH_TEXTUR_DECKUNG, IDC_DACH_TEXTUR_DECKUNG, OnTexturWahl)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_DACH_TEXTUR_UNTERSICHT, IDC_DACH_TEXTUR_UNTERSICHT, OnTexturWahl)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_DACH_TEXTUR_GESIMS, IDC_DACH_TEXTUR_GESIMS, OnTexturWahl)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_DACH_TEXTUR_HOLZ, IDC_DACH_TEXTUR_HOLZ, OnTexturWahl)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_SUCHE_DECKUNG, IDC_DACH_SUCHE_DECKUNG, OnTexturSuche)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_SUCHE_UNTERSICHT, IDC_DACH_SUCHE_UNTERSICHT, OnTexturSuche)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_SUCHE_GESIMS, IDC_DACH_SUCHE_GESIMS, OnTexturSuche)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DACH_SUCHE_HOLZ, IDC_DACH_SUCHE_HOLZ, OnTexturSuche)
    ON_BN_CLICKED(IDC_DACH_PARAMETER_ASSISTENT, OnAssistent)
    ON_BN_CLICKED(IDC_DACH_PAR_DEFAUT, OnStandard)
END_MESSAGE_MAP()

CDachParameterDlg::CDachParameterDlg(CWnd* parent, int32_t unit, const tDachGenerellCallBacks* texturen,
                                     CDachCB* callback, const DACH_GENERELLES* block, int32_t verbindung)
    : CHvDialog(IDD_DACH_PARAMETER, parent), m_einheit(unit), m_pTexturen(texturen), m_pCB(callback)
{
    m_verbindung = verbindung;
    // Without a host block the dialog starts from zeros. With one it works on a byte copy, so
    // edits and a cancel do not touch the host's record.
    std::memset(static_cast<void*>(&m_block), 0, sizeof m_block);
    if (block)
        std::memcpy(static_cast<void*>(&m_block), block, sizeof m_block);
}

// The controls of an own page: 0 versants, 1 details, 2 framing, 3 sections, 4 general. A control
// missing from its list would neither be switched with its tab nor be passed on for moving in
// JoinDialog. An index outside 0 to 4 gives an empty list.
const std::vector<int>& CDachParameterDlg::Seite(int32_t eigeneSeite)
{
    static const std::vector<int> seiten[5] = {
        {1311, 1075, 1071, 1070, 1072, 1073, 1319, 1013, 1081, 1207, 1314, 1083, 1208, 1315, 1082, 1209, 1682},
        {1313, 1092, 1093, 1218, 1220, 1222, 1223, 1224, 1225, 1312, 1227, 1798, 1799, 1800, 1344, 1424, 1260, 1340,
         1425, 1261, 1341, 1345, 1427, 1262, 1342, 1428, 1263, 1430},
        {1113, 1231, 1232, 1233, 1234, 1236, 1235, 1717, 1718, 1719, 1238, 1237, 1320, 1396, 1397, 1239, 1431, 1400,
         1398, 1240, 1433, 1399, 1401, 1241, 1324},
        {1429, 1096, 1097, 1098, 1099, 1100, 1101, 1102, 1409, 1410, 1411, 1412, 1413, 1414, 1415, 1416, 1417, 1418,
         1419, 1420, 1421, 1422, 1432, 1247, 1248, 1249, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 1259,
         1326, 1327, 1328, 1329, 1330, 1331, 1332, 1333, 1334, 1335, 1336, 1337, 1338, 1339},
        {1316, 1106, 1317, 1109, 1210, 1318, 1110, 1211, 1111, 1112, 1189, 1242, 1243, 1245, 1244, 1321},
    };
    static const std::vector<int> keine;
    return eigeneSeite >= 0 && eigeneSeite < 5 ? seiten[eigeneSeite] : keine;
}

// The controls below the tabs, which belong to no page. JoinDialog passes them on with those of
// the pages when a joined tab changes the layout.
const std::vector<int>& CDachParameterDlg::Unterhalb()
{
    static const std::vector<int> ids{1856, IDOK, IDCANCEL, IDC_DACH_AIDE, 1439, 1443, 1087, 1119, 1444,
                                      1090, 1062, 1445, 1128, 1124, 1446, 1134, 1122, 1064, 1816};
    return ids;
}

void CDachParameterDlg::Enable(int id, bool enable)
{
    if (HWND control = ::GetDlgItem(m_hWnd, id))
        ::EnableWindow(control, enable ? TRUE : FALSE);
}

// Converts the lengths in place: flag 1 from cm to the dialog unit, any other value back to cm.
// The calls must alternate, because nothing records the current unit: in mm, 30 cm become 300, and
// a second call with 1 would make them 3000. The pitch is in degrees and is left out.
void CDachParameterDlg::EinheitenUmrechnen(int32_t flag)
{
    float factor = 1;
    if (flag == 1)
        m_umrechner.GetFaktorVonCm(m_einheit, factor);
    else
        m_umrechner.GetFaktorNachCm(m_einheit, factor);
    m_werte.Umrechnen(factor);
    for (float* length : {&m_kniestock, &m_ueberstand, &m_traufhoehe, &m_drempelAbstand})
        *length *= factor;
}

// Derives the eaves height from the knee wall, lowered by the pitch over the length of the
// overhang. A knee wall of 100 cm, a 45 degree pitch and an overhang of 50 cm give 100 - 1 x 50 =
// 50 cm. It expects the members in the dialog unit.
void CDachParameterDlg::Traufhoehe()
{
    const double neigung = m_neigung * kGradInRad;
    // Near 90 degrees the tangent grows without bound, and the formula below would give a useless
    // height.
    if (std::fabs(std::cos(neigung)) < 1e-5) {
        // A vertical roof: the eaves are where the knee wall ends.
        m_traufhoehe = m_kniestock;
        return;
    }
    float nachCm = 1, vonCm = 1;
    m_umrechner.GetFaktorNachCm(m_einheit, nachCm);
    m_umrechner.GetFaktorVonCm(m_einheit, vonCm);
    // Calculated and rounded in cm, so that the result falls on the same hundredth whatever unit
    // is shown.
    const double hoehe =
        HvCommon_PRound(m_kniestock * nachCm - std::tan(neigung) * (m_ueberstand * nachCm), -2);
    m_traufhoehe = static_cast<float>(hoehe * vonCm);
}

// Fills the members in cm; the caller converts them afterwards. The eaves height is not read from
// the block, since Traufhoehe derives it.
void CDachParameterDlg::BlockLesen()
{
    const DACH_GENERELLES& b = m_block;
    // Offset 16 holds the knee-wall height for this dialog: the height new faces start from.
    m_kniestock = static_cast<float>(b.dStandardHoehe);
    m_neigung = static_cast<float>(b.dStandardNeigung);
    m_ueberstand = static_cast<float>(b.dUeberstand);
    m_werte.Lesen(b);
    // This dialog takes any nonzero purlin-head flag as on, and only the stored code as detailed eaves.
    m_werte.pfettenkoepfe = b.bPfettenkoepfe != 0;
    // This and the line above come after Lesen so that this dialog's reading of the two flags is
    // the one that stays.
    m_werte.detailliert = b.lTraufeDetailliert == kTraufeDetailliertAn;
    m_drempelAbstand = static_cast<float>(b.dDrempelAbstand);
    // An unknown form code falls back to the first picture, and BlockSchreiben then stores it as
    // 0.
    m_pfettenkopf = b.lPfettenkopfForm == 1   ? IDC_DACH_PFETTENKOPF1
                    : b.lPfettenkopfForm == 2 ? IDC_DACH_PFETTENKOPF2
                                              : IDC_DACH_PFETTENKOPF0;
    m_klassisch = b.bKlassischerDialog == 1;
}

// The reverse of BlockLesen. The members must be in cm again, so OnOK converts before it calls
// this.
void CDachParameterDlg::BlockSchreiben()
{
    DACH_GENERELLES& b = m_block;
    b.dStandardHoehe = m_kniestock;
    b.dStandardNeigung = m_neigung;
    b.dUeberstand = m_ueberstand;
    m_werte.Schreiben(b);
    b.dDrempelAbstand = m_drempelAbstand;
    b.lPfettenkopfForm = m_pfettenkopf == IDC_DACH_PFETTENKOPF1 ? 1 : m_pfettenkopf == IDC_DACH_PFETTENKOPF2 ? 2 : 0;
    b.bKlassischerDialog = m_klassisch ? 1 : 0;
}

// When saving, a refused value ends the exchange at that field: members handled before it already
// have their new values, later ones keep the old. Callers therefore look at the result of
// UpdateData before they rely on the members.
void CDachParameterDlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_DACH_TABS, m_tabs);
    float f = 1;
    m_umrechner.GetFaktorVonCm(m_einheit, f);
    auto length = [&](int id, float& member) { DDX_Float(exchange, id, member, 1); };
    // The range check directly follows the exchange of its own field, because MFC puts the focus
    // on the control that was exchanged last.
    auto ranged = [&](int id, float& member, float minimum, float maximum) {
        DDX_Float(exchange, id, member, 1);
        DDV_MinMaxFloat(exchange, member, minimum, maximum, 1);
    };

    // Versants
    const bool lesen = exchange->m_bSaveAndValidate != FALSE;
    // The index follows kParameterNeigungen. When showing, it must already fit the pitch, as the
    // pitch handlers and NeigungAnzeigen see to.
    if (lesen)
        m_neigungWahl = RadioIndex(m_hWnd, kParameterNeigungen, 3);
    else
        SetzeRadio(m_hWnd, kParameterNeigungen, 3, m_neigungWahl);
    DDX_Float(exchange, IDC_DACH_NEIGUNG, m_neigung, 0);
    DDV_MinMaxFloat(exchange, m_neigung, 0, kNeigungMax, 0);
    // The limits are constants in cm, scaled to the unit of the typed value: shown in mm, the
    // limit is ten times the number.
    ranged(IDC_DACH_UEBERSTAND, m_ueberstand, 0, kLaengeMaxCm * f);
    ranged(IDC_DACH_KNIESTOCK, m_kniestock, 0, kLaengeMaxCm * f);
    length(IDC_DACH_TRAUFHOEHE, m_traufhoehe);
    // Détails
    hvdlg::DetailsAustauschen(*this, exchange, m_werte);
    // The purlin-head model is taken by its click handler; the exchange only shows it.
    if (!lesen)
        CheckRadioButton(IDC_DACH_PFETTENKOPF0, IDC_DACH_PFETTENKOPF2, m_pfettenkopf);
    // Charpente, sections, généralités: here the top edge may also be negative.
    hvdlg::DachGenerellGrenzen grenzen;
    grenzen.oberkanteMin = -kOberkanteMax;
    hvdlg::TragwerkAustauschen(*this, exchange, m_werte, f, grenzen);
    // Below the tabs
    DDX_Check(exchange, IDC_DACH_ALLE_GEBAEUDE, m_werte.alleGebaeude);
    DDX_Check(exchange, IDC_DACH_KLASSISCH, m_klassisch);
}

void CDachParameterDlg::SeiteZeigen(int32_t seite, bool zeigen)
{
    // Without texture callbacks the versants tab is not inserted, so the tab at position 0 shows
    // page 1, the details.
    const int32_t eigene = m_pTexturen ? seite : seite + 1;
    if (seite < m_eigeneTabs) {
        for (int id : Seite(eigene))
            if (HWND control = ::GetDlgItem(m_hWnd, id))
                ::ShowWindow(control, zeigen ? SW_SHOW : SW_HIDE);
        return;
    }
    // Joined pages are counted from the end of the own tabs: with five own tabs, position 6 is
    // joined page 1.
    const int32_t joined = seite - m_eigeneTabs;
    if (joined < 0 || joined >= m_angehaengt || !m_pAngehaengt[joined])
        return;
    // The joined page is told of the change before its window is shown or hidden.
    lmConDlgActivateWnd(this, m_pAngehaengt[joined]->m_hWnd, 0, zeigen ? 1 : 0);
    ::ShowWindow(m_pAngehaengt[joined]->m_hWnd, zeigen ? SW_SHOW : SW_HIDE);
}

// Picks the radio button that fits the pitch, with a small tolerance because the value is a float,
// and opens the pitch field just for a free pitch. The button itself appears with the next
// UpdateData(FALSE).
void CDachParameterDlg::NeigungAnzeigen()
{
    if (std::fabs(m_neigung - 45.0) < kNeigungGleich)
        m_neigungWahl = 0;
    else if (std::fabs(m_neigung - 38.0) < kNeigungGleich)
        m_neigungWahl = 1;
    else
        m_neigungWahl = 2;
    Enable(IDC_DACH_NEIGUNG, m_neigungWahl == 2);
}

void CDachParameterDlg::TexturKopieNehmen()
{
    // Cleared first, so that a failed query leaves an empty copy and not the names of an earlier
    // dialog.
    s_texturKopie.clear();
    if (!m_pTexturen)
        return;
    // Asked twice: the first call, without a buffer, gives the count, the second fills the
    // pointers.
    int32_t count = 0;
    if (!Dach32GetTexture(nullptr, &count) || count <= 0)
        return;
    std::vector<const char*> names(static_cast<size_t>(count), nullptr);
    if (!Dach32GetTexture(names.data(), &count))
        return;
    // The second call may change count, so the loop is also bound by the size of the buffer. A
    // null name is kept as an empty string, which leaves the later names at their positions.
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(names.size()); ++i)
        s_texturKopie.emplace_back(names[static_cast<size_t>(i)] ? names[static_cast<size_t>(i)] : "");
}

BOOL CDachParameterDlg::OnInitDialog()
{
    CHvDialog::OnInitDialog();
    // The flag is static: after a cancelled dialog it would still silence the field handlers of
    // this one.
    s_abbruch = 0;

    // SeiteZeigen shifts its page index by the same condition, so the two must stay in step.
    if (m_pTexturen)
        m_tabs.InsertItem(m_tabs.GetItemCount(), LoadHvDlgString(IDS_DACH_VERSANTS));
    for (UINT text : {IDS_DACH_DETAILS, IDS_DACH_CHARPENTE, IDS_DACH_SECTIONS, IDS_GENERALITES})
        m_tabs.InsertItem(m_tabs.GetItemCount(), LoadHvDlgString(text));
    // Counted before the host link is loaded below, because tabs from this position on are treated
    // as joined pages.
    m_eigeneTabs = m_tabs.GetItemCount();
    m_seite = m_tabs.GetCurSel() < 0 ? 0 : m_tabs.GetCurSel();
    m_aktuellerTab = m_seite;
    SeiteZeigen(m_seite, true);

    lmConLoadDialog(IDD_DACH_PARAMETER, this, m_verbindung);

    {
        // The pictures are resources of this module, so its state must be active while they are
        // loaded.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        const int ids[7] = {kDarstellung[0], kDarstellung[1], kDarstellung[2], kDarstellung[3], kPfettenkoepfe[0],
                            kPfettenkoepfe[1], kPfettenkoepfe[2]};
        // The bitmaps stay in members because the buttons use the handles without owning them.
        for (int i = 0; i < 7; ++i)
            if (m_bilder[i].LoadBitmap(kParameterBilder[i]))
                SendDlgItemMessage(ids[i], BM_SETIMAGE, IMAGE_BITMAP,
                                   reinterpret_cast<LPARAM>(static_cast<HBITMAP>(m_bilder[i])));
    }

    // The soffit texture is hidden but keeps its place in the button table, so the part numbers of
    // the others do not shift.
    for (int id : {IDC_DACH_TEXTUR_UNTERSICHT_TEXT, IDC_DACH_TEXTUR_UNTERSICHT, IDC_DACH_SUCHE_UNTERSICHT})
        if (HWND control = ::GetDlgItem(m_hWnd, id))
            ::ShowWindow(control, SW_HIDE);

    CString name;
    // These are the length unit labels; if the unit has no name, they keep the text of the
    // template.
    if (m_umrechner.LadeEinheitName(m_einheit, name))
        for (int id : {1207, 1208, 1209, 1210, 1211, 1320, 1189, 1321, 1340, 1341, 1342, 1431, 1433, 1324, 1326, 1327,
                       1328, 1329, 1330, 1331, 1332, 1333, 1334, 1335, 1336, 1337, 1338, 1339, 1719})
            SetDlgItemText(id, name);

    // Taken before the host's InitDialog callback runs, so that cancel returns to the names from
    // before the dialog.
    TexturKopieNehmen();
    BlockLesen();

    // The enabling from here on uses the members just read from the block, so it cannot move above
    // BlockLesen.
    for (int id : kPfettenkoepfe)
        Enable(id, m_werte.pfettenkoepfe != 0);
    for (int id : kDarstellung)
        Enable(id, m_werte.detailliert != 0);
    NeigungAnzeigen();
    Enable(IDC_DACH_RINNE_DURCHMESSER, m_werte.rinne != 0);
    Enable(IDC_DACH_UNTERKANTE, m_werte.zwischenpfetten != 0);
    Enable(IDC_DACH_SCHNITTHOEHE, m_werte.schnitt != 0);

    // Once, right after the block was read in cm. Traufhoehe follows because it expects the dialog
    // unit.
    EinheitenUmrechnen(1);
    Traufhoehe();

    if (m_pTexturen) {
        HWND combos[kTexturTeile], buttons[kTexturTeile];
        for (int i = 0; i < kTexturTeile; ++i) {
            combos[i] = ::GetDlgItem(m_hWnd, kTexturCombos[i]);
            buttons[i] = ::GetDlgItem(m_hWnd, kParameterKnoepfe[i]);
        }
        if (m_pTexturen->InitDialog)
            m_pTexturen->InitDialog(m_hWnd, kTexturTeile, combos, buttons);
    } else {
        // Without texture callbacks the controls of the texture group have no use: they are hidden
        // and the dialog is cut off above the group.
        for (int id : {1439, 1443, 1087, 1119, 1444, 1090, 1062, 1445, 1128, 1124, 1446, 1134, 1122,
                       IDC_DACH_KLASSISCH, IDC_DACH_PAR_DEFAUT})
            if (HWND control = ::GetDlgItem(m_hWnd, id))
                ::ShowWindow(control, SW_HIDE);
        // The dialog ends above the texture group.
        RECT dialog{}, group{};
        ::GetWindowRect(m_hWnd, &dialog);
        ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_DACH_TEXTUR_GRUPPE), &group);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, dialog.right - dialog.left, group.top - dialog.top + kRandUnten,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The controls get their values after every member is set, and centring waits for the final
    // size.
    UpdateData(FALSE);
    CenterWindow();
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->SetFocus();
    // The focus was set by hand; returning TRUE would let Windows move it to the first control.
    return FALSE;
}

void CDachParameterDlg::OnTabSelected() { OnTabWechsel(nullptr, nullptr); }

void CDachParameterDlg::OnTabWechsel(NMHDR*, LRESULT* result)
{
    // OnTabSelected and JoinDialog call this directly, without a notification to answer.
    if (result)
        *result = 0;
    const int32_t neu = m_tabs.GetCurSel();
    if (neu < 0 || neu == m_seite)
        return;
    // The old page must hold valid values before it is left. On a refusal the tab goes back;
    // setting it from code sends no new notification, so this handler is not entered again.
    if (!UpdateData(TRUE)) {
        m_tabs.SetCurSel(m_seite);
        return;
    }
    SeiteZeigen(m_seite, false);
    SeiteZeigen(neu, true);
    m_seite = neu;
    m_aktuellerTab = neu;
}

// Adds a foreign dialog as a further tab. It returns 0 when the page could not be joined, and for
// an external page it stops before the selection changes.
int32_t CDachParameterDlg::JoinDialog(HWND window, HICON icon, int32_t select, int32_t external)
{
    // All five pages are listed, hidden ones too, since those must sit right when their tab is
    // chosen later.
    std::vector<int> verschoben = Unterhalb();
    for (int32_t seite = 0; seite < 5; ++seite)
        verschoben.insert(verschoben.end(), Seite(seite).begin(), Seite(seite).end());
    // The selection waits until the layout is right; the tab change runs below in any case.
    if (!JoinTabPageInRows(m_tabs, m_eigeneTabs, window, icon, external, verschoben))
        return 0;
    if (external)
        return 1;
    // The new page is the last tab: five own and two joined tabs make it position 6.
    if (select)
        m_tabs.SetCurSel(m_eigeneTabs + m_angehaengt - 1);
    // Selecting a tab from code sends no notification, so the page change is started by hand. If
    // the selection did not change, it returns at once.
    OnTabWechsel(nullptr, nullptr);
    return 1;
}

// For the fields that lead to a new eaves height: reads the controls, derives the height and shows
// it. After a refusal nothing is recomputed or written back, so the typed text stays for
// correction.
void CDachParameterDlg::OnTraufeFeld()
{
    if (s_abbruch || m_imAustausch)
        return;
    // The message box of a refused value takes the focus from the field, which would call this
    // handler again and open a second message. The counter makes that inner call return.
    ++m_imAustausch;
    if (UpdateData(TRUE)) {
        Traufhoehe();
        UpdateData(FALSE);
    }
    --m_imAustausch;
}

// Reads and checks without writing back, for fields that no other value depends on.
void CDachParameterDlg::OnFeld()
{
    if (s_abbruch || m_imAustausch)
        return;
    ++m_imAustausch;
    UpdateData(TRUE);
    --m_imAustausch;
}

// For check boxes that open or lock other controls. The state comes from the members, so it is
// applied after a successful read.
void CDachParameterDlg::OnAbhaengig(UINT control)
{
    if (m_imAustausch)
        return;
    ++m_imAustausch;
    const BOOL gelesen = UpdateData(TRUE);
    --m_imAustausch;
    const int id = static_cast<int>(control);
    // The purlin-head pictures follow their check box even when another field was refused.
    if (id == IDC_DACH_PFETTENKOEPFE) {
        // Asked from the control itself, because a refused field may have ended the exchange
        // before the member was set.
        const bool an = ::IsDlgButtonChecked(m_hWnd, IDC_DACH_PFETTENKOEPFE) == BST_CHECKED;
        for (int radio : kPfettenkoepfe)
            Enable(radio, an);
        return;
    }
    if (!gelesen)
        return;
    switch (id) {
    case IDC_DACH_RINNE:
        Enable(IDC_DACH_RINNE_DURCHMESSER, m_werte.rinne != 0);
        break;
    case IDC_DACH_TRAUFE_DETAILLIERT:
        for (int radio : kDarstellung)
            Enable(radio, m_werte.detailliert != 0);
        break;
    case IDC_DACH_SCHNITT:
        Enable(IDC_DACH_SCHNITTHOEHE, m_werte.schnitt != 0);
        break;
    // Both ids arrive through one range entry, but the top edge depends on kehlbalken alone.
    case IDC_DACH_KEHLBALKEN:
    case IDC_DACH_GRATSPARREN:
        Enable(IDC_DACH_OBERKANTE, m_werte.kehlbalken != 0);
        break;
    case IDC_DACH_ZWISCHENPFETTEN:
        Enable(IDC_DACH_UNTERKANTE, m_werte.zwischenpfetten != 0);
        break;
    default:
        break;
    }
}

void CDachParameterDlg::OnPfettenkopf(UINT id)
{
    // Reads the typed fields first; otherwise UpdateData(FALSE) below would replace them with
    // older members. The chosen picture is set by hand because the exchange does not read it.
    OnFeld();
    m_pfettenkopf = static_cast<int>(id);
    CheckRadioButton(IDC_DACH_PFETTENKOPF0, IDC_DACH_PFETTENKOPF2, static_cast<int>(id));
    UpdateData(FALSE);
}

void CDachParameterDlg::OnNeigung45()
{
    m_neigung = 45;
    // Set before UpdateData, which checks the radio button from this index. At 45 degrees the
    // eaves lie below the knee wall by exactly the overhang.
    m_neigungWahl = 0;
    Traufhoehe();
    UpdateData(FALSE);
    Enable(IDC_DACH_NEIGUNG, false);
}

void CDachParameterDlg::OnNeigung38()
{
    m_neigung = 38;
    m_neigungWahl = 1;
    // With a knee wall of 100 cm and an overhang of 50 cm: 100 - 0.7813 x 50 gives 60.94 cm.
    Traufhoehe();
    UpdateData(FALSE);
    Enable(IDC_DACH_NEIGUNG, false);
}

// Just opens the field: the pitch keeps its last value, and the next read takes the index from the
// radio button.
void CDachParameterDlg::OnNeigungFrei() { Enable(IDC_DACH_NEIGUNG, true); }

void CDachParameterDlg::OnTexturWahl(UINT id)
{
    if (!m_pTexturen || !m_pTexturen->SelChange)
        return;
    for (int32_t part = 0; part < kTexturTeile; ++part)
        if (kTexturCombos[part] == static_cast<int>(id)) {
            // The host gets the part number and the list index, which is -1 when nothing is
            // selected.
            const auto selection = ::SendMessageA(::GetDlgItem(m_hWnd, static_cast<int>(id)), CB_GETCURSEL, 0, 0);
            m_pTexturen->SelChange(part, static_cast<int32_t>(selection));
        }
}

void CDachParameterDlg::OnTexturSuche(UINT id)
{
    if (!m_pTexturen || !m_pTexturen->QueryTexture)
        return;
    // The position of the clicked button in the table is the part number the host expects.
    for (int32_t part = 0; part < kTexturTeile; ++part)
        if (kParameterKnoepfe[part] == static_cast<int>(id))
            m_pTexturen->QueryTexture(part);
}

// Builds a temporary roof from the current values, lets the assistant work on it and takes over
// its answer. Everything between the two conversions is in cm, and the second one runs on every
// path.
void CDachParameterDlg::OnAssistent()
{
    EinheitenUmrechnen(0);
    DACH_Struktur dach{};
    // The roof is made without its covering: eaves at 250 cm and a covering of 5 cm give a height
    // of 245.
    if (Dach32ErzeugePultDach(m_neigung, m_traufhoehe - m_werte.deckung, m_ueberstand, &m_block, &dach)) {
        // Set by hand because m_block receives the edited distance no earlier than OnOK.
        dach.generell.dDrempelAbstand = m_drempelAbstand;
        // The assistant works on the roof made for it and asks nothing when it closes.
        const std::optional<hvdlg::AssistentAntwort> werte =
            hvdlg::AssistentOeffnen(hvdlg::Assistent::nachProduktvariante, this, m_einheit, &dach, 0, false,
                                    "CDachParameterDlg.cpp", __LINE__);
        // An empty answer leaves the members as they were, apart from the conversion there and
        // back.
        if (werte) {
            m_drempelAbstand = werte->drempelAbstand;
            m_kniestock = werte->arase;
            m_traufhoehe = werte->traufhoehe;
            // The sheet's wall plate is taken only when it has one and it differs from the block's:
            // the second page holds its values in cm after OK, as the block does.
            const auto anders = [](double a, double b) { return std::fabs(a - b) > kPfetteUnterschied; };
            // One differing value is enough to take all four. A width of 12 against 12.005 counts
            // as equal, 12 against 14 as different.
            if (werte->pfetteBreite > kPfetteUnterschied &&
                (anders(werte->pfetteBreite, m_block.dFusspfetteBreite) ||
                 anders(werte->pfetteDicke, m_block.dFusspfetteDicke) ||
                 anders(werte->pfetteSenkrecht, m_block.dFusspfetteDickeSenkrecht) ||
                 anders(werte->pfetteAbstand, m_block.dFusspfetteAbstand))) {
                m_block.dFusspfetteBreite = werte->pfetteBreite;
                m_block.dFusspfetteDicke = werte->pfetteDicke;
                m_block.dFusspfetteDickeSenkrecht = werte->pfetteSenkrecht;
                m_block.dFusspfetteAbstand = werte->pfetteAbstand;
                // The members must follow the block, or OK would write their old width and
                // thickness over the new ones.
                m_werte.fussBreite = static_cast<float>(werte->pfetteBreite);
                m_werte.fussDicke = static_cast<float>(werte->pfetteDicke);
            }
        }
        // Frees what the library allocated for the temporary roof, after its last use.
        Dach32HeapFreeAll(&dach);
    }
    EinheitenUmrechnen(1);
    UpdateData(FALSE);
}

// Writes the members as defaults into the settings file; they must be in cm. The literal keys,
// accents included, are the names under which the values are stored, so a changed spelling makes a
// new entry and leaves the old one behind.
void CDachParameterDlg::SchreibeStandard(HvMiniFile* file)
{
    const CString toiture = LoadHvDlgString(IDS_DACH_INI_TOITURE);
    const CString sparrenkoepfe = LoadHvDlgString(IDS_DACH_INI_SPARRENKOEPFE);
    const CString gesims = LoadHvDlgString(IDS_DACH_INI_GESIMS);
    const CString holz = LoadHvDlgString(IDS_DACH_INI_HOLZ);
    auto zahl = [&](const char* section, const char* key, double value) {
        mini_write_double(file, section, key, value);
    };
    // Any nonzero value is stored as 1.
    auto schalter = [&](const char* section, const char* key, int value) {
        mini_write_long(file, section, key, value ? 1 : 0);
    };
    zahl(toiture, "Pente", m_neigung);
    zahl(toiture, "Débord", m_ueberstand);
    zahl(toiture, "Haut. piédroit", m_kniestock);
    zahl(toiture, "Épaisseur de construction", m_werte.konstruktion);
    zahl(toiture, "Épaisseur de couverture", m_werte.deckung);
    zahl(toiture, "Diamètre de la gouttière", m_werte.rinneDurchmesser);
    zahl(toiture, "Haut. coupe", m_werte.schnitthoehe);
    schalter(toiture, "avec gouttières", m_werte.rinne);
    schalter(toiture, "Avec tuiles faîtières", m_werte.firstziegel);
    schalter(toiture, "Caiss. de corniche", m_werte.detailliert);
    // The same codes 0 to 2 as BlockSchreiben uses for the purlin-head form.
    mini_write_long(file, toiture, "Modèle tête de panne",
                    m_pfettenkopf == IDC_DACH_PFETTENKOPF1 ? 1 : m_pfettenkopf == IDC_DACH_PFETTENKOPF2 ? 2 : 0);
    schalter(toiture, "Têtes de pannes visibles", m_werte.pfettenkoepfe);
    schalter(toiture, "Couverture transparente", m_werte.transparent);
    schalter(toiture, "Coupe horizontale de la toiture", m_werte.schnitt);
    schalter(toiture, "Type boîte de dialogue", m_klassisch);
    schalter(toiture, "Sur tous les bâtiments", m_werte.alleGebaeude);
    int32_t count = 0;
    // The names come from the roof library as they are now, not from the copy kept for cancel.
    if (Dach32GetTexture(nullptr, &count) && count > 0) {
        std::vector<const char*> names(static_cast<size_t>(count), nullptr);
        if (Dach32GetTexture(names.data(), &count)) {
            // In the order of the texture parts, as the index is shared with the names.
            const char* keys[kTexturTeile] = {"Couverture", "Sous-face", "Caissons de corniche", "Poutre rectangulaire"};
            for (int32_t i = 0; i < kTexturTeile && i < count && i < static_cast<int32_t>(names.size()); ++i)
                if (names[static_cast<size_t>(i)])
                    mini_write_string(file, toiture, keys[i], names[static_cast<size_t>(i)]);
        }
    }
    // Stored as a yes or no for display form 0, while the section below gets the number itself:
    // form 2 writes 0 here and 2 there.
    schalter(sparrenkoepfe, "Type tête de chevron", m_werte.darstellung == 0);
    zahl(sparrenkoepfe, "Long. rétrécissement", m_werte.fasenLaenge);
    zahl(sparrenkoepfe, "Prof. rétrécissement", m_werte.fasenHoehe);
    mini_write_long(file, gesims, "Type caisson de corniche", m_werte.darstellung);
    zahl(gesims, "Hauteur de pignon", m_werte.ortgang);
    zahl(gesims, "Pente en pignon", m_werte.gesimsWinkel);
    schalter(holz, "avec chevrons", m_werte.sparren);
    schalter(holz, "avec noulets / arêtiers", m_werte.gratsparren);
    schalter(holz, "Pannes sablières", m_werte.fusspfetten);
    schalter(holz, "Pannes intermédiaires", m_werte.zwischenpfetten);
    schalter(holz, "Pannes faîtières", m_werte.firstpfetten);
    schalter(holz, "Entraits", m_werte.kehlbalken);
    zahl(holz, "Ht. à la sous-face des pannes interm. position 1", m_werte.unterkante);
    // The dialog has one height for the intermediate purlins, so the second position is written as
    // zero.
    zahl(holz, "Ht. à la sous-face des pannes interm. position 2", 0.0);
    zahl(holz, "Ht. face sup. d'entraits", m_werte.oberkante);
    zahl(holz, "Intervalle entre chevrons", m_werte.sparrenAbstand);
    zahl(holz, "Dist. débord de toiture au 1er chevron", m_werte.giebelAbstand);
    zahl(holz, "Débord de pannes", m_werte.ueberstandMax);
    zahl(holz, "Larg. chevron", m_werte.sparrenBreite);
    zahl(holz, "Épais. chevron", m_werte.sparrenDicke);
    zahl(holz, "Larg. arêtier", m_werte.gratBreite);
    zahl(holz, "Épais. arêtier", m_werte.gratDicke);
    zahl(holz, "Larg. noulet", m_werte.kehlbalkenBreite);
    zahl(holz, "Épais. noulet", m_werte.kehlbalkenDicke);
    zahl(holz, "Larg. pannes sablières", m_werte.fussBreite);
    zahl(holz, "Épais. pannes sablières", m_werte.fussDicke);
    zahl(holz, "Larg. panne", m_werte.zwischenBreite);
    zahl(holz, "Épais. panne", m_werte.zwischenDicke);
    zahl(holz, "Larg. panne faîtière", m_werte.firstBreite);
    zahl(holz, "Épais. panne faîtière", m_werte.firstDicke);
    // Differs from the key "Larg. arêtier" above by its final s alone; the two entries hold
    // different members.
    zahl(holz, "Larg. arêtiers", m_werte.kehlbohleBreite);
    zahl(holz, "Épais. arêtiers", m_werte.kehlbohleDicke);
}

void CDachParameterDlg::OnStandard()
{
    HvMiniFile* file = OeffneSuiteIni();
    if (!file)
        return;
    // Keeps the message of a refused value from setting off the field handlers.
    ++m_imAustausch;
    const BOOL gelesen = UpdateData(TRUE);
    --m_imAustausch;
    if (!gelesen) {
        // A refused field: nothing is written, but the host stores its own part all the same.
        mini_close(&file);
        lmConDlgAsStandard(this);
        return;
    }
    // In cm just for the writing: the dialog stays open, so the members must be back in its unit
    // before the next exchange.
    EinheitenUmrechnen(0);
    SchreibeStandard(file);
    mini_close(&file);
    EinheitenUmrechnen(1);
    // The host stores its own part once the file is closed, here as on the refused path.
    lmConDlgAsStandard(this);
}

void CDachParameterDlg::OnOK()
{
    ++m_imAustausch;
    const BOOL gelesen = UpdateData(TRUE);
    --m_imAustausch;
    // A refused value keeps the dialog open with nothing cleaned up or stored.
    if (!gelesen)
        return;
    CleanUpDlg(1);
    // This merely marks the dialog for closing, so the lines below still run with the members just
    // read. No exchange follows, so they can stay in cm.
    EndDialog(IDOK);
    EinheitenUmrechnen(0);
    BlockSchreiben();
    if (m_pTexturen) {
        // The chosen textures are accepted, so the copy for going back is dropped.
        s_texturKopie.clear();
        if (m_pTexturen->ExitDialog)
            m_pTexturen->ExitDialog(1);
    }
}

void CDachParameterDlg::OnCancel()
{
    CleanUpDlg(0);
    // Set before the dialog closes, so that a field losing the focus then raises no message about
    // its value.
    s_abbruch = 1;
    // These pointers lead into s_texturKopie, so it may be cleared only after Dach32SetTexture has
    // used them.
    std::vector<const char*> names;
    for (const std::string& name : s_texturKopie)
        names.push_back(name.c_str());
    Dach32SetTexture(names.empty() ? nullptr : names.data(), static_cast<int32_t>(names.size()));
    s_texturKopie.clear();
    EndDialog(IDCANCEL);
    // Called after the old names are back in the library, so the host's callback finds them
    // restored.
    if (m_pTexturen && m_pTexturen->ExitDialog)
        m_pTexturen->ExitDialog(0);
}
