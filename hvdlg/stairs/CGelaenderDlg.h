// The extended railing of a stair: type, handrail section and size, balusters, posts (optionally
// a stylised newel-post object), the railing height on a sketch and, when the stair has stringers,
// the stringer sizes. It edits a copy of the stair's railing block; the values the block does not
// hold (stringer sizes, panel intervals, panel flag) come in and go out through members.
#pragma once

#include <cstdint>

#include "HvFitout/HvFitout.h"
#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/CSteuerelementHalter.h"
#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CComboBox.h"
#include "mfc/CGdiObject.h"

class CMassSkizze;
class CPfostenObjekt;

class HVDLG_API CGelaenderDlg : public CHvDialog {
public:
    // `block` is the caller's copy (cm); after IDOK it holds the edited railing.
    CGelaenderDlg(CWnd* parent, TREPPENGELAENDER* block, int32_t einheit);
    ~CGelaenderDlg() override;

    // Set by the caller before DoModal and read after IDOK, lengths in cm.
    int32_t m_wangen = 0;  // 1: the stair has stringers, their fields can be edited
    double m_wangenBreite = 0;
    double m_wangenDicke = 0;
    double m_nasenAbstand = 0;
    double m_paneelLinks = 5;
    double m_paneelRechts = 5;
    int32_t m_paneele = 0;
    int32_t m_pfostenAnzahl = 0;  // the newel-post objects offered (not owned)
    CPfostenObjekt* m_pPfosten = nullptr;

    // The block's values, lengths in the dialog unit while the dialog runs.
    int m_typ = 1004;  // radio 1004-1007
    int m_handlaufForm = 1009;  // 1008 round, 1009 rectangular
    int m_pfostenForm = 1056;  // 1055 round, 1056 rectangular, 1057 stylised object
    int m_staebeForm = 1045;  // 1044 round, 1045 rectangular
    double m_hoehe = 0;
    double m_handlaufBreite = 0, m_handlaufDicke = 0, m_handlaufDurchmesser = 0;
    double m_staebeBreite = 0, m_staebeDicke = 0, m_staebeDurchmesser = 0, m_staebeMaxAbstand = 0;
    double m_pfostenBreite = 0, m_pfostenDicke = 0, m_pfostenLaenge = 0, m_pfostenDurchmesser = 0;
    int32_t m_pfostenIndex = -1;
    CString m_pfostenBezeichnung;
    CString m_pfostenName;  // the object name the block carries

    TREPPENGELAENDER* m_pBlock;
    int32_t m_einheit;
    CEinheitUmrechner m_umrechner;
    CMassSkizze* m_pSkizze = nullptr;
    CComboBox m_pfostenWahl;

    // Multiplies every length member by the factor to cm (0) or to the dialog unit (1), rounded to
    // six decimals.
    void Umrechnen(int richtung);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    afx_msg void OnTyp(UINT id);
    afx_msg void OnHandlaufForm(UINT id);
    afx_msg void OnPfostenForm(UINT id);
    afx_msg void OnStaebeForm(UINT id);
    afx_msg void OnPfostenWahl();
    afx_msg void OnParameter();
    afx_msg void OnHoeheFokus();
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void LeseBlock();
    void SchreibeBlock();
    void AktiviereHandlauf();
    void AktivierePfosten();
    void AktiviereStaebe();
    void Aktiviere(std::initializer_list<int> ids, bool an);
    void SetzeRadios();
    void SetzeTypTitel();
    // The type's title, the enabling rules and the radios, then the members in the fields.
    void ZeigeTyp();
    // Takes the sizes of post object `index` (cm) into the members (dialog unit).
    void UebernehmePfosten(int32_t index, bool alleMasse);
    double FaktorVonCm();
    void MarkiereFokus();

    CBitmap m_bilder[4];
    CSteuerelementHalter m_halter;
};
