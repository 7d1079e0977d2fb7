/*
 * Tracks a rectangle from the press point to the pointer and outlines it in 2D or OpenGL. Drag
 * steps store the rectangle and the client area and ask for a redraw, and the draw methods work
 * from those, with m_previous telling them what to erase. The release reports the rectangle to the
 * view, then clears it.
 */
#include "CtvToolRectTracker.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "Ctv2DDraw.h"
#include "CtvPane.h"
#include "CtvToolEvent.h"

namespace {

constexpr int kStateBit8 = 1 << 8;
constexpr GLushort kDottedStipple = 0x5555;

// An empty rectangle draws nothing, as in 2D, so that no dot is left where a band starts.
void LineLoop(const CtvRect& r)
{
    if (r.IsEmpty())
        return;
    glBegin(GL_LINE_LOOP);
    glVertex2i(r.left, r.top);
    glVertex2i(r.left, r.bottom);
    glVertex2i(r.right, r.bottom);
    glVertex2i(r.right, r.top);
    glEnd();
}

}  // namespace

CtvToolRectTracker::CtvToolRectTracker()
{
    SetDrawsOverContent(false);
}

bool CtvToolRectTracker::MatchEvent(CtvToolEvent& event)
{
    const int state = event.GetState();
    const int wanted = CtvToolEvent::kLeftButton | CtvToolEvent::kShift | CtvToolEvent::kAlt;
    // The wanted bits are 1 + 64 + 128 = 193. State 193 matches, 65 lacks Alt, and 225 fails
    // because it adds Ctrl (32).
    return (state & wanted) == wanted && !(state & (CtvToolEvent::kCtrl | kStateBit8));
}

int CtvToolRectTracker::GetCursor(CtvToolEvent&)
{
    return kCursorId;
}

void CtvToolRectTracker::OnButtonDown(CtvToolEvent& event)
{
    OnDrag(event);
}

void CtvToolRectTracker::OnDrag(CtvToolEvent& event)
{
    CtvPane* view = event.GetView();
    if (!view)
        return;
    const CtvPoint press = view->ClientToContent(event.GetStartPoint());
    const CtvPoint current = view->ClientToContent(event.GetPoint());
    // Corners stay in drag order: press (50, 40) and pointer (20, 60) give left 50 and right 20.
    m_rect = CtvRect(press.x, press.y, current.x, current.y);
    view->GetClientRect(m_viewport);
    view->Redraw(nullptr);
}

void CtvToolRectTracker::OnButtonUp(CtvToolEvent& event)
{
    CtvPane* view = event.GetView();
    if (view)
        view->OnRectTracked(m_rect, event);
    // Cleared only after the view has been told. An old m_previous would be drawn again by the
    // next band's first step.
    m_rect = CtvRect();
    m_previous = CtvRect();
    if (!view)
        return;
    if (m_exclusiveOr) {
        // One full repaint of the content takes the band away.
        SetDrawsOverContent(true);
        view->Redraw(nullptr);
        SetDrawsOverContent(false);
    }
}

void CtvToolRectTracker::Draw(Ctv2DDraw* draw)
{
    if (!draw)
        return;
    draw->SetPen(CtvPen(1, CtvColor(255, 255, 255)));
    const int mode = draw->GetDrawMode();
    if (m_exclusiveOr) {
        draw->SetDrawMode(1);
        // For band A followed by B, this draws A again, remembers B, and B is drawn below.
        draw->DrawRect(m_previous);  // drawn again, it goes
        m_previous = m_rect;
    }
    draw->DrawRect(m_rect);
    draw->SetDrawMode(mode);
}

void CtvToolRectTracker::DrawGL(CtvPane*)
{
    if (m_viewport.IsEmpty())
        return;
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_POLYGON_BIT | GL_LIGHTING_BIT | GL_TRANSFORM_BIT | GL_ENABLE_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Window orientation: y runs downwards as in the view's client coordinates.
    gluOrtho2D(m_viewport.left, m_viewport.right, m_viewport.bottom, m_viewport.top);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0.375f, 0.375f, 0.0f);  // lines on pixel centres
    if (m_exclusiveOr) {
        glEnable(GL_COLOR_LOGIC_OP);
        // White inverts an 8-bit channel: 0x30 becomes 0xCF, and a second pass restores 0x30.
        glLogicOp(GL_XOR);
    }
    glColor3ub(255, 255, 255);
    glDisable(GL_LIGHTING);
    glLineWidth(1.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glEnable(GL_LINE_STIPPLE);
    // The pattern restarts at each glBegin, so the same rectangle hits the same dots and erases
    // them.
    glLineStipple(1, kDottedStipple);
    if (m_exclusiveOr) {
        LineLoop(m_previous);
        m_previous = m_rect;
    }
    LineLoop(m_rect);
    // Matrices are not on the attribute stack, so each is popped in its own mode; glPopAttrib then
    // restores the caller's matrix mode.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}
