/*
 * Edits the DACHFENSTER block of a window record: sizes, opening side and lining angles. Three
 * length units meet here: the block holds metres, InsRecord expects the members in cm, and the
 * fields show the dialog unit, with WerteUmrechnen changing between the last two. OnInitDialog
 * loads the block, converts and fills the fields; InsRecord writes the members back.
 * DatenAustausch lets the host reach the same members by control id, and OnStandard stores the
 * block as defaults in the database or else in a file.
 */
#include "hvdlg/window/CDachFensterDlg.h"

#include <cmath>

#include "HvCommon/HvCommon.h"
#include "HvFitout/HvFitout.h"
#include "HvLink/HvLink.h"
#include "hvdlg/core/CFensterCB.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/window/CTuerDlg.h"
#include "hvdlg/window/WindowResources.h"
#include "mfc/CDataExchange.h"
#include "win/WinCommonControls.h"
#include "win/HandleTable.h"
#include "win/WinFile.h"

namespace {

// The limits are in cm and DoDataExchange scales them to the dialog unit: in metres, 10 to 1000
// becomes 0.1 to 10.
constexpr float kDachMinCm = 10;
constexpr float kDachMaxCm = 1000;
constexpr float kDachBruestungMinCm = -50;
constexpr float kDachWinkelMax = 360;
constexpr float kDachWinkelRelativ = 90;  // the lining square to the window
constexpr float kDachWinkelAbsolut = 0;
constexpr float kMeterJeZentimeter = 0.01f;
constexpr float kKeineLaenge = 0.00001f;  // below this a length counts as 0

}  // namespace

// Static, so there is one pair of flags for all dialogs of this class; both are handed to the base
// constructor.
int32_t CDachFensterDlg::s_geaendert = 0;
int32_t CDachFensterDlg::s_abbruchGedrueckt = 0;

// The range entries rely on consecutive ids: the four angle fields, and the four mode radios. The
// ranges that begin and end with the same id are there because a range handler receives the id,
// which a plain entry does not pass.
BEGIN_MESSAGE_MAP(CDachFensterDlg, CHvDialog)
    ON_EN_CHANGE(IDC_FE_BREITE, OnFeldGeaendert)
    ON_EN_CHANGE(IDC_FE_HOEHE, OnFeldGeaendert)
    ON_EN_CHANGE(IDC_FE_BRUESTUNG, OnFeldGeaendert)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_DF_OBEN, IDC_DF_RECHTS, OnFeldGeaendertBereich)
    ON_EN_KILLFOCUS(IDC_FE_BREITE, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_FE_HOEHE, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_FE_BRUESTUNG, OnFeldVerlassen)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_DF_OBEN, IDC_DF_RECHTS, OnFeldVerlassenBereich)
    ON_BN_CLICKED(IDC_DF_OEFFNUNG_RECHTS, OnSofort)
    ON_BN_CLICKED(IDC_DF_OEFFNUNG_LINKS, OnSofort)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DF_OBEN_RELATIV, IDC_DF_UNTEN_ABSOLUT, OnWinkelArt)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_FE_TEXTUR_RAHMEN, IDC_FE_TEXTUR_RAHMEN, OnTexturWahl)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_FE_SUCHE_RAHMEN, IDC_FE_SUCHE_RAHMEN, OnTexturSuche)
    ON_BN_CLICKED(IDC_PAR_DEFAUT, OnStandard)
    ON_NOTIFY(TCN_SELCHANGE, IDC_HOST_TABS, OnTabWechsel)
END_MESSAGE_MAP()

CDachFensterDlg::CDachFensterDlg(CWnd* parent, int32_t unit, FENSTERALLG* window, CFensterCB* callback,
                                 int32_t verbindung)
    : CFensterBasisDlg(IDD_DACHFENSTER, parent, unit, window, callback, verbindung, s_geaendert, s_abbruchGedrueckt)
{
}

// Null without a window or without a roof-window block; callers must test it.
DACHFENSTER* CDachFensterDlg::Block() const { return m_pFenster ? m_pFenster->pDachfenster : nullptr; }

