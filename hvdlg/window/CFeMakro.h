// The window-macro editor (dialog 278): windows and doors whose shape a window macro gives. It
// loads the macro from the record's macro buffer (or a macro file chosen in its folder browser),
// computes it for the typed opening size, shows it in the window-drawing control and hands the
// record back with the edited macro in its buffer. With door mode on it edits door macros.
//
// Lengths live in the members in cm between handlers and in the dialog's unit only while they go
// to or from the controls. The model is written after every change to a temporary macro file in
// the INI folder ("~HvWinMacro.tmp"), which the drawing control shows; the file goes when the
// dialog ends. Two hosts sharing one INI folder share that file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HvWinMacro/CFeApi.h"
#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CFarbLabel.h"
#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/window/CFenZeiCtrl.h"
#include "hvdlg/window/CMakroListCtrl.h"
#include "mfc/AfxControlContainer.h"
#include "mfc/CButton.h"
#include "mfc/CComboBox.h"
#include "mfc/CString.h"
#include "mfc/CTabCtrl.h"

class CFensterCB;
class CPreView;
struct FENSTERALLG;
struct FENSTERPARAM;
struct NMHDR;

class HVDLG_API CFeMakro : public CHvDialog {
public:
    CFeMakro(CWnd* parent, int32_t einheit, FENSTERALLG* fenster, CFensterCB* callback, int32_t verbindung,
             int32_t tuerModus);
    ~CFeMakro() override;

    int32_t JoinDialog(HWND window, HICON icon, int32_t select, int32_t external) override;
    int32_t SetData(uint32_t object, uint32_t controlId, const DlgTransferVariant* value) override;
    int32_t GetData(uint32_t object, uint32_t controlId, DlgTransferVariant* value) override;
    int32_t DoExternalDataHandling(uint32_t object, uint32_t controlId, DlgTransferVariant* value, int32_t set);

    // Own pages 0 "Généralités" and 1 "Étendu"; 2 and above are the host's joined pages.
    void ShowTabPage(int32_t page, int32_t show);
    void MoveTabPageControls(int32_t page, int32_t dx, int32_t dy);
    void InitNonPageControls();
    void MoveNonPageControls(int32_t x, int32_t y);

    // toUnit nonzero: the fourteen lengths from cm to the dialog unit, else back. Always 1.
    int32_t WerteUmrechnen(int32_t toUnit);
    void SetzeMassEinheiten();

    // `vomHost` is 1 when the host named the file. 1 when the macro is in the model and the
    // record's buffer; 0 (the previous model kept) otherwise.
    int32_t ReadMakroFile(const char* path, int32_t vomHost);
    // Computes the window from the controls' values; 1 when nothing was pending or it went
    // through, 0 when a field was refused (the changed flag stays set).
    int32_t ApplyChanges();
    void UpdateDialogData();
    void UpdateControlData();
    void ThrowFeApiErrorMsg();
    void FensterBufferRead();  // model := backup
    void FensterBufferWrite();  // backup := model
    void FensterBufferDelete();

    // The texture part the combo 1920 entry and the side choose.
    int32_t GetCurTexID() const;
    void ShowTexCombo();
    void UpdateTexComboState();
    void EnableFuellungTex(int32_t on);
    void EnableFaschenTex(int32_t on);
    void EnableFensterbankTex();
    void EnableFBankInParam(int32_t on);
    void EnableFBankAuParam(int32_t on);

    int32_t InitMakroList();
    void InitPreView();

    // The window-drawing control's registration: 1 when the registry names the library of the
    // install folder (its path goes into the buffer either way).
    int32_t IsFenZeiControlRegistered(char* buffer, int32_t size);
    // 1 when the library loaded and its DllRegisterServer succeeded.
    int32_t RegisterFenZeiControl(const char* path);

    // The macro folders below the install folder; ">" in a macro name stands for the root and
    // its backslash.
    static CString GetMakroRoot(int32_t tuerModus);
    static CString MakeRelativeMakroName(const char* file, int32_t tuerModus);
    static CString ExpandMakroName(const char* name, int32_t tuerModus);
    CString GetDefaultMakroFile() const;
    static CString TempMakroFile();

    // Members (lengths in cm between handlers).
    double m_hoehe = 0;
    double m_breite = 25;
    double m_bruestung = 0;
    int32_t m_gehrungLinks = 0;
    int32_t m_gehrungRechts = 0;
    double m_rahmenBreite = 0;
    double m_rahmenDicke = 0;
    double m_fluegelBreite = 0;
    double m_fluegelDicke = 0;
    double m_fluegelTiefe = 0;
    double m_fluegelUeberschlag = 0;
    double m_zMaszLaenge = 0;
    int32_t m_abRohdecke = 0;
    int32_t m_fbankInnen = 0;
    int32_t m_fbankAussen = 0;
    double m_fbInnenDicke = 0;
    double m_fbInnenUeberstand = 0;
    double m_fbAussenDicke = 0;
    double m_fbAussenUeberstand = 0;
    int32_t m_nurOeffnung = 0;
    int32_t m_innen = 1;
    double m_aufbau = 0;  // the storey's floor build-up, always cm
    int32_t m_iconView = 1;
    CString m_ordner;  // current folder of the macro list
    CString m_makroDatei;  // macro file chosen in the list
    CString m_tmpDatei;
    CFeApi m_modell;
    CFeApi m_sicherung;
    CFeApiWandOeffnungsParameter m_parameter;
    int32_t m_tuerModus;

