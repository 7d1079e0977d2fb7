// The first form of the roof editor: walks through the faces of a type-8 roof and shows the
// current face by its slope, overhang and eaves height, beside the values that hold for the whole
// roof. Changes wait for "Aperçu", face navigation, the vertical move, the wizard or OK; each is
// written into the working copy, checked by the roof library and handed to the host's preview.
#pragma once

#include <cstdint>
#include <vector>

#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/roof/DachGenerellWerte.h"
#include "mfc/CGdiObject.h"
#include "mfc/CTabCtrl.h"

class CDachCB;
class CPreView;
struct DACH_Struktur;
struct NMHDR;

class HVDLG_API CDachEditor1Dlg : public CHvDialog {
public:
    // Copies the host's record; m_pDach stays null when the copy fails (the dialog then is not run).
    CDachEditor1Dlg(CWnd* parent, int32_t unit, const DACH_Struktur* dach, CDachCB* callback, int32_t verbindung);
    ~CDachEditor1Dlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    int32_t JoinDialog(HWND window, HICON icon, int32_t select, int32_t external) override;
    // The host sets and reads no value of this form.
    int32_t SetData(uint32_t, uint32_t, const DlgTransferVariant*) override { return 0; }
    int32_t GetData(uint32_t, uint32_t, DlgTransferVariant*) override { return 0; }

    // The face part and the roof-wide values between the members and the record (save nonzero:
    // members into the record, checked; a refused change is loaded back).
    void FlaecheAustauschen(int32_t index, int32_t save);

    CEinheitUmrechner m_umrechner;
    DACH_Struktur* m_pDach = nullptr;  // the working copy; the dispatcher takes it after IDOK
    CDachCB* m_pCB;
    CPreView* m_pPreView = nullptr;
    int32_t m_korrigiert = 0;
    int32_t m_einheit;
    CTabCtrl m_tabs;

    // Lengths in the dialog unit while shown (cm in the record); angles in degrees.
    hvdlg::DachGenerellWerte m_werte;
    float m_kniestock = 0, m_neigung = 0, m_traufhoehe = 0, m_ueberstand = 0, m_verschiebung = 0;
    int m_neigungWahl = -1, m_rotation = 1;
    // What the last eaves query of the current face gave (degrees, cm).
    double m_traufNeigung = 0, m_traufHoehe = 0;

    // Form-wide: set by any edit or check box, cleared by every apply; set while the dialog closes
    // so that leaving a field then checks nothing.
    static int32_t s_geaendert;
    static int32_t s_schliessen;

protected:
    // 1: cm to the dialog unit, 0: back to cm.
    void WerteUmrechnen(int32_t toDisplay);
    // The knee-wall height from the slope, overhang and eaves height (members in the dialog unit).
    void KniestockBerechnen();
    bool TraufeAbfragen();
    void NeigungsWahlZeigen();
    void Aktualisieren();
    void Verschieben();
    void SeiteZeigen(int32_t seite, bool zeigen);
    void Enable(int id, bool enable);
    bool WerteHolen();
    void Navigieren(bool weiter);
    static const std::vector<int>& Seite(int32_t seite);

    void OnTabSelected() override;
    afx_msg void OnTabWechsel(NMHDR* notice, LRESULT* result);
    afx_msg void OnFeldGeaendert();
    afx_msg void OnFeldGeaendertBereich(UINT) { OnFeldGeaendert(); }
    afx_msg void OnKniestockFeld();
    afx_msg void OnFeldVerlassen();
    afx_msg void OnFeldVerlassenBereich(UINT) { OnFeldVerlassen(); }
    afx_msg void OnVerschiebungVerlassen();
    afx_msg void OnBauteil(UINT id);
    afx_msg void OnRotation();
    afx_msg void OnGiebel();
    afx_msg void OnNeigung38();
    afx_msg void OnNeigung45();
    afx_msg void OnNeigungFrei();
    afx_msg void OnDetailliert();
    afx_msg void OnVorschau();
    afx_msg void OnZurueck();
    afx_msg void OnWeiter();
    afx_msg void OnVerschieben();
    afx_msg void OnAssistent();
    afx_msg void OnInfos();
    afx_msg void OnTexturWahl(UINT id);
    afx_msg void OnTexturSuche(UINT id);
    void OnOK() override;
    void OnCancel() override;
    DECLARE_MESSAGE_MAP()

    CBitmap m_bilder[4];
    int32_t m_seite = 0;
    int32_t m_imAustausch = 0;
};
