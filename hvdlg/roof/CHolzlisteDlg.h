// The timber pieces of a roof's frame, grouped by material, with per-piece and per-group lengths,
// surfaces and volumes. The roof library builds, sorts, saves and frees the list; the dialog shows
// it, sorts it again when a column heading is clicked and saves it as a text file.
#pragma once

#include <cstdint>

#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CListCtrl.h"

struct DACH_Struktur;
struct HOLZGRUPPEN;
struct HOLZLISTE;

class HVDLG_API CHolzlisteDlg : public CHvDialog {
public:
    static constexpr int kSpalten = 10;

    CHolzlisteDlg(CWnd* parent, DACH_Struktur* roof);
    ~CHolzlisteDlg() override;
    CHolzlisteDlg(const CHolzlisteDlg&) = delete;
    CHolzlisteDlg& operator=(const CHolzlisteDlg&) = delete;

    BOOL OnInitDialog() override;

    // Sorts by the library's key and writes the rows: the pieces of each group, its subtotal and a
    // blank row between groups. The first filling inserts the rows, later ones rewrite them.
    void FuelleListe(int32_t key);
    // Widens the columns whose heading or texts their widths cut, in column order, as far as the
    // list's width leaves room.
    void PasseSpaltenAn();

    DACH_Struktur* m_pDach;
    CListCtrl m_liste;
    HOLZLISTE* m_pHolzliste = nullptr;
    HOLZGRUPPEN* m_pGruppen = nullptr;
    int m_sortierSpalte = -1;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg void OnSpeichern();
    DECLARE_MESSAGE_MAP()
};
