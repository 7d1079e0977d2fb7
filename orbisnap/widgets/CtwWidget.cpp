/*
 * Gives widgets their common behaviour: window creation, the tree of parents and children, frame
 * and scroll bars, painting, focus travel, layout and pop-ups. Create enters the widget in its
 * parent's id map before the window is made, and OnCreate adds the bars and the tooltip. Geometry
 * rests on two rectangles: the plain client area of CtqWnd, and the inner one of GetClientRect
 * with frame and bars taken off. The child map finds children by id while the tab order keeps
 * their order of registration, so both change together in RegisterChild and UnregisterChild.
 */
#include "CtwWidget.h"

#include <algorithm>

#include "core/CtvEventDescription.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/CtqToolTip.h"
#include "framework/Ctv2DDraw.h"
#include "framework/CtvBitmap.h"
#include "framework/CtvToolEvent.h"
#include "framework/CtvWidgetServer.h"
#include "mfc/CDialog.h"
#include "widgets/Ctw2DWidget.h"
#include "widgets/CtwAreaWidget.h"
#include "widgets/CtwEdit.h"
#include "widgets/CtwLayout.h"
#include "widgets/CtwPopup.h"
#include "widgets/CtwScrollArea.h"
#include "widgets/CtwScrollBar.h"
#include "win/WinInput.h"
#include "win/WinRegion.h"
#include "win/WinResource.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"

namespace {

constexpr int kBackgroundColour = 12;  // the look-and-feel colour a widget is erased with
constexpr int kBarThicknessMetric = 0;  // the system's scroll-bar thickness
constexpr int kThinBarThicknessMetric = 1;

ClfLookAndFeel* Painter() { return ClfLookAndFeel::Current(); }

}  // namespace

CtwWidget::CtwWidget() = default;

// Leaves the parent first, then deletes the children, then destroys the own window. The parent
// owns its children: a child still in the map here is deleted, so it must not live on the stack or
// be deleted again elsewhere. A child deleted earlier takes itself out of the map through its own
// destructor.
CtwWidget::~CtwWidget()
{
    Shutdown();
    if (m_parent)
        m_parent->UnregisterChild(this);
    // Each child leaves the map before it goes, so that a child that fails to find itself there
    // cannot keep the loop going.
    while (m_children && !m_children->empty()) {
        CtwWidget* child = m_children->begin()->second;
        UnregisterChild(child);
        // With no parent left, the child's destructor does not call back into this half-dismantled
        // widget.
        child->m_parent = nullptr;
        child->DestroyTree();
        delete child;
    }
    // The own window goes while the widget is whole: its last messages still find their tool.
    if (m_hWnd)
        DestroyWindow();
    m_children.reset();
    m_tabOrder.reset();
    m_backgroundBitmap.reset();
    delete m_layout;
    m_layout = nullptr;
    // A tip is owned only under the tooltip style; without the style the pointer is just dropped.
    if (HasFlags(kStyleToolTip))
        delete m_toolTip;
    m_toolTip = nullptr;
}

bool CtwWidget::HasFrame() { return (m_flags & (kStyleSunken | kStyleRaised | kStyleFlat)) != 0; }

// Zero without a frame or without a current look and feel, so callers can subtract the result
// unchecked.
int CtwWidget::GetFrameWidth()
{
    if (!HasFrame())
        return 0;
    ClfLookAndFeel* painter = Painter();
    return painter ? painter->GetBorderWidth(GetBorderStyle()) : 0;
}

// How far this widget is pushed in by its parent's frame, not by its own.
int CtwWidget::GetInset() { return m_parent ? m_parent->GetFrameWidth() : 0; }

int CtwWidget::DrawFrame(Ctv2DDraw* draw)
{
    ClfLookAndFeel* painter = Painter();
    if (!HasFrame() || !painter)
        return 0;
    // The frame runs round the whole client area, so the plain rectangle of CtqWnd is taken; this
    // class's GetClientRect has the frame cut off already.
    CtvRect client;
    CtqWnd::GetClientRect(client);
    const CtvRect frame = ConvertRect(client);
    return painter->DrawBorder(draw, frame.left, frame.top, frame.Width(), frame.Height(),
                               static_cast<int>(GetStateFlags()));
}

// The axis is checked before it indexes the array of two bars, so any other number gives false.
bool CtwWidget::HasScrollBar(int axis) { return (axis == kVerticalBar || axis == kHorizontalBar) && m_bars[axis]; }

int CtwWidget::GetScrollBarWidth()
{
    if (!HasFlags(kStyleHorizontalBar | kStyleVerticalBar))
        return 0;
    // The answer follows the style flags, not the bars that exist; GetClientRect therefore tests
    // m_bars before it subtracts this width.
    return ClfLookAndFeel::GetMetric(HasFlags(kStyleThinBars) ? kThinBarThicknessMetric : kBarThicknessMetric);
}

