/*
 * Lets the user pick a plan form from a tree of categories and shapes, with a line preview and an
 * info text beside it. m_modell is the current choice: OnInitDialog settles it from the list, then
 * draws the preview and fills the tree. After that OnAuswahlWechselt maps the new tree item back
 * to a list index and refreshes model, preview and info. ZeigeVorschau reads whatever m_modell
 * names, so the model must be set before it is called.
 */
#include "hvdlg/stairs/CPlanModellAuswahlDlg.h"

#include <memory>
#include <vector>

#include "HvLayers/HvLayers.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/stairs/KgKatalog.h"
#include "hvdlg/stairs/StufWerkResources.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CDataExchange.h"
#include "win/WinCommonControls.h"
#include "win/WinFile.h"
#include "win/WinMessageBox.h"
#include "win/WinResource.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"

namespace {

// These image indices must match the order in which FuelleBaum adds the icons.
constexpr int kBildKatalog = 0;
constexpr int kBildKategorie = 1;
constexpr int kBildForm = 2;
constexpr int kBildGrundriss = 3;
// The third array of a drawing holds elements of this size; the preview does not use them.
constexpr size_t kDritteElementGroesse = 20;

}  // namespace

BEGIN_MESSAGE_MAP(CPlanModellAuswahlDlg, CDialog)
    ON_NOTIFY(TVN_SELCHANGINGA, IDC_PM_BAUM, OnAuswahlWechselt)
END_MESSAGE_MAP()

CPlanModellAuswahlDlg::CPlanModellAuswahlDlg(CWnd* parent, const CKgGrundrissListe* liste)
    : CDialog(IDD_PLANMODELL_AUSWAHL, parent), m_pListe(liste)
{
    for (int a = 0; a < kKategorien; ++a)
        m_kategorien[a] = LoadHvDlgString(IDS_PM_KATEGORIE_0 + a);
    // Slot 5 is the name KategorieName falls back to for a category out of range.
    m_kategorien[5] = LoadHvDlgString(IDS_PM_SANS_NOM);
    for (int i = 0; i < 10; ++i)
        m_formen[i] = LoadHvDlgString(IDS_PM_FORM_0 + i);
}

CString CPlanModellAuswahlDlg::KategorieName(int32_t kategorie) const
{
    return m_kategorien[kategorie >= 0 && kategorie < kKategorien ? kategorie : 5];
}

CString CPlanModellAuswahlDlg::FormName(int32_t form) const
{
    // The two metal shapes are listed the other way round in the names.
    static const int kEintrag[kFormen] = {0, 1, 2, 3, 4, 5, 7, 6, 8};
    // Shape 6 takes name 7 and shape 7 takes name 6; a shape out of range, such as -1, takes the
    // fallback name 9.
    return m_formen[form >= 0 && form < kFormen ? kEintrag[form] : 9];
}

void CPlanModellAuswahlDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_PM_BAUM, m_baum);
    DDX_Text(exchange, IDC_PM_MODELL, m_modell);
    DDV_MaxChars(exchange, m_modell, kModellZeichen);
}

BOOL CPlanModellAuswahlDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_pListe) {
        // A model name the list does not know is replaced by the first entry.
        int32_t index = m_pListe->FindeName(m_modell);
        if (index < 0)
            index = 0;
        m_modell = m_pListe->Modell(index);
        SetDlgItemText(IDC_PM_INFO, m_pListe->Info(index));
    }

    // The hidden placeholder only supplies the preview's rectangle, converted from screen to
    // client coordinates. Its handle is fetched before the preview is created, since both then
    // share one control id.
    HWND platz = ::GetDlgItem(m_hWnd, IDC_PM_VORSCHAU);
    RECT rahmen{};
    ::GetWindowRect(platz, &rahmen);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rahmen), 2);
    ::ShowWindow(platz, SW_HIDE);
    if (!m_vorschau.Erzeuge(rahmen, this, IDC_PM_VORSCHAU))
        return FALSE;

    ::SetForegroundWindow(m_hWnd);
    ::BringWindowToTop(m_hWnd);
    ZeigeVorschau();
    UpdateData(FALSE);
    FuelleBaum();
    return TRUE;
}

