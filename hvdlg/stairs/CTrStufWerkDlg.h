// The dialog of the maker's catalogue stairs (stair kinds 16 and 17): a plan form of the maker's
// catalogue, the handrail model with its bar, post and bolt types, the walking direction, height
// and start level, and the textures the catalogue allows for each part, given by dragging them
// onto the preview. Every change is applied to the stair copy at once.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "HvFitout/HvFitout.h"
#include "hvdlg/core/CDrawDibBild.h"
#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/stairs/KgKatalog.h"
#include "mfc/CComboBox.h"
#include "mfc/CImageList.h"
#include "mfc/CListCtrl.h"
#include "mfc/CPoint.h"
#include "mfc/CString.h"

class CPreView;
class CTreppeCB;

class HVDLG_API CTrStufWerkDlg : public CHvDialog {
public:
    static constexpr int32_t kModelle = 7;  // handrail model slots: 0-3 the models, 4-6 the sections of class 9
    static constexpr int32_t kTeile = 6;  // texture parts the dialog chooses: steps to bolts
    static constexpr int32_t kKappen = 6;  // the host's texture part of the outer bolt caps

    CTrStufWerkDlg(CWnd* parent, int32_t einheit, TREPPENINFO* info, CTreppeCB* callback, TREPPE* treppe,
                   int32_t sperre, int32_t verbindung);
    ~CTrStufWerkDlg() override;

    // One dialog of a kind is open at a time: the flags belong to the class.
    static int32_t s_bGeaendert;  // an edit was typed into since the last recalculation
    static int32_t s_bSchliesst;  // Cancel was accepted

    // The model class of a plan-form name: 6 for the metal ranges, 9 for stringer stairs, else 0.
    static int32_t ModellKlasse(const char* name);

    // Sets the class from the current plan form (and the handrail type the metal range forces).
    void LeseModellKlasse();
    // Applies the values to the copy and reads back what the library made of them.
    void Berechne();
    // 1 when the height lies within the maker's limits, else the answer to the warning.
    int32_t PruefeHoehe();
    // The typed height checked against the maker's limits and applied, or the old one back.
    void UebernehmeHoehe();
    // Takes a plan form whose model file exists; false (the person is told) otherwise.
    bool UebernehmeGrundriss(const CString& name);
    void FuelleTexturListe(int32_t ziel);
    void UebernehmeHostTexturen();
    void AbgleichTexturen(int32_t modell);

    // The catalogue table, slot and type whose textures a part may take.
    void TexturQuelle(int32_t teil, int32_t& tabelle, int32_t& slot, int32_t& typ) const;
    // The current texture name of a part (of the current model, or of the class's steps).
    CString& TexturName(int32_t teil);
    // The list view that shows a target's textures.
    CListCtrl& ListeVon(int32_t ziel);

    int32_t m_einheit;
    TREPPENINFO* m_pInfo;
    CTreppeCB* m_pCB;
    TREPPE* m_pTreppe;
    int32_t m_sperre;
    CEinheitUmrechner m_umrechner;
    CString m_katalogPfad;
    CString m_texturOrdner;
    CString m_letzteTextur;  // the resolved path of the texture loaded last
    CKgKatalog m_katalog;
    CString m_grundriss;
    int32_t m_klasse = 0;

    CString m_stab[kModelle];
    CString m_pfosten[kModelle];
    CString m_bolzen[kModelle];
    CString m_texHandlauf[kModelle];
    CString m_texHuelse[kModelle];
    CString m_texStab[kModelle];
    CString m_texPfosten[kModelle];
    CString m_texBolzen[kModelle];
    CString m_texStufen[2];  // without and with stringers

    int32_t m_modell = 0;
    int32_t m_ziel;  // the texture target button
    int32_t m_teil = 0;
    int32_t m_listenModus = 0;  // 0 list, 1 large icons
    int32_t m_dragItem = -1;
    int32_t m_laufrichtung;  // the walking-direction button

    // In the dialog unit.
    float m_fStartNiveau = 0;
    float m_fHoehe = 0;
    float m_fAuftritt = 0;
    float m_fSteigung = 0;
    float m_fSchrittmass = 0;
    int m_endpfosten = 0;
    int m_abgerundet = 0;
    int m_setzstufen = 0;

    CComboBox m_darstellung;
    CListCtrl m_liste;
    CListCtrl m_stufenListe;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnFeldGeaendert();
    afx_msg void OnStartNiveauVerlassen();
    afx_msg void OnHoeheVerlassen();
    afx_msg void OnGrundrissWahl();
    afx_msg void OnAuswahl();
    afx_msg void OnHandlaufModell(UINT id);
    afx_msg void OnTypWahl(UINT id);
    afx_msg void OnLaufrichtung(UINT id);
    afx_msg void OnEndpfosten();
    afx_msg void OnKlassenSchalter(UINT id);
    afx_msg void OnTexturZiel(UINT id);
    afx_msg void OnListenModus();
    afx_msg void OnAusgangswerte();
    afx_msg void OnAlsStandard();
    afx_msg void OnService();
    afx_msg void OnZiehen(NMHDR* notify, LRESULT* result);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    struct Ausgang {
        int32_t modell = 0;
        int32_t laufrichtung = 0;
        float hoehe = 0;
        float startNiveau = 0;
        int endpfosten = 0;
        CString grundriss;
        CString stab, pfosten, bolzen;
        CString texturen[kTeile];
    };

    float FaktorVonCm();
    float FaktorNachCm();
    void Skaliere(float faktor);
    BOOL Holen();
    void Fuellen();
    void SetzeModell(int32_t modell);  // the radio and the record's handrail code
    void ZeigeKlassenControls();
    void FuelleTypen();
    void FuelleGrundrisse();
    void SetzeZielKnoepfe();
    void ZeigeZielListe();
    void SchreibeTypNamen();
    void NachGrundrissWechsel(bool neuWaehlen);
    int FokusAus(std::initializer_list<int> ids, int sonst) const;

    CPreView* m_pPreView = nullptr;
    CDrawDibBild m_bild;
    CImageList m_gross[2];  // 64 x 64, per list view (0: 1059, 1: 1069)
    CImageList m_klein[2];  // 24 x 24
    Ausgang m_ausgang;
    int m_fuellt = 0;  // the dialog writes its fields: no typed change
    int m_holt = 0;  // the dialog reads its fields: a refusal's message moves the focus
};
