// One door of the host's model: width and height, hinge side, opening direction and the textures of
// frame and leaves. The dialog edits the door copy it is given and asks the host, through the
// window callback object, to recompute and redraw the door after each applied change; "Par
// défaut" stores the values as the defaults of the door model beside its model file.
#pragma once

#include <cstdint>

#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CButton.h"
#include "mfc/CComboBox.h"
#include "mfc/CString.h"

class CFensterCB;
class CPreView;
struct TUER;

// The texture parts of a door, as numbered towards the host.
enum TuerTexturTeil : int32_t { TEIL_RAHMEN = 0, TEIL_FLUEGEL_LINKS = 1, TEIL_FLUEGEL_RECHTS = 2 };

class HVDLG_API CTuerDlg : public CHvDialog {
public:
    CTuerDlg(CWnd* parent, int32_t unit, TUER* door, CFensterCB* callback);
    ~CTuerDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // toDisplay nonzero: from cm to the dialog unit, else back.
    void WerteUmrechnen(int32_t toDisplay);
    void SetzeMassEinheiten();
    void InitPreView();
    void ApplyChanges();

    // The defaults file of a door model: the model path with the extension of its file name
    // replaced by "ini" (appended when the name has none); "" for no path.
    static CString StandardDatei(const char* modelPath);

    CEinheitUmrechner m_umrechner;
    int32_t m_geaendert = 0;
    int32_t m_einheit;
    CPreView* m_pPreView = nullptr;
    CFensterCB* m_pCB;
    TUER* m_pTuer;
    CButton m_rahmenSuche;
    CButton m_rechtsSuche;
    CButton m_linksSuche;
    CComboBox m_rahmenTextur;
    CComboBox m_linksTextur;
    CComboBox m_rechtsTextur;
    float m_breite = 0;
    float m_hoehe = 0;
    int m_anschlag = 0;  // 0 "Poussant gauche (int.)", 1 "Poussant droit (ext.)"
    int m_oeffnung = 0;  // 0 "Ouvrant intérieur", 1 "Ouvrant extérieur"

    // Set by Cancel: the edits' kill focus applies nothing while the dialog is being cancelled.
    static int32_t s_abbruchGedrueckt;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    // The exchange from the controls; no kill-focus apply runs inside it.
    BOOL WerteHolen();
    int32_t m_imAustausch = 0;

    afx_msg void OnFeldGeaendert();
    afx_msg void OnFeldVerlassen();
    afx_msg void OnRadio();
    afx_msg void OnRahmenWahl();
    afx_msg void OnLinksWahl();
    afx_msg void OnRechtsWahl();
    afx_msg void OnRahmenSuche();
    afx_msg void OnLinksSuche();
    afx_msg void OnRechtsSuche();
    afx_msg void OnStandard();
    DECLARE_MESSAGE_MAP()
};