// The base class stores the position and returns the change, by which the children are then moved.
// The bars are children too but must stay at the edge, so they are left out. Children move without
// redrawing; one Redraw at the end covers them when asked for.
int CtwWidget::SetScrollPos(int axis, int position, bool redraw)
{
    const int change = CtqWnd::SetScrollPos(axis, position, false);
    if (change != 0 && m_children) {
        for (const auto& [id, child] : *m_children) {
            if (!child->IsScrollBarChild())
                child->MoveBy(axis == kHorizontal ? change : 0, axis == kVertical ? change : 0, false);
        }
    }
    if (CtwScrollBar* bar = GetScrollBar(axis))
        bar->SetPosition(position, true);
    if (redraw)
        Redraw(nullptr);
    return change;
}

// Fills in the fields and registers with the parent before the window exists, because code that
// runs during window creation, such as OnCreate, already needs the flags, the id and the parent. A
// refused registration, when the id is taken, does not stop the creation.
bool CtwWidget::Create(unsigned style, CWnd* parent, const char* text, const CtvRect& rect, int id)
{
    m_parent = dynamic_cast<CtwWidget*>(parent);
    m_text = text ? text : "";
    // The style is added to the flags present, so flags set with ModifyFlags before Create
    // survive; CreateScrollBar relies on this for thin bars.
    m_flags |= style;
    m_id = id;
    if (m_parent) {
        if (m_parent->HasFlags(kStyleSmall))
            m_flags |= kStyleSmall;
        m_parent->RegisterChild(this);
    }

    DWORD windowStyle = 0;
    if (m_flags & (kStyleChild | kStyleDefaultClass))
        windowStyle |= WS_CHILD;
    // A widget of the default class starts hidden, even when the caller passed the visible style.
    if (m_flags & kStyleDefaultClass)
        m_flags &= ~kStyleVisible;
    if (m_flags & kStyleVisible)
        windowStyle |= WS_VISIBLE;
    if (m_flags & kStyleDisabled)
        windowStyle |= WS_DISABLED;

    // Callers count positions from inside the parent's frame, while the window needs them from the
    // client corner. With a frame of 2, a rectangle from 10 to 50 is placed from 12 to 52; the
    // size stays the same.
    const int inset = GetInset();
    const RECT placed{rect.left + inset, rect.top + inset, rect.right + inset, rect.bottom + inset};
    // A null class name makes MFC use its own default window class. The registered class has no
    // background brush, so erasing is left to the widget.
    LPCSTR windowClass = (m_flags & kStyleDefaultClass)
                             ? nullptr
                             : AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), nullptr, nullptr);
    return CWnd::Create(windowClass, text ? text : "", windowStyle, placed, parent, static_cast<UINT>(id)) != FALSE;
}

bool CtwWidget::Create(CWnd* parent, const char* text, const CtvRect& rect, int id)
{
    return Create(kStyleChild | kStyleVisible, parent, text, rect, id);
}

bool CtwWidget::Create(CWnd* parent, const CtvRect& rect, int id) { return Create(parent, "", rect, id); }

bool CtwWidget::Create(CWnd* parent, const char* text, int id) { return Create(parent, text, CtvRect(0, 0, 0, 0), id); }

bool CtwWidget::Create(CWnd* parent, int id) { return Create(parent, "", id); }

CtwScrollBar* CtwWidget::GetScrollBar(int index)
{
    return (index == kVerticalBar || index == kHorizontalBar) ? m_bars[index] : nullptr;
}

// Refreshes the groups of this widget, or the widget alone when it has a data id but no group, and
// then goes down the tree. With onlyWhenShown a hidden widget ends the descent, so nothing below
// it is refreshed either.
void CtwWidget::RefreshGroups(int flags, bool recurse, bool onlyWhenShown)
{
    if (onlyWhenShown && !IsShown())
        return;
    if (CtvWidgetServer* server = GetWidgetServer()) {
        for (int groupId : GetGroupIds())
            server->RefreshGroup(groupId, flags);
        if (GetDataId() >= 0 && !HasGroup())
            server->RefreshWidget(this, flags);
    }
    if (!recurse || !m_children)
        return;
    // A refresh may add or remove children: each id is looked up again when its turn comes.
    std::vector<int> ids;
    for (const auto& entry : *m_children)
        ids.push_back(entry.first);
    for (int id : ids) {
        if (CtwWidget* child = FindMappedItem(id))
            child->RefreshGroups(flags, recurse, onlyWhenShown);
    }
}

void CtwWidget::SelectFont(Ctv2DDraw* draw) { draw->SetStockFont(HasFlags(kStyleSmall) ? 2 : 0); }

// Bits 4 to 6 of the flags hold the border kind, moved here to bits 5 to 7 of the look-and-feel
// state: flags of 0x30 give 3, and 3 * 32 = 96.
int CtwWidget::GetBorderStyle() { return static_cast<int>((m_flags >> 4) & 7) * 32; }

// Removal comes first, so a flag named in both arguments ends up set.
unsigned CtwWidget::ModifyFlags(unsigned remove, unsigned add)
{
    m_flags = (m_flags & ~remove) | add;
    return m_flags;
}

