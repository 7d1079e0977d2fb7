/*
 * Edits a door's size, hinge side and opening direction directly in its parameter block. Lengths
 * are metres in the block, centimetres on the way and the dialog unit in the fields. An edit sets
 * m_geaendert; leaving the field, clicking a radio button or OK then runs ApplyChanges, which
 * writes the block and hands the door to the callback. Changes therefore reach the door while the
 * dialog is open, and OnCancel does not write old values back. Texture choices are only passed on
 * to the callback.
 */
#include "hvdlg/window/CTuerDlg.h"

#include "HvCommon/HvCommon.h"
#include "HvFitout/HvFitout.h"
#include "hvdlg/core/CFensterCB.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CPreView.h"
#include "hvdlg/window/WindowResources.h"
#include "mfc/CDataExchange.h"
#include "win/WinControlStyles.h"

namespace {

// The limits are centimetres and are scaled to the dialog unit in DoDataExchange: with
// millimetres, 10 to 1000 becomes 100 to 10000.
constexpr float kMinimumCm = 10;
constexpr float kMaximumCm = 1000;
constexpr float kCmProMeter = 100;
constexpr float kMeterProCm = 0.01f;
constexpr int32_t kTexturTeile = 3;

}  // namespace

int32_t CTuerDlg::s_abbruchGedrueckt = 0;

// Help goes past the element-dialog base: the door dialog joins no host pages, and the
// application's help opens the file at this dialog's topic.
BEGIN_MESSAGE_MAP(CTuerDlg, CDialog)
    ON_EN_CHANGE(IDC_TUER_BREITE, OnFeldGeaendert)
    ON_EN_CHANGE(IDC_TUER_HOEHE, OnFeldGeaendert)
    ON_EN_KILLFOCUS(IDC_TUER_BREITE, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_TUER_HOEHE, OnFeldVerlassen)
    ON_BN_CLICKED(IDC_TUER_POUSSANT_GAUCHE, OnRadio)
    ON_BN_CLICKED(IDC_TUER_POUSSANT_DROIT, OnRadio)
    ON_BN_CLICKED(IDC_TUER_OUVRANT_INT, OnRadio)
    ON_BN_CLICKED(IDC_TUER_OUVRANT_EXT, OnRadio)
    ON_CBN_SELCHANGE(IDC_TUER_TEXTUR_RAHMEN, OnRahmenWahl)
    ON_CBN_SELCHANGE(IDC_TUER_TEXTUR_LINKS, OnLinksWahl)
    ON_CBN_SELCHANGE(IDC_TUER_TEXTUR_RECHTS, OnRechtsWahl)
    ON_BN_CLICKED(IDC_TUER_SUCHE_RAHMEN, OnRahmenSuche)
    ON_BN_CLICKED(IDC_TUER_SUCHE_LINKS, OnLinksSuche)
    ON_BN_CLICKED(IDC_TUER_SUCHE_RECHTS, OnRechtsSuche)
    ON_BN_CLICKED(IDC_PAR_DEFAUT, OnStandard)
END_MESSAGE_MAP()

CTuerDlg::CTuerDlg(CWnd* parent, int32_t unit, TUER* door, CFensterCB* callback)
    : CHvDialog(IDD_TUER, parent), m_einheit(unit), m_pCB(callback), m_pTuer(door)
{
    // Without a host table the library shows the door itself.
    if (m_pCB && !m_pCB->IsOldVersion())
        m_pPreView = new CPreView;
}

CTuerDlg::~CTuerDlg() { delete m_pPreView; }

void CTuerDlg::WerteUmrechnen(int32_t toDisplay)
{
    // The members are scaled in place, so the two directions must alternate: a second call in the
    // same direction would convert twice.
    float factor = 1;
    if (toDisplay)
        m_umrechner.GetFaktorVonCm(m_einheit, factor);
    else
        m_umrechner.GetFaktorNachCm(m_einheit, factor);
    m_breite *= factor;
    m_hoehe *= factor;
}

void CTuerDlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    float factor = 1;
    CEinheitUmrechner units;
    units.GetFaktorVonCm(m_einheit, factor);
    DDX_Float(exchange, IDC_TUER_BREITE, m_breite, 1);
    DDV_MinMaxFloat(exchange, m_breite, kMinimumCm * factor, kMaximumCm * factor, 1);
    DDX_Float(exchange, IDC_TUER_HOEHE, m_hoehe, 1);
    DDV_MinMaxFloat(exchange, m_hoehe, kMinimumCm * factor, kMaximumCm * factor, 1);
    DDX_Radio(exchange, IDC_TUER_POUSSANT_GAUCHE, m_anschlag);
    DDX_Radio(exchange, IDC_TUER_OUVRANT_INT, m_oeffnung);
    // This ties the members to their controls, so the combo boxes can be filled only after a first
    // exchange.
    DDX_Control(exchange, IDC_TUER_SUCHE_RAHMEN, m_rahmenSuche);
    DDX_Control(exchange, IDC_TUER_SUCHE_RECHTS, m_rechtsSuche);
    DDX_Control(exchange, IDC_TUER_SUCHE_LINKS, m_linksSuche);
    DDX_Control(exchange, IDC_TUER_TEXTUR_RAHMEN, m_rahmenTextur);
    DDX_Control(exchange, IDC_TUER_TEXTUR_LINKS, m_linksTextur);
    DDX_Control(exchange, IDC_TUER_TEXTUR_RECHTS, m_rechtsTextur);
}

