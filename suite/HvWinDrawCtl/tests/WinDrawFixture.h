// What the control's tests share: a registry of their own with the control registered, an
// initialised thread, a frame window and the control hosted in it by class id.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HvWinDrawCtl/HvWinDrawCtl.h"
#include "HvWinDrawCtl/HvWinDrawCtlTest.h"
#include "com/AxHost.h"
#include "com/CComDispatchDriver.h"
#include "com/ComRuntime.h"
#include "com/ControlWindow.h"
#include "com/EventSink.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/testing/Driver.h"
#include "win/testing/OwnSettings.h"

namespace windrawctl_test {

// The registry and thread of one test, and the control's host window class.
class RegistryTest : public ::testing::Test {
protected:
    // S_OK is demanded, not just success: on a thread where COM is already initialised,
    // CoInitializeEx returns S_FALSE and the test stops here. TearDown must therefore balance this
    // call each time.
    void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK); }
    void TearDown() override { CoUninitialize(); }

    // As a member it is built before SetUp and destroyed after TearDown, so it is there for the
    // registration as well as for the release of the control.
    win::testing::OwnSettings m_settings;
};

// Each test gets its own frame, host and control. The control reports through a sink into `fired`,
// and tests drive it by dispatch id through `methods`.
class HostedControl : public RegistryTest {
protected:
    // The order matters: the class id must be registered and AtlAxWin must exist before the host
    // window is created, because creating that window creates the control. A failed assertion
    // leaves the later members null, which TearDown allows for.
    void SetUp() override
    {
        RegistryTest::SetUp();
        ASSERT_EQ(DllRegisterServer(), S_OK);
        ASSERT_TRUE(AtlAxWinInit());
        WNDCLASSEXA frameClass{};
        frameClass.cbSize = sizeof frameClass;
        frameClass.lpfnWndProc = DefWindowProcA;
        frameClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(16));  // COLOR_BTNFACE + 1
        frameClass.lpszClassName = "WinDrawFrame";
        // A window class outlives the test that registered it, and registering the same name again
        // in one process fails, so later tests reuse the class.
        WNDCLASSEXA existing{};
        existing.cbSize = sizeof existing;
        if (!GetClassInfoExA(nullptr, frameClass.lpszClassName, &existing)) {
            ASSERT_NE(RegisterClassExA(&frameClass), 0);
        }
        frame = CreateWindowExA(0, "WinDrawFrame", "Window drawing", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 480, 440,
                                nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(frame, nullptr);
        // AtlAxWin reads its window text as the name of the control to create, here a class id in
        // braces.
        host = CreateWindowExA(0, "AtlAxWin", "{1C0B9378-6BC6-47E6-B2CF-004DA46649B3}", WS_CHILD | WS_VISIBLE, 5, 5,
                               440, 380, frame, reinterpret_cast<HMENU>(static_cast<uintptr_t>(1004)), nullptr, nullptr);
        ASSERT_NE(host, nullptr);
        ASSERT_EQ(AtlAxGetControl(host, &control), S_OK);
        CComQIPtr<IControlWindow> placement(control.p);
        ASSERT_TRUE(placement);
        placement->GetControlWindow(&window);
        ASSERT_NE(window, nullptr);
        CComDispatchDriver dispatch(control.p);
        ASSERT_TRUE(dispatch);
        // Detach gives up the reference and Attach takes it over, so the count does not change.
        methods.Attach(dispatch.Detach());
        events.Attach(com::NewObject<com::EventSink>(kWinDrawControlEvents));
        for (const auto& [id, name] : {std::pair{kFluegelClicked, "FluegelClicked"}, {kSprosseClicked, "SprosseClicked"},
                                       {kZMaszClicked, "ZMaszClicked"}}) {
            // The entry is the event name and its first argument: argument 2 of kSprosseClicked
            // gives "SprosseClicked 2". The handler holds `this`, so the sink must be unadvised
            // before the fixture goes.
            events->On(id, [this, name](const com::DispatchArguments& args) {
                fired.push_back(std::string(name) + " " + std::to_string(args.Long(0)));
            });
        }
        events->On(kCommonChange, [this](const com::DispatchArguments&) { fired.push_back("CommonChange"); });
        events->On(kZMaszChanged, [this](const com::DispatchArguments&) { fired.push_back("ZMaszChanged"); });
        ASSERT_EQ(events->Advise(control), S_OK);
        // Calls recorded while the control was created and hosted are dropped, so that Calls()
        // starts with those of the test.
        HvWinDrawCtlTest_ClearCalls();
    }
    void TearDown() override
    {
        // Null when SetUp stopped early. Unadvise comes first, while the control still exists to
        // take the sink off its list.
        if (events)
            events->Unadvise();
        events.Release();
        methods.Release();
        control.Release();
        if (frame)
            DestroyWindow(frame);  // the host releases the control before COM goes
        RegistryTest::TearDown();
    }

    // The editor's initialisation: the control shows `file` from then on.
    void Initialise(const std::string& file)
    {
        ASSERT_EQ(methods.Invoke(kSetEditMode, {CComVariant(LONG(1))}), S_OK);
        ASSERT_EQ(methods.Invoke(kSetMassEinheit, {CComVariant(LONG(1))}), S_OK);
        ASSERT_EQ(methods.Invoke(kSetProgramPath, {CComVariant(files.WindowsPath().c_str())}), S_OK);
        // Show opens an update and leaves it open; the kEndUpdate below closes it. A test that
        // calls Show by itself has to send kEndUpdate too.
        Show(file);
        ASSERT_EQ(methods.Invoke(kEndUpdate), S_OK);
        ASSERT_EQ(methods.Invoke(kRefresh), S_OK);
        driver.RunUntilIdle();
    }
    void Show(const std::string& file)
    {
        ASSERT_EQ(methods.Invoke(kBeginUpdate), S_OK);
        ASSERT_EQ(methods.Invoke(kLoadMakroFiles, {CComVariant(file.c_str()), CComVariant(file.c_str())}), S_OK);
    }
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> calls;
        for (int32_t i = 0; i < HvWinDrawCtlTest_CallCount(); ++i)
            calls.push_back(HvWinDrawCtlTest_Call(i));
        return calls;
    }

    win::testing::Driver driver;
    win::TemporaryFolder files;
    HWND frame = nullptr, host = nullptr, window = nullptr;
    CComPtr<IUnknown> control;
    CComDispatchDriver methods;
    CComPtr<com::EventSink> events;
    std::vector<std::string> fired;
};

}  // namespace windrawctl_test
