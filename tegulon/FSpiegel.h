// The tile-layout editor (caption "Miroir Dalles"): a frame that holds the engine's tile window
// under its tool bar and turns menu commands, tool-bar buttons and keys into the engine's working
// modes. Opened modeless by Main once the host's event that asked for it has returned; it deletes
// itself when its window is gone. When it closes with changes it asks whether to apply them to the
// building.
#pragma once

#include <map>
#include <string>

#include "mfc/CButton.h"
#include "mfc/CComboBox.h"
#include "mfc/CEdit.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CStatic.h"
#include "mfc/CStatusBar.h"
#include "mfc/CToolBar.h"
#include "tegulon/FloatingFields.h"
#include "tegulon/resource.h"

namespace tegulon {

// The close decisions.
enum CloseDecision : int16_t { kApply = 1, kKeepWorking = 2, kSaveToFile = 6, kDiscard = 7 };

class FSpiegel : public CFrameWnd {
public:
    // Makes the editor over `owner` and opens it on the current element; null when its window
    // could not be made.
    static FSpiegel* Open(CWnd* owner);
    // Closes the window without asking, applying or writing the settings (the program ends).
    void Discard();
    // Closes the window without asking or applying; the view's settings are kept for the next
    // opening (the host's project closed).
    void CloseWithoutApplying();

    // The form's interface, also run by the engine's events.
    void Command1_Click();
    void OnKeyDown(int32_t keyCode);
    void FliesenEvent(int32_t evnt);
    void ShowMsg(const std::string& msg);
    void MenuFileOpen_Click();
    void MenuFileSave_Click();
    void MenuFileImport_Click();
    void MenuModeDrehung_Click();
    void MenuModeOffset_Click();
    void MenuModeSelect_Click();
    void MenuModeHilfslinie_Click();
    void MenuModeHLParallel_Click();
    void MenuModeHLSenkrecht_Click();
    void MenuModeHLHoriz_Click();
    void MenuModeHLVert_Click();
    void MenuModeBereich_Click();
    void MenuModePolyBereich_Click();
    void MenuOptionsFangen_Click();
    void MenuOptionsHilfslinien_Click();
    void MenuOptionsMisc_Click();
    void MenuOptionsRaster_Click();
    void MenuOptionsBereich_Click();
    void MenuDateiBeenden_Click();
    void MenuViewFliesenliste_Click();
    void MenuViewRaster_Click();
    void MenuViewShape_Click();
    void MenuViewHilfslinien_Click();
    void CancelCurrentAction();
    void OnZoomButton();
    bool SetRaster(float distance, bool used);
    void CheckWorkingModeItems();
    void RestoreWorkingMode(int32_t mode);
    void ShowFloatingToolWnd(bool ursprung, bool winkel);
    void OnSizeMove(int32_t action);
    void UpdateStatusData(int32_t mode);
    void CheckToolbarRClick(int32_t wParam, int32_t lParam);

    // The coordinates panel of the status bar.
    void ShowCoordinates(const std::string& text);
    std::string StatusText(int pane) const;

    // The tool bar's buttons by their keys ("Save", "Zoom", ...; " DXF" is "DXF").
    UINT ButtonCommand(const std::string& key) const;
    bool IsButtonPressed(const std::string& key) const;
    bool IsButtonEnabled(const std::string& key) const;
    std::string ToolTip(const std::string& key) const;
    // A button's rectangle in the form's client area.
    CRect ButtonRect(const std::string& key) const;
    bool IsMenuItemEnabled(UINT id) const;
    bool IsMenuItemChecked(UINT id) const;

    CToolBar tbToolBar;
    CStatusBar StatusBar;
    CComboBox cmbHersteller, cmbSerie;
    CButton Command1;
    FloatingFields statusPic;
    CEdit txtX, txtY;
    CStatic lblX, lblY;

protected:
    FSpiegel();
    ~FSpiegel() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* message) override;
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg void OnToolButton(UINT id);
    afx_msg void OnUpdateToolButton(CCmdUI* state);
    afx_msg void OnUpdateCoordinates(CCmdUI* state);
    afx_msg void OnCommand1();
    afx_msg void OnTxtXChange();
    afx_msg void OnTxtYChange();
    afx_msg void OnHelpContents();
    afx_msg void OnHelpAbout();
    DECLARE_MESSAGE_MAP()

private:
    struct ModeCommand;
    struct ButtonState {
        bool enabled = true;
        bool pressed = false;
    };

    // The opening: the tile window, the catalogue, the plan and the last settings.
    void Load();
    void RestoreLastSettings();
    bool CreateBars();
    void RunModeCommand(const ModeCommand& command);
    void FinishOrCancelAction();
    // Closing: the decision, false when the form stays open.
    bool QueryUnload();
    // The element's plan as a plan file would hold it, empty when it cannot be written.
    std::string CurrentPlanBytes() const;
    void Unload();
    // The tile window's rectangle in the client area.
    CRect TileArea() const;
    void SetButtonPressed(const std::string& key, bool pressed);
    void SetButtonEnabled(const std::string& key, bool enabled);
    void SetMenuCheck(UINT id, bool checked);
    void SetMenuEnabled(UINT id, bool enabled);
    // Runs `action` with the menu-action flag set, so that the cancel it runs does not restart
    // the mode it cancels.
    template <class Action>
    void AsMenuAction(Action action);

    bool m_loaded = false;
    bool m_menuAction = false;
    bool m_closeWithoutAsking = false;
    bool m_updating = false;  // the floating fields are being written
    int16_t m_decision = kDiscard;
    std::map<UINT, ButtonState> m_buttons;  // the wanted states, by command
    std::string m_coordinates = "x = 0, y = 0";
    std::string m_savedPlan;  // the plan as last saved to a file, empty when none was
};

// The open editor, null while it is closed.
FSpiegel* Editor();

}  // namespace tegulon