void CTuerDlg::SetzeMassEinheiten()
{
    CString name;
    if (m_umrechner.LadeEinheitName(m_einheit, name)) {
        SetDlgItemText(IDC_TUER_EINHEIT_BREITE, name);
        SetDlgItemText(IDC_TUER_EINHEIT_HOEHE, name);
    }
}

BOOL CTuerDlg::OnInitDialog()
{
    CHvDialog::OnInitDialog();
    m_geaendert = 0;
    // The flag is static and may still be 1 from an earlier cancelled dialog, which would keep
    // OnFeldVerlassen from applying anything.
    s_abbruchGedrueckt = 0;
    SetzeMassEinheiten();
    const TUERPARAM* block = m_pTuer ? m_pTuer->pParam : nullptr;
    if (block) {
        m_hoehe = block->fHoehe * kCmProMeter;
        m_breite = block->fBreite * kCmProMeter;
        m_oeffnung = block->bAussen ? 1 : 0;
        // The left radio button has index 0, so the flag is turned round: bLinks 1 selects 0.
        // ApplyChanges turns it back.
        m_anschlag = block->bLinks ? 0 : 1;
    }
    auto disable = [this](std::initializer_list<int> ids) {
        for (int id : ids)
            if (CWnd* control = GetDlgItem(id))
                control->EnableWindow(FALSE);
    };
    // A leaf the door does not have gets no texture controls; without a parameter block both sides
    // are disabled.
    if (!block || block->lFluegelLinks <= 0)
        disable({IDC_TUER_FLUEGEL_LINKS, IDC_TUER_FLUEGEL_LINKS_SUCHE, IDC_TUER_TEXTUR_LINKS, IDC_TUER_SUCHE_LINKS});
    if (!block || block->lFluegelRechts <= 0)
        disable({IDC_TUER_FLUEGEL_RECHTS, IDC_TUER_FLUEGEL_RECHTS_SUCHE, IDC_TUER_TEXTUR_RECHTS, IDC_TUER_SUCHE_RECHTS});
    CenterWindow();
    // Must come after the block's values are loaded as centimetres and before the fields are
    // filled: 2.1 m is 210 here and shows as 2100 in millimetres.
    WerteUmrechnen(1);
    UpdateData(FALSE);
    m_geaendert = 0;  // filling the fields changed nothing
    // The leaves' lists hold "<Aucun>" before the host puts its texture names behind it.
    for (CComboBox* leaf : {&m_linksTextur, &m_rechtsTextur})
        leaf->AddString("<Aucun>");
    InitPreView();
    return TRUE;
}

void CTuerDlg::InitPreView()
{
    if (!m_pCB)
        return;
    if (m_pPreView && m_pPreView->SubclassDlgItem(IDC_PREVIEW, this)) {
        m_pPreView->Initialize();
        // The order is frame, left, right in both arrays, so each combo box pairs with the search
        // button at the same index.
        HWND combos[kTexturTeile] = {m_rahmenTextur.m_hWnd, m_linksTextur.m_hWnd, m_rechtsTextur.m_hWnd};
        HWND buttons[kTexturTeile] = {m_rahmenSuche.m_hWnd, m_linksSuche.m_hWnd, m_rechtsSuche.m_hWnd};
        m_pCB->InitDialogNew(m_pPreView, kTexturTeile, combos, buttons);
    }
    // The host gets the door even when there is no preview window to set up.
    m_pCB->SetHandle(m_pTuer);
}

BOOL CTuerDlg::WerteHolen()
{
    // A refusal's message takes the focus from the field; that leaving must not check again.
    ++m_imAustausch;
    const BOOL taken = UpdateData(TRUE);
    --m_imAustausch;
    return taken;
}

void CTuerDlg::ApplyChanges()
{
    // The flag is tested first, so leaving an untouched field reads nothing. A refused value
    // leaves the flag set, and the next attempt tries again.
    if (!m_geaendert || !WerteHolen())
        return;
    m_geaendert = 0;
    // The members go to centimetres for the writing and back to the dialog unit at the end,
    // because the fields' values are expected in them: 2100 mm becomes 210 and is stored as 2.1 m.
    WerteUmrechnen(0);
    if (TUERPARAM* block = m_pTuer ? m_pTuer->pParam : nullptr) {
        block->fHoehe = m_hoehe * kMeterProCm;
        block->fBreite = m_breite * kMeterProCm;
        block->bAussen = m_oeffnung == 1 ? 1 : 0;
        block->bLinks = m_anschlag == 0 ? 1 : 0;
    }
    if (m_pCB)
        m_pCB->SetHandle(m_pTuer);
    WerteUmrechnen(1);
}