void CPlanModellAuswahlDlg::FuelleBaum()
{
    {
        // Makes AfxGetResourceHandle return this module's resources for the icons; the enclosing
        // braces restore the previous state right after loading.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        m_bilder.Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 0);
        for (UINT id : {IDI_PM_KATALOG, IDI_PM_KATEGORIE, IDI_PM_FORM, IDI_PM_GRUNDRISS})
            m_bilder.Add(::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)));
    }
    // A tree control does not own its image list, so the list is a member and lives as long as the
    // dialog.
    m_baum.SetImageList(&m_bilder, TVSIL_NORMAL);
    const HTREEITEM wurzel = m_baum.InsertItem(LoadHvDlgString(IDS_PM_WURZEL), kBildKatalog, kBildKatalog);
    const int32_t kapazitaet = m_pListe ? m_pListe->Kapazitaet() : 0;
    for (int32_t a = 0; a < kKategorien; ++a) {
        const HTREEITEM kategorie = m_baum.InsertItem(KategorieName(a), kBildKategorie, kBildKategorie, wurzel);
        for (int32_t i = 0; i < kFormen; ++i) {
            // Matches are collected first so that a shape without entries gets no node, while
            // categories appear even when empty. Entries whose category or shape is out of range
            // are not listed.
            std::vector<int32_t> eintraege;
            for (int32_t j = 0; j < kapazitaet; ++j)
                if (m_pListe->Kategorie(j) == a && m_pListe->Form(j) == i)
                    eintraege.push_back(j);
            if (eintraege.empty())
                continue;
            const HTREEITEM form = m_baum.InsertItem(FormName(i), kBildForm, kBildForm, kategorie);
            for (int32_t j : eintraege) {
                const HTREEITEM eintrag = m_baum.InsertItem(m_pListe->Anzeige(j), kBildGrundriss, kBildGrundriss, form);
                // Stored one higher because nodes without data read as 0: entry 0 is kept as 1 and
                // comes back as 0, while a category gives -1.
                m_baum.SetItemData(eintrag, static_cast<DWORD_PTR>(j + 1));
            }
        }
    }
    m_baum.Expand(wurzel, TVE_EXPAND);
}

// The notification arrives before the selection moves, so the target is taken from itemNew; the
// FALSE result lets the change go ahead.
void CPlanModellAuswahlDlg::OnAuswahlWechselt(NMHDR* notify, LRESULT* result)
{
    const auto* baum = reinterpret_cast<const NMTREEVIEWA*>(notify);
    // Categories and shapes carry 0: only a plan form changes the model.
    const auto j = static_cast<int64_t>(m_baum.GetItemData(baum->itemNew.hItem)) - 1;
    if (j >= 0 && m_pListe) {
        m_modell = m_pListe->Modell(static_cast<int32_t>(j));
        ZeigeVorschau();
        SetDlgItemText(IDC_PM_INFO, m_pListe->Info(static_cast<int32_t>(j)));
        UpdateData(FALSE);
    }
    *result = FALSE;
}

int32_t CPlanModellAuswahlDlg::ZeigeVorschau()
{
    const CString pfad = KgPlanPfad(m_modell);
    // Opened only to test that the file can be read; the temporary is destroyed before the import
    // opens the same path.
    if (!win::UniqueFile(win::OpenStdioFile(pfad, "rb"))) {
        MessageBox(pfad, LoadHvDlgString(IDS_KG_FICHIER_INEXISTANT), MB_OK | MB_ICONWARNING);
        return 0;
    }
    ImportReset();
    HvLayersImportInfo info{};
    // Negative counts are refused because the casts to size_t below would turn them into enormous
    // buffer sizes.
    if (ImportReReadAFile(pfad, 0) && ImportGetInfo(&info) && info.lPunktWerte >= 0 && info.lIndexWerte >= 0 &&
        info.lDritteWerte >= 0) {
        std::vector<float> punkte(static_cast<size_t>(info.lPunktWerte));
        std::vector<int32_t> indizes(static_cast<size_t>(info.lIndexWerte));
        std::vector<uint8_t> dritte(static_cast<size_t>(info.lDritteWerte) * kDritteElementGroesse);
        if (ImportGetLines(punkte.data(), indizes.data(), dritte.data())) {
            // The old drawing is cleared only once the new lines have been fetched, so a failed
            // import leaves the preview as it was.
            m_vorschau.Leeren();
            m_vorschau.SetzeLinien(info.lPunktWerte, punkte.data(), info.lIndexWerte, indizes.data(), &info);
            if (m_vorschau.m_hWnd) {
                m_vorschau.Invalidate();
                m_vorschau.UpdateWindow();
            }
        }
    }
    // Reached after success and failure alike, so no imported drawing stays loaded. The 1 returned
    // says that the file could be opened, not that its lines were shown.
    ImportReset();
    return 1;
}