unsigned CtwWidget::GetStateFlags()
{
    // The border style is the base of the word, and the state bits are added to it; DrawFrame
    // hands the whole word to the painter.
    unsigned state = static_cast<unsigned>(GetBorderStyle());
    if (IsShown())
        state |= ClfStateVisible;
    // A widget counts as enabled only when its ancestors are too, so the children of a disabled
    // parent are drawn disabled.
    if (IsEnabledInTree())
        state |= ClfStateEnabled;
    if (HasFocus())
        state |= ClfStateFocused;
    if (IsHovered())
        state |= ClfStateHot;
    if (HasFlags(kStyleSmall))
        state |= ClfStateSmall;
    if (HasFlags(kStyleReadOnly))
        state |= ClfStateReadOnly;
    return state;
}

int CtwWidget::OnChildNotify(int id, int /*code*/, int /*x*/, int /*y*/, void* /*extra*/)
{
    if (id != kHorizontalBarId && id != kVerticalBarId)
        return id;
    // A bar moved: the content goes where both bars say.
    CtvPoint position = GetScrollPosition();
    if (CtwScrollBar* bar = GetScrollBar(kHorizontalBar))
        position.x = static_cast<int>(bar->GetBarPosition());
    if (CtwScrollBar* bar = GetScrollBar(kVerticalBar))
        position.y = static_cast<int>(bar->GetBarPosition());
    ScrollTo(position);
    return id;
}

bool CtwWidget::IsScrollBarChild() { return m_id == kHorizontalBarId || m_id == kVerticalBarId; }

bool CtwWidget::IsSeparator(int& /*spacing*/) { return false; }

bool CtwWidget::IsCollapseButton(int /*orientation*/, CtvSize& /*size*/) { return false; }

// The tip sees mouse moves and left-button messages before they are dispatched; the message then
// takes its normal way.
BOOL CtwWidget::PreTranslateMessage(MSG* message)
{
    if (m_toolTip && m_toolTip->m_hWnd &&
        (message->message == WM_MOUSEMOVE || message->message == WM_LBUTTONDOWN || message->message == WM_LBUTTONUP))
        m_toolTip->RelayEvent(message);
    return Ctq2DWnd::PreTranslateMessage(message);
}

// The area left for content. With a client area of 100 by 80, a frame of 2 and a vertical bar of
// 16, the result runs from 2 to 82 across and from 2 to 78 down. Use the version in CtqWnd for the
// whole client area.
void CtwWidget::GetClientRect(CtvRect& rect) const
{
    CtqWnd::GetClientRect(rect);
    CtwWidget* self = const_cast<CtwWidget*>(this);
    if (self->HasFrame()) {
        const int frame = self->GetFrameWidth();
        rect.Set(rect.left + frame, rect.top + frame, rect.right - frame, rect.bottom - frame);
    }
    const int bar = self->GetScrollBarWidth();
    if (m_bars[kHorizontalBar])
        rect.bottom -= bar;
    if (m_bars[kVerticalBar])
        rect.right -= bar;
}

void CtwWidget::SetScrollExtent(int width, int height)
{
    CtqWnd::SetScrollExtent(width, height);
    for (int axis : {kVertical, kHorizontal}) {
        if (CtwScrollBar* bar = GetScrollBar(axis))
            bar->SetRange(0, GetScrollMax(axis), true);
    }
    // Setting the position again after the extent has changed passes any change the base class
    // reports on to the children and the bars.
    const CtvPoint position = GetScrollPosition();
    SetScrollPos(kHorizontal, position.x, false);
    SetScrollPos(kVertical, position.y, false);
}

// Handles both axes in one step, so that each child moves once and the pixels are scrolled once. A
// bar is updated only when its axis really moved. The result is the distance moved, which is 0, 0
// when nothing changed.
CtvPoint CtwWidget::ScrollTo(const CtvPoint& position)
{
    const int dx = CtqWnd::SetScrollPos(kHorizontal, position.x, false);
    const int dy = CtqWnd::SetScrollPos(kVertical, position.y, false);
    if ((dx != 0 || dy != 0) && m_children) {
        for (const auto& [id, child] : *m_children) {
            if (!child->IsScrollBarChild())
                child->MoveBy(dx, dy, false);
        }
    }
    ScrollPixels(CtvPoint(dx, dy));
    if (CtwScrollBar* bar = GetScrollBar(kHorizontal); bar && dx != 0)
        bar->SetPosition(position.x, true);
    if (CtwScrollBar* bar = GetScrollBar(kVertical); bar && dy != 0)
        bar->SetPosition(position.y, true);
    return CtvPoint(dx, dy);
}

void CtwWidget::OnGotFocus(CtvPane* /*previous*/) { InvalidateAll(); }

void CtwWidget::OnLostFocus(CtvPane* next)
{
    // A window that is not a widget, or none, is outside every group.
    ApplyGroupOnLeave(dynamic_cast<CtvWidget*>(next));
    InvalidateAll();
}

