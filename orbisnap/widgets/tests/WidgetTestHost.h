// What the widget tests share: an application object that is the widget server and holds the
// Windows painter, a plain top-level window to hold widgets, and a widget that records what
// reaches it.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/CtvDataServer.h"
#include "framework/CtkMouseTracker.h"
#include "framework/CtqApplication.h"
#include "mfc/CCmdUI.h"
#include "mfc/CWnd.h"
#include "widgets/CtwWidget.h"
#include "win/WinWindowTree.h"
#include "win/testing/Driver.h"

// Comparisons and printing of the geometry values, for the checks.
inline bool operator==(const CtvPoint& a, const CtvPoint& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const CtvSize& a, const CtvSize& b) { return a.width == b.width && a.height == b.height; }
inline bool operator==(const CtvRect& a, const CtvRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const CtvPoint& p, std::ostream* out) { *out << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const CtvSize& s, std::ostream* out) { *out << s.width << " x " << s.height; }
inline void PrintTo(const CtvRect& r, std::ostream* out)
{
    *out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace widget_test {

constexpr unsigned kChildVisible = CtwWidget::kStyleChild | CtwWidget::kStyleVisible;

class TestApplication : public CtqApplication {
public:
    TestApplication() : CtqApplication("Widgets") { SetName("Widgets"); }
};

// A top-level window that is not a widget.
class HostWindow : public CWnd {
public:
    explicit HostWindow(int width = 400, int height = 300)
    {
        CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr);
    }
    ~HostWindow() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
};

struct Notification {
    int id, code, x, y;
    bool operator==(const Notification& other) const = default;
};

// Records child notifications and refreshes; answers as a separator or a collapse button when
// told to, as those widgets will.
class ProbeWidget : public CtwWidget {
public:
    std::vector<Notification> notifications;
    int refreshes = 0;
    int separatorSpacing = -1;  // a separator when not negative
    CtvSize collapseLength{0, 0};  // a collapse button when not empty: (length, thickness)
    int collapseOrientation = -1;

    int OnChildNotify(int id, int code, int x, int y, void* extra) override
    {
        notifications.push_back(Notification{id, code, x, y});
        return CtwWidget::OnChildNotify(id, code, x, y, extra);
    }
    void UpdateFromData(int /*flags*/) override { ++refreshes; }
    bool IsSeparator(int& spacing) override
    {
        if (separatorSpacing < 0)
            return false;
        spacing = separatorSpacing;
        return true;
    }
    bool IsCollapseButton(int orientation, CtvSize& size) override
    {
        if (collapseLength.width == 0)
            return false;
        collapseOrientation = orientation;
        size = orientation == 1 ? CtvSize(collapseLength.height, collapseLength.width) : collapseLength;
        return true;
    }
};

// The kernel's side of an edit group: whether it may be applied, and what was applied.
class GroupServer : public CtvDataServer {
public:
    bool canApply = true;
    std::vector<int> applied;
    bool CanApplyGroup(int /*id*/) override { return canApply; }
    void ApplyGroup(int id) override { applied.push_back(id); }
};

// The window's rectangle in its parent's client coordinates.
inline RECT PlaceInParent(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    POINT topLeft{rect.left, rect.top}, bottomRight{rect.right, rect.bottom};
    if (HWND parent = ::GetParent(window)) {
        ::ScreenToClient(parent, &topLeft);
        ::ScreenToClient(parent, &bottomRight);
    }
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// The driver (first, so that it outlives every window), the application, and a host window.
class WidgetFixture : public ::testing::Test {
protected:
    win::testing::Driver driver;
    TestApplication app;
    HostWindow host;

    // A widget made by the test and owned by it (top-level widgets, and children that may fail to
    // register).
    template <class T = ProbeWidget>
    T* Make()
    {
        owned.push_back(std::make_unique<T>());
        return static_cast<T*>(owned.back().get());
    }
    // A widget made as a child; its parent owns it once it is registered.
    template <class T = ProbeWidget>
    T* MakeChild(CtwWidget* parent, unsigned style, const CtvRect& rect, int id)
    {
        T* child = new T;
        child->Create(style, parent, "", rect, id);
        return child;
    }

    // Moves the pointer there; the mouse tracker tells the widgets it entered or left.
    void PointAt(CWnd& window, POINT point)
    {
        if (!tracker.m_hWnd)
            tracker.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 0, 0, host.m_hWnd, nullptr);
        driver.MoveTo(window.m_hWnd, point);
        tracker.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    }

    ~WidgetFixture() override
    {
        // Widgets go before the host window.
        while (!owned.empty())
            owned.pop_back();
    }

    CtkMouseTracker tracker;
    std::vector<std::unique_ptr<CtwWidget>> owned;
};

}  // namespace widget_test
