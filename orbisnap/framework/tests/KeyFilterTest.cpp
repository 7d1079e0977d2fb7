// The toolkit application's message filters: keys of views inside control bars during modal loops,
// and keys that widgets keep from pre-translation.
#include <gtest/gtest.h>

#include <vector>

#include "framework/CtkApplication.h"
#include "framework/CtqWnd.h"
#include "mfc/CControlBar.h"
#include "win/testing/Driver.h"

namespace key_filter_test {
namespace {

// A framework window that records the keys and characters it receives; it keeps its keys from
// pre-translation when told to, as the widgets that handle their own keys do.
class KeyView : public CtqWnd {
public:
    bool keepsKeys = false;
    std::vector<UINT> received;
    ~KeyView() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
    bool KeepsKeysFromPreTranslation() const override { return keepsKeys; }
    CtvTool* GetTool() override { return nullptr; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR)
            received.push_back(message);
        return CtqWnd::WindowProc(message, wParam, lParam);
    }
};

class Bar : public CControlBar {
public:
    ~Bar() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
    bool Open(CWnd* parent) { return CreateBar(parent, WS_VISIBLE | CBRS_TOP, AFX_IDW_CONTROLBAR_FIRST + 5) != FALSE; }
};

// The main window; its pre-translation stands for the accelerators and the dialog navigation.
class MainWindow : public CWnd {
public:
    std::vector<UINT> preTranslated;
    ~MainWindow() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
    BOOL PreTranslateMessage(MSG* message) override
    {
        preTranslated.push_back(message->message);
        return TRUE;
    }
};

class KeyFilters : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                  nullptr));
        app.m_pMainWnd = &main;
        ASSERT_TRUE(bar.Open(&main));
        ASSERT_TRUE(barView.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, bar, nullptr));
        ASSERT_TRUE(plainView.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 40, 50, 20, main, nullptr));
    }
    void TearDown() override { app.m_pMainWnd = nullptr; }
    MSG Message(CWnd& window, UINT message, WPARAM wParam)
    {
        MSG msg{};
        msg.hwnd = window.m_hWnd;
        msg.message = message;
        msg.wParam = wParam;
        return msg;
    }

    win::testing::Driver driver;
    CtkApplication app{"Keys"};
    MainWindow main;
    Bar bar;
    KeyView barView;
    KeyView plainView;
};

TEST_F(KeyFilters, NavigationKeysAndCharactersGoStraightToAViewInAControlBar)
{
    struct Case {
        UINT message;
        WPARAM key;
        bool taken;
    };
    const Case cases[] = {
        {WM_KEYDOWN, VK_TAB, true}, {WM_KEYUP, VK_RETURN, true}, {WM_KEYDOWN, VK_ESCAPE, true},
        {WM_KEYDOWN, VK_LEFT, true}, {WM_KEYDOWN, VK_DOWN, true}, {WM_CHAR, 'a', true},
        {WM_KEYDOWN, 'A', false},    // letters are left to the loop
        {WM_SYSKEYDOWN, VK_TAB, false},
    };
    for (const Case& c : cases) {
        barView.received.clear();
        MSG msg = Message(barView, c.message, c.key);
        EXPECT_EQ(app.ProcessMessageFilter(MSGF_DIALOGBOX, &msg) != FALSE, c.taken) << c.message << " " << c.key;
        EXPECT_EQ(barView.received.size(), c.taken ? 1u : 0u) << c.message << " " << c.key;
    }

    // Not in a menu's loop, and not for a view outside the bars.
    MSG tab = Message(barView, WM_KEYDOWN, VK_TAB);
    barView.received.clear();
    EXPECT_FALSE(app.ProcessMessageFilter(MSGF_MENU, &tab));
    EXPECT_TRUE(barView.received.empty());
    MSG outside = Message(plainView, WM_KEYDOWN, VK_TAB);
    EXPECT_FALSE(app.ProcessMessageFilter(MSGF_DIALOGBOX, &outside));
    EXPECT_TRUE(plainView.received.empty());
    EXPECT_FALSE(app.ProcessMessageFilter(MSGF_DIALOGBOX, nullptr));
}

TEST_F(KeyFilters, AWidgetThatKeepsItsKeysIsNotPreTranslated)
{
    // A plain framework window's keys reach the pre-translation (the accelerators).
    MSG key = Message(plainView, WM_KEYDOWN, 'S');
    EXPECT_TRUE(app.PreTranslateMessage(&key));
    EXPECT_EQ(main.preTranslated, std::vector<UINT>{WM_KEYDOWN});

    // A widget that keeps them sees each key itself, and only its keys are kept.
    plainView.keepsKeys = true;
    main.preTranslated.clear();
    for (UINT message : {WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_SYSKEYDOWN}) {
        MSG msg = Message(plainView, message, 'S');
        EXPECT_FALSE(app.PreTranslateMessage(&msg)) << message;
    }
    EXPECT_TRUE(main.preTranslated.empty());
    MSG click = Message(plainView, WM_LBUTTONDOWN, 0);
    app.PreTranslateMessage(&click);
    EXPECT_EQ(main.preTranslated, std::vector<UINT>{WM_LBUTTONDOWN});
}

}  // namespace
}  // namespace key_filter_test