    int32_t m_einheit;
    CFensterCB* m_pCB;
    FENSTERALLG* m_pFenster;
    CPreView* m_pPreView = nullptr;
    CEinheitUmrechner m_umrechner;
    CTabCtrl m_tabs;
    CMakroListCtrl m_liste;
    CComboBox m_fluegelNamen;
    CComboBox m_zMaszNamen;
    CFenZeiCtrl m_zeichnung;
    CBitmapButton m_hoch;
    CBitmapButton m_ansicht;
    CBitmapButton m_zeigen;
    CFarbLabel m_skizzeTiefe;
    CFarbLabel m_skizzeUeberschlag;

    // Library-wide: one editor is open at a time.
    static int32_t s_geaendert;
    static int32_t s_abbruch;
    static double s_fbInnenDicke;  // remembered sill thicknesses, cm
    static double s_fbAussenDicke;
    static int32_t s_fbankInnenZuletzt;  // the sills' state at the last apply
    static int32_t s_fbankAussenZuletzt;
    static std::vector<int> s_seite0;
    static std::vector<int> s_seite1;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTabSelected() override;

    afx_msg void OnSelchangeTab(NMHDR* notice, LRESULT* result);
    afx_msg void OnVorschau();
    afx_msg void OnStandard();
    afx_msg void OnHelp();
    afx_msg void OnSaveAs();
    afx_msg void OnChangeEditControl();
    afx_msg void OnKillfocusEditControl();
    afx_msg void OnChangeEditRange(UINT) { OnChangeEditControl(); }
    afx_msg void OnKillfocusEditRange(UINT) { OnKillfocusEditControl(); }
    afx_msg void OnSetfocusFluegelFalztiefe();
    afx_msg void OnSetfocusFluegelUeberschlag();
    afx_msg void OnSelchangeBauteilTyp();
    afx_msg void OnSelchangeFluegelName();
    afx_msg void OnSelchangeZusatzmaszName();
    afx_msg void OnSelchangeTexture(UINT id);
    afx_msg void OnTexSuchen();
    afx_msg void OnAnschlag();
    afx_msg void On2DErsatz();
    afx_msg void OnGehrungLinks();
    afx_msg void OnGehrungRechts();
    afx_msg void OnFBankInnen();
    afx_msg void OnFBankAussen();
    afx_msg void OnNurOeffnung();
    afx_msg void OnAbOkRohdecke();
    afx_msg void OnSkizzeFalztiefe();
    afx_msg void OnSkizzeUeberschlag();
    afx_msg void OnOptInnen();
    afx_msg void OnOptAussen();
    afx_msg void OnClickMakroList(NMHDR* notice, LRESULT* result);
    afx_msg void OnDblclkMakroList(NMHDR* notice, LRESULT* result);
    afx_msg void OnCmdMakroListUp();
    afx_msg void OnCmdMakroListView();
    afx_msg void OnCmdMakroListScrollToItem();

    void OnFluegelClickedFenzeictrl(LONG sash);
    void OnSprosseClickedFenzeictrl(LONG bar);
    void OnZMaszClickedFenzeictrl(LONG dimension);
    void OnZMaszChangedFenzeictrl();
    void OnCommonChangeFenzeictrl();

    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

private:
    FENSTERPARAM* Param() const;
    void FillWandOeffnungsParameter();
    // Builds the two control-id tables once.
    static void BaueSeitenTabellen();
    // A message box of the library's text `id` with its first "%s" replaced by `argument`, its
    // second by `second`.
    static void Meldung(UINT id, const char* argument, const char* second = nullptr);
    // What the model says of its last failure: its error text, or that it gave none.
    std::string FehlerText() const;
    void FokusAufFeld(int id);
    void Aktiviere(int id, bool on);
    void Zeige(int id, bool show);
    void NachOptionWechsel();
    // A check box: the change is applied at once.
    void SofortAnwenden();
    void SchreibeStandard();
    // The controls' values taken in; members stay in cm either way. TRUE when all were valid.
    BOOL HoleWerte();
    // The members shown in the controls without marking an edit.
    void ZeigeWerte();
    // The host's set applied at once, when the host lets the dialog compute.
    void WerteVomHostAnwenden();

    int32_t m_aktuelleSeite = 0;
    bool m_verbunden = false;  // lmConLoadDialog was called
    bool m_bereit = false;  // initialisation went through
    int32_t m_imAustausch = 0;
};
