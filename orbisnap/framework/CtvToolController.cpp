/*
 * Routes input, cursor queries and painting to one current tool, chosen from a base tool and three
 * maps of tools keyed by class. OnPress picks m_current for presses, wheel steps and keys; the
 * events that follow go to that same pointer until ResetTarget falls back to the active or base
 * tool. m_state guards this path by keeping a running interaction or a lock from being retargeted.
 * OnPress has to come before OnButtonDown, which forwards to whatever is already current. Tools
 * removed one by one pass through Forget, so that no pointer to them stays behind.
 */
#include "CtvToolController.h"

#include <set>

#include "CtvToolEvent.h"
#include "core/CtvDragManager.h"
#include "core/PlainClassName.h"

namespace {

// Comes to 1 | 2 | 4 = 7, so a state word holding only kCtrl (32) or kWheel (8) counts as no
// button held.
constexpr int kButtons = CtvToolEvent::kLeftButton | CtvToolEvent::kRightButton | CtvToolEvent::kMiddleButton;

}  // namespace

CtvToolController::~CtvToolController()
{
    m_fallbackSelection = nullptr;
    m_active = nullptr;
    // A tool held twice (the base tool in a map too) is deleted once.
    std::set<CtvTool*> owned;
    if (m_base)
        owned.insert(m_base);
    for (const auto& [key, tool] : m_activeTools)
        owned.insert(tool);
    // Tools in a map that is not owned survive, unless they are also the base tool or an active
    // tool.
    if (m_ownsMatchingTools)
        for (const auto& [key, tool] : m_matchingTools)
            owned.insert(tool);
    if (m_ownsFallbackTools)
        for (const auto& [key, tool] : m_fallbackTools)
            owned.insert(tool);
    for (CtvTool* tool : owned)
        delete tool;
}

CtvToolController::ClassKey CtvToolController::KeyOf(const std::type_info& type)
{
    return ClassKey{PlainClassName(type), std::type_index(type)};
}

// Null means absent: AddTool refuses null pointers, so a found entry holds a real tool.
CtvTool* CtvToolController::Find(const ToolMap& map, const std::type_info& type)
{
    auto found = map.find(KeyOf(type));
    return found == map.end() ? nullptr : found->second;
}

CtvTool* CtvToolController::FirstMatch(const ToolMap& map, CtvToolEvent& event)
{
    for (const auto& [key, tool] : map)
        if (tool->MatchEvent(event))
            return tool;
    return nullptr;
}

bool CtvToolController::AddTool(ToolMap& map, CtvTool* tool)
{
    // The null test comes first because typeid on a dereferenced null pointer throws. A duplicate
    // class fails in emplace, before SetController, so a refused tool is left unattached.
    if (!tool || !map.emplace(KeyOf(typeid(*tool)), tool).second)
        return false;
    tool->SetController(this);
    return true;
}

bool CtvToolController::RemoveTool(ToolMap& map, const std::type_info& type, bool owned)
{
    auto found = map.find(KeyOf(type));
    if (found == map.end())
        return false;
    // Copied before the erase, which invalidates the iterator.
    CtvTool* tool = found->second;
    map.erase(found);
    if (owned)
        DeleteTool(tool);
    else
        Forget(tool);
    return true;
}

// Clears by pointer, not by class, so a tool held in several places leaves all of them. A tool
// pointer member left out of the list below would dangle after DeleteTool. m_current may become
// null here, which the forwarding methods test for.
void CtvToolController::Forget(CtvTool* tool)
{
    if (!tool)
        return;
    for (CtvTool** reference : {&m_base, &m_active, &m_matchSelection, &m_fallbackSelection,
                                &m_savedFallbackSelection, &m_current})
        if (*reference == tool)
            *reference = nullptr;
    // erase returns the next valid iterator, so the loop steps forward itself only past entries it
    // keeps.
    for (ToolMap* map : {&m_activeTools, &m_matchingTools, &m_fallbackTools})
        for (auto it = map->begin(); it != map->end();)
            it = it->second == tool ? map->erase(it) : std::next(it);
    if (tool->GetController() == this)
        tool->SetController(nullptr);
}

