// The cost estimate by the cost groups 100 to 700: a document that the host keeps in its project
// (defaults from the suite's INI file, unit prices from the cost tables of "couts.ini", the stored
// form "KS-V01.01", result records for the host's reports) and, on the same object, the dialog in
// which the user edits it.
#pragma once

#include <cstdint>

#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/KostenTypen.h"
#include "mfc/CListBox.h"
#include "mfc/CString.h"
#include "mfc/CTabCtrl.h"

struct HvMiniFile;

class CKostenschaetzungDlg : public CHvDialog {
public:
    static constexpr int32_t kKopfGroesse = 150;  // stored form without the table name
    static constexpr int32_t kEigeneSteuerelemente = 87;  // controls of the cost sheet tab

    CKostenschaetzungDlg();
    ~CKostenschaetzungDlg() override;

    // The document.
    void LeseStandard();
    int32_t Speichergroesse() const;
    int32_t Speichere(void* buffer, int32_t size) const;
    int32_t Einlesen(const void* buffer, int32_t size);
    int32_t SetzeProjektdaten(const tKostenProjekt* projekt);
    void PreiseAusSpalte();
    void Berechne();
    void LesePreise(const char* tabelle);
    void LeseBeschreibung(const char* tabelle);
    int32_t LiefereErgebnis(const tKostenProjekt* projekt, tKostenErgebnis** ergebnis);
    void FuelleErgebnis(tKostenErgebnis* ergebnis) const;
    // Frees every text of the record, then the record; sets the pointer to null.
    static void VernichteErgebnis(tKostenErgebnis** ergebnis);

    // Runs the dialog modally for one project; 1 when it ended with OK (the host's result pointer
    // then holds a new record), else 0 with the pointer null.
    virtual int32_t Zeige(const tKostenProjekt* projekt, tKostenErgebnis** ergebnis, int32_t verbindung);

    // The host connection: joined pages come after the cost sheet; no control is served by value.
    int32_t JoinDialog(HWND window, HICON icon, int32_t select, int32_t external) override;
    int32_t SetData(uint32_t object, uint32_t controlId, const DlgTransferVariant* value) override;
    int32_t GetData(uint32_t object, uint32_t controlId, DlgTransferVariant* value) override;

    // Document fields.
    CString m_beschreibung;  // lines of the selected table, each ended by "\r\n"
    int m_preisArt = 1;  // 0 minimum, 1 mean, 2 maximum
    int m_einheitsPreise[kKostenGruppen] = {};
    int m_uebernahme[kKostenGruppen] = {0, 0, 1, 1, 0, 0, 0};  // quantity taken from the project
    float m_mengen[kKostenGruppen] = {};
    float m_kosten[kKostenGruppen] = {};
    float m_gesamtKosten = 0;
    CString m_bgfEinheit, m_briEinheit, m_hnfEinheit;
    CString m_hnfWert = "0", m_bgfWert = "0", m_briWert = "0";
    CString m_projektName = "<Projektname>";
    CString m_mengenEinheiten[kKostenGruppen];
    int32_t m_steuerelemente[kEigeneSteuerelemente + 4] = {};  // the cost sheet's, then the 4 buttons
    HvMiniFile* m_kostenDatei = nullptr;  // open while the dialog runs or a result is built
    CString m_kostenOrdner;  // with its trailing backslash
    CString m_kostenDateiName;
    CString m_preisEinheiten[kKostenGruppen];
    CString m_waehrung = "DM";
    CString m_tabellenName;
    int32_t m_preisTabelle[kKostenGruppen][4] = {};  // minimum, mean, maximum, a fourth value
    int32_t m_tabellenIndex = -1;  // -1: find the table by its name
    float m_koeffizient = 1.0f;
    float m_projektMengen[kKostenGruppen] = {};
    int32_t m_projektMengeDa[kKostenGruppen] = {};
    int32_t m_tabelleOffen = 1;  // the selected table's prices and description are still to be read
    tKostenErgebnis** m_ergebnisZiel = nullptr;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void OnCancel() override;
    void OnTabSelected() override;

    int32_t FuelleTabellenListe();
    void ZeigeTabelle(const CString& name);  // caption of the description frame with the table's name
    void OeffneKostenDatei();
    void SchliesseKostenDatei();
    CString KostenDateiPfad() const;

    afx_msg void OnSelchangeTabelle();
    afx_msg void OnPreisArt(UINT id);
    afx_msg void OnUebernahme(UINT id);
    afx_msg void OnKillfocusPreis(UINT id);
    afx_msg void OnKillfocusMenge(UINT id);
    afx_msg void OnStandard();
    afx_msg void OnSelchangeTabs(NMHDR* notify, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    // What Cancel puts back.
    struct Stand {
        int32_t tabellenIndex;
        int preisArt;
        int einheitsPreise[kKostenGruppen];
        int uebernahme[kKostenGruppen];
        float mengen[kKostenGruppen];
        int32_t preisTabelle[kKostenGruppen][3];
        CString tabellenName;
        CString beschreibung;
        int32_t tabelleOffen;
    };
    Stand SichereStand() const;
    void SetzeStand(const Stand& stand);
    void OnPreisGeaendert(int gruppe);

    CTabCtrl m_tabs;
    CListBox m_tabellen;
    Stand m_abbruchStand{};
};