// Scales the three lengths in place, for example 120 cm to 1.2 in metres. The angles stay out of
// it because they are degrees in the fields and in the block.
void CDachFensterDlg::WerteUmrechnen(int32_t toDisplay)
{
    float factor = 1;
    if (toDisplay)
        m_umrechner.GetFaktorVonCm(m_einheit, factor);
    else
        m_umrechner.GetFaktorNachCm(m_einheit, factor);
    for (float* length : {&m_breite, &m_bruestung, &m_hoehe})
        *length *= factor;
}

void CDachFensterDlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    // The fields are in the dialog unit, so the cm limits must be scaled by the same factor before
    // they are compared.
    const float f = FaktorVonCm();
    DDX_Control(exchange, IDC_HOST_TABS, m_tabs);
    DDX_Float(exchange, IDC_FE_BREITE, m_breite, 1);
    DDV_MinMaxFloat(exchange, m_breite, kDachMinCm * f, kDachMaxCm * f, 1);
    DDX_Float(exchange, IDC_FE_HOEHE, m_hoehe, 1);
    DDV_MinMaxFloat(exchange, m_hoehe, kDachMinCm * f, kDachMaxCm * f, 1);
    DDX_Float(exchange, IDC_FE_BRUESTUNG, m_bruestung, 1);
    DDV_MinMaxFloat(exchange, m_bruestung, kDachBruestungMinCm * f, kDachMaxCm * f, 1);
    for (auto [id, angle] : {std::pair<int, float*>{IDC_DF_OBEN, &m_winkelOben}, {IDC_DF_UNTEN, &m_winkelUnten},
                             {IDC_DF_LINKS, &m_winkelLinks}, {IDC_DF_RECHTS, &m_winkelRechts}}) {
        DDX_Float(exchange, id, *angle, 0);
        DDV_MinMaxFloat(exchange, *angle, 0, kDachWinkelMax, 0);
    }
    // DDX_Radio transfers the position of the checked button within its group, counted from 0, or
    // -1 if none is checked. The first button of each pair must therefore start a group in the
    // template.
    DDX_Radio(exchange, IDC_DF_OEFFNUNG_RECHTS, m_oeffnung);
    DDX_Radio(exchange, IDC_DF_OBEN_RELATIV, m_obenAbsolut);
    DDX_Radio(exchange, IDC_DF_UNTEN_RELATIV, m_untenAbsolut);
}

BOOL CDachFensterDlg::OnInitDialog()
{
    CHvDialog::OnInitDialog();
    Beginne();
    // The sill controls are hidden but remain in the dialog: DoDataExchange still reads the field
    // and checks its range.
    for (int id : {IDC_FE_BRUESTUNG, IDC_DF_BRUESTUNG_TEXT, IDC_FE_BRUESTUNG_EINHEIT})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_HIDE);
    SetzeEinheitNamen({IDC_FE_BREITE_EINHEIT, IDC_FE_HOEHE_EINHEIT, IDC_FE_BRUESTUNG_EINHEIT});
    // Metres become cm here, so 1.2 in the block is 120 in the member. Without a block the members
    // keep the defaults of the class.
    if (const DACHFENSTER* block = Block()) {
        m_hoehe = block->fHoehe * 100;
        m_breite = block->fBreite * 100;
        m_bruestung = block->fBruestung * 100;
        m_winkelOben = block->fWinkelOben;
        m_winkelUnten = block->fWinkelUnten;
        m_winkelLinks = block->fWinkelLinks;
        m_winkelRechts = block->fWinkelRechts;
        m_oeffnung = block->bOeffnungRechts ? 0 : 1;
        m_obenAbsolut = block->bObenAbsolut ? 1 : 0;
        m_untenAbsolut = block->bUntenAbsolut ? 1 : 0;
    }
    CenterWindow();
    // The conversion must come after the block was read and before the fields are filled;
    // otherwise they would show cm under the label of another unit.
    WerteUmrechnen(1);
    UpdateData(FALSE);
    InitPreView({IDC_FE_TEXTUR_RAHMEN}, {IDC_FE_SUCHE_RAHMEN});
    InitTabs({IDC_DF_GRUPPE_MASSE, IDC_DF_BREITE_TEXT, IDC_FE_BREITE, IDC_FE_BREITE_EINHEIT, IDC_DF_HOEHE_TEXT,
              IDC_FE_HOEHE, IDC_FE_HOEHE_EINHEIT, IDC_FE_GRUPPE_OUVRANT, IDC_DF_OEFFNUNG_RECHTS,
              IDC_DF_OEFFNUNG_LINKS, IDC_DF_GRUPPE_PROFIL, IDC_DF_OBEN_TEXT, IDC_DF_OBEN, IDC_DF_OBEN_ABSOLUT,
              IDC_DF_OBEN_RELATIV, IDC_DF_UNTEN_TEXT, IDC_DF_UNTEN, IDC_DF_UNTEN_ABSOLUT, IDC_DF_UNTEN_RELATIV,
              IDC_DF_LINKS_TEXT, IDC_DF_LINKS, IDC_DF_RECHTS_TEXT, IDC_DF_RECHTS},
             {IDC_FE_GRUPPE_TEXTUREN, IDC_FE_TEXTUR_RAHMEN_TEXT, IDC_FE_TEXTUR_RAHMEN, IDC_FE_SUCHE_RAHMEN,
              IDC_PREVIEW, IDOK, IDCANCEL, IDC_PAR_DEFAUT, IDC_APERCU, IDC_AIDE});
    // Filling an edit field raises EN_CHANGE just as typing does, so the flag is cleared after the
    // fields were filled.
    m_geaendert = 0;
    lmConLoadDialog(IDD_DACHFENSTER, this, m_verbindung);
    return TRUE;
}

