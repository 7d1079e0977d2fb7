/*
 * Draws the core's current storey in a top-level window and turns mouse input there into events
 * fired through the core. The window is created on first demand and finds its view through a
 * pointer kept in its user data. Fit derives one scale and origin from the storey's extents, and
 * ToClient and ToPlan apply them in opposite directions, so painting and hit testing agree. Those
 * values change only when Fit runs, at creation and on a resize. Timer messages drive the step
 * runner and watch for the end of the host process.
 */
#include "PlanView.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <unistd.h>

#include "HostCore.h"
#include "HvMacroUtil/IHalvoPicture.h"
#include "RoomDialog.h"
#include "StepRunner.h"
#include "com/CComPtr.h"
#include "com/CComVariant.h"
#include "com/ConnectionPoint.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdi.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinModule.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"
#include "win/WinTimer.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowValues.h"

namespace halvo_host {

namespace {

constexpr char kPlanClass[] = "HalvoPlan";
constexpr int kPlanWidth = 800, kPlanHeight = 600;
constexpr int kMargin = 20;  // pixels around the storey
// Shares WM_TIMER with StepRunner::kTimerId on the same window, so the two ids must differ.
constexpr UINT_PTR kProcessWatchTimer = 0x4857;
constexpr UINT kProcessWatchMilliseconds = 100;

// The view pointer arrives as the last argument of CreateWindowExA and is stored at WM_NCCREATE.
// Messages that come earlier, or after the destructor has cleared the pointer, find null and get
// default handling.
LRESULT PlanProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* view = reinterpret_cast<PlanView*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    return view ? view->Handle(window, message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

void RegisterPlanClass()
{
    WNDCLASSA windowClass{};
    if (GetClassInfoA(nullptr, kPlanClass, &windowClass)) {
        if (windowClass.lpfnWndProc == PlanProcedure)
            return;
        // Left by an earlier load of the server, whose procedure went with it.
        UnregisterClassA(kPlanClass, nullptr);
        // GetClassInfoA filled the structure from the old class, so it is cleared to keep those
        // values out of the new registration.
        windowClass = WNDCLASSA{};
    }
    // Without CS_DBLCLKS Windows sends no WM_LBUTTONDBLCLK, and DoubleClick would not be reached.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = PlanProcedure;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kPlanClass;
    RegisterClassA(&windowClass);
}

// A pen and brush selected for the scope of a drawing.
class Tools {
public:
    // A width below 1 becomes 1, which matters for thin walls at a small scale. With fill false
    // the stock null brush is selected, so shapes keep whatever is already painted inside them.
    Tools(HDC dc, COLORREF pen, int width, COLORREF brush, bool fill, int style = PS_SOLID) : m_dc(dc)
    {
        m_pen = CreatePen(style, std::max(width, 1), pen);
        m_brush = fill ? CreateSolidBrush(brush) : nullptr;
        m_oldPen = SelectObject(dc, m_pen);
        m_oldBrush = SelectObject(dc, fill ? static_cast<HGDIOBJ>(m_brush) : GetStockObject(NULL_BRUSH));
    }
    ~Tools()
    {
        // The earlier objects go back first, because a pen or brush must not be deleted while it
        // is selected into a device context.
        SelectObject(m_dc, m_oldPen);
        SelectObject(m_dc, m_oldBrush);
        DeleteObject(m_pen);
        if (m_brush)
            DeleteObject(m_brush);
    }
    Tools(const Tools&) = delete;
    Tools& operator=(const Tools&) = delete;

private:
    HDC m_dc;
    HPEN m_pen;
    HBRUSH m_brush;
    HGDIOBJ m_oldPen, m_oldBrush;
};

}  // namespace

PlanView::PlanView(HostCore& core) : m_core(core) {}

PlanView::~PlanView()
{
    // The runner was built with a reference to this view, so it goes while the view is still
    // whole.
    m_steps.reset();
    if (m_window && IsWindow(m_window)) {
        // DestroyWindow sends messages before it returns. With the pointer cleared they no longer
        // reach a view that is being destroyed.
        SetWindowLongPtrA(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

// Creates the window on the first call and again if the earlier one has been destroyed, so callers
// should not hold on to the handle.
HWND PlanView::Window()
{
    if (m_window && IsWindow(m_window))
        return m_window;
    RegisterPlanClass();
    m_window = CreateWindowExA(0, kPlanClass, "Halvo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kPlanWidth, kPlanHeight,
                               nullptr, nullptr, nullptr, this);
    // A WM_SIZE sent during CreateWindowExA runs Fit before m_window holds the new handle, so the
    // fit is repeated here with the real client area.
    Fit();
    return m_window;
}

// Takes the bounding box of wall ends, column centres and quad corners. Column widths and wall
// thicknesses are not counted and may reach into the margin.
void PlanView::Fit()
{
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    auto take = [&](PlanPoint p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    };
    if (const StoreyData* storey = m_core.Storey(m_core.currentStorey)) {
        for (const auto& group : storey->wallGroups)
            for (const WallData& wall : group) {
                take(wall.start);
                take(wall.end);
            }
        for (const ColumnData& c : storey->columns)
            take(c.centre);
        for (const QuadData& q : storey->quads)
            for (const PlanPoint& p : q.corners)
                take(p);
    }
    // The bounds are still inverted when no point was taken, as with a missing or empty storey. A
    // 10 by 10 area then stands in.
    if (minX > maxX) {
        minX = minY = 0;
        maxX = maxY = 10;
    }
    RECT client{0, 0, kPlanWidth, kPlanHeight};
    if (m_window)
        GetClientRect(m_window, &client);
    // At least one pixel is assumed in each direction, so a tiny window still gives a positive
    // scale, which ToPlan divides by.
    const double width = std::max<double>(client.right - 2 * kMargin, 1);
    const double height = std::max<double>(client.bottom - kToolBarHeight - kStatusHeight - 2 * kMargin, 1);
    // The smaller ratio is used so that both directions fit. At 760 usable pixels, a storey 10
    // units wide allows at most 76 pixels per unit. The 0.01 floor avoids a division by zero when
    // all points share one x or y.
    m_scale = std::min(width / std::max(maxX - minX, 0.01f), height / std::max(maxY - minY, 0.01f));
    m_originX = minX;
    m_originY = minY;
}

// Plan y grows upwards and client y downwards, so y is measured from the bottom margin. With
// origin 0 and scale 76, x = 5 becomes 20 + 380 = 400. Calling Window first ensures that Fit has
// set the scale.
POINT PlanView::ToClient(double x, double y)
{
    Window();
    RECT client;
    GetClientRect(m_window, &client);
    const int bottom = client.bottom - kStatusHeight - kMargin;
    return POINT{static_cast<LONG>(std::lround(kMargin + (x - m_originX) * m_scale)),
                 static_cast<LONG>(std::lround(bottom - (y - m_originY) * m_scale))};
}

// Inverse of ToClient, except that ToClient rounds to whole pixels: at 76 pixels per unit, one
// pixel is about 0.013 units.
void PlanView::ToPlan(POINT point, double& x, double& y)
{
    Window();
    RECT client;
    GetClientRect(m_window, &client);
    const int bottom = client.bottom - kStatusHeight - kMargin;
    x = m_originX + (point.x - kMargin) / m_scale;
    y = m_originY + (bottom - point.y) / m_scale;
}

// Repeats the horizontal steps of PaintToolBar, so a layout change must be made in both. A button
// in a hidden group, or an unknown id, gives false and leaves rect untouched.
bool PlanView::ButtonRect(LONG buttonId, RECT& rect)
{
    int left = 2;
    for (const ToolGroupRecord& group : m_core.record.toolGroups) {
        if (!group.visible)
            continue;
        left += kButtonSize + 2;  // the group's own picture
        for (const ToolButtonRecord& button : group.buttons) {
            if (button.id == buttonId) {
                rect = RECT{left, 2, left + kButtonSize, 2 + kButtonSize};
                return true;
            }
            left += kButtonSize + 2;
        }
        left += 6;
    }
    return false;
}

// Unlike Window, this does not create a window when there is none.
void PlanView::Invalidate()
{
    if (m_window && IsWindow(m_window))
        InvalidateRect(m_window, nullptr, TRUE);
}

// Returns false when the scenario has no steps, leaving a current runner in place. Otherwise a new
// runner replaces it.
bool PlanView::StartSteps()
{
    if (m_core.scenario.steps.empty())
        return false;
    m_steps = std::make_unique<StepRunner>(m_core, *this);
    return m_steps->Start(Window());
}

LRESULT PlanView::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Decoded for every message but meaningful only for the mouse ones. The macros keep the sign,
    // so coordinates left of or above the client area stay negative.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        Paint(dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_SIZE:
        // A new size changes the scale of the whole plan, so everything is redrawn, not just the
        // uncovered strip.
        Fit();
        Invalidate();
        return 0;
    case WM_MOUSEMOVE:
        if (point.y >= kToolBarHeight) {
            double x = 0, y = 0;
            ToPlan(point, x, y);
            const CComVariant arguments[] = {m_core.activeButton, x, y, kPlanViewHandle};
            m_core.Fire(kHowMove, arguments);
        }
        return 0;
    case WM_LBUTTONDOWN:
        Press(point);
        return 0;
    case WM_LBUTTONDBLCLK:
        DoubleClick(point);
        return 0;
    case WM_TIMER:
        if (m_steps && wParam == StepRunner::kTimerId)
            m_steps->Tick();
        if (wParam == kProcessWatchTimer && m_core.hostProcess && getppid() != m_core.hostProcess) {
            // The host program's process ended (the client was its child and has a new parent
            // now): a host that is gone raises nothing more, and its window goes with it.
            KillTimer(window, kProcessWatchTimer);
            // This path does not go through Close, so kProgramExit is not fired.
            m_core.gone = true;
            m_steps.reset();
            DestroyWindow(window);
        }
        return 0;
    case WM_CLOSE:
        Close(window);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void PlanView::WatchHostProcess()
{
    // A zero hostProcess means there is nothing to watch. Calling again resets the same timer,
    // because window and id are unchanged.
    if (m_core.hostProcess)
        SetTimer(Window(), kProcessWatchTimer, kProcessWatchMilliseconds, nullptr);
}

void PlanView::Close(HWND window)
{
    // A client may let the host's last reference go while it hears ProgramExit: the application
    // object, and this view with it, stay until the window is gone.
    CComPtr<IConnectionPointContainer> host;
    if (m_core.events)
        m_core.events->GetConnectionPointContainer(&host);
    // The runner goes before the event, so a step timer message handled while clients respond
    // finds m_steps empty.
    m_steps.reset();
    m_core.Fire(kProgramExit, {});
    // The local reference is released on return and may be the last one, so callers must not touch
    // the view after Close.
    DestroyWindow(window);
}

void PlanView::Press(POINT point)
{
    if (point.y < kToolBarHeight) {
        for (const ToolGroupRecord& group : m_core.record.toolGroups)
            for (size_t i = 0; i < group.buttons.size(); ++i) {
                RECT rect;
                // Right and bottom edges are excluded, so adjoining pixels belong to one button at
                // most. ButtonRect also rejects buttons of hidden groups.
                if (ButtonRect(group.buttons[i].id, rect) && point.x >= rect.left && point.x < rect.right &&
                    point.y >= rect.top && point.y < rect.bottom) {
                    // Set before the event, so that handlers and later move and input events see
                    // the new button.
                    m_core.activeButton = group.buttons[i].id;
                    const CComVariant arguments[] = {group.buttons[i].id, kButtonClicked, static_cast<LONG>(i),
                                                     true, group.visible, group.enabled};
                    m_core.Fire(kButtonChange, arguments);
                    Invalidate();
                    return;
                }
            }
        // A click between buttons ends here and is not reported as plan input.
        return;
    }
    double x = 0, y = 0;
    ToPlan(point, x, y);
    const CComVariant arguments[] = {m_core.activeButton, x, y, 0.0, 0.0, LONG{0}, false};
    m_core.Fire(kHowInput, arguments);
}

// Windows sends WM_LBUTTONDOWN for the first click of the pair, so Press has already run once by
// now. The first object hit in list order wins.
void PlanView::DoubleClick(POINT point)
{
    if (point.y < kToolBarHeight)
        return;
    for (const CComPtr<IDispatch>& object : ListItemsOf(m_core.drawing2D)) {
        DrawingSnapshot drawing;
        IHostObject* host = HostObjectOf(object);
        if (!host || !host->Drawing(drawing) || drawing.points.empty())
            continue;
        std::vector<POINT> points;
        for (const PlanPoint& p : drawing.points)
            points.push_back(ToClient(p.x, p.y));
        bool hit = false;
        // An open drawing of 4 points has 3 segments. A closed one has a fourth, from the last
        // point back to the first through the modulo.
        for (size_t k = 0; k + 1 < points.size() + (drawing.closed ? 1 : 0) && !hit; ++k) {
            const POINT a = points[k], b = points[(k + 1) % points.size()];
            const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
            // t is the position of the click projected onto the segment, 0 at a and 1 at b.
            // Coinciding ends use t = 0, which avoids a division by zero.
            double t = length2 > 0 ? ((point.x - a.x) * dx + (point.y - a.y) * dy) / length2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            // The distance is in pixels, so the tolerance does not depend on the scale. For a
            // segment from (0,0) to (100,0), a click at (50,3) hits, while (130,3) is clamped to
            // the end and misses at about 30.
            hit = std::hypot(point.x - (a.x + t * dx), point.y - (a.y + t * dy)) <= 4;
        }
        if (hit) {
            const CComVariant arguments[] = {object.p};
            m_core.Fire(kGraphics2DDoubleClick, arguments);
            return;
        }
    }
    // Elsewhere in a room: the room's dialog.
    double x = 0, y = 0;
    ToPlan(point, x, y);
    // RoomAt giving 0 counts as no room, and nothing opens.
    if (const StoreyData* storey = m_core.Storey(m_core.currentStorey))
        if (const int32_t room = m_core.RoomAt(*storey, x, y))
            m_core.OpenRoomDialog(RoomDialog::kRoomDialog, room);
}

// Paints from back to front, so the order of the blocks decides what covers what.
void PlanView::Paint(HDC dc)
{
    RECT client;
    GetClientRect(m_window, &client);
    SetBkMode(dc, TRANSPARENT);
    if (const StoreyData* storey = m_core.Storey(m_core.currentStorey)) {
        // Rooms first, under the walls.
        for (const RoomData& room : storey->rooms) {
            std::vector<POINT> points;
            // Each wall id of the first outline adds that wall's start point, in outline order,
            // and Polygon joins the last to the first.
            for (int32_t id : room.outlines.front().walls)
                for (const auto& group : storey->wallGroups)
                    for (const WallData& wall : group)
                        if (wall.id == id)
                            points.push_back(ToClient(wall.start.x, wall.start.y));
            Tools tools(dc, RGB(200, 200, 200), 1, RGB(245, 240, 225), true);
            Polygon(dc, points.data(), static_cast<int>(points.size()));
        }
        for (const auto& hole : storey->holes) {
            std::vector<POINT> points;
            for (const PlanPoint& p : hole)
                points.push_back(ToClient(p.x, p.y));
            // GDI draws dashes only with pens one pixel wide, so a thicker pen would come out
            // solid.
            Tools tools(dc, RGB(120, 120, 120), 1, 0, false, PS_DASH);
            Polygon(dc, points.data(), static_cast<int>(points.size()));
        }
        for (const auto& group : storey->wallGroups)
            for (const WallData& wall : group) {
                const POINT points[2] = {ToClient(wall.start.x, wall.start.y), ToClient(wall.end.x, wall.end.y)};
                {
                    // The inner scope puts the wall's pen back before the openings select theirs.
                    Tools tools(dc, RGB(90, 90, 90), static_cast<int>(wall.thickness * m_scale), 0, false);
                    Polyline(dc, points, 2);
                }
                const float length = std::hypot(wall.end.x - wall.start.x, wall.end.y - wall.start.y);
                for (const OpeningData& o : wall.openings) {
                    // An opening is placed by its centre, measured from the wall's start. On a
                    // wall 5 long, at = 2 and width = 1 give fractions 0.3 and 0.5.
                    const float t0 = (o.at - o.width / 2) / length, t1 = (o.at + o.width / 2) / length;
                    const POINT span[2] = {
                        ToClient(wall.start.x + t0 * (wall.end.x - wall.start.x), wall.start.y + t0 * (wall.end.y - wall.start.y)),
                        ToClient(wall.start.x + t1 * (wall.end.x - wall.start.x), wall.start.y + t1 * (wall.end.y - wall.start.y))};
                    const COLORREF colour = o.kind == OpeningKind::Window ? RGB(80, 140, 230)
                                            : o.kind == OpeningKind::Door  ? RGB(170, 110, 50)
                                                                           : RGB(150, 150, 150);
                    // Two pixels thinner than the wall, so a line of wall shows on both sides: a
                    // wall of 22 pixels gets an opening of 20.
                    Tools tools(dc, colour, std::max(2, static_cast<int>(wall.thickness * m_scale) - 2), 0, false);
                    Polyline(dc, span, 2);
                }
            }
        for (const ColumnData& c : storey->columns) {
            Tools tools(dc, RGB(60, 60, 60), 1, RGB(170, 170, 170), true);
            if (c.kind == ColumnKind::RoundSupport) {
                const POINT centre = ToClient(c.centre.x, c.centre.y);
                const int r = static_cast<int>(c.width / 2 * m_scale);
                // Ellipse leaves out the right and bottom edges of its box, and the extra 1 keeps
                // the circle centred.
                Ellipse(dc, centre.x - r, centre.y - r, centre.x + r + 1, centre.y + r + 1);
                continue;
            }
            const double ca = std::cos(c.angle), sa = std::sin(c.angle), w = c.width / 2, t = c.thickness / 2;
            // Corners in order around the rectangle, relative to its centre. The rotation below
            // also mirrors the second axis, which leaves the outline of a centred rectangle the
            // same.
            const double k[4][2] = {{-w, -t}, {w, -t}, {w, t}, {-w, t}};
            POINT points[4];
            for (int i = 0; i < 4; ++i)
                points[i] = ToClient(c.centre.x + k[i][0] * ca + k[i][1] * sa, c.centre.y + k[i][0] * sa - k[i][1] * ca);
            Polygon(dc, points, 4);
        }
        for (const QuadData& q : storey->quads) {
            POINT points[4];
            for (int i = 0; i < 4; ++i)
                points[i] = ToClient(q.corners[i].x, q.corners[i].y);
            Tools tools(dc, RGB(60, 60, 60), 1, RGB(200, 190, 170), true);
            Polygon(dc, points, 4);
        }
    }
    // The drawing list's objects, then the temporary ones over everything, each in its colour.
    for (IHalvoObjectList* list : {m_core.drawing2D.p, m_core.tempObjects.p}) {
        for (const CComPtr<IDispatch>& object : ListItemsOf(list)) {
            DrawingSnapshot drawing;
            IHostObject* host = HostObjectOf(object);
            if (!host || !host->Drawing(drawing) || !drawing.display || drawing.points.size() < 2)
                continue;
            std::vector<POINT> points;
            for (const PlanPoint& p : drawing.points)
                points.push_back(ToClient(p.x, p.y));
            // Polyline does not close a figure, so the first point is repeated at the end.
            if (drawing.closed)
                points.push_back(points.front());
            Tools tools(dc, static_cast<COLORREF>(drawing.colour), std::max(2, static_cast<int>(drawing.lineWidth * 2)), 0,
                        false);
            Polyline(dc, points.data(), static_cast<int>(points.size()));
        }
    }
    // Painted after the plan, so the bar and status strip cover drawings that reach beyond the
    // fitted area.
    PaintToolBar(dc);
    RECT status{0, client.bottom - kStatusHeight, client.right, client.bottom};
    FillRect(dc, &status, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    std::string text = m_core.record.statusText;
    // A negative progress hides the percentage, while 0 is still shown.
    if (m_core.record.progress >= 0)
        text += "  " + m_core.record.progressText + " " + std::to_string(m_core.record.progress) + " %";
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutA(dc, 4, status.top + 2, text.c_str(), static_cast<int>(text.size()));
}

void PlanView::PaintToolBar(HDC dc)
{
    RECT client;
    GetClientRect(m_window, &client);
    RECT bar{0, 0, client.right, kToolBarHeight};
    FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    // An id without a usable picture draws nothing, but the caller still advances, so the slot
    // stays empty and later buttons keep their places.
    auto blit = [&](LONG id, int left, bool pressed) {
        const auto found = m_core.pictures.find(id);
        CComPtr<IHalvoPicture> picture;
        if (found == m_core.pictures.end() ||
            FAILED(found->second->QueryInterface(IHalvoPicture::kIid, reinterpret_cast<void**>(&picture))))
            return;
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, picture->GetBitmap());
        LONG width = 0, height = 0;
        picture->GetSize(&width, &height);
        StretchBlt(dc, left, 2, kButtonSize, kButtonSize, memory, 0, 0, width, height, SRCCOPY);
        // The bitmap is deselected before the memory context is deleted, while the local picture
        // reference is still held.
        SelectObject(memory, old);
        DeleteDC(memory);
        if (pressed) {
            Tools tools(dc, RGB(0, 0, 0), 1, 0, false);
            // The frame lies one pixel outside the picture and fits in the 2-pixel gap between
            // buttons.
            Rectangle(dc, left - 1, 1, left + kButtonSize + 1, kButtonSize + 3);
        }
    };
    int left = 2;
    for (const ToolGroupRecord& group : m_core.record.toolGroups) {
        if (!group.visible)
            continue;
        blit(group.id, left, false);
        left += kButtonSize + 2;
        for (const ToolButtonRecord& button : group.buttons) {
            blit(button.id, left, button.id == m_core.activeButton);
            left += kButtonSize + 2;
        }
        left += 6;
    }
}

}  // namespace halvo_host
