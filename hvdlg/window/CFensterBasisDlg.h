// What the parametric window dialogs share: the apply cycle (exchange, to cm, into the record, the
// host recomputes, read back, to the dialog unit), the changed and cancel-pressed flags, the floor
// build-up of the storey and the height reference, the defaults file, the host values by control
// id and the joined host pages with the layout that makes room for them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CTabCtrl.h"
#include "mfc/CString.h"

class CFensterCB;
class CPreView;
struct FENSTERALLG;
struct FENSTERPARAM;
struct HvMiniFile;
struct NMHDR;

class HVDLG_API CFensterBasisDlg : public CHvDialog {
public:
    // `geaendert` and `abbruch` are the class-wide flags of the derived dialog.
    CFensterBasisDlg(UINT templateId, CWnd* parent, int32_t unit, FENSTERALLG* window, CFensterCB* callback,
                     int32_t verbindung, int32_t& geaendert, int32_t& abbruch);
    ~CFensterBasisDlg() override;

    // 1 when nothing was pending or the edits went into the record; 0 when a field was refused.
    int32_t ApplyChanges();

    int32_t JoinDialog(HWND window, HICON icon, int32_t select, int32_t external) override;
    int32_t SetData(uint32_t object, uint32_t controlId, const DlgTransferVariant* value) override;
    int32_t GetData(uint32_t object, uint32_t controlId, DlgTransferVariant* value) override;
    // Values the host set while calculation was off are applied once when it comes back on.
    int32_t EnableCalculation(int32_t flag) override;

    FENSTERPARAM* Param() const;
    // The range check of a whole number, its message from the library's own texts.
    static void DDV_Anzahl(CDataExchange* exchange, int value, int minimum, int maximum);

    CEinheitUmrechner m_umrechner;
    CFensterCB* m_pCB;
    FENSTERALLG* m_pFenster;
    int32_t m_einheit;
    CPreView* m_pPreView = nullptr;
    CTabCtrl m_tabs;
    float m_aufbau = 0;  // the storey's floor build-up, cm (dialog unit while shown)
    int32_t m_hoehenBezug = 0;  // heights count from the top of the raw slab

protected:
    // toDisplay nonzero: from cm to the dialog unit, else back.
    virtual void WerteUmrechnen(int32_t toDisplay) = 0;
    // The members (cm) into the record, and back; the read-back also enables what depends on it.
    virtual void InsRecord() = 0;
    virtual void AusRecord() = 0;
    // One host value by control id, in cm; 1 when the id is served.
    virtual int32_t DatenAustausch(uint32_t controlId, DlgTransferVariant* value, int32_t set) = 0;

    // The factor from cm to the dialog unit.
    float FaktorVonCm();
    // The storey's build-up (cm) and height-reference flag; both flags cleared.
    void Beginne();
    // The texture parts towards the host: the callback set-up over the preview, then SetHandle.
    void InitPreView(const std::vector<int>& combos, const std::vector<int>& buttons);
    // The entries the template's texture lists hold before the host puts its names behind them:
    // an empty one in the frame's list (the first), "<Aucun>" in the others.
    void TexturVorlagen(const std::vector<int>& combos);
    // Flips the height reference: the shown sill (dialog unit) moves by the build-up and the
    // reference's check box shows the reference now in use.
    void HoehenBezugUmschalten(float& sill, int& box);
    // The unit name into each label, when the unit has one.
    void SetzeEinheitNamen(const std::vector<int>& labels);
    // Tab 0 of the tab control and the two control lists the joined pages move.
    void InitTabs(const std::vector<int>& ownPage, const std::vector<int>& outside);
    BOOL WerteHolen();
    void Enable(int id, bool enable);

    // The suite's INI file opened for writing, or null (no path, or it does not open).
    static HvMiniFile* OeffneStandardIni();
    // "Par défaut" into the suite's INI file: once the edits are taken, `schreibe` writes the
    // dialog's values into the section, the 2D flags follow and the host is told. A refused field or
    // a file that does not open stores nothing, and the host is not told.
    void StandardInIni(UINT section, const std::function<void(HvMiniFile* file, const char* section)>& schreibe);
    // A window kept in a database stores its standard there through `schreibe`, with the host's
    // texture names, and the host is told once it is stored. False when the window has no database.
    bool StandardInDatenbank(int32_t (*schreibe)(const FENSTERALLG* window, const char* const* names, int32_t count));
    // The host's texture names under the keys, as many as it gives; the list is the fitout's.
    void SchreibeTexturen(HvMiniFile* file, const char* section, const std::vector<UINT>& keys);
    // The rebate kind, widths and depth of the last applied record, in cm.
    void SchreibeAnschlag(HvMiniFile* file, const char* section);
    // A texture list's value, by the host through the callback object; 0 for any other id.
    int32_t TexturAustausch(uint32_t controlId, DlgTransferVariant* value, int32_t set);

    void OnTabSelected() override;

    afx_msg void OnFeldGeaendert();
    afx_msg void OnFeldVerlassen();
    afx_msg void OnFeldGeaendertBereich(UINT) { OnFeldGeaendert(); }
    afx_msg void OnFeldVerlassenBereich(UINT) { OnFeldVerlassen(); }
    afx_msg void OnSofort();  // a radio or check box: applied at once
    afx_msg void OnVorschau();
    afx_msg void OnTexturWahl(UINT id);
    afx_msg void OnTexturSuche(UINT id);
    afx_msg void OnAnschlag();
    afx_msg void On2DErsatz();
    afx_msg void OnTabWechsel(NMHDR* notice, LRESULT* result);
    void OnOK() override;
    void OnCancel() override;

    int32_t& m_geaendert;
    int32_t& m_abbruch;
    std::vector<int> m_texturCombos;
    std::vector<int> m_texturKnoepfe;
    std::vector<int> m_eigeneSeite;
    std::vector<int> m_aussen;
    std::vector<int> m_immerVerborgen;  // of the own page, never shown
    int32_t m_vorherTab = 0;
    int32_t m_imAustausch = 0;
    int32_t m_gesetztOhneBerechnung = 0;
    // After the rebate dialog the controls are refilled from the members before the apply.
    bool m_nachAnschlagFuellen = false;

private:
    void GesetzteWerteAnwenden();
};