void CtvToolController::DeleteTool(CtvTool* tool)
{
    // Forget still reads the tool, so it must run before the delete.
    Forget(tool);
    delete tool;
}

// Asks the whole active map, not just the activated tool.
bool CtvToolController::MatchEvent(CtvToolEvent& event)
{
    for (const auto& [key, tool] : m_activeTools)
        if (tool->MatchEvent(event))
            return true;
    return m_base && m_base->MatchEvent(event);
}

int CtvToolController::GetCursor(CtvToolEvent& event)
{
    if (m_cursorPreview && !(event.GetState() & kButtons) && (!m_current || m_current == m_base)) {
        // The tool that a left press here would reach shows its cursor.
        const CtvPoint previous = event.GetPoint() - event.GetDelta();
        // The event gives out only its delta, so the previous position is rebuilt: point (10, 10)
        // with delta (3, 2) gives (7, 8), and the trial press reports the same delta.
        CtvToolEvent press(event.GetView(), event.GetState() | CtvToolEvent::kLeftButton, event.GetPoint(),
                           event.GetStartPoint(), previous);
        // OnPress really changes m_current, so the cursor is read before ResetTarget puts the
        // active or base tool back. A negative answer falls through to the tool that is current
        // then.
        OnPress(press);
        const int cursor = m_current ? m_current->GetCursor(event) : -1;
        ResetTarget();
        if (cursor >= 0)
            return cursor;
    }
    return m_current ? m_current->GetCursor(event) : -1;
}

int CtvToolController::GetContextMenu(CtvToolEvent& event)
{
    return m_current ? m_current->GetContextMenu(event) : -1;
}

void CtvToolController::SelectMatchByEvent(CtvToolEvent& event)
{
    m_matchSelection = FirstMatch(m_matchingTools, event);
}

void CtvToolController::SelectFallbackByEvent(CtvToolEvent& event)
{
    m_fallbackSelection = FirstMatch(m_fallbackTools, event);
}

// No match passes too: 0 and 1 give true, 2 gives false.
bool CtvToolController::HasSingleMatch(CtvToolEvent& event)
{
    int matches = 0;
    for (const auto& [key, tool] : m_matchingTools)
        if (tool->MatchEvent(event))
            ++matches;
    return matches <= 1;
}

void CtvToolController::OnPress(CtvToolEvent& event)
{
    // An interaction with a matching or fallback tool goes on.
    if (InState(kButtonDown, kKeyDown) && m_current != m_base && m_current != m_active)
        return;
    SelectMatchByEvent(event);
    // When a matching tool is found, the fallback selection keeps its earlier value.
    if (!m_matchSelection)
        SelectFallbackByEvent(event);
    // Set ahead of the lock test, so a locked tool is painted in the view of the latest press.
    m_view = event.GetView();
    if (IsLocked())
        return;
    if (m_matchSelection) {
        m_current = m_matchSelection;
    } else if (m_fallbackSelection) {
        m_current = m_fallbackSelection;
    } else if (m_active && (!m_base || m_active->MatchEvent(event))) {
        // With a base tool present, the active tool must accept the event or the base tool gets
        // its turn; without one it is taken unasked.
        m_current = m_active;
    } else if (m_base && m_base->MatchEvent(event)) {
        m_current = m_base;
    } else {
        // With no target, the events that follow are dropped by the null tests in the forwarding
        // methods.
        m_current = nullptr;
        m_state = kIdle;
        m_view = nullptr;
    }
}

void CtvToolController::OnButtonDown(CtvToolEvent& event)
{
    // The range covers 2 to 7, so a lock (6 or 7) is not overwritten by state 2.
    if (!InState(kButtonDown, kLockedOnce))
        m_state = kButtonDown;
    if (m_current)
        m_current->OnButtonDown(event);
}

