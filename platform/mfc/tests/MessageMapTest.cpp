// Message maps and command routing: a control's command reaches the dialog's map, a reflected
// notification stays with the control, maps chain to their bases, update handlers set the state
// of menu items and items nobody handles are disabled.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MfcTestSupport.h"
#include "mfc/CButton.h"
#include "mfc/CCmdUI.h"
#include "mfc/CDataExchange.h"
#include "mfc/CDialog.h"
#include "mfc/CEdit.h"
#include "mfc/CMenu.h"
#include "resources/resource.h"
#include "win/testing/Driver.h"

namespace {

using mfctest::TestApp;

// Shared log of the handlers in these maps. The routing loop empties it before a case and compares
// the whole list afterwards, so an extra call fails a case just as a missing one does.
std::vector<std::string> g_messageMapHeard;

// Takes its own clicks: the dialog must never hear them.
class ReflectingButton : public CButton {
public:
    void OnReflectedClick() { g_messageMapHeard.push_back("button took its click"); }
    DECLARE_MESSAGE_MAP()
};

// ON_CONTROL_REFLECT ends the routing at the button once its handler has run; the variant that can
// pass the click on is ON_CONTROL_REFLECT_EX.
BEGIN_MESSAGE_MAP(ReflectingButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
END_MESSAGE_MAP()

// Gives its parent's WM_CTLCOLOR question its own answer.
class ColouredEdit : public CEdit {
public:
    HBRUSH m_brush = ::CreateSolidBrush(RGB(1, 2, 3));
    ~ColouredEdit() override { ::DeleteObject(m_brush); }
    // A brush that is not null is the final answer. Returning null would hand the question on to
    // the parent's own handling.
    HBRUSH CtlColor(CDC*, UINT) { return m_brush; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ColouredEdit, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

// Three levels of maps: the base's entries serve the leaf unless the leaf has its own.
class BaseDialog : public CDialog {
public:
    BaseDialog() : CDialog(IDD_ROUTING) {}
    void OnApply() { g_messageMapHeard.push_back("base apply"); }
    // A tripwire: its text is in no case's expected list, so a reflected click that leaks through
    // to the dialog's IDC_REFLECTED entry makes the comparison fail.
    void OnReflected() { g_messageMapHeard.push_back("dialog heard the reflected click"); }
    void OnHandled() { g_messageMapHeard.push_back("handled"); }
    // Sets the check mark and leaves Enable alone, so an item that ends up enabled got that from
    // DoUpdate finding a handler for the command.
    void OnUpdateHandled(CCmdUI* ui) { ui->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseDialog, CDialog)
    ON_BN_CLICKED(IDC_APPLY, OnApply)
    ON_BN_CLICKED(IDC_REFLECTED, OnReflected)
    ON_COMMAND(ID_COMMAND_HANDLED, OnHandled)
    ON_UPDATE_COMMAND_UI(ID_COMMAND_HANDLED, OnUpdateHandled)
END_MESSAGE_MAP()

class MiddleDialog : public BaseDialog {
public:
    void OnEditCommand(UINT id) { g_messageMapHeard.push_back("range " + std::to_string(id)); }
    DECLARE_MESSAGE_MAP()
};

// The range includes both ends and needs IDC_EDIT to be no greater than IDC_OWNERDRAWN. The
// handler receives the id of the control that sent EN_CHANGE.
BEGIN_MESSAGE_MAP(MiddleDialog, BaseDialog)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_EDIT, IDC_OWNERDRAWN, OnEditCommand)
END_MESSAGE_MAP()

class LeafDialog : public MiddleDialog {
public:
    ReflectingButton m_reflecting;
    ColouredEdit m_edit;
    void OnHandledHere() { g_messageMapHeard.push_back("leaf handled"); }
    // Runs while the dialog is initialised and attaches the two members to the windows made from
    // the template. Reflection depends on this: without an attached object there is no
    // ReflectingButton or ColouredEdit map to ask.
    void DoDataExchange(CDataExchange* exchange) override
    {
        DDX_Control(exchange, IDC_REFLECTED, m_reflecting);
        DDX_Control(exchange, IDC_EDIT, m_edit);
    }
    DECLARE_MESSAGE_MAP()
};

// The search starts at the most derived map and stops at the first match, so this entry keeps
// BaseDialog's OnHandled from running for the same id.
BEGIN_MESSAGE_MAP(LeafDialog, MiddleDialog)
    ON_COMMAND(ID_COMMAND_HANDLED, OnHandledHere)
END_MESSAGE_MAP()

TEST(MessageMaps, CommandsAndNotificationsFindTheirHandlers)
{
    win::testing::Driver driver;
    TestApp app;
    LeafDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_ROUTING));
    dialog.ShowWindow(SW_SHOW);

    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"a button's click reaches the base's map", [&] { driver.Click(dialog.GetDlgItem(IDC_APPLY)->m_hWnd); },
         {"base apply"}},
        {"a reflected click stays with the button",
         [&] { driver.Click(dialog.m_reflecting.m_hWnd); },
         {"button took its click"}},
        {"the leaf's entry hides the base's", [&] { dialog.SendMessage(WM_COMMAND, ID_COMMAND_HANDLED); },
         {"leaf handled"}},
        {"a notification range of the middle class",
         [&] {
             ::SetFocus(dialog.m_edit.m_hWnd);
             // Typed keys go to the window with the focus, hence SetFocus first. One character
             // changes the text once, which gives exactly one EN_CHANGE and one logged line.
             driver.Type("x");
         },
         {"range " + std::to_string(IDC_EDIT)}},
        {"nobody handles an unknown command", [&] { dialog.SendMessage(WM_COMMAND, ID_COMMAND_UNHANDLED); }, {}},
    };
    for (const Case& c : cases) {
        g_messageMapHeard.clear();
        c.act();
        EXPECT_EQ(g_messageMapHeard, c.heard) << c.what;
    }