// A widget without a kind of its own, marked by -1, takes that of the nearest ancestor that has
// one.
int CtwWidget::GetKind()
{
    const int own = CtvWidget::GetKind();
    if (own == -1 && m_parent)
        return m_parent->GetKind();
    return own;
}

// Windows counts a window as visible only when its ancestors are too, so a widget in a hidden
// parent is not shown, whatever its own setting.
bool CtwWidget::IsShown() { return m_hWnd && IsWindowVisible(); }

void CtwWidget::SetEnabled(bool enabled)
{
    if (!m_hWnd)
        return;
    // The former state is read first, so that a call that changes nothing causes no repaint.
    const bool was = IsWindowEnabled() != FALSE;
    EnableWindow(enabled ? TRUE : FALSE);
    if (was != enabled)
        InvalidateAll();
}

void CtwWidget::SetShown(bool shown)
{
    if (m_hWnd)
        ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

// A command comes before data: a widget bound to one is updated by ApplyToCommandUI and does not
// read the data server. Without a server nothing happens.
void CtwWidget::UpdateFromData(int flags)
{
    CtvWidgetServer* server = GetServer();
    if (!server)
        return;
    if (HasCommand(GetStateData().GetData()))
        ApplyToCommandUI();
    else if (server->HasDataServer())
        CtvWidget::UpdateFromData(flags);
}

int CtwWidget::GetCursor(CtvToolEvent& event)
{
    const int panning = CtvToolEvent::kAlt | CtvToolEvent::kLeftButton;
    const CtvPoint scroll = GetScrollPosition();
    // Both the Alt and the left-button bit must be set, hence the comparison with the whole mask.
    // At scroll position 0, 0 the pan cursor is not offered, though OnDrag makes no such test.
    if ((event.GetState() & panning) == panning && (scroll.x != 0 || scroll.y != 0))
        return kPanCursor;
    return -1;
}

void CtwWidget::OnDrag(CtvToolEvent& event)
{
    const int panning = CtvToolEvent::kAlt | CtvToolEvent::kLeftButton;
    if ((event.GetState() & panning) == panning)
        PanBy(event.GetDelta());
}

// Tab moves the focus, backwards with Shift. Return climbs from parent to parent until a widget
// uses it, and is dropped at the top if none does. Other keys go to the tool's own handler.
void CtwWidget::KeyDown(CtvToolEvent& event)
{
    if (event.MatchesKeyCode(CtvEventDescription::kTab)) {
        MoveFocus((event.GetState() & CtvToolEvent::kShift) == 0);
    } else if (event.MatchesKeyCode(CtvEventDescription::kReturn) && !UsesReturn()) {
        if (m_parent)
            m_parent->KeyDown(event);
    } else {
        static_cast<CtvTool*>(this)->OnKeyDown(event);
    }
}

bool CtwWidget::LeavesReturnToParent() { return GetTool() == static_cast<CtvTool*>(this) && !UsesReturn(); }

// Unlike KeyDown, a repeated Return is not passed to the parent, so holding the key down does not
// trigger the parent's action over and over.
void CtwWidget::KeyRepeat(CtvToolEvent& event)
{
    if (event.MatchesKeyCode(CtvEventDescription::kTab))
        MoveFocus((event.GetState() & CtvToolEvent::kShift) == 0);
    else
        static_cast<CtvTool*>(this)->OnKeyRepeat(event);
}

void CtwWidget::Draw(Ctv2DDraw* draw) { Paint(draw); }

void CtwWidget::PrepareDraw() { m_draw.SetFillColor(ClfLookAndFeel::GetColour(kBackgroundColour)); }

void CtwWidget::EraseBackground(const CtvRect& rect)
{
    const BackgroundBitmap background = FindBackgroundBitmap();
    if (background.bitmap)
        TileBackground(background, rect);
    else
        Ctq2DArea::EraseBackground(rect);
}

// Starts with the rectangle to paint and, under the clip-children style, cuts out each visible
// child, so that painting the parent does not flicker over it. The result is also set as the clip
// of m_draw, even when nothing was cut out.
CtvRegion CtwWidget::GetPaintRegion(const CtvRect& rect)
{
    CtvRegion region(rect, CtvRegion::kRectangle);
    if (HasFlags(kStyleClipChildren) && m_children) {
        for (const auto& [id, child] : *m_children) {
            if (!child->IsShown())
                continue;
            // The child's whole window, its frame too: its pane's client rectangle lies inside
            // the frame, and a frame painted over by its parent stays lost until the child paints.
            RECT window{};
            ::GetWindowRect(child->m_hWnd, &window);
            CtvRect childRect(window.left, window.top, window.right, window.bottom);
            // Screen coordinates become client coordinates, and ConvertRect then brings them into
            // the drawing's coordinates, in which the region is kept.
            CtvPane::ScreenToClient(childRect);
            region = region.Subtract(CtvRegion(ConvertRect(childRect), CtvRegion::kRectangle));
        }
    }
    m_draw.SetClipRegion(region);
    return region;
}

// The bars are made first and are ordinary children with reserved ids. They have no size yet;
// PlaceScrollBars gives them one from OnSize.
void CtwWidget::OnCreate()
{
    if (HasFlags(kStyleHorizontalBar))
        m_bars[kHorizontalBar] = CreateScrollBar(kHorizontalBarId, "HScrollBar");
    if (HasFlags(kStyleVerticalBar)) {
        m_bars[kVerticalBar] = CreateScrollBar(kVerticalBarId, "VScrollBar");
        if (m_bars[kVerticalBar])
            m_bars[kVerticalBar]->SetOrientation(kVertical, true);
    }
    if (HasFlags(kStyleToolTip))
        AttachToolTip();
}

CtwScrollBar* CtwWidget::CreateScrollBar(int id, const char* name)
{
    auto* bar = new CtwScrollBar;
    if (HasFlags(kStyleThinBars))
        bar->ModifyFlags(0, kStyleSmall);
    bar->Create(this, name, CtvRect(0, 0, 0, 0), id);
    // A child that took the bar's id first keeps it: the widget then has no bar on that axis.
    if (FindMappedItem(id) != bar) {
        // Deleting the refused bar does not disturb the child that holds the id, because
        // UnregisterChild compares the pointer as well as the id.
        delete bar;
        return nullptr;
    }
    return bar;
}

// Reuses an existing tip object and makes only its window anew, which is how Refresh repairs a tip
// whose window has gone.
void CtwWidget::AttachToolTip()
{
    if (!m_toolTip)
        m_toolTip = new CtqToolTip;
    if (m_toolTip->Create(this)) {
        m_toolTip->Activate(TRUE);
        EnableToolTips(TRUE);
    }
}

void CtwWidget::OnSize(int width, int height)
{
    // The bars are placed before the layout runs, so that it works with bars already in their new
    // position.
    if (HasFlags(kStyleHorizontalBar | kStyleVerticalBar | kStyleThinBars))
        PlaceScrollBars(width, height);
    if (m_layout)
        m_layout->Relayout();
}

void CtwWidget::Refresh(bool all)
{
    // A tip whose window went is made again over this window.
    if (m_toolTip && m_hWnd && !::IsWindow(m_toolTip->m_hWnd)) {
        // The object still holds the handle of a dead window and must let go of it before it can
        // create another.
        if (m_toolTip->m_hWnd)
            m_toolTip->Detach();
        AttachToolTip();
    }
    if (all)
        RefreshGroups(0xFFFF, true, false);
}

void CtwWidget::SetChildrenSmall(bool small)
{
    if (!m_children)
        return;
    for (const auto& [id, child] : *m_children) {
        // The scroll bars keep their own small flag, which says whether they are thin. Only direct
        // children change, and nothing is repainted here.
        if (!child->IsScrollBarChild())
            child->ModifyFlags(small ? 0 : kStyleSmall, small ? kStyleSmall : 0);
    }
}

// A taken id is refused and the first child keeps its place. Only widgets with the child style
// join the tab order, at its end, so Tab follows the order of creation and not that of the ids.
bool CtwWidget::RegisterChild(CtwWidget* child)
{
    if (!m_children)
        m_children = std::make_unique<ChildMap>();
    if (!m_children->emplace(child->m_id, child).second)
        return false;
    if (child->HasFlags(kStyleChild)) {
        if (!m_tabOrder)
            m_tabOrder = std::make_unique<std::vector<int>>();
        m_tabOrder->push_back(child->m_id);
    }
    return true;
}

// Only the registered object can take itself out: a second widget with the same id gets false and
// leaves both collections as they are.
bool CtwWidget::UnregisterChild(CtwWidget* child)
{
    if (!m_children || !child)
        return false;
    const auto found = m_children->find(child->m_id);
    if (found == m_children->end() || found->second != child)
        return false;
    m_children->erase(found);
    // The id may be taken again by another child: it must not stand in the tab order twice.
    if (m_tabOrder)
        m_tabOrder->erase(std::remove(m_tabOrder->begin(), m_tabOrder->end(), child->m_id), m_tabOrder->end());
    return true;
}

CtwWidget* CtwWidget::FindMappedItem(int id) const
{
    if (!m_children)
        return nullptr;
    const auto found = m_children->find(id);
    return found == m_children->end() ? nullptr : found->second;
}

// Only the registration ends here; the child object and its window remain, and the parent no
// longer deletes that child.
bool CtwWidget::RemoveChild(int id)
{
    CtwWidget* child = FindMappedItem(id);
    return child && UnregisterChild(child);
}

// Siblings are ordered by id, not by position or tab order: among 2, 4 and 6, the one before 4 is
// 2 and the one before 2 is null.
CtwWidget* CtwWidget::PreviousSibling() const
{
    if (!m_parent || !m_parent->m_children)
        return nullptr;
    const ChildMap& siblings = *m_parent->m_children;
    const auto found = siblings.lower_bound(m_id);
    return found == siblings.begin() ? nullptr : std::prev(found)->second;
}

CtwWidget* CtwWidget::NextSibling() const
{
    if (!m_parent || !m_parent->m_children)
        return nullptr;
    const auto found = m_parent->m_children->upper_bound(m_id);
    return found == m_parent->m_children->end() ? nullptr : found->second;
}

CtwWidget* CtwWidget::PreviousTabWidget() { return FindTabWidget(false); }

CtwWidget* CtwWidget::NextTabWidget() { return FindTabWidget(true); }

// Walks the parent's tab order as a ring from this widget and returns the first one that can take
// the focus. The last step comes back to the start, so a widget without a rival gets itself. Null
// means that there is no tab order or that this widget is not in it.
CtwWidget* CtwWidget::FindTabWidget(bool forward)
{
    if (!m_parent || !m_parent->m_tabOrder || m_parent->m_tabOrder->empty())
        return nullptr;
    const std::vector<int>& order = *m_parent->m_tabOrder;
    const auto own = std::find(order.begin(), order.end(), m_id);
    if (own == order.end())
        return nullptr;
    const size_t count = order.size();
    const size_t start = static_cast<size_t>(own - order.begin());
    for (size_t step = 1; step <= count; ++step) {
        // Adding count keeps the unsigned subtraction from going below zero. Backwards from index
        // 1 of 4, step 1 gives (1 + 4 - 1) % 4 = 0 and step 2 gives (1 + 4 - 2) % 4 = 3.
        const size_t index = forward ? (start + step) % count : (start + count - step % count) % count;
        if (order[index] == m_id)
            return this;
        CtwWidget* candidate = m_parent->FindMappedItem(order[index]);
        if (IsTabTarget(candidate))
            return candidate;
    }
    return this;
}

// Despite the name, this finds the last suitable child when forward is false, which is where
// tabbing backwards into a container should land.
CtwWidget* CtwWidget::FirstTabChild(bool forward)
{
    if (!m_tabOrder)
        return nullptr;
    const std::vector<int>& order = *m_tabOrder;
    for (size_t step = 0; step < order.size(); ++step) {
        CtwWidget* candidate = FindMappedItem(order[forward ? step : order.size() - 1 - step]);
        if (IsTabTarget(candidate))
            return candidate;
    }
    return nullptr;
}

// The widget may be null, as when an id in the tab order has no child in the map.
bool CtwWidget::IsTabTarget(CtwWidget* widget)
{
    return widget && widget->IsTabStop() && (widget->GetStateFlag() || widget->m_tabFocus) && widget->IsShown() &&
           widget->IsEnabledInTree();
}

bool CtwWidget::TakeTabFocus()
{
    if (GetStateFlag())
        return TakeFocus();
    if (!m_tabFocus || !m_hWnd)
        return false;
    ::SetFocus(m_hWnd);
    return true;
}

void CtwWidget::MoveFocus(bool forward)
{
    CtwWidget* target = FindTabWidget(forward);
    if (!target)
        return;
    // An edit field tabbed into selects its whole text; tabbing round to the same field keeps
    // the focus there, so no focus change commits what was typed: the field commits it first.
    if (target == this && dynamic_cast<CtwEdit*>(this))
        CommitValue();
    // The contents are selected before the focus moves, so the target has its selection by the
    // time it gets the focus.
    target->SelectContents();
    target->TakeTabFocus();
}

// The whole client area, with frame and bars included, unlike the rectangle from this class's
// GetClientRect.
CtvSize CtwWidget::GetClientSize() const
{
    CtvRect client;
    CtqWnd::GetClientRect(client);
    return CtvSize(client.Width(), client.Height());
}

void CtwWidget::GetLayoutSize(CtvSize& size)
{
    size = GetClientSize();
    if (HasOuterMargin()) {
        // The margin lies on both sides of each axis: a width of 100 with a margin of 4 counts as
        // 108.
        size.width += 2 * GetOuterMargin();
        size.height += 2 * GetOuterMargin();
    }
}

void CtwWidget::MoveBy(int dx, int dy, bool redraw)
{
    const CtvPoint position = GetPosition();
    MoveTo(position.x + dx, position.y + dy, redraw);
}

// The update flag paints before the call returns, instead of waiting for the next paint message.
void CtwWidget::RedrawWithChildren()
{
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// Changes the size only; position, stacking order and activation stay. Without redraw Windows
// repaints nothing, so the caller must see to it, as a layout that moves many children can do once
// at the end.
void CtwWidget::Resize(int width, int height, bool redraw)
{
    if (!m_hWnd)
        return;
    if (redraw)
        InvalidateAll();
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (redraw ? 0 : SWP_NOREDRAW));
}

void CtwWidget::MeasureText(CtvSize& size)
{
    size = CtvSize(0, 0);
    Ctv2DDraw* draw = BeginWindowDraw();
    // The font must be chosen before measuring, since the small and the normal font give different
    // extents. Without a look and feel the size stays 0 by 0.
    SelectFont(draw);
    if (ClfLookAndFeel* painter = Painter())
        painter->GetTextExtent(size, draw, m_text, 0);
    EndWindowDraw();
}

void CtwWidget::SetWindowRegion(const CtvRegion& region)
{
    m_region = region.Clone();
    if (!m_hWnd)
        return;
    // A null region handle gives the window back its full rectangle, which is what an unbounded
    // region asks for.
    HRGN copy = nullptr;
    if (!m_region.IsUnbounded() && m_region.GetHandle()) {
        // The window takes the handle it is given; the stored region keeps its own.
        copy = ::CreateRectRgn(0, 0, 0, 0);
        ::CombineRgn(copy, m_region.GetHandle(), nullptr, RGN_COPY);
    }
    ::SetWindowRgn(m_hWnd, copy, TRUE);
}

// The picture is loaded at the first erase that needs it, so a change of id only drops the old
// one. An id of -1 means that this widget has none and an ancestor's is used.
void CtwWidget::SetBackgroundBitmap(int resourceId)
{
    m_backgroundBitmapId = resourceId;
    m_backgroundBitmap.reset();
}

// Searches from this widget upwards for the nearest bitmap. A Ctw2DWidget on the way ends the
// search, so neither it nor its descendants show a picture from above it. The owner is returned
// too, because the tiles are lined up with its corner.
CtwWidget::BackgroundBitmap CtwWidget::FindBackgroundBitmap()
{
    for (CtwWidget* widget = this; widget; widget = widget->m_parent) {
        if (dynamic_cast<Ctw2DWidget*>(widget))
            return {};
        if (widget->m_backgroundBitmapId == -1)
            continue;
        if (!widget->m_backgroundBitmap)
            widget->m_backgroundBitmap = std::make_unique<CtvBitmap>(widget->m_backgroundBitmapId, false);
        // A resource that did not load tiles nothing: the widget is erased as without a bitmap.
        if (widget->m_backgroundBitmap->IsEmpty() || widget->m_backgroundBitmap->GetWidth() <= 0 ||
            widget->m_backgroundBitmap->GetHeight() <= 0)
            return {};
        return BackgroundBitmap{widget->m_backgroundBitmap.get(), widget};
    }
    return {};
}

void CtwWidget::TileBackground(const BackgroundBitmap& background, const CtvRect& rect)
{
    // The offset is this widget's place within the owner's picture: the owner's scroll position
    // plus the distance between the two screen corners. Child and parent thus show one continuous
    // pattern.
    CtvPoint offset = background.owner->GetScrollPosition();
    if (background.owner != this) {
        CtvRect own, owner;
        GetScreenRect(own);
        background.owner->GetScreenRect(owner);
        offset = offset + CtvPoint(own.left - owner.left, own.top - owner.top);
    }
    const int width = background.bitmap->GetWidth();
    const int height = background.bitmap->GetHeight();
    // The first tile starts at or before the rectangle's corner, so that no strip stays bare.
    int shiftX = -offset.x % width;
    // In C++ the remainder takes the sign of the dividend. With tiles of 32, an offset of 40 gives
    // -8, which can stay, while an offset of -10 gives 10, which becomes -22.
    int shiftY = -offset.y % height;
    if (shiftX > 0)
        shiftX -= width;
    if (shiftY > 0)
        shiftY -= height;
    for (int y = rect.top + shiftY; y < rect.bottom; y += height) {
        for (int x = rect.left + shiftX; x < rect.right; x += width) {
            m_draw.MoveTo(x, y);
            m_draw.DrawBitmap(*background.bitmap, 0, 0);
        }
    }
}

// One disabled ancestor is enough for false; the climb ends at the widget without a parent.
bool CtwWidget::IsEnabledInTree() const
{
    if (!m_hWnd || !IsWindowEnabled())
        return false;
    return !m_parent || m_parent->IsEnabledInTree();
}

bool CtwWidget::HasFocus() const { return m_hWnd && ::GetFocus() == m_hWnd; }

// Takes ownership of the layout and deletes the former one. Passing the current layout again must
// do nothing, or it would be deleted while still in use. Null removes the layout.
void CtwWidget::SetLayout(CtwLayout* layout)
{
    if (layout == m_layout)
        return;
    delete m_layout;
    m_layout = layout;
    if (m_layout)
        m_layout->SetOwner(this);
}

bool CtwWidget::CreateFromDialogItem(int itemId, CDialog* dialog)
{
    if (!dialog || !dialog->m_hWnd)
        return false;
    HWND item = ::GetDlgItem(dialog->m_hWnd, itemId);
    if (!item)
        return false;
    // The place is read before the dialog item is destroyed, and the item goes before the widget
    // is created, so two controls never share the id. If the creation then fails, the item is gone
    // all the same.
    RECT placed{};
    ::GetWindowRect(item, &placed);
    POINT topLeft{placed.left, placed.top}, bottomRight{placed.right, placed.bottom};
    ::ScreenToClient(dialog->m_hWnd, &topLeft);
    ::ScreenToClient(dialog->m_hWnd, &bottomRight);
    ::DestroyWindow(item);
    return Create(dialog, "", CtvRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y), itemId);
}