void CtvToolController::OnRepeat(CtvToolEvent& event)
{
    if (m_current)
        m_current->OnRepeat(event);
}

void CtvToolController::OnMove(CtvToolEvent& event)
{
    if (m_current)
        m_current->OnMove(event);
}

void CtvToolController::OnButtonUp(CtvToolEvent& event)
{
    if (m_current)
        m_current->OnButtonUp(event);
    // Comes after the forwarding, as it changes m_current. It also ends a one-time lock (7), but
    // leaves a lasting lock (6) alone.
    ResetTarget();
}

void CtvToolController::OnDoubleClick(CtvToolEvent& event)
{
    if (!IsLocked())
        m_state = kDoubleClick;
    if (m_current)
        m_current->OnDoubleClick(event);
    ResetTarget();
}

void CtvToolController::OnDrag(CtvToolEvent& event)
{
    // A locked tool gets a drag only with the left button held; one with just the right or middle
    // button is dropped.
    if (IsLocked() && !(event.GetState() & CtvToolEvent::kLeftButton))
        return;
    if (m_current)
        m_current->OnDrag(event);
    // While the drag manager is dragging, the target is given up here without waiting for a
    // button-up.
    if (CtvDragManager::GetInstance().IsDragging())
        ResetTarget();
}

// A wheel step is a whole interaction in one call: choose, forward, reset.
void CtvToolController::OnWheel(CtvToolEvent& event)
{
    OnPress(event);
    if (!IsLocked())
        m_state = kWheel;
    if (m_current)
        m_current->OnWheel(event);
    ResetTarget();
}

void CtvToolController::OnKeyDown(CtvToolEvent& event)
{
    if (InState(kButtonDown, kWheel) && m_current != m_base)
        return;
    // While a matching or fallback tool handles a key, a second key is ignored and m_key stays
    // with the first, whose release then still ends the interaction.
    if (m_state == kKeyDown && m_current != m_base && m_current != m_active)
        return;
    m_key = event.GetKey();
    // Saved ahead of OnPress, which may replace the fallback selection.
    if (m_keepFallbackDuringKeys)
        m_savedFallbackSelection = m_fallbackSelection;
    OnPress(event);
    // Follows OnPress, which sets the state back to idle when no tool takes the key.
    if (!InState(kButtonDown, kLockedOnce))
        m_state = kKeyDown;
    if (m_current)
        m_current->KeyDown(event);
}

void CtvToolController::OnKeyRepeat(CtvToolEvent& event)
{
    if (event.GetKey() == m_key && m_current)
        m_current->KeyRepeat(event);
}

void CtvToolController::OnKeyUp(CtvToolEvent& event)
{
    // Zero means that no key is being followed, so a stray release changes nothing.
    if (m_key == 0 || event.GetKey() != m_key)
        return;
    if (m_current)
        m_current->KeyUp(event);
    // With a mouse button still down, the target is kept for the button-up to reset.
    if (!(event.GetState() & kButtons))
        ResetTarget();
    m_key = 0;
    if (m_keepFallbackDuringKeys) {
        m_fallbackSelection = m_savedFallbackSelection;
        m_savedFallbackSelection = nullptr;
    }
}

void CtvToolController::OnAppActivate(CtvPane* view)
{
    // OnActivate is empty here but virtual, so a derived controller's version runs before the tool
    // is told.
    OnActivate(view);
    if (m_current)
        m_current->OnAppActivate(view);
}

void CtvToolController::OnAppDeactivate(CtvPane* view)
{
    OnDeactivate(view);
    if (m_current)
        m_current->OnAppDeactivate(view);
    ResetTarget();
}

CtvTool* CtvToolController::GetPaintTool(CtvPane* view)
{
    if (m_current && (m_current->DrawsInAllViews() || view == m_view))
        return m_current;
    return nullptr;
}

