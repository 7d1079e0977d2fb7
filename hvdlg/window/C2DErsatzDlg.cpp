/*
 * Translates a packed 32-bit word of 2D display options into dialog controls and back. On opening,
 * the bits of m_2DFlags are spread over one member per control and pushed to the screen. Each
 * click in the mapped ID range pulls the controls back into those members and recomputes which
 * groups are enabled. m_2DFlags itself is rewritten only in OnOK, so until then the members are a
 * working copy.
 */
#include "hvdlg/window/C2DErsatzDlg.h"

#include "hvdlg/window/WindowResources.h"
#include "mfc/CDataExchange.h"
#include "win/WinControlStyles.h"

namespace {

// Door-symbol radio index from the word: "Simple" wins over "Aucun"; "Automatique" otherwise.
int TuerSymbol(uint32_t word)
{
    if (word & k2DTuerEinfach)
        return 2;
    if (word & k2DTuerKein)
        return 1;
    return 0;
}

int Bit(uint32_t word, uint32_t bit) { return (word & bit) ? 1 : 0; }

}  // namespace

// One handler serves the whole ID range, so a control reaches OnOption only if its ID lies between
// these two.
BEGIN_MESSAGE_MAP(C2DErsatzDlg, CHvDialog)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_2D_FENSTER_AUTO, IDC_2D_NUR_PFOSTEN, OnOption)
END_MESSAGE_MAP()

C2DErsatzDlg::C2DErsatzDlg(CWnd* parent) : CHvDialog(IDD_2DERSATZ, parent) {}

void C2DErsatzDlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    DDX_Check(exchange, IDC_2D_KANTE_AUSSEN, m_kanteAussen);
    DDX_Check(exchange, IDC_2D_KANTE_INNEN, m_kanteInnen);
    DDX_Check(exchange, IDC_2D_IN_FENSTERTIEFE, m_inFensterTiefe);
    DDX_Radio(exchange, IDC_2D_FENSTER_AUTO, m_fensterSymbol);
    DDX_Radio(exchange, IDC_2D_TUER_AUTO, m_tuerSymbol);
    DDX_Check(exchange, IDC_2D_TUER_DOPPELLINIE, m_tuerDoppelLinie);
    DDX_Check(exchange, IDC_2D_MIT_FENSTERSYMBOL, m_mitFensterSymbol);
    DDX_Check(exchange, IDC_2D_NUR_PFOSTEN, m_nurPfosten);
    DDX_Check(exchange, IDC_2D_IN_FALZTIEFE, m_inFalzTiefe);
}

BOOL C2DErsatzDlg::OnInitDialog()
{
    CHvDialog::OnInitDialog();
    // The masked bits serve unshifted as the zero-based radio index, and OnOK writes the index
    // back the same way.
    m_fensterSymbol = static_cast<int>(m_2DFlags & k2DFensterSymbol);
    m_nurPfosten = Bit(m_2DFlags, k2DNurPfosten);
    m_inFalzTiefe = Bit(m_2DFlags, k2DInFalzTiefe);
    m_tuerSymbol = TuerSymbol(m_2DFlags);
    m_mitFensterSymbol = Bit(m_2DFlags, k2DMitFensterSymbol);
    m_inFensterTiefe = Bit(m_2DFlags, k2DInFensterTiefe);
    m_tuerDoppelLinie = Bit(m_2DFlags, k2DTuerDoppelLinie);
    // The edge bits mean "without", so they are inverted: a word of 0 shows both edge boxes
    // checked.
    m_kanteInnen = 1 - Bit(m_2DFlags, k2DOhneKanteInnen);
    m_kanteAussen = 1 - Bit(m_2DFlags, k2DOhneKanteAussen);
    // The members were filled after the base call, so they need this push to reach the controls.
    UpdateData(FALSE);
    AktiviereGruppen();
    return TRUE;
}

void C2DErsatzDlg::AktiviereGruppen()
{
    if (m_tuerArt) {
        m_tuerGruppe = 1;
        m_fensterGruppe = m_mitFensterSymbol || m_hatFensterSchnitte ? 1 : 0;
    } else {
        m_fensterGruppe = 1;
        m_tuerGruppe = m_hatTuerSchnitte ? 1 : 0;
    }
    auto enable = [this](int id, bool on) {
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(on ? TRUE : FALSE);
    };
    for (int id : {IDC_2D_FENSTER_GRUPPE, IDC_2D_FENSTER_AUTO, IDC_2D_FENSTER_KEIN, IDC_2D_FENSTER_EINFACH,
                   IDC_2D_FENSTER_DOPPELT})
        enable(id, m_fensterGruppe);
    // An index of -1 (no radio chosen) also lands here and clears the box.
    if (m_fensterGruppe && m_fensterSymbol != 0) {
        // Posts only is a kind of the automatic symbol.
        enable(IDC_2D_NUR_PFOSTEN, false);
        // Control and member are cleared together, because the UpdateData(TRUE) in OnOK would
        // otherwise read the old check mark back.
        CheckDlgButton(IDC_2D_NUR_PFOSTEN, BST_UNCHECKED);
        m_nurPfosten = 0;
    } else {
        enable(IDC_2D_NUR_PFOSTEN, m_fensterGruppe);
    }
    enable(IDC_2D_IN_FALZTIEFE, m_fensterGruppe);
    for (int id : {IDC_2D_TUER_GRUPPE, IDC_2D_TUER_AUTO, IDC_2D_TUER_KEIN, IDC_2D_TUER_EINFACH, IDC_2D_TUER_DOPPELLINIE,
                   IDC_2D_MIT_FENSTERSYMBOL, IDC_2D_IN_FENSTERTIEFE})
        enable(id, m_tuerGruppe);
}

void C2DErsatzDlg::OnOption(UINT)
{
    // Must come first: AktiviereGruppen decides from the members, not from the controls.
    UpdateData(TRUE);
    AktiviereGruppen();
}

void C2DErsatzDlg::OnOK()
{
    // Disabled controls are read too, so a greyed group still contributes its bits.
    UpdateData(TRUE);
    // A word whose symbol no radio shows (none chosen) keeps the symbol it came with.
    uint32_t word = m_fensterSymbol >= 0 ? static_cast<uint32_t>(m_fensterSymbol) : (m_2DFlags & k2DFensterSymbol);
    if (m_nurPfosten)
        word |= k2DNurPfosten;
    if (m_inFalzTiefe)
        word |= k2DInFalzTiefe;
    // Index 0 and -1 both end as k2DTuerAuto.
    word |= m_tuerSymbol == 1 ? k2DTuerKein : m_tuerSymbol == 2 ? k2DTuerEinfach : k2DTuerAuto;
    if (m_mitFensterSymbol)
        word |= k2DMitFensterSymbol;
    if (m_inFensterTiefe)
        word |= k2DInFensterTiefe;
    if (m_tuerDoppelLinie)
        word |= k2DTuerDoppelLinie;
    if (!m_kanteInnen)
        word |= k2DOhneKanteInnen;
    if (!m_kanteAussen)
        word |= k2DOhneKanteAussen;
    m_2DFlags = word;
    CHvDialog::OnOK();
}
