// The roof editor of faces: walks through the faces of a type-8 roof, shows the current face by
// its type (eight kinds, each with a dimension sketch) and its five values, and the values that
// hold for the whole roof on the other pages. Every applied change is written into the working
// copy, checked by the roof library (a refused one is taken back), handed to the host's preview and
// can be undone and redone fifty steps deep. A type-13 roof shows only the roof-wide pages.
#pragma once

#include <cstdint>
#include <vector>

#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/CSteuerelementHalter.h"
#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/roof/DachGenerellWerte.h"
#include "hvdlg/roof/Dachflaechen.h"
#include "mfc/CGdiObject.h"
#include "mfc/CPoint.h"
#include "mfc/CTabCtrl.h"

class CDachCB;
class CMassSkizze;
class CPreView;
struct DACH_Struktur;
struct NMHDR;

class HVDLG_API CDachEditor2Dlg : public CHvDialog {
public:
    static constexpr int32_t kSchritte = 50;  // undo and redo steps, whole copies of the record
    static constexpr int kTypen = 8;

    // Copies the host's record; m_pDach stays null when the copy fails (the dialog then is not run).
    CDachEditor2Dlg(CWnd* parent, int32_t unit, const DACH_Struktur* dach, CDachCB* callback, int32_t verbindung);
    ~CDachEditor2Dlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    int32_t JoinDialog(HWND window, HICON icon, int32_t select, int32_t external) override;
    int32_t SetData(uint32_t object, uint32_t controlId, const DlgTransferVariant* value) override;
    int32_t GetData(uint32_t object, uint32_t controlId, DlgTransferVariant* value) override;

    // The members and the record (save nonzero: members into the record, checked; a refused change
    // is loaded back, so the controls show the record as it is).
    void FlaecheAustauschen(int32_t index, int32_t save);
    // Exchange, save, hand to the host; a host that refuses the record cancels the dialog.
    void Aktualisieren();
    // The dimension sketch of a face type (its radio id); null before the dialog has started.
    CMassSkizze* Skizze(int32_t typ) const;

    CEinheitUmrechner m_umrechner;
    DACH_Struktur* m_pDach = nullptr;  // the working copy; the dispatcher takes it after IDOK
    CDachCB* m_pCB;
    CPreView* m_pPreView = nullptr;
    int32_t m_undoAnzahl = 0, m_redoAnzahl = 0;
    DACH_Struktur* m_undo[kSchritte] = {};  // oldest first
    DACH_Struktur* m_redo[kSchritte] = {};
    int32_t m_korrigiert = 0;  // the last save changed typed values: the controls must be reloaded
    int32_t m_einheit;
    CTabCtrl m_tabs;

    // The roof-wide values: lengths in the dialog unit while shown.
    hvdlg::DachGenerellWerte m_werte;
    float m_verschiebung = 0;  // vertical displacement, not stored
    int m_rotation = 1, m_schema = 1;
    int m_pfettenkopf;  // the id of the checked purlin-head picture

    // The current face: its type (radio id), the levels of that type, and ü, h1, n1, h2, n2 with
    // the lengths in the dialog unit while shown.
    int32_t m_typ = hvdlg::kVersantSimple;
    int32_t m_ebenen = 1;
    int32_t m_genauigkeit = -2;  // rounding code of the dialog unit
    hvdlg::Flaechenwerte m_flaeche;
    // What the last eaves query of the current face gave (degrees, cm).
    double m_traufNeigung = 0, m_traufHoehe = 0;

    // Editor-wide: set by any edit or check box, cleared by every apply; set while the dialog closes
    // so that leaving a field then checks nothing.
    static int32_t s_geaendert;
    static int32_t s_schliessen;

protected:
    struct Vorgabe {
        double n1, h1, n2, h2;  // heights in the dialog unit
        bool folgtDach;  // the vertical move shifts its heights
    };

    bool Typ13() const;
    float FaktorVonCm();
    float FaktorNachCm();
    // 1: cm to the dialog unit, 0: back to cm.
    void WerteUmrechnen(int32_t toDisplay);
    void FlaecheRunden();
    bool WerteHolen();
    void Anzeigen();
    bool TraufeAbfragen();
    void AssistentFreigeben();
    void Enable(int id, bool enable);
    void Zeigen(int id, bool zeigen);

    // Pages and tabs.
    enum Seitenart { kVersant, kDetails, kCharpente, kSections, kGeneral, kHolzTextur };
    static const std::vector<int>& Seite(Seitenart art);
    void SeiteZeigen(int32_t seite, bool zeigen);
    void TabsEinfuegen();

    // The face page.
    void VorgabenBerechnen();
    void SkizzenAnlegen();
    void SchemaZeigen();
    void FlaechentypAnzeigen();
    CMassSkizze* AktuelleSkizze() const;
    bool WerteMerken(int32_t merken);
    void TypLaden();

    // Undo and redo. A push takes the entry over; a full stack lets its oldest entry go.
    void Schieben(DACH_Struktur** stapel, int32_t& anzahl, DACH_Struktur* eintrag);
    void UndoMerken();  // a copy of the current record
    void UndoMerken(DACH_Struktur* kopie);  // a pre-change copy, taken over
    void Zurueckholen(bool undo);
    void KnopfBilder();
    // Undo push and apply; a change the roof library refuses leaves no undo step.
    void Anwenden();

    void Navigieren(bool weiter);
    void Verschieben();
    void FlaechenHoehenVerschieben(double betrag);
    void NachPruefung(DACH_Struktur* vorher, bool undoVorher);

    void OnTabSelected() override;
    afx_msg void OnTabWechsel(NMHDR* notice, LRESULT* result);
    afx_msg void OnFeldGeaendert(UINT);
    afx_msg void OnFeldVerlassen(UINT id);
    afx_msg void OnFlaechenwert(UINT id);
    afx_msg void OnVerschiebungVerlassen();
    afx_msg void OnKonstruktionVerlassen();
    afx_msg void OnBauteil(UINT id);
    afx_msg void OnPfettenkopf(UINT id);
    afx_msg void OnRotation();
    afx_msg void OnDetailliert();
    afx_msg void OnFlaechentyp(UINT id);
    afx_msg void OnSchema();
    afx_msg void OnVorschau();
    afx_msg void OnZurueck();
    afx_msg void OnWeiter();
    afx_msg void OnUndo();
    afx_msg void OnRedo();
    afx_msg void OnVerschieben();
    afx_msg void OnAssistent();
    afx_msg void OnInfos();
    afx_msg void OnTexturWahl(UINT id);
    afx_msg void OnTexturSuche(UINT id);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnDestroy();
    void OnOK() override;
    void OnCancel() override;
    DECLARE_MESSAGE_MAP()

    int32_t FremdDaten(uint32_t controlId, DlgTransferVariant* value, int32_t set);

    std::vector<Seitenart> m_seiten;  // the page of each own tab
    int32_t m_seite = 0;
    int32_t m_imAustausch = 0;  // a refusal's message takes the focus: that leaving checks nothing
    bool m_abgelehnt = false;  // the last save was refused and taken back
    Vorgabe m_vorgaben[kTypen] = {};
    hvdlg::Flaechenwerte m_gemerkt;
    CMassSkizze* m_skizzen[kTypen] = {};
    CSteuerelementHalter m_halter;
    CBitmap m_bilder[7];
    CBitmap m_typBilder[kTypen];
    CBitmap m_knopfBilder[4];  // undo, redo, then both empty
    int m_undoBild = -1, m_redoBild = -1;  // the picture each button shows
};