CtvTool* CtvToolController::GetInactivePaintTool(CtvPane* view)
{
    // The comparison with GetPaintTool keeps the active tool from being offered twice for one
    // view.
    if (!m_active || m_active == GetPaintTool(view) || !m_active->DrawsWhenInactive())
        return nullptr;
    return m_active->DrawsInAllViews() || view == m_view ? m_active : nullptr;
}

bool CtvToolController::IsAutoRepeat() const
{
    // The qualified call reaches the CtvTool default; unqualified, it would call this override
    // again without end.
    return m_current ? m_current->IsAutoRepeat() : CtvTool::IsAutoRepeat();
}

int CtvToolController::GetRepeatDelay() const
{
    return m_current ? m_current->GetRepeatDelay() : CtvTool::GetRepeatDelay();
}

int CtvToolController::GetRepeatInterval() const
{
    return m_current ? m_current->GetRepeatInterval() : CtvTool::GetRepeatInterval();
}

bool CtvToolController::CapturesMouse() const
{
    return m_current && m_current->CapturesMouse();
}

void CtvToolController::Deselect()
{
    for (const ToolMap* map : {&m_activeTools, &m_matchingTools, &m_fallbackTools})
        for (const auto& [key, tool] : *map)
            tool->Deselect();
    if (m_base)
        m_base->Deselect();
}

void CtvToolController::SetBaseTool(CtvTool* tool)
{
    // Setting the same base tool again must not delete it. DeleteTool clears m_current if it was
    // the old base, so the reset below runs once m_base is the new one.
    if (m_base && m_base != tool)
        DeleteTool(m_base);
    if (tool)
        tool->SetController(this);
    m_base = tool;
    ResetTarget();
}

bool CtvToolController::ClearBaseTool()
{
    if (!m_base)
        return false;
    DeleteTool(m_base);
    return true;
}

// typeid compares the exact dynamic class, so a tool of a derived class gives false.
bool CtvToolController::IsBaseToolOfClass(const std::type_info& type) const
{
    return m_base && typeid(*m_base) == type;
}

bool CtvToolController::AddActiveTool(CtvTool* tool)
{
    return AddTool(m_activeTools, tool);
}

bool CtvToolController::RemoveActiveTool(const std::type_info& type)
{
    CtvTool* tool = Find(m_activeTools, type);
    if (!tool)
        return false;
    // A tool that agrees to be deselected gets its OnDeselect while it is still alive and
    // registered.
    if (tool == m_active)
        DeactivateTool();
    return RemoveTool(m_activeTools, type, true);
}

bool CtvToolController::HasActiveTool(const std::type_info& type) const
{
    return Find(m_activeTools, type) != nullptr;
}

bool CtvToolController::AddMatchTool(CtvTool* tool)
{
    return AddTool(m_matchingTools, tool);
}

bool CtvToolController::RemoveMatchTool(const std::type_info& type)
{
    return RemoveTool(m_matchingTools, type, m_ownsMatchingTools);
}

bool CtvToolController::HasMatchTool(const std::type_info& type) const
{
    return Find(m_matchingTools, type) != nullptr;
}

bool CtvToolController::AddFallbackTool(CtvTool* tool)
{
    return AddTool(m_fallbackTools, tool);
}

bool CtvToolController::RemoveFallbackTool(const std::type_info& type)
{
    return RemoveTool(m_fallbackTools, type, m_ownsFallbackTools);
}

bool CtvToolController::HasFallbackTool(const std::type_info& type) const
{
    return Find(m_fallbackTools, type) != nullptr;
}

CtvTool* CtvToolController::FindTool(const std::type_info& type) const
{
    if (m_base && typeid(*m_base) == type)
        return m_base;
    for (const ToolMap* map : {&m_activeTools, &m_fallbackTools, &m_matchingTools})
        if (CtvTool* tool = Find(*map, type))
            return tool;
    return nullptr;
}

