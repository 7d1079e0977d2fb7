// The program settings: the engine's folders on one tab, the default joint and what happens to
// tiled elements the host changes on the other.
#pragma once

#include <memory>

#include "mfc/CDialog.h"
#include "mfc/CTabCtrl.h"

namespace tegulon {

class SettingsPage;

class DefaultSettings : public CDialog {
public:
    explicit DefaultSettings(CWnd* owner = nullptr);
    ~DefaultSettings() override;

    // The page shown now (0 paths, 1 joint and changes).
    int CurrentPage() const;
    // The settings page, where the joint's swatch is drawn.
    HWND Page(int index) const;
    COLORREF JointColour() const { return m_colour; }
    // Ctrl+Tab: shows the next page; false for any other message.
    bool TakeNextTabKey(const MSG& message);

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override;
    void OnTabChange(NMHDR* header, LRESULT* result);
    void OnHelp();
    // F1: the same help as the help button.
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    void OnBrowseTextures() { Browse(IDC_DS_TEXTUREN); }
    void OnBrowseTemporary() { Browse(IDC_DS_TMP); }
    void OnPathEdited() { m_pathsChanged = true; }
    void OnSettingChanged() { m_settingsChanged = true; }
    void OnColour();
    DECLARE_MESSAGE_MAP()

private:
    void ShowPage(int index);
    void Browse(int field);
    HWND Item(int id) const;

    CTabCtrl m_tabs;
    std::unique_ptr<SettingsPage> m_pages[2];
    COLORREF m_colour = 0;
    // What the person changed since the form loaded.
    bool m_pathsChanged = false, m_settingsChanged = false;
};

}  // namespace tegulon
