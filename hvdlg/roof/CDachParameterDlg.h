// The general parameters of a roof: slope, overhang and knee wall, eaves details, the timber
// members and their sections, roof thickness, gutter and cut, and the roof textures. Works on a
// copy of the first 720 bytes of a roof record and gives the copy back after OK. Opened for the
// library's general roof settings (with the host's texture table) and for one roof by the editor
// of the other roof types (without).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HvRoof/HvRoof.h"
#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/roof/DachGenerellWerte.h"
#include "mfc/CGdiObject.h"
#include "mfc/CTabCtrl.h"

class CDachCB;
struct HvMiniFile;
struct NMHDR;
struct tDachGenerellCallBacks;

class HVDLG_API CDachParameterDlg : public CHvDialog {
public:
    // The block is copied; read the copy (m_block) after IDOK. The callback object is kept, unused.
    CDachParameterDlg(CWnd* parent, int32_t unit, const tDachGenerellCallBacks* texturen, CDachCB* callback,
                      const DACH_GENERELLES* block, int32_t verbindung);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    int32_t JoinDialog(HWND window, HICON icon, int32_t select, int32_t external) override;
    // The host sets and reads no value of this dialog.
    int32_t SetData(uint32_t, uint32_t, const DlgTransferVariant*) override { return 0; }
    int32_t GetData(uint32_t, uint32_t, DlgTransferVariant*) override { return 0; }

    // flag 1: from cm to the dialog unit, 0: back to cm. Angles stay.
    void EinheitenUmrechnen(int32_t flag);
    // The eaves height from the knee-wall height, slope and overhang (members in the dialog unit).
    void Traufhoehe();

    DACH_GENERELLES m_block;
    int32_t m_einheit;
    CEinheitUmrechner m_umrechner;
    const tDachGenerellCallBacks* m_pTexturen;
    CDachCB* m_pCB;
    CTabCtrl m_tabs;
    int32_t m_seite = 0;  // the tab shown

    // Lengths in the dialog unit while shown (cm in the block); angles in degrees.
    hvdlg::DachGenerellWerte m_werte;
    float m_kniestock = 0, m_neigung = 0, m_ueberstand = 0, m_traufhoehe = 0, m_drempelAbstand = 0;
    int m_klassisch = 0;
    int m_neigungWahl = -1;  // 1071 (45), 1070 (38), 1072 (own)
    int m_pfettenkopf = 0;  // the id of the checked purlin-head picture

    // Library-wide: one roof-parameters dialog at a time. The flag stops the kill-focus exchanges
    // that a cancel sets off; the copy is what cancel puts back into the roof library.
    static int32_t s_abbruch;
    static std::vector<std::string> s_texturKopie;

protected:
    void SeiteZeigen(int32_t seite, bool zeigen);
    void Enable(int id, bool enable);
    void BlockLesen();
    void BlockSchreiben();
    void NeigungAnzeigen();
    void TexturKopieNehmen();
    void SchreibeStandard(HvMiniFile* file);
    // The controls below the tabs that joined pages move with the tab control.
    static const std::vector<int>& Unterhalb();
    static const std::vector<int>& Seite(int32_t eigeneSeite);

    void OnTabSelected() override;
    afx_msg void OnTabWechsel(NMHDR* notice, LRESULT* result);
    afx_msg void OnTraufeFeld();
    afx_msg void OnFeld();
    afx_msg void OnFeldBereich(UINT) { OnFeld(); }
    afx_msg void OnAbhaengig(UINT id);
    afx_msg void OnPfettenkopf(UINT id);
    afx_msg void OnNeigung45();
    afx_msg void OnNeigung38();
    afx_msg void OnNeigungFrei();
    afx_msg void OnTexturWahl(UINT id);
    afx_msg void OnTexturSuche(UINT id);
    afx_msg void OnAssistent();
    afx_msg void OnStandard();
    void OnOK() override;
    void OnCancel() override;
    DECLARE_MESSAGE_MAP()

    CBitmap m_bilder[7];
    int32_t m_imAustausch = 0;  // a refusal's message takes the focus: that leaving checks nothing
};
