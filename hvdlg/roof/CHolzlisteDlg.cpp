/*
 * Shows a roof's timber pieces as a table with subtotals, and has the roof library do the
 * building, sorting and saving. Opening the dialog creates the two library records, fills the rows
 * and then fits the columns to the texts. A click on a heading sorts by that column's key and
 * rewrites the same rows. Both records live until the destructor, since sorting and saving work on
 * them.
 */
#include "hvdlg/roof/CHolzlisteDlg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "HvRoof/HvRoof.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CLocaleText.h"
#include "hvdlg/roof/DachBegleitResources.h"
#include "mfc/CDataExchange.h"
#include "mfc/CFileDialog.h"
#include "win/WinCommonControls.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinPaint.h"
#include "win/WinWindowGeometry.h"

namespace {

constexpr int32_t kHolzbauDach = 13;  // the roof type built as a timber construction
constexpr size_t kLaengsterDateiname = 255;  // characters the library takes as a file name
constexpr int kKeinSchluessel = 0;
constexpr int32_t kErsterSchluessel = 2;  // by the length of one piece, as column 5

// One table column; its place in the table is its column index in the list control.
struct Spalte {
    const char* titel;
    int breite;  // pixels
    int32_t schluessel;  // the library's sort key, kKeinSchluessel: clicking sorts nothing
};

// The order must match the text arrays in FuelleListe. The sort keys are the library's own
// numbers, not column indexes: column 3, "Larg.", sorts by key 4.
constexpr Spalte kSpaltenTabelle[CHolzlisteDlg::kSpalten] = {
    {"Pos.", 40, kKeinSchluessel},         {"Désignation", 120, 1}, {"Nbr.", 40, 5},
    {"Larg.", 60, 4},                      {"Épais.", 60, 3},       {"Long. individuelle", 75, 2},
    {"Long. totale", 75, 8},               {"Face supérieure", 75, 6}, {"Contenu", 75, 7},
    {"Matériaux", 75, kKeinSchluessel},
};
constexpr int kSpalteTotal = 5;  // where a subtotal row says "Total :"
constexpr int kZellenRand = 12;  // a heading's or a cell's text stands 6 pixels in from each side

constexpr const char* kFilter = "Fichiers texte (*.txt)|*.txt|Tous les fichiers (*.*)|*.*||";

}  // namespace

BEGIN_MESSAGE_MAP(CHolzlisteDlg, CHvDialog)
    ON_BN_CLICKED(IDC_HOLZLISTE_SPEICHERN, OnSpeichern)
END_MESSAGE_MAP()

CHolzlisteDlg::CHolzlisteDlg(CWnd* parent, DACH_Struktur* roof) : CHvDialog(IDD_HOLZLISTE, parent), m_pDach(roof) {}

CHolzlisteDlg::~CHolzlisteDlg()
{
    // The library frees what it put into the records, the dialog the records themselves.
    if (m_pHolzliste && m_pGruppen)
        DachOcxLoescheHolzlisteM(m_pHolzliste, m_pGruppen);
    // Both pointers are still null if the dialog was never initialised, and deleting null does
    // nothing.
    delete m_pHolzliste;
    delete m_pGruppen;
}

void CHolzlisteDlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_HOLZLISTE_LISTE, m_liste);
}

BOOL CHolzlisteDlg::OnInitDialog()
{
    // Runs first because its data exchange attaches m_liste to the control; the columns can be
    // inserted only after that.
    CHvDialog::OnInitDialog();
    if (m_pDach && m_pDach->lDachTyp == kHolzbauDach && m_pDach->generell.bHolzkonstruktion)
        SetWindowText(GetHvDlgApp()->LoadStringID(IDS_HOLZLISTE_TITEL_HOLZBAU));

    for (int i = 0; i < kSpalten; ++i)
        m_liste.InsertColumn(i, kSpaltenTabelle[i].titel, LVCFMT_CENTER, kSpaltenTabelle[i].breite);

    // Created even without a roof, so that later sorting, saving and the destructor find both
    // records.
    m_pHolzliste = new HOLZLISTE{};
    m_pHolzliste->lModus = 1;
    m_pHolzliste->fToleranz = 0.05f;
    m_pGruppen = new HOLZGRUPPEN{};
    // Without a roof, or when the library reports failure, the table shows only its headings.
    if (m_pDach && DachOcxErzeugeHolzlisteM(m_pDach, m_pHolzliste, m_pGruppen))
        FuelleListe(kErsterSchluessel);
    // Must follow the filling, because it measures the texts in the rows.
    PasseSpaltenAn();
    return TRUE;
}

