// The windowed control of the test server: it draws the text and count it was last shown and
// reports clicks in its window.
#pragma once

#include <string>

#include "ComTestServer.h"
#include "com/ComObject.h"
#include "com/ConnectionPoint.h"
#include "com/ControlWindow.h"
#include "com/DispatchImpl.h"

class TestControl final
    : public com::ComObject<com::DispatchImpl<TestControl>, com::ConnectionPointContainerImpl, IControlWindow> {
public:
    TestControl() { AddConnectionPoint(m_events); }
    ~TestControl() override { DestroyControlWindow(); }
    static const com::DispatchTable& DispatchMembers();

    HRESULT CreateControlWindow(HWND parent, const RECT* rect, UINT id, DWORD style, HWND* window) override;
    HRESULT MoveControlWindow(const RECT* rect) override;
    HRESULT DestroyControlWindow() override;
    HRESULT GetControlWindow(HWND* window) override;

private:
    static LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HWND window);

    std::string m_text = "(nothing shown)";
    LONG m_count = 0;
    HWND m_window = nullptr;
    com::ConnectionPoint m_events{*this, comtest::kControlEvents};
};