// Stores the members in the block and needs the lengths in cm. A missing block is passed over in
// silence.
void CDachFensterDlg::InsRecord()
{
    DACHFENSTER* block = Block();
    if (!block)
        return;
    // 120 cm becomes 1.2 m, and a remainder such as 0.000005 cm becomes exactly 0. The absolute
    // value keeps negative sills: -20 becomes -0.2.
    auto metres = [](float cm) { return std::fabs(cm) > kKeineLaenge ? cm * kMeterJeZentimeter : 0.0f; };
    block->fHoehe = metres(m_hoehe);
    block->fBreite = metres(m_breite);
    block->fBruestung = metres(m_bruestung);
    block->fWinkelOben = m_winkelOben;
    block->fWinkelUnten = m_winkelUnten;
    block->fWinkelLinks = m_winkelLinks;
    block->fWinkelRechts = m_winkelRechts;
    block->bObenAbsolut = m_obenAbsolut == 1 ? 1 : 0;
    block->bUntenAbsolut = m_untenAbsolut == 1 ? 1 : 0;
    block->bGespiegelt = 0;  // an edited roof window is never mirrored
    block->bOeffnungRechts = m_oeffnung == 0 ? 1 : 0;
}

// Gives the host one value by control id, or takes it when set is nonzero. The switch picks a
// float or an int member; ids it does not know go on to the texture exchange.
int32_t CDachFensterDlg::DatenAustausch(uint32_t controlId, DlgTransferVariant* value, int32_t set)
{
    float* number = nullptr;
    int* choice = nullptr;
    switch (controlId) {
    case IDH_FENSTER_ART:
    case IDH_FENSTER_ART2: {
        if (set || !m_pFenster)
            return 0;  // read only
        // The host counts the kinds from 1: lArt 0 is handed out as 1.
        int32_t kind = m_pFenster->lArt + 1;
        TransferVariantLong(kind, value, 0);
        return 1;
    }
    case IDC_FE_BREITE: number = &m_breite; break;
    case IDC_FE_HOEHE: number = &m_hoehe; break;
    case IDC_FE_BRUESTUNG: number = &m_bruestung; break;
    case IDC_DF_OBEN: number = &m_winkelOben; break;
    case IDC_DF_UNTEN: number = &m_winkelUnten; break;
    case IDC_DF_LINKS: number = &m_winkelLinks; break;
    case IDC_DF_RECHTS: number = &m_winkelRechts; break;
    case IDC_DF_OEFFNUNG_RECHTS: choice = &m_oeffnung; break;
    case IDC_DF_OBEN_RELATIV: choice = &m_obenAbsolut; break;
    case IDC_DF_UNTEN_RELATIV: choice = &m_untenAbsolut; break;
    default: return TexturAustausch(controlId, value, set);
    }
    // The other cases have returned by now, so exactly one of the two pointers is set.
    if (number)
        TransferVariantFloat(*number, value, set);
    else
        TransferVariantLong(*choice, value, set);
    return 1;
}

