// A drawing's title block (file name, date, scale, storey, project, the two persons, logos, a free
// text): the document the host creates, fills, sizes, draws, exports as drawing elements and
// stores as a byte buffer, and at the same time the settings dialog that edits it with a live
// preview. Six built-in layouts (kinds 0-5) and title-block macros (kind 6).
#pragma once

#include <cstdint>
#include <string>

#include "HvTitleMacro/HvTitleMacro.h"
#include "hvdlg/core/CHvDialog.h"
#include "mfc/CComboBox.h"
#include "mfc/CString.h"
#include "mfc/CTabCtrl.h"

class CDib;

namespace hvdlg {
struct SchriftfeldSpeicherform;
}

// The host's "edit project data" callback: nonzero when it filled the three records.
using SchriftfeldEditCallback = int32_t (*)(RB_Personendaten_TYP* client, RB_Personendaten_TYP* planner,
                                            RB_Projektdaten_TYP* project);

class HVDLG_API CSchriftfeldDlg : public CHvDialog {
public:
    static constexpr int32_t kMakroArt = 6;
    static constexpr int kVaverTexte = 8;
    static constexpr int kVaverSchalter = 7;
    static constexpr int kBezeichnungen = 11;
    static constexpr int kLogos = 8;

    // The kind-5 texts, by index.
    enum VaverText { kNummer, kName, kOrt, kPlanNummer, kStrasse, kTelefon, kTitel, kProjektText };
    // The kind-5 switches, by index.
    enum VaverSchalter {
        kZeigeBauherr,
        kPunkteLinks,
        kZeigeKlausel,
        kPunkteRechts,
        kZeigePlaner,
        kZeigeMassstab,
        kNummerIntern,
    };
    // The label texts, by index.
    enum Bezeichnung {
        kPlanerText,
        kBauherrText,
        kBauteilText,
        kProjektBezeichnung,
        kDateinameText,
        kDatumText,
        kMassstabText,
        kNummerInternText,
        kNummerBestellText,
        kKlauselText,
        kPlanNummerText,
    };

    // A new title block with the built-in defaults, then those of the suite INI file.
    CSchriftfeldDlg();
    ~CSchriftfeldDlg() override;
    CSchriftfeldDlg(const CSchriftfeldDlg&) = delete;
    CSchriftfeldDlg& operator=(const CSchriftfeldDlg&) = delete;

    // The stored form: its size in bytes, writing into a buffer of exactly that size, reading.
    int32_t SpeicherGroesse() const;
    int32_t Speichere(void* buffer, int32_t size) const;
    int32_t Einlesen(const void* buffer, int32_t size);

    // The host's data; a null argument leaves its part as it is.
    void SetzeAngaben(const RB_Personendaten_TYP* client, const RB_Personendaten_TYP* planner,
                      const RB_Projektdaten_TYP* project, const char* fileName, const char* storey, const char* scale);
    void SetzeBlattgroesse(double first, double second);

    // Drawn with the top-left corner at the context's logical origin; the colour is red when
    // highlighted, else grey when dimmed, else black.
    int32_t Zeichne(HDC dc, int32_t highlight, int32_t dimmed, int32_t preview);
    // Hands the block to the host as drawing elements; 0 for a null context or table.
    int32_t Exportiere(void* hostContext, const tSFExportCallBacks* table);
    // Runs the settings dialog; IDOK or IDCANCEL.
    INT_PTR Dialog(SchriftfeldEditCallback editCallback, int32_t connection);

    // The drawn size of the kind (0 x 0 for an unknown one), recomputed after every change.
    void BerechneGroesse();
    // The folder of the logos and title-block macros, without a trailing separator.
    CString LogoOrdner() const;
    // Loads the macro file of that name in the logo folder; false leaves the macro as it was.
    bool LadeMakro(const CString& fileName);

    // The document.
    int32_t m_rahmen = 1;  // outer border
    int32_t m_schattiert = 1;
    int32_t m_bitmaps = 1;
    int32_t m_bezeichnungen = 1;  // texts and their labels
    int32_t m_innenrahmen = 1;
    int32_t m_trennlinien = 1;
    int32_t m_unsichtbar = 0;  // the host does not show the block
    CString m_festDatum;
    int32_t m_aktuellesDatum = 1;  // the block shows today's date, which is not stored
    CString m_freiText;  // lines end in CR LF
    int32_t m_art = 0;
    SchriftfeldEditCallback m_pEditCallback = nullptr;
    CString m_geschoss;
    CString m_vaverTexte[kVaverTexte];
    int32_t m_vaverSchalter[kVaverSchalter] = {1, 1, 1, 0, 0, 1, 1};
    CString m_bezeichnungTexte[kBezeichnungen];
    char m_heute[128] = "";  // the short date of the day the object was made
    CString m_dateiName;
    CString m_massstab;
    int32_t m_hoehe = 0;
    int32_t m_breite = 0;
    CHvSFMakro* m_pMakro = nullptr;
    CString m_makroDatei;  // a file of the logo folder, without folder
    RB_Personendaten_TYP m_bauherr{};
    RB_Personendaten_TYP m_planer{};
    RB_Projektdaten_TYP m_projekt{};
    int32_t m_editorDa = 0;
    CString m_editorPfad;
    double m_blatt[2] = {0, 0};
    CDib* m_pLogos[kLogos] = {};

    // The dialog.
    CComboBox m_modelle;
    CTabCtrl m_tabs;
    int m_modellInKraft = 0;  // the model-list entry shown at opening or applied last
    bool m_vergroessert = false;  // enlarged for host pages during this run

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void OnCancel() override;
    int32_t JoinDialog(HWND window, HICON icon, int32_t select, int32_t external) override;
    void OnTabSelected() override;

    afx_msg void OnPaint();
    afx_msg void OnModellWechsel();
    afx_msg void OnRahmen();
    afx_msg void OnSchattiert();
    afx_msg void OnBitmaps();
    afx_msg void OnBezeichnungen();
    afx_msg void OnInnenrahmen();
    afx_msg void OnTrennlinien();
    afx_msg void OnUnsichtbar();
    afx_msg void OnAktuellesDatum();
    afx_msg void OnDatumVerlassen();
    afx_msg void OnTextVerlassen();
    afx_msg void OnProjektdaten();
    afx_msg void OnStandard();
    afx_msg void OnEditorNeu();
    afx_msg void OnEditorBearbeiten();
    afx_msg void OnTabWechsel(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    // What Cancel sets back.
    struct Sicherung {
        int32_t art, schattiert, bezeichnungen, bitmaps, trennlinien, rahmen, innenrahmen, unsichtbar, aktuellesDatum;
        CString festDatum, freiText, makroDatei;
        CString vaverTexte[kVaverTexte];
    };

    void LeseIniVorgaben();
    void LadeLogos();
    void Uebernehmen(const hvdlg::SchriftfeldSpeicherform& form);
    hvdlg::SchriftfeldSpeicherform Speicherform() const;
    void SetzeProjektDatum();
    void MeldeMakroInfos();
    // A macro shows the new data, and the preview too.
    void DatenGeaendert();
    void KopiereDatensaetze(const RB_Personendaten_TYP* client, const RB_Personendaten_TYP* planner,
                            const RB_Projektdaten_TYP* project);
    void Freigeben();
    std::string MakroListeDatei(int position) const;  // "" when there is none
    void FuelleModellListe();
    void Aktivieren();
    void ZeichneVorschau();
    void UmschaltenMitglied(int32_t& member);

    Sicherung m_sicherung;
};
