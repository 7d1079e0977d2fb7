// The frame every stair dialog shares: it holds the stair's parameter record and the stair
// object, converts lengths to the dialog unit and back, starts the preview and the host's texture
// controls, recalculates the stair through the stair library after each completed edit, lets the
// host add pages as tabs, stores the standard of the stair kind, and ends. What differs between the
// dialogs (fields, ranges, lists, texture parts) comes from their descriptor.
#pragma once

#include <cstdint>

#include "HvFitout/HvFitout.h"
#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/stairs/TreppenBeschreibung.h"
#include "mfc/CComboBox.h"
#include "mfc/CTabCtrl.h"

class CPreView;
class CTreppeCB;
struct NMHDR;

class HVDLG_API CTreppeBasisDlg : public CHvDialog {
public:
    // `geaendert` and `schliesst` are the class-wide flags of the derived dialog.
    CTreppeBasisDlg(const TreppenBeschreibung& beschreibung, CWnd* parent, int32_t einheit, TREPPENINFO* info,
                    CTreppeCB* callback, TREPPE* treppe, int32_t sperre, int32_t verbindung, int32_t& geaendert,
                    int32_t& schliesst);
    ~CTreppeBasisDlg() override;

    const TreppenBeschreibung& Beschreibung() const { return m_beschreibung; }

    int32_t JoinDialog(HWND window, HICON icon, int32_t select, int32_t external) override;
    int32_t SetData(uint32_t object, uint32_t controlId, const DlgTransferVariant* value) override;
    int32_t GetData(uint32_t object, uint32_t controlId, DlgTransferVariant* value) override;

    // Writes the working values into a record (dialog unit); fields outside the dialog's list are
    // left as they are.
    void SchreibeInfo(TREPPENINFO& info) const;

    CEinheitUmrechner m_umrechner;
    int32_t m_einheit;
    TREPPENINFO* m_pInfo;
    CTreppeCB* m_pCB;
    TREPPE* m_pTreppe;
    int32_t m_sperre;
    CPreView* m_pPreView = nullptr;
    CTabCtrl m_tabs;
    CComboBox m_darstellung;  // 1551, the 2D representation

    // The working values, in the dialog unit; only the descriptor's fields are used.
    TREPPENINFO m_werte{};
    TREPPENINFO m_ausgang{};  // the opening values
    int32_t m_links = 0;
    int32_t m_rechts = 0;
    int32_t m_rundstaebe = 0;
    int32_t m_optimal = 0;
    int32_t m_ausgangLinks = 0;  // the side boxes at opening
    int32_t m_ausgangRechts = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void OnCancel() override;
    void OnTabSelected() override;

    void Berechne();
    // The recalculation's apply step: the record (cm) goes to the stair object and the preview
    // shows the result.
    virtual void Anwenden(TREPPENINFO& lokal);
    // The commands a dialog on a plan polygon does its own way.
    virtual void OnOptimal();
    virtual void OnAusgangswerte();
    virtual void OnAlsStandard();
    // A changed field `id` was left (and the dialog is not closing): recalculate.
    virtual void FeldVerlassen(UINT id);
    void ZeigeSeite(int32_t index, bool zeigen);
    void AktualisiereZustand();  // runs the descriptor's enable rules on the working values
    void Fuellen();  // UpdateData (FALSE) without taking the new texts for edits
    BOOL Holen();  // UpdateData (TRUE); a refusal's message box does not re-enter the recalculation
    float FaktorVonCm();
    void Uebernehmen(const TREPPENINFO& von, const std::vector<size_t>& felder, TREPPENINFO& nach) const;

    int32_t& m_geaendert;
    // Nonzero while the dialog asks something: the focus its question takes recalculates nothing.
    int32_t m_holt = 0;

    afx_msg void OnFeldGeaendert(UINT id);
    afx_msg void OnFeldVerlassen(UINT id);
    afx_msg void OnKlick(UINT id);
    afx_msg void OnTexturWahl(UINT id);
    afx_msg void OnTabWechsel(NMHDR* notice, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void InitPreView();

    const TreppenBeschreibung& m_beschreibung;
    int32_t& m_schliesst;
    int32_t m_fuellt = 0;
    int32_t m_vorherTab = 0;
};
