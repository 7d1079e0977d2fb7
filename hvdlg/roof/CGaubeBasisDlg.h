// The frame every dormer dialog shares: it edits the dispatcher's copy of a dormer in the dialog's
// length unit, shows the storey's floor build-up on the heights that count from the floor, draws
// the section and front sketches, starts the preview and the host's texture controls, applies each
// completed edit to the record (checked by the roof library, and taken back when the library
// refuses it), lets the host add pages as tabs, stores the dormer as the standard of its kind, and
// ends. What differs between the dialogs (fields, letters, check boxes, texture parts) comes from
// their descriptor; the three dialogs with a calculation of their own override the hooks.
#pragma once

#include <cstdint>
#include <vector>

#include "HvRoof/HvRoof.h"
#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/CSteuerelementHalter.h"
#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/roof/GaubenBeschreibung.h"
#include "mfc/CTabCtrl.h"

class CGaubeCB;
class CMassSkizze;
class CPreView;
struct NMHDR;

constexpr int kGaubenMeldungBytes = 256;

// What a dormer dialog class keeps for all its instances (one is open at a time).
struct GaubenKlassenZustand {
    int32_t geaendert = 0;  // a typed change waits to be applied
    int32_t schliesst = 0;  // the dialog is being cancelled
    GAUBE sicherung{};  // the record before the last checked change
    char titel[kGaubenMeldungBytes] = "";  // the roof library's warning
    char text[kGaubenMeldungBytes] = "";
};

class HVDLG_API CGaubeBasisDlg : public CHvDialog {
public:
    // `zustand` is the class-wide state of the derived dialog. `a` is kept and not used; a nonzero
    // `ohneFenster` drops the window part.
    CGaubeBasisDlg(const GaubenBeschreibung& beschreibung, GaubenKlassenZustand& zustand, CWnd* parent, int32_t einheit,
                   GAUBE* gaube, CGaubeCB* callback, int32_t a, int32_t ohneFenster, int32_t verbindung);
    ~CGaubeBasisDlg() override;

    const GaubenBeschreibung& Beschreibung() const { return m_beschreibung; }

    int32_t JoinDialog(HWND window, HICON icon, int32_t select, int32_t external) override;
    int32_t SetData(uint32_t object, uint32_t controlId, const DlgTransferVariant* value) override;
    int32_t GetData(uint32_t object, uint32_t controlId, DlgTransferVariant* value) override;

    // Mode 0 applies the fields, 1 applies them with the roof library's check (a refusal clears
    // the pending flag), 2 puts the record back as it was before the last checked change. 0 when
    // a field could not be read.
    int32_t DatenUebernehmen(int32_t modus);
    // Lengths (and the floor build-up) to the dialog unit (nonzero) or to cm.
    void WerteUmrechnen(int32_t zurEinheit);

    // The page's controls, then the right column's, as the tab switch and the host pages move them.
    const std::vector<int>& SeitenSteuerelemente() const { return m_seite; }

    CEinheitUmrechner m_umrechner;
    CGaubeCB* m_pCB;
    int32_t m_einheit;
    GAUBE* m_pGaube;
    int32_t m_a;
    int32_t m_ohneFenster;
    CPreView* m_pPreView = nullptr;
    CMassSkizze* m_pSchnitt = nullptr;
    CMassSkizze* m_pFront = nullptr;
    CTabCtrl m_tabs;
    float m_aufbau = 0;  // the storey's floor build-up, in the unit of the values
    int32_t m_hoehenbezug = 0;  // heights shown from the finished floor

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void OnCancel() override;
    void OnTabSelected() override;

    // The working value of a field (the first field of that id); a field it does not have is an
    // error of the dialog's code.
    float& Wert(int control);
    bool HatFeld(int control) const;
    // The build-up that the shown heights carry (0 when the heights count from the raw slab).
    float GezeigterAufbau() const { return m_hoehenbezug ? m_aufbau : 0.0f; }

    // Hooks of the dialogs with a calculation: after the record was read (values in cm), before
    // the fields are written (cm), after they were written (cm), after the mode was carried out,
    // when the height reference changes (cm, before the flag flips), and the value "Par défaut"
    // hands to the roof library.
    virtual void NachDemLaden() {}
    virtual void VorDemSchreiben() {}
    virtual void NachDemSchreiben() {}
    virtual void NachDemModus() {}
    virtual void HoehenbezugWechselt() {}
    virtual void ZusatzUmrechnen(float /*faktor*/) {}
    virtual float StandardWert() { return 0; }

    void OnWertVerlassen();
    void OnHoehenbezug();
    void OnStandard();
    void MarkiereAlle();
    void MarkiereFokus();

    afx_msg void OnFeldGeaendert(UINT id);
    afx_msg void OnFeldVerlassen(UINT id);
    afx_msg void OnFeldFokus(UINT id);
    afx_msg void OnKlick(UINT id);
    afx_msg void OnTexturWahl(UINT id);
    afx_msg void OnTabWechsel(NMHDR* notice, LRESULT* result);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    GaubenKlassenZustand& m_zustand;

private:
    void Laden();  // the record into the working values (cm)
    void Schreiben();  // the working values (cm) into the record
    void FensterFelderFreigeben();
    void Fuellen();  // UpdateData (FALSE), which is no edit of the person's
    BOOL Holen();  // UpdateData (TRUE); a refusal's message box does not re-enter the apply
    CMassSkizze* BaueSkizze(const GaubenSkizze& skizze);
    void HostVerbinden();
    float FaktorVonCm();

    const GaubenBeschreibung& m_beschreibung;
    std::vector<float> m_werte;  // per field, in the dialog unit while shown
    std::vector<LONG> m_zahlen;  // per field, the counts
    std::vector<int> m_kaestchen;  // per check box, 0 or 1
    std::vector<int> m_seite;
    std::vector<int> m_versteckt;  // page controls hidden at opening
    CSteuerelementHalter m_halter;
    int32_t m_fuellt = 0;
    int32_t m_holt = 0;
    int32_t m_vorherTab = 0;
};
