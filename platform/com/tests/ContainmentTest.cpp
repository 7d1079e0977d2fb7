/*
 * Hosts the test server's control in a window and drives it from the outside. SetUp registers the
 * server, then the window classes, and creates a frame; the tests put AtlAxWin children into it,
 * and the text of such a child names the control to create. The first test follows a control from
 * creation through calls, events and resizing to the unloading of its module. The second covers
 * hosting by class id and hosts that get no control. TearDown destroys the frame, and the hosts
 * with it, before COM is shut down.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ComTestEnvironment.h"
#include "ComTestServer.h"
#include "com/AxHost.h"
#include "com/CComDispatchDriver.h"
#include "com/ControlWindow.h"
#include "com/EventSink.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace {

class Containment : public comtest::ComTest {
protected:
    void SetUp() override
    {
        ComTest::SetUp();
        ASSERT_EQ(CallServer("DllRegisterServer"), S_OK);
        ASSERT_TRUE(AtlAxWinInit());
        ASSERT_TRUE(AtlAxWinInit()) << "a second call finds the class";
        WNDCLASSEXA frameClass{};
        frameClass.cbSize = sizeof frameClass;
        frameClass.lpfnWndProc = DefWindowProcA;
        frameClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(16));  // COLOR_BTNFACE + 1
        frameClass.lpszClassName = "ComTestFrame";
        WNDCLASSEXA existing{};
        existing.cbSize = sizeof existing;
        // A window class outlives the test that registered it, so a later test in the same process
        // finds it and must not register it again.
        if (!GetClassInfoExA(nullptr, frameClass.lpszClassName, &existing)) {
            ASSERT_NE(RegisterClassExA(&frameClass), 0);
        }
        frame = CreateWindowExA(0, "ComTestFrame", "Control host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 340, 240,
                                nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(frame);  // hosts release their controls before COM goes
        ComTest::TearDown();
    }

    HWND Host(const char* name, int id)
    {
        return CreateWindowExA(0, "AtlAxWin", name, WS_CHILD | WS_VISIBLE, 10, 10, 300, 150, frame,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    }

    static HWND ControlWindowOf(IUnknown* control)
    {
        // A null return means that the control lacks IControlWindow or reported no window.
        CComQIPtr<IControlWindow> placement(control);
        HWND window = nullptr;
        if (placement)
            placement->GetControlWindow(&window);
        return window;
    }

    win::testing::Driver driver;
    HWND frame = nullptr;
};

TEST_F(Containment, AControlHostedByProgIdTakesCallsAndRaisesEvents)
{
    HWND host = Host("ComTest.Control.1", 1004);
    ASSERT_NE(host, nullptr);
    CComPtr<IUnknown> control;
    ASSERT_EQ(AtlAxGetControl(host, &control), S_OK);
    HWND window = ControlWindowOf(control);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(window), host);
    RECT area;
    GetClientRect(window, &area);
    // The host is a borderless child of 300 by 150, so its control is expected to fill exactly
    // that.
    EXPECT_EQ(area.right, 300);
    EXPECT_EQ(area.bottom, 150);

    // Declared before the sink because the handlers hold it by reference and must not outlive it.
    std::vector<std::string> events;
    CComPtr<com::EventSink> sink;
    // Attach takes over the reference NewObject returned; a plain assignment would add a second
    // one and leak the sink.
    sink.Attach(com::NewObject<com::EventSink>(comtest::kControlEvents));
    sink->On(comtest::kShown, [&events](const com::DispatchArguments& args) {
        events.push_back("shown " + args.Text(0) + " " + std::to_string(args.Long(1)));
    });
    sink->On(comtest::kClicked, [&events](const com::DispatchArguments& args) {
        events.push_back("clicked " + std::to_string(args.Long(0)) + "," + std::to_string(args.Long(1)));
    });
    // Connected before the first call, as the "shown" event is raised in answer to the Invoke
    // below.
    ASSERT_EQ(sink->Advise(control), S_OK);

    CComDispatchDriver methods(control.p);
    ASSERT_EQ(methods.Invoke(comtest::kShow, {CComVariant("Fen\xC3\xAAtre"), CComVariant(LONG(3))}), S_OK);
    CComVariant text;
    ASSERT_EQ(methods.GetPropertyByName("text", &text), S_OK);
    EXPECT_EQ(com::Utf8FromBstr(text.bstrVal), "Fen\xC3\xAAtre");
    driver.Click(window, POINT{40, 25});
    // The two arguments of the call come back in the same order, and the click reports the point
    // in the control window's own coordinates.
    EXPECT_EQ(events, (std::vector<std::string>{"shown Fen\xC3\xAAtre 3", "clicked 40,25"}));

    MoveWindow(host, 10, 10, 200, 100, TRUE);
    GetClientRect(window, &area);
    EXPECT_EQ(area.right, 200) << "the control follows its host";
    EXPECT_EQ(area.bottom, 100);

    // For a person to look at: the frame with the control drawing what it was shown.
    driver.RunUntilIdle();
    const std::string picture = test_support::OutputPath("com-control-host.png");
    ASSERT_TRUE(win::SavePng(driver.Capture(frame), picture));
    std::printf("control host written to %s\n", picture.c_str());

    EXPECT_EQ(sink->Unadvise(), S_OK);
    DestroyWindow(host);
    EXPECT_FALSE(IsWindow(window)) << "the host takes the control's window with it";
    IUnknown* none = nullptr;
    EXPECT_EQ(AtlAxGetControl(host, &none), E_FAIL);
    EXPECT_EQ(none, nullptr);
    // The last pointers to the control go first; CoFreeUnusedLibraries can unload the module only
    // when nothing in it is in use.
    methods.Release();
    control.Release();
    CoFreeUnusedLibraries();
    EXPECT_EQ(GetModuleHandleA("ComTestServer.dll"), nullptr) << "nothing holds the control's module";
}

TEST_F(Containment, AHostByClassIdWorksAndAMissingControlLeavesAnEmptyHost)
{
    HWND byClassId = Host("{f99ebba2-3521-438e-9354-ebbc88f26dd4}", 1);
    CComPtr<IUnknown> control;
    ASSERT_EQ(AtlAxGetControl(byClassId, &control), S_OK);
    CComDispatchDriver methods(control.p);
    EXPECT_EQ(methods.Invoke("Show", {CComVariant("by class id"), CComVariant(LONG(1))}), S_OK);
    // Empties the pointer before its address is passed again in the loop; the dispatch driver
    // still holds the first control.
    control.Release();

    // Removes the registration while the first host keeps its control, so the names that worked
    // before now fail as well.
    ASSERT_EQ(CallServer("DllUnregisterServer"), S_OK);
    for (const char* name : {"ComTest.Control.1", "{F99EBBA2-3521-438E-9354-EBBC88F26DD4}", "No.Such.Control", "",
                             "{not a class id}"}) {
        HWND host = Host(name, 2);
        ASSERT_NE(host, nullptr) << "the host stands without its control: " << name;
        EXPECT_EQ(AtlAxGetControl(host, &control), E_FAIL) << name;
        EXPECT_EQ(GetWindow(host, GW_CHILD), nullptr) << name;
        DestroyWindow(host);
    }
    EXPECT_EQ(AtlAxGetControl(byClassId, nullptr), E_POINTER);
    EXPECT_EQ(AtlAxGetControl(frame, &control), E_FAIL) << "not a host";
}

}  // namespace