// Destroys windows, not objects: the widgets stay in the map, and the destructor deletes them
// later. A widget without a window returns at once, so a second call does no harm.
void CtwWidget::DestroyTree()
{
    if (!m_hWnd)
        return;
    if (m_children) {
        for (const auto& [id, child] : *m_children)
            child->DestroyTree();
    }
    ClosePopup();
    DestroyWindow();
}

CtwWidget* CtwWidget::GetTopArea()
{
    CtwWidget* top = this;
    while (top->m_parent)
        top = top->m_parent;
    if (CtwScrollArea* scrollArea = dynamic_cast<CtwScrollArea*>(top))
        return scrollArea->GetArea();
    return top;
}

// Registers the widget with the server under its topmost group; the group id is -1 if GetTopGroup
// leaves it unset. The mark is set after the registration.
void CtwWidget::Bind(int dataId, int secondId, int value)
{
    CtvWidgetServer* server = GetWidgetServer();
    if (!server)
        return;
    int groupId = -1;
    bool mark = false;
    GetTopGroup(groupId, mark);
    server->RegisterWidget(this, m_id, dataId, groupId, secondId, value);
    server->SetGroupMark(groupId, mark);
}

// Puts the horizontal bar along the bottom and the vertical one along the right edge of the inner
// area, and gives each its range, page size and length.
void CtwWidget::PlaceScrollBars(int width, int height)
{
    CtwScrollBar* horizontal = m_bars[kHorizontalBar];
    CtwScrollBar* vertical = m_bars[kVerticalBar];
    if (!horizontal && !vertical)
        return;
    const int thickness = GetScrollBarWidth();
    const int frame = GetFrameWidth();
    CtvRect inner;
    GetClientRect(inner);
    // Positions of children are counted from inside the frame.
    if (horizontal)
        horizontal->MoveTo(inner.left - frame, inner.bottom - frame, true);
    if (vertical)
        vertical->MoveTo(inner.right - frame, inner.top - frame, true);
    for (int axis : {kVertical, kHorizontal}) {
        if (CtwScrollBar* bar = m_bars[axis])
            bar->SetRange(0, GetScrollMax(axis), true);
    }
    if (horizontal) {
        // The bars leave the corner free where they would meet. With a width of 200, a frame of 2
        // and a thickness of 16, the length is 200 - 4 - 16 = 180, or 196 without a vertical bar.
        // A window too small for its bars gives 0, not a negative length.
        const int length = std::max(0, width - 2 * frame - (vertical ? thickness : 0));
        horizontal->SetPageSize(length, false);
        horizontal->Resize(length, thickness, true);
    }
    if (vertical) {
        const int length = std::max(0, height - 2 * frame - (horizontal ? thickness : 0));
        vertical->SetPageSize(length, false);
        vertical->Resize(thickness, length, true);
    }
}

