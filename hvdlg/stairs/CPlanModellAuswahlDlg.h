// The plan-model picker: the catalogue's plan forms in a tree by category and shape, the plan
// drawing of the one under the cursor, and the model name, which may also be typed.
#pragma once

#include <cstdint>

#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/stairs/CPlanVorschauWnd.h"
#include "mfc/CDialog.h"
#include "mfc/CImageList.h"
#include "mfc/CString.h"
#include "mfc/CTreeCtrl.h"

class CDataExchange;
class CKgGrundrissListe;

class HVDLG_API CPlanModellAuswahlDlg : public CDialog {
public:
    static constexpr int kKategorien = 5;  // categories 0-4 are listed
    static constexpr int kFormen = 9;  // shapes 0-8 are listed
    static constexpr int kModellZeichen = 40;  // the longest model name the edit takes

    // The list is the caller's and must outlive the dialog.
    CPlanModellAuswahlDlg(CWnd* parent, const CKgGrundrissListe* liste);

    // Reads the model's plan drawing into the preview. 0 when its file is missing (the person is
    // told; the preview keeps its drawing), else 1.
    int32_t ZeigeVorschau();

    // The name shown for a category or a shape of the catalogue (counted from 0).
    CString KategorieName(int32_t kategorie) const;
    CString FormName(int32_t form) const;

    CString m_modell;  // set before DoModal, read after IDOK
    CTreeCtrl m_baum;
    CPlanVorschauWnd m_vorschau;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    afx_msg void OnAuswahlWechselt(NMHDR* notify, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void FuelleBaum();

    const CKgGrundrissListe* m_pListe;
    CString m_kategorien[6];
    CString m_formen[10];
    CImageList m_bilder;
};
