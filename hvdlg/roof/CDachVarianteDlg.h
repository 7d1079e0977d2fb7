// The editor of the simple roof types (flat, shed, gable, hipped, half-hipped, both mansards,
// barrel and kicked eaves): the roof as a cross and a longitudinal section, each a dimension
// sketch with the values of its two sides around it. Every value field left applies the one change
// it carries to the dialog's copy of the roof, by the coupling rules of the roof's variant (the
// tables of DachVarianten.h), hands the roof to the host's preview and shows the roof as it now is.
#pragma once

#include <cstdint>
#include <vector>

#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/CSteuerelementHalter.h"
#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/roof/DachVarianten.h"
#include "mfc/CGdiObject.h"
#include "mfc/CPoint.h"
#include "mfc/CString.h"
#include "mfc/CTabCtrl.h"

class CDachCB;
class CMassSkizze;
class CPreView;
struct DACH_Struktur;
struct HvMiniFile;
struct NMHDR;

class HVDLG_API CDachVarianteDlg : public CHvDialog {
public:
    // Copies the roof; m_pDach stays null when the copy fails or the roof has no four plan edges
    // (the dialog is then not run).
    CDachVarianteDlg(CWnd* parent, int32_t unit, const DACH_Struktur* dach, CDachCB* callback,
                     int32_t texturSperre, int32_t verbindung);
    ~CDachVarianteDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    int32_t JoinDialog(HWND window, HICON icon, int32_t select, int32_t external) override;
    // The host sets and reads no value of this dialog.
    int32_t SetData(uint32_t, uint32_t, const DlgTransferVariant*) override { return 0; }
    int32_t GetData(uint32_t, uint32_t, DlgTransferVariant*) override { return 0; }

    // The sides' plan edges for the alignment and mirroring shown.
    void OrdneKantenZu();
    // The record into the values (cm).
    void LiesDach();
    // The values between cm and the dialog unit (1: to the unit); slopes stay.
    void Umrechnen(int32_t zurEinheit);
    // Applies the first changed value by the variant's steps; values in the dialog unit before and
    // after. Returns 1.
    int32_t UebernimmAenderung();
    // Writes every value onto the sides' (new) plan edges; with notify the host is told.
    void UebernimmAusrichtung(int32_t notify);
    // The section parameters, alignment and mirroring into the record (values in cm).
    void SchreibeDach();
    // The shed's heights from the span between the plan points of sides 3 and 1 (cm).
    double HoeheOben();
    double HoeheUnten();
    // The shed's rise over the span inside the walls; a vertical slope is first lowered by 0.1.
    double PultAnstieg();

    CMassSkizze* SkizzeQuer() const;
    CMassSkizze* SkizzeLaengs() const;
    double& Wert(hvdlg::dachvariante::Feld feld);

    CEinheitUmrechner m_umrechner;
    DACH_Struktur* m_pDach = nullptr;  // the working copy; the dispatcher takes it after IDOK
    CDachCB* m_pCallback;
    CPreView* m_pPreView = nullptr;  // only without a host table: the dialog's own preview
    int32_t m_nEinheit;
    CWnd* m_pParent;
    CMassSkizze* m_pSkizzeQuer[hvdlg::dachvariante::kVarianten] = {};
    CMassSkizze* m_pSkizzeLaengs[hvdlg::dachvariante::kVarianten] = {};
    CString m_strTitel;
    int32_t m_nGenauigkeit = -2;
    int32_t m_bTexturGesperrt;
    int32_t m_nVariante = hvdlg::dachvariante::kSattel;
    CTabCtrl m_tabs;

    // By side 1-4 (index 0-3): lengths in the dialog unit while shown, slopes in degrees.
    double m_dHoehe[4] = {80, 80, 260, 260};
    double m_dNeigung[4] = {45, 45, 45, 45};
    double m_dUeberstand[4] = {50, 50, 20, 20};
    double m_dWanddicke[2] = {36.5, 36.5};  // cross section, longitudinal section
    int m_bSymmetrie = 0;
    int m_bDetailliert = 0;  // starts clear whatever the record holds
    int m_bAlleGebaeude = 0;
    int32_t m_nAusrichtung = 1000;  // the checked alignment radio
    int32_t m_nKante[4] = {0, 2, 3, 1};  // plan edge of sides 1-4

    // One flag for the library: the next OnVorschau applies a change.
    static int32_t s_bUebernehmen;

protected:
    enum class Ergebnis { Keine, Geaendert };

    void SetzeEinheiten();
    void ErzeugeSkizzen();
    bool InitPreView();
    void AktiviereFelder();
    void ZeigeAusrichtung();
    void WaehleKante();
    void ZeigeSeite(int32_t index, bool zeigen);
    bool Holen();
    void Zeigen();
    // The unit's factor rounded to six decimals (to the unit, or back to cm).
    double Faktor(bool zurEinheit);

    // The setters on plan edge e (cm); 1 when the record changed.
    int32_t SetzeUeberstand(int32_t e, double v);
    int32_t SetzeNeigung(int32_t e, double v);
    int32_t SetzeNeigung2(int32_t e, double v);
    int32_t SetzeKniestock(int32_t e, double h);
    int32_t SetzeKnickhoehe(int32_t e, double h);
    int32_t SetzeWanddicke(int32_t a, int32_t b, double d);
    int32_t Setze(hvdlg::dachvariante::Setzer setzer, int32_t seite, int32_t partner, double wert);
    void Folgen(const hvdlg::dachvariante::Schritt& schritt);
    void SchreibeStandard(HvMiniFile* file);

    void OnTabSelected() override;
    afx_msg void OnTabWechsel(NMHDR* notice, LRESULT* result);
    afx_msg void OnFeldFokus(UINT id);
    afx_msg void OnKillFocusWert(UINT id);
    afx_msg void OnVorschau();
    afx_msg void OnAusrichtung();
    afx_msg void OnSymmetrie();
    afx_msg void OnDetailliert();
    afx_msg void OnAlsStandard();
    afx_msg void OnErweitert();
    afx_msg void OnInfos();
    afx_msg void OnAlleGebaeude();
    afx_msg void OnTexturWahl();
    afx_msg void OnTexturSuche();
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnDestroy();
    void OnOK() override;
    void OnCancel() override;
    DECLARE_MESSAGE_MAP()

    std::vector<int> m_seitenIds;   // the dialog's own page
    std::vector<int> m_rahmenIds;   // the controls beside it
    int32_t m_imAustausch = 0;  // an exchange's message takes the focus: that leaving applies nothing
    int32_t m_schliesst = 0;    // the dialog is ending: leaving a field applies nothing
    CSteuerelementHalter m_halter;
    CBitmap m_bilder[2];
};