// Measures what each column needs, then hands out the list's unused width from left to right. No
// column is made narrower. The table's widths add up to 695 pixels; in a list 720 wide, 25 are
// free. If "Pos." needs 52 instead of 40 it gets 12, and 13 remain for the columns after it.
void CHolzlisteDlg::PasseSpaltenAn()
{
    HWND liste = ::GetDlgItem(m_hWnd, IDC_HOLZLISTE_LISTE);
    if (!liste)
        return;
    HDC dc = ::GetDC(liste);
    // A fresh device context has the system font selected; the widths are right only with the
    // list's own font. The former font goes back in before the context is released.
    HGDIOBJ vorher = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(liste, WM_GETFONT, 0, 0)));
    auto breite = [dc](const char* text) {
        SIZE size{};
        ::GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
        return static_cast<int>(size.cx) + kZellenRand;
    };
    const int zeilen = static_cast<int>(::SendMessageA(liste, LVM_GETITEMCOUNT, 0, 0));
    int noetig[kSpalten] = {};
    int belegt = 0;
    for (int spalte = 0; spalte < kSpalten; ++spalte) {
        noetig[spalte] = breite(kSpaltenTabelle[spalte].titel);
        for (int zeile = 0; zeile < zeilen; ++zeile) {
            // Cleared for each cell, so a cell without text measures as empty.
            char text[256] = {};
            LVITEMA item{};
            item.iSubItem = spalte;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            ::SendMessageA(liste, LVM_GETITEMTEXTA, static_cast<WPARAM>(zeile), reinterpret_cast<LPARAM>(&item));
            noetig[spalte] = std::max(noetig[spalte], breite(text));
        }
        belegt += static_cast<int>(::SendMessageA(liste, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(spalte), 0));
    }
    ::SelectObject(dc, vorher);
    ::ReleaseDC(liste, dc);
    // The client area leaves out a vertical scroll bar, so the free width is what can really be
    // seen.
    RECT innen{};
    ::GetClientRect(liste, &innen);
    // Negative when the columns are already wider than the list; the loop below then changes
    // nothing.
    int frei = static_cast<int>(innen.right - innen.left) - belegt;
    for (int spalte = 0; spalte < kSpalten && frei > 0; ++spalte) {
        const int jetzt = static_cast<int>(::SendMessageA(liste, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(spalte), 0));
        // The last column to be widened may get only part of what it needs.
        const int mehr = std::min(frei, noetig[spalte] - jetzt);
        if (mehr <= 0)
            continue;
        ::SendMessageA(liste, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(spalte), MAKELPARAM(jetzt + mehr, 0));
        frei -= mehr;
    }
}

