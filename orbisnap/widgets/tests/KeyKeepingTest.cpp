// The widgets that handle their own keys keep them from the application's pre-translation, so an
// accelerator never takes a letter typed into an edit field or a key meant for a list.
#include <gtest/gtest.h>

#include <vector>

#include "WidgetTestHost.h"
#include "widgets/CtwComboBox.h"
#include "widgets/CtwEditString.h"
#include "widgets/CtwListCtrl.h"

namespace key_keeping_test {
namespace {

using widget_test::kChildVisible;

// The main window's pre-translation stands for the accelerators and the dialog navigation.
class MainWindow : public CWnd {
public:
    std::vector<HWND> preTranslated;
    MainWindow()
    {
        CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    }
    ~MainWindow() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
    BOOL PreTranslateMessage(MSG* message) override
    {
        preTranslated.push_back(message->hwnd);
        return TRUE;
    }
};

class KeyKeeping : public widget_test::WidgetFixture {};

TEST_F(KeyKeeping, EditListAndComboKeepTheirKeysAndAPlainWidgetDoesNot)
{
    MainWindow main;
    app.m_pMainWnd = &main;
    widget_test::ProbeWidget* panel = Make();
    ASSERT_TRUE(panel->Create(kChildVisible, &host, "", CtvRect(0, 0, 400, 300), 1));
    auto* edit = new CtwEditString;
    ASSERT_TRUE(edit->Create(panel, "", CtvRect(10, 10, 110, 30), 2));
    auto* list = new CtwListCtrl;
    ASSERT_TRUE(list->Create(panel, "", CtvRect(10, 40, 110, 140), 3));
    auto* combo = new CtwComboBox;
    ASSERT_TRUE(combo->Create(panel, "", CtvRect(10, 150, 110, 172), 4));

    for (CWnd* widget : std::vector<CWnd*>{edit, list, combo}) {
        for (UINT message : {WM_KEYDOWN, WM_CHAR, WM_KEYUP}) {
            MSG msg{};
            msg.hwnd = widget->m_hWnd;
            msg.message = message;
            msg.wParam = 'S';
            EXPECT_FALSE(app.PreTranslateMessage(&msg)) << message;
        }
    }
    EXPECT_TRUE(main.preTranslated.empty());

    MSG plain{};
    plain.hwnd = panel->m_hWnd;
    plain.message = WM_KEYDOWN;
    plain.wParam = 'S';
    EXPECT_TRUE(app.PreTranslateMessage(&plain));
    EXPECT_EQ(main.preTranslated, std::vector<HWND>{panel->m_hWnd});
    app.m_pMainWnd = nullptr;
}

}  // namespace
}  // namespace key_keeping_test