void CTuerDlg::OnFeldGeaendert() { m_geaendert = 1; }

void CTuerDlg::OnFeldVerlassen()
{
    // A field left for any control applies, OK and Cancel too: the button takes the focus before
    // its click. Once Cancel was accepted, the leaving as the dialog goes applies nothing.
    if (s_abbruchGedrueckt || m_imAustausch || !IsWindowVisible())
        return;  // cancelled, already checking, or the dialog is going
    ApplyChanges();
}

void CTuerDlg::OnRadio()
{
    // A radio button applies at once. All fields are read with it, so an invalid width or height
    // holds back this change too.
    m_geaendert = 1;
    ApplyChanges();
}

void CTuerDlg::OnRahmenWahl()
{
    if (m_pCB)
        m_pCB->SelChange(TEIL_RAHMEN, m_rahmenTextur.GetCurSel());
}

void CTuerDlg::OnLinksWahl()
{
    // Index 0 of a leaf's list is "<Aucun>", so the textures start at 1; the dialog puts no such
    // entry into the frame's list.
    if (m_pCB)
        m_pCB->SelChange(TEIL_FLUEGEL_LINKS, m_linksTextur.GetCurSel());
}

void CTuerDlg::OnRechtsWahl()
{
    if (m_pCB)
        m_pCB->SelChange(TEIL_FLUEGEL_RECHTS, m_rechtsTextur.GetCurSel());
}

void CTuerDlg::OnRahmenSuche()
{
    if (m_pCB)
        m_pCB->QueryTexture(TEIL_RAHMEN);
}

void CTuerDlg::OnLinksSuche()
{
    if (m_pCB)
        m_pCB->QueryTexture(TEIL_FLUEGEL_LINKS);
}

void CTuerDlg::OnRechtsSuche()
{
    if (m_pCB)
        m_pCB->QueryTexture(TEIL_FLUEGEL_RECHTS);
}

CString CTuerDlg::StandardDatei(const char* modelPath)
{
    CString path(modelPath ? modelPath : "");
    if (path.IsEmpty())
        return path;
    // A point in a folder name is no extension.
    const int dot = path.ReverseFind('.');
    // For "C:\a.b\Tuer" the point is at 4 and the last separator at 6, so the path is kept and
    // becomes "C:\a.b\Tuer.ini". For "C:\a.b\Tuer.x" the point at 11 is cut off with what follows.
    // With neither, both are -1 and ".ini" is simply added.
    const int folder = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    if (dot > folder)
        path = path.Left(dot);
    return path + ".ini";
}

void CTuerDlg::OnStandard()
{
    WerteHolen();
    const TUERPARAM* block = m_pTuer ? m_pTuer->pParam : nullptr;
    if (!block)
        return;
    const CString path = StandardDatei(block->pszDatei);
    if (path.IsEmpty())
        return;
    HvMiniFile* file = mini_open(nullptr, path, HVCOMMON_MINI_READ_WRITE);
    if (!file)
        return;
    const CString section = LoadHvDlgString(IDS_TUER_SECTION);
    // The sizes come from the door's block, so they are stored in metres as last applied, not in
    // the unit shown.
    mini_write_double(file, section, LoadHvDlgString(IDS_TUER_LARGEUR), block->fBreite);
    mini_write_double(file, section, LoadHvDlgString(IDS_TUER_HAUT), block->fHoehe);
    mini_write_long(file, section, LoadHvDlgString(IDS_TUER_REFLECHIE), block->bAussen ? 1 : 0);
    mini_write_long(file, section, LoadHvDlgString(IDS_TUER_INVERSEE), block->bLinks ? 1 : 0);
    char** names = nullptr;
    int32_t count = 0;
    if (m_pCB && m_pCB->GetTextures(&names, &count) && names) {
        const UINT keys[kTexturTeile] = {IDS_TUER_TEXTURE_DORMANT, IDS_TUER_TEXTURE_GAUCHE, IDS_TUER_TEXTURE_DROIT};
        // Names are matched to the keys by position: frame, left, right. Fewer names leave the
        // remaining keys unwritten, further ones are ignored, and a null name is stored as an
        // empty text.
        for (int32_t i = 0; i < count && i < kTexturTeile; ++i)
            mini_write_string(file, section, LoadHvDlgString(keys[i]), names[i] ? names[i] : "");
    }
    mini_close(&file);
}

void CTuerDlg::OnOK()
{
    if (!WerteHolen())
        return;  // the exchange showed why; nothing is applied and the dialog stays
    EndDialog(IDOK);
    // The controls still exist after EndDialog, so they can be read here. If leaving the last
    // field has already applied everything, the flag is 0 and this does nothing; the callback
    // hears of the end last.
    ApplyChanges();
    if (m_pCB)
        m_pCB->ExitDialog(1);
}

void CTuerDlg::OnCancel()
{
    // Set before EndDialog, because closing takes the focus from the current field and
    // OnFeldVerlassen would otherwise be free to apply it.
    s_abbruchGedrueckt = 1;
    EndDialog(IDCANCEL);
    if (m_pCB)
        m_pCB->ExitDialog(0);
}