void CHolzlisteDlg::FuelleListe(int32_t key)
{
    if (!m_pHolzliste || !m_pGruppen)
        return;
    // Sorting comes first, since the rows below are read through pReihenfolge.
    DachOcxSortiereHolzliste(key, m_pHolzliste);
    const HOLZLISTE& list = *m_pHolzliste;
    const HOLZGRUPPEN& groups = *m_pGruppen;
    // With an array missing no pieces are listed, but each group still gets its subtotal row.
    const int32_t count = list.pStuecke && list.pReihenfolge && groups.pGruppe ? list.lAnzahl : 0;
    // No heading clicked yet means the rows do not exist. Rewriting later works because the row
    // count and each group's block depend on the pieces, not on their order.
    const bool einfuegen = m_sortierSpalte < 0;

    int row = 0;
    int position = 1;
    auto zeile = [&](const std::string (&texte)[kSpalten], int spalten) {
        if (einfuegen)
            m_liste.InsertItem(row, texte[0].c_str());
        for (int column = 0; column < spalten; ++column)
            m_liste.SetItemText(row, column, texte[column].c_str());
        ++row;
    };
    for (int32_t group = 0; group < groups.lAnzahl; ++group) {
        double sumL = 0, sumA = 0, sumV = 0;
        // Goes through the whole order once per group, which keeps the sorted order inside each
        // group.
        for (int32_t j = 0; j < count; ++j) {
            const int32_t i = list.pReihenfolge[j];
            // An index outside the list is skipped before it can reach the group or piece array.
            if (i < 0 || i >= count || groups.pGruppe[i] != group)
                continue;
            const HOLZSTUECK& piece = list.pStuecke[i];
            // One character longer than the field, so the name is terminated even when it fills
            // the field.
            char name[sizeof piece.szBezeichnung + 1] = {};
            std::memcpy(name, piece.szBezeichnung, sizeof piece.szBezeichnung);
            // Lengths, surface and volume in double; the section in single precision.
            const double L = piece.lAnzahl * static_cast<double>(piece.fLaenge);
            const float section = piece.fBreite * piece.fDicke;
            // Four long sides plus both end faces of each piece, in metres. Two pieces of 3 m with
            // a section of 0.10 by 0.20 give L = 6, A = 2 * (0.3 * 6 + 2 * 0.02) = 3.68 and V =
            // 0.02 * 6 = 0.12.
            const double A = 2 * ((piece.fBreite + piece.fDicke) * L + piece.lAnzahl * static_cast<double>(section));
            const double V = section * L;
            // In the column order of kSpaltenTabelle. A group name is read for at most 128
            // characters, so it need not be terminated.
            const std::string texte[kSpalten] = {
                hvdlg::FormatCLocale("%d", position),
                name,
                hvdlg::FormatCLocale("%d", piece.lAnzahl),
                hvdlg::FormatCLocale("%6.1f cm", piece.fBreite * 100.0),
                hvdlg::FormatCLocale("%6.1f cm", piece.fDicke * 100.0),
                hvdlg::FormatCLocale("%6.2f m", static_cast<double>(piece.fLaenge)),
                hvdlg::FormatCLocale("%7.2f m", L),
                hvdlg::FormatCLocale("%8.3f m2", A),
                hvdlg::FormatCLocale("%7.3f m3", V),
                groups.pNamen ? std::string(groups.pNamen[group], strnlen(groups.pNamen[group], 128)) : std::string(),
            };
            sumL += L;
            sumA += A;
            sumV += V;
            zeile(texte, kSpalten);
            // Counts on across the groups and restarts with each filling, so a piece's number
            // changes with the sorting.
            ++position;
        }
        const std::string summe[kSpalten] = {
            "", "", "", "", "", "Total :", hvdlg::FormatCLocale("%7.2f m", sumL),
            hvdlg::FormatCLocale("%8.3f m2", sumA), hvdlg::FormatCLocale("%7.3f m3", sumV), "",
        };
        zeile(summe, kSpalten - 1);  // the material column stays as it is
        // The blank row only separates groups, so none follows the last one.
        if (group + 1 < groups.lAnzahl) {
            const std::string leer[kSpalten] = {};
            zeile(leer, 1);
        }
    }
}

BOOL CHolzlisteDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == LVN_COLUMNCLICK && header->idFrom == IDC_HOLZLISTE_LISTE) {
        // For a column click, iSubItem holds the column index.
        const int column = reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem;
        // A second click on the same heading does nothing; the order is not reversed.
        if (column != m_sortierSpalte && column >= 0 && column < kSpalten) {
            // Set before the filling, which takes a value of 0 or more as the sign to rewrite rows
            // instead of inserting them. A column without a key is remembered too.
            m_sortierSpalte = column;
            if (kSpaltenTabelle[column].schluessel != kKeinSchluessel)
                FuelleListe(kSpaltenTabelle[column].schluessel);
        }
    }
    return CHvDialog::OnNotify(wParam, lParam, result);
}

void CHolzlisteDlg::OnSpeichern()
{
    // A new file may be made: only the folder must exist.
    CFileDialog dialog(FALSE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, kFilter,
                       this);
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    // The library takes at most 255 characters; a shortened path would name another file.
    if (static_cast<size_t>(path.GetLength()) > kLaengsterDateiname) {
        MessageBox(GetHvDlgApp()->LoadStringID(IDS_HOLZLISTE_PFAD_ZU_LANG), nullptr, MB_OK | MB_ICONWARNING);
        // Nothing is written, and the list stays open for another try.
        return;
    }
    if (m_pHolzliste && m_pGruppen)
        DachOcxHolzlisteInDateiM(path, m_pHolzliste, m_pGruppen);
}