bool CtvToolController::ActivateTool(const std::type_info& type)
{
    CtvTool* tool = Find(m_activeTools, type);
    if (!tool) {
        m_active = nullptr;
        return false;
    }
    // Read before DeactivateTool, which moves m_current to the base tool and would hide that the
    // old active tool was current. It is also true when both are null, and the new tool then
    // becomes current at once.
    const bool activeWasCurrent = m_current == m_active;
    if (m_active && !DeactivateTool())
        return false;
    m_active = tool;
    if (activeWasCurrent)
        m_current = tool;
    tool->OnSelect();
    return true;
}

bool CtvToolController::DeactivateTool()
{
    if (!m_active || !m_active->CanDeselect())
        return false;
    // The target moves before OnDeselect, but m_active is cleared after it, so the tool still
    // counts as active during that call.
    if (m_active == m_current)
        m_current = m_base;
    CtvTool* tool = m_active;
    tool->OnDeselect();
    m_active = nullptr;
    return true;
}

bool CtvToolController::IsActiveOfClass(const std::type_info& type) const
{
    return m_active && typeid(*m_active) == type;
}

void CtvToolController::MakeActiveCurrent()
{
    if (m_active)
        m_current = m_active;
}

bool CtvToolController::SelectMatchTool(const std::type_info& type)
{
    CtvTool* tool = Find(m_matchingTools, type);
    if (!tool)
        return false;
    // Lasts until an OnPress runs SelectMatchByEvent, which overwrites it.
    m_matchSelection = tool;
    return true;
}

bool CtvToolController::IsMatchSelected(const std::type_info& type) const
{
    return m_matchSelection && typeid(*m_matchSelection) == type;
}

bool CtvToolController::SelectFallbackTool(const std::type_info& type)
{
    CtvTool* tool = Find(m_fallbackTools, type);
    if (!tool)
        return false;
    m_fallbackSelection = tool;
    return true;
}

bool CtvToolController::IsFallbackSelected(const std::type_info& type) const
{
    return m_fallbackSelection && typeid(*m_fallbackSelection) == type;
}

bool CtvToolController::LockTool(const std::type_info& type)
{
    CtvTool* tool = FindTool(type);
    if (!tool)
        return false;
    m_current = tool;
    // State 6 stops both OnPress and ResetTarget from changing the target.
    m_state = kLocked;
    return true;
}

bool CtvToolController::LockToolOnce(const std::type_info& type)
{
    CtvTool* tool = FindTool(type);
    if (!tool)
        return false;
    m_current = tool;
    // State 7 stops OnPress but not ResetTarget, so the next button-up, for one, ends the lock.
    m_state = kLockedOnce;
    return true;
}

bool CtvToolController::UnlockTool()
{
    if (m_state != kLocked)
        return false;
    // Must precede ResetTarget, which does nothing in state 6.
    m_state = kIdle;
    ResetTarget();
    return true;
}

bool CtvToolController::UnlockToolOnce()
{
    if (m_state != kLockedOnce)
        return false;
    m_state = kIdle;
    ResetTarget();
    return true;
}

bool CtvToolController::IsCurrentTool(const std::type_info& type) const
{
    return m_current && typeid(*m_current) == type;
}

bool CtvToolController::SetCurrentToolByClass(const std::type_info& type)
{
    CtvTool* tool = FindTool(type);
    if (!tool)
        return false;
    // Takes no lock, so the next press or reset may choose another tool.
    m_current = tool;
    return true;
}

CtvTool* CtvToolController::GetPreferredTool() const
{
    if (m_fallbackSelection)
        return m_fallbackSelection;
    return m_active ? m_active : m_current;
}

void CtvToolController::ResetTarget()
{
    if (m_state == kLocked)
        return;
    m_state = kIdle;
    m_current = m_active ? m_active : m_base;
    // An active tool keeps the view and goes on being painted there; the base tool loses it.
    if (m_current == m_base)
        m_view = nullptr;
}