// A widget has at most one pop-up, so one that is open is closed first. OnPopupOpened and the
// parent's notice come before the window opens, which lets them prepare the content that the
// pop-up will show.
bool CtwWidget::OpenPopup(CtwWidget* anchor, int placement, bool fit)
{
    ClosePopup();
    auto* popup = new CtwPopup;
    popup->SetPlacement(placement);
    popup->SetFitToLayout(fit);
    OnPopupOpened();
    if (m_parent)
        m_parent->OnChildNotify(m_id, kNotifyPopupOpened, 0, 0, nullptr);
    // A pop-up that cannot open is gone already.
    if (!popup->Open(this, anchor))
        return false;
    // Stored only after success, so m_popup does not point to a pop-up that is already gone.
    m_popup = popup;
    return true;
}

void CtwWidget::ClosePopup()
{
    if (!m_popup)
        return;
    // Forgotten first: closing deactivates the pop-up, which asks to close again.
    CtwPopup* popup = m_popup;
    m_popup = nullptr;
    popup->Close();
    OnPopupClosed();
    if (m_parent)
        m_parent->OnChildNotify(m_id, kNotifyPopupClosed, 0, 0, nullptr);
}

// Opens the content's pop-up from a button, which also serves as the anchor when none is given. A
// pop-up that is already open is left as it is.
void CtwWidget::RunPopup(CtwWidget* button, CtwWidget* content, CtwWidget* anchor, int placement, bool fit)
{
    if (!button || !content)
        return;
    // The flag stays set while the pop-up opens and while the button handles the release sent
    // below; SendMessage returns only after that, so the flag can be cleared straight away.
    button->m_runningPopup = true;
    if (!content->IsPopupOpen())
        content->OpenPopup(anchor ? anchor : button, placement, fit);
    // The pop-up has the mouse now: the button's press ends here.
    if (content->IsPopupOpen() && button->m_hWnd)
        ::SendMessageA(button->m_hWnd, WM_LBUTTONUP, 0, 0);
    button->m_runningPopup = false;
}