void CDachFensterDlg::OnWinkelArt(UINT id)
{
    // The mode fills in its usual angle; the block takes it with the next apply.
    if (!WerteHolen())
        return;
    // The other fields were read just before, so writing the whole dialog back below loses nothing
    // that was typed.
    m_geaendert = 1;
    switch (id) {
    case IDC_DF_OBEN_RELATIV: m_winkelOben = kDachWinkelRelativ; break;
    case IDC_DF_OBEN_ABSOLUT: m_winkelOben = kDachWinkelAbsolut; break;
    case IDC_DF_UNTEN_RELATIV: m_winkelUnten = kDachWinkelRelativ; break;
    case IDC_DF_UNTEN_ABSOLUT: m_winkelUnten = kDachWinkelAbsolut; break;
    default: return;
    }
    UpdateData(FALSE);
}

void CDachFensterDlg::OnStandard()
{
    if (!WerteHolen()) {
        // The exchange showed why and nothing is stored, but the host stores its own part.
        lmConDlgAsStandard(this);
        return;
    }
    // The defaults come from the block, in metres and degrees, not from the fields.
    const DACHFENSTER* block = Block();
    if (!block)
        return;
    // The database comes first; when it takes the defaults, the file is not touched.
    if (StandardInDatenbank(DachFensterFestDBSchreibeDefaults))
        return;
    // A file beside the model, made when it is missing.
    const CString path = CTuerDlg::StandardDatei(block->pszDatei);
    if (path.IsEmpty())
        return;
    HvMiniFile* file = mini_open(nullptr, path, HVCOMMON_MINI_READ_WRITE);
    if (!file) {
        // CREATE_NEW fails on a file that exists, so one that could not be opened for another
        // reason is not emptied. The handle is closed at once because mini_open opens the file
        // itself.
        HANDLE made = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (made != INVALID_HANDLE_VALUE)
            ::CloseHandle(made);
        file = mini_open(nullptr, path, HVCOMMON_MINI_READ_WRITE);
    }
    if (!file)
        return;
    // sectionText must live as long as section, which points into it and which both lambdas use.
    const CString sectionText = LoadHvDlgString(IDS_PFOSTEN_SECTION);
    const char* section = sectionText;
    auto number = [&](UINT key, double value) { mini_write_double(file, section, LoadHvDlgString(key), value); };
    // Flags are stored as 0 or 1, whatever nonzero value the block holds.
    auto flag = [&](UINT key, int32_t value) { mini_write_long(file, section, LoadHvDlgString(key), value ? 1 : 0); };
    number(IDS_FE_LARGEUR, block->fBreite);
    number(IDS_FE_HAUT, block->fHoehe);
    number(IDS_FE_ALLEGE, block->fBruestung);
    number(IDS_DF_ANGLE_HAUT, block->fWinkelOben);
    number(IDS_DF_ANGLE_BAS, block->fWinkelUnten);
    number(IDS_DF_ANGLE_GAUCHE, block->fWinkelLinks);
    number(IDS_DF_ANGLE_DROIT, block->fWinkelRechts);
    flag(IDS_DF_ABSOLU_HAUT, block->bObenAbsolut);
    flag(IDS_DF_ABSOLU_BAS, block->bUntenAbsolut);
    flag(IDS_TUER_REFLECHIE, block->bGespiegelt);
    flag(IDS_TUER_INVERSEE, block->bOeffnungRechts);
    SchreibeTexturen(file, section, {IDS_FE_TEXTURE_DORMANT});
    mini_close(&file);
    lmConDlgAsStandard(this);
}
