// A basement window with the maker's light well in front of it. Window size and light well are
// picked from the maker's catalogue file, which lists the window sizes and, for each size, the
// light wells that fit it; the sill height, the light well's offset and the 2D symbol are edited
// here. "Par défaut" stores the choice in the suite's INI file.
#pragma once

#include <cstdint>
#include <vector>

#include "hvdlg/window/CFensterBasisDlg.h"
#include "mfc/CComboBox.h"

class HVDLG_API CLichtschachtDlg : public CFensterBasisDlg {
public:
    // One entry of the catalogue, in file order.
    struct KatalogEintrag {
        CString schluessel;  // its section in the catalogue
        CString name;  // shown in the lists; empty without a "Name"
        std::vector<int> schaechte;  // window sizes only: the light wells that fit, as indexes
    };

    CLichtschachtDlg(CWnd* parent, int32_t unit, FENSTERALLG* window, CFensterCB* callback, int32_t verbindung);

    BOOL OnInitDialog() override;
    // A value the host sets waits for its recalculation (id 0).
    int32_t SetData(uint32_t object, uint32_t controlId, const DlgTransferVariant* value) override;

    // Reads the catalogue; a missing or unreadable file leaves both lists empty.
    static void LeseKatalog(const char* path, std::vector<KatalogEintrag>& fenster,
                            std::vector<KatalogEintrag>& schaechte);
    // The entry whose key is the name (a leading ">" dropped), regardless of case; -1 for none.
    static int SucheEintrag(const std::vector<KatalogEintrag>& eintraege, const char* name);
    // "<program folder>\Standard\Helmark\Helmark.ini".
    static CString KatalogPfad();

    CComboBox m_schachtListe;
    CComboBox m_fensterListe;
    double m_bruestung = 0;  // dialog unit while shown, counted as the check box says
    double m_aufbauLs = 0;  // the storey's floor build-up, cm (dialog unit while shown)
    int m_abRohdecke = 0;
    int m_auswahl = 0;  // a light well is chosen
    double m_versatz = 0;  // always cm
    std::vector<KatalogEintrag> m_fenster;
    std::vector<KatalogEintrag> m_schaechte;

    static int32_t s_geaendert;
    static int32_t s_abbruchGedrueckt;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void WerteUmrechnen(int32_t toDisplay) override;
    void InsRecord() override;
    void AusRecord() override {}  // the record is not read back
    int32_t DatenAustausch(uint32_t controlId, DlgTransferVariant* value, int32_t set) override;

    void FuelleFensterListe();
    void FuelleSchachtListe();
    void AuswahlRegeln();
    // The selected window size's entry, or null.
    const KatalogEintrag* GewaehltesFenster() const;

    afx_msg void OnFensterWahl();
    afx_msg void OnSchachtWahl();
    afx_msg void OnAuswahl();
    afx_msg void OnAbOkRohdecke();
    afx_msg void OnStandard();
    DECLARE_MESSAGE_MAP()
};