    HDC dc = ::GetDC(dialog.m_edit.m_hWnd);
    // Sends what an edit sends its parent before painting: its device context and its own handle.
    // The dialog has no entry for this message, so getting m_brush back shows that the question
    // travelled down to the edit.
    EXPECT_EQ(reinterpret_cast<HBRUSH>(dialog.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                                          reinterpret_cast<LPARAM>(dialog.m_edit.m_hWnd))),
              dialog.m_edit.m_brush)
        << "the edit answers its parent's colour question itself";
    ::ReleaseDC(dialog.m_edit.m_hWnd, dc);
    // Ends the windows while m_reflecting and m_edit still exist. Left to the destructors, these
    // members would go before the CDialog part that owns the window.
    dialog.DestroyWindow();
}

// Records what the update handlers set.
class RecordingCmdUI : public CCmdUI {
public:
    // -1 means the setter was never called, which a plain 0 could not tell from "disabled" or
    // "unchecked".
    int enabled = -1;
    int checked = -1;
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    void SetCheck(int check) override { checked = check; }
};

TEST(MessageMaps, UpdateHandlersSetItemsAndUnhandledCommandsAreDisabled)
{
    win::testing::Driver driver;
    TestApp app;
    BaseDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_ROUTING));

    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDM_ROUTING));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    struct Case {
        UINT id;
        int enabled;
        int checked;
        bool grayedInMenu;
    };
    // The handled command is enabled by DoUpdate and checked by OnUpdateHandled. The unhandled one
    // is disabled, and its check stays at -1 because no handler touched it.
    const Case cases[] = {{ID_COMMAND_HANDLED, 1, 1, false}, {ID_COMMAND_UNHANDLED, 0, -1, true}};
    for (const Case& c : cases) {
        RecordingCmdUI ui;
        ui.m_nID = c.id;
        // TRUE asks DoUpdate to disable a command that has no handler; the expected 0 for
        // ID_COMMAND_UNHANDLED depends on it.
        ui.DoUpdate(&dialog, TRUE);
        EXPECT_EQ(ui.enabled, c.enabled) << c.id;
        EXPECT_EQ(ui.checked, c.checked) << c.id;

        CCmdUI item;
        item.m_nID = c.id;
        item.m_pMenu = popup;
        // CCmdUI changes a menu item by position, while the check below looks it up by id. The
        // popup must therefore hold the handled command at 0 and the unhandled one at 1.
        item.m_nIndex = c.id == ID_COMMAND_HANDLED ? 0 : 1;
        item.m_nIndexMax = popup->GetMenuItemCount();
        item.DoUpdate(&dialog, TRUE);
        EXPECT_EQ((popup->GetMenuState(c.id, MF_BYCOMMAND) & MF_GRAYED) != 0, c.grayedInMenu) << c.id;
    }
    EXPECT_TRUE(popup->GetMenuState(ID_COMMAND_HANDLED, MF_BYCOMMAND) & MF_CHECKED);
    dialog.DestroyWindow();
}

}  // namespace
