// Object controls in class-library windows: a dialog template's control by class id, a control
// made by CreateControl, late-bound calls through InvokeHelper and events reaching sink maps.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ComTestServer.h"
#include "MfcTestSupport.h"
#include "com/ComRuntime.h"
#include "mfc/AfxControlContainer.h"
#include "mfc/CDataExchange.h"
#include "mfc/CDialog.h"
#include "mfc/COleException.h"
#include "resources/resource.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/WinModule.h"
#include "win/testing/Driver.h"
#include "win/testing/OwnSettings.h"

namespace {

using mfctest::TestApp;

// The class-library wrapper of the test control, as a program writes one.
class DrawingControl : public CWnd {
public:
    // The VTS_ macros are string literals, joined here into one list with a byte per argument.
    // `InvokeHelper` interprets the arguments by this list, so a change to one needs the same
    // change to the other. The method gives no result, hence VT_EMPTY and a null target.
    void Show(const char* text, LONG count)
    {
        static const BYTE parameters[] = VTS_BSTR VTS_I4;
        InvokeHelper(comtest::kShow, DISPATCH_METHOD, VT_EMPTY, nullptr, parameters, text, count);
    }
    // For a VT_BSTR result the target is a `CString`, which receives the text. A null list means
    // the call has no arguments.
    CString Text()
    {
        CString text;
        InvokeHelper(comtest::kText, DISPATCH_PROPERTYGET, VT_BSTR, &text, nullptr);
        return text;
    }
};

// Filled by the event handlers of both window classes and emptied in `SetUp`. The tests compare
// the whole vector, so a missing, extra or misplaced event fails them.
std::vector<std::string> g_events;

class ControlDialog : public CDialog {
public:
    ControlDialog() : CDialog(IDD_CONTROL) {}
    DrawingControl m_drawing;
    // Joins `m_drawing` to the host window the template made, so the member has no window until
    // the dialog is created.
    void DoDataExchange(CDataExchange* exchange) override { DDX_Control(exchange, IDC_DRAWING, m_drawing); }
    void OnShown(LPCSTR text, LONG count) { g_events.push_back("shown " + std::string(text) + " " + std::to_string(count)); }
    void OnClicked(LONG x, LONG y) { g_events.push_back("clicked " + std::to_string(x) + "," + std::to_string(y)); }
    DECLARE_EVENTSINK_MAP()
};

// Each entry pairs a control id and an event number with a handler. The VTS_ list must agree with
// the handler's parameters in number and order.
BEGIN_EVENTSINK_MAP(ControlDialog, CDialog)
    ON_EVENT(ControlDialog, IDC_DRAWING, comtest::kShown, OnShown, VTS_BSTR VTS_I4)
    ON_EVENT(ControlDialog, IDC_DRAWING, comtest::kClicked, OnClicked, VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

// A window that makes a control itself and hears its clicks, with a CString handler.
class ControlFrame : public CWnd {
public:
    // Takes a `CString` and an int where the dialog's handler takes an LPCSTR and a LONG, under
    // the same parameter list.
    void OnShown(const CString& text, int count) { g_events.push_back("frame shown " + std::string(text) + " " + std::to_string(count)); }
    DECLARE_EVENTSINK_MAP()
};

// 7 is the id passed to `CreateControl` in the last test; with another id there the event would
// not find this entry.
BEGIN_EVENTSINK_MAP(ControlFrame, CWnd)
    ON_EVENT(ControlFrame, 7, comtest::kShown, OnShown, VTS_BSTR VTS_I4)
END_EVENTSINK_MAP()

class ControlContainer : public ::testing::Test {
protected:
    // Registration is repeated before each test because one of them unregisters the server.
    // Control containment is enabled before any test creates a window that hosts a control.
    void SetUp() override
    {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        ASSERT_EQ(CallServer("DllRegisterServer"), S_OK);
        AfxEnableControlContainer();
        g_events.clear();
    }
    // COM unloads the server here only if no object or lock still holds it, so a leaked reference
    // shows up as a module that is still loaded. The check comes before `CoUninitialize`, which
    // unloads libraries itself and would hide the leak.
    void TearDown() override
    {
        CoFreeUnusedLibraries();
        EXPECT_EQ(GetModuleHandleA("MfcComTestServer.dll"), nullptr) << "nothing holds the control's module";
        CoUninitialize();
    }

    // Calls a DLL entry that takes no arguments. A missing DLL or entry gives E_FAIL. The load is
    // matched by a free, so this helper does not keep the module loaded and upset the check in
    // `TearDown`.
    static HRESULT CallServer(const char* entry)
    {
        HMODULE server = LoadLibraryA("MfcComTestServer.dll");
        if (!server)
            return E_FAIL;
        const auto function = reinterpret_cast<HRESULT (*)()>(GetProcAddress(server, entry));
        const HRESULT result = function ? function() : E_FAIL;
        FreeLibrary(server);
        return result;
    }

    win::testing::OwnSettings m_settings;
    win::testing::Driver driver;
    TestApp app;
};

TEST_F(ControlContainer, ADialogsControlTakesCallsAndItsEventsReachTheSinkMap)
{
    ControlDialog dialog;
    // The steps are queued now and run while `DoModal` is busy below, when the dialog and its
    // control have windows.
    driver.Then([&] {
        ASSERT_NE(dialog.m_drawing.m_hWnd, nullptr);
        // The accented letter is two bytes in UTF-8, so it shows that the text survives the way to
        // the control, back through the property and out in the event.
        dialog.m_drawing.Show("Fen\xC3\xAAtre", 3);
        EXPECT_EQ(std::string(dialog.m_drawing.Text()), "Fen\xC3\xAAtre");
        HWND window = ::GetWindow(dialog.m_drawing.m_hWnd, GW_CHILD);
        ASSERT_NE(window, nullptr) << "the control's own window in its host";
        driver.Click(window, POINT{40, 25});
    });
    driver.Then([&] {
        // For a person to look at: the dialog with the control drawing what it was shown.
        const std::string picture = test_support::OutputPath("mfc-control-dialog.png");
        EXPECT_TRUE(win::SavePng(driver.Capture(dialog.m_hWnd), picture));
        std::printf("dialog with a control written to %s\n", picture.c_str());
        // Return closes the dialog with IDOK; without it `DoModal` would not come back.
        driver.PressKey(VK_RETURN);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(g_events, (std::vector<std::string>{"shown Fen\xC3\xAAtre 3", "clicked 40,25"}));
    EXPECT_TRUE(driver.ScriptDone());
}

TEST_F(ControlContainer, BadCallsThrowAndAMissingControlLeavesTheDialogOpenable)
{
    ControlDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_CONTROL));
    struct Case {
        const char* what;
        std::function<void()> call;
        SCODE code;
    };
    static const BYTE oneText[] = VTS_BSTR;
    static const BYTE oneNumber[] = VTS_I4;
    // In the first three cases the list and the arguments disagree: one listed but none given, a
    // text where a number is listed, and 1LL << 40, which does not fit a 32-bit VT_I4. In the last
    // two they agree, and the refusal comes from the called object.
    const Case cases[] = {
        {"fewer arguments than listed",
         [&] { dialog.m_drawing.InvokeHelper(comtest::kShow, DISPATCH_METHOD, VT_EMPTY, nullptr, oneText); },
         DISP_E_BADPARAMCOUNT},
        {"a text for a number",
         [&] { dialog.m_drawing.InvokeHelper(comtest::kShow, DISPATCH_METHOD, VT_EMPTY, nullptr, oneNumber, "x"); },
         DISP_E_TYPEMISMATCH},
        {"a number beyond 32 bits",
         [&] { dialog.m_drawing.InvokeHelper(comtest::kShow, DISPATCH_METHOD, VT_EMPTY, nullptr, oneNumber, 1LL << 40); },
         DISP_E_OVERFLOW},
        {"the control's own refusal: one argument for two",
         [&] { dialog.m_drawing.InvokeHelper(comtest::kShow, DISPATCH_METHOD, VT_EMPTY, nullptr, oneText, "x"); },
         DISP_E_BADPARAMCOUNT},
        {"an unknown member", [&] { dialog.m_drawing.InvokeHelper(99, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); },
         DISP_E_MEMBERNOTFOUND},
    };
    for (const Case& c : cases) {
        // Reset for each case, so a call that throws nothing is reported as S_OK against the
        // expected code.
        SCODE thrown = S_OK;
        try {
            c.call();
        } catch (COleException* e) {
            thrown = e->m_sc;
            e->Delete();
        }
        EXPECT_EQ(thrown, c.code) << c.what;
    }
    dialog.DestroyWindow();
    EXPECT_TRUE(g_events.empty());

    // With its registration gone the class can no longer be created. The dialog must still open,
    // with a host window that has no child, and calls through that host throw E_FAIL.
    ASSERT_EQ(CallServer("DllUnregisterServer"), S_OK);
    ControlDialog without;
    ASSERT_TRUE(without.Create(IDD_CONTROL)) << "the dialog opens without its control";
    EXPECT_EQ(::GetWindow(without.m_drawing.m_hWnd, GW_CHILD), nullptr) << "an empty host";
    SCODE thrown = S_OK;
    try {
        without.m_drawing.Show("nobody", 1);
    } catch (COleException* e) {
        thrown = e->m_sc;
        e->Delete();
    }
    EXPECT_EQ(thrown, E_FAIL);
    without.DestroyWindow();
}

TEST_F(ControlContainer, CreateControlByClassIdJoinsTheParentsSinkMap)
{
    ControlFrame frame;
    ASSERT_TRUE(frame.CreateEx(0, "Static", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, 0));
    DrawingControl control;
    ASSERT_TRUE(control.CreateControl(comtest::kControlClass, "", WS_VISIBLE, CRect(10, 10, 210, 110), &frame, 7));
    control.Show("made", 2);
    EXPECT_EQ(g_events, (std::vector<std::string>{"frame shown made 2"}));

    DrawingControl unknown;
    // A class id nobody registered. The failed creation must leave neither a handle in the wrapper
    // nor a window with id 8 in the frame.
    const GUID nothing{0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_FALSE(unknown.CreateControl(nothing, "", WS_VISIBLE, CRect(0, 0, 10, 10), &frame, 8));
    EXPECT_EQ(unknown.m_hWnd, nullptr);
    EXPECT_EQ(frame.GetDlgItem(8), nullptr);
    // Destroyed within the test, so that the control is released before `TearDown` looks for its
    // module.
    control.DestroyWindow();
    frame.DestroyWindow();
}

}  // namespace
