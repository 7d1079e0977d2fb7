// The tool that holds several tools and forwards each event to one of them.
#pragma once

#include <map>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "CtvTool.h"

// The tool that receives the events (the current tool) is chosen at each press, wheel step and key
// press: a matching tool whose MatchEvent takes the event, else a fallback tool that does, else the
// tool activated explicitly (a mode), else the base tool. Tools are held by class, one per class and
// map, the maps ordered by the class's source name compared as bytes.
//
// Interaction states: 0 idle, 2 button down, 3 double click, 4 wheel, 5 key down, 6 locked, 7 locked
// for one interaction.
class CtvToolController : public CtvTool {
public:
    static constexpr int kIdle = 0;
    static constexpr int kButtonDown = 2;
    static constexpr int kDoubleClick = 3;
    static constexpr int kWheel = 4;
    static constexpr int kKeyDown = 5;
    static constexpr int kLocked = 6;
    static constexpr int kLockedOnce = 7;

    CtvToolController() = default;
    // Deletes the base tool, the active tools, and the matching and fallback tools it owns.
    ~CtvToolController() override;

    bool MatchEvent(CtvToolEvent& event) override;  // an active tool's, else the base tool's answer
    int GetCursor(CtvToolEvent& event) override;
    int GetContextMenu(CtvToolEvent& event) override;
    void OnPress(CtvToolEvent& event) override;  // chooses the current tool
    void OnButtonDown(CtvToolEvent& event) override;
    void OnRepeat(CtvToolEvent& event) override;
    void OnButtonUp(CtvToolEvent& event) override;
    void OnDoubleClick(CtvToolEvent& event) override;
    void OnMove(CtvToolEvent& event) override;
    void OnDrag(CtvToolEvent& event) override;
    void OnWheel(CtvToolEvent& event) override;
    void OnKeyDown(CtvToolEvent& event) override;
    void OnKeyRepeat(CtvToolEvent& event) override;
    void OnKeyUp(CtvToolEvent& event) override;
    void OnAppActivate(CtvPane* view) override;
    void OnAppDeactivate(CtvPane* view) override;
    void OnActivate(CtvPane*) override {}
    void OnDeactivate(CtvPane*) override {}
    CtvTool* GetPaintTool(CtvPane* view) override;
    CtvTool* GetInactivePaintTool(CtvPane* view) override;
    bool IsAutoRepeat() const override;
    int GetRepeatDelay() const override;
    int GetRepeatInterval() const override;
    bool CapturesMouse() const override;
    void Deselect() override;

    // The first tool of each map, in map order, whose MatchEvent takes the event becomes the map's
    // selection (none when no tool does).
    virtual void SelectFallbackByEvent(CtvToolEvent& event);
    virtual void SelectMatchByEvent(CtvToolEvent& event);
    // At most one matching tool takes the event.
    virtual bool HasSingleMatch(CtvToolEvent& event);
    // Forgets the tool wherever the controller refers to it, then deletes it.
    virtual void DeleteTool(CtvTool* tool);

    // The base tool is owned; a base tool that is replaced is deleted.
    void SetBaseTool(CtvTool* tool);
    CtvTool* GetBaseTool() const { return m_base; }
    bool ClearBaseTool();  // false when there was none
    bool IsBaseToolOfClass(const std::type_info& type) const;

    // Adding fails, leaving the map as it was, when the map has a tool of that class already; the
    // caller keeps the tool then. Removing deletes the tool when the map owns it (active tools
    // always) and clears the map's selection when it was selected; false when absent.
    bool AddActiveTool(CtvTool* tool);
    bool RemoveActiveTool(const std::type_info& type);  // deactivates it first when it is active
    bool HasActiveTool(const std::type_info& type) const;
    bool AddMatchTool(CtvTool* tool);
    bool RemoveMatchTool(const std::type_info& type);
    bool HasMatchTool(const std::type_info& type) const;
    bool AddFallbackTool(CtvTool* tool);
    bool RemoveFallbackTool(const std::type_info& type);
    bool HasFallbackTool(const std::type_info& type) const;
    // The base tool when of that class, else the tool of that class among the active, the fallback
    // and the matching tools; null.
    CtvTool* FindTool(const std::type_info& type) const;

    // A tool of the active map becomes the active tool: false when there is none of that class (no
    // tool is active then) or the tool active now refuses to be deselected.
    bool ActivateTool(const std::type_info& type);
    bool DeactivateTool();  // false when none is active or it refuses
    bool IsActiveOfClass(const std::type_info& type) const;
    CtvTool* GetActiveTool() const { return m_active; }
    void MakeActiveCurrent();

    bool SelectMatchTool(const std::type_info& type);
    void ClearMatchSelection() { m_matchSelection = nullptr; }
    bool IsMatchSelected(const std::type_info& type) const;
    CtvTool* GetMatchSelection() const { return m_matchSelection; }
    bool SelectFallbackTool(const std::type_info& type);
    void SetFallbackSelection(CtvTool* tool) { m_fallbackSelection = tool; }
    void ClearFallbackSelection() { m_fallbackSelection = nullptr; }
    bool IsFallbackSelected(const std::type_info& type) const;
    CtvTool* GetFallbackSelection() const { return m_fallbackSelection; }

    // The tool found for the class becomes current and keeps every event until unlocked (state
    // 6), or until the end of the interaction (state 7); false when none is found.
    bool LockTool(const std::type_info& type);
    bool LockToolOnce(const std::type_info& type);
    bool UnlockTool();  // false unless the state is 6
    bool UnlockToolOnce();  // false unless the state is 7

    bool IsCurrentTool(const std::type_info& type) const;
    CtvTool* GetCurrentTool() const { return m_current; }
    void SetCurrentTool(CtvTool* tool) { m_current = tool; }
    bool SetCurrentToolByClass(const std::type_info& type);
    // The fallback selection, else the active tool, else the current tool.
    CtvTool* GetPreferredTool() const;
    // Back to idle with the active (else the base) tool current; nothing while locked (state 6).
    void ResetTarget();
    void SetCursorPreview(bool on) { m_cursorPreview = on; }
    void SetState(int state) { m_ownerState = state; }
    int GetState() const { return m_ownerState; }
    int GetInteractionState() const { return m_state; }
    CtvPane* GetInteractionView() const { return m_view; }

protected:
    bool m_ownsMatchingTools = true;
    bool m_ownsFallbackTools = true;
    bool m_keepFallbackDuringKeys = true;  // a key interaction gives back the fallback selection

private:
    // A class: its source name orders the maps; the type keeps two classes of one name apart.
    struct ClassKey {
        std::string name;
        std::type_index type;
        bool operator<(const ClassKey& other) const
        {
            return name != other.name ? name < other.name : type < other.type;
        }
    };
    using ToolMap = std::map<ClassKey, CtvTool*>;

    static ClassKey KeyOf(const std::type_info& type);
    static CtvTool* Find(const ToolMap& map, const std::type_info& type);
    static CtvTool* FirstMatch(const ToolMap& map, CtvToolEvent& event);
    bool AddTool(ToolMap& map, CtvTool* tool);
    bool RemoveTool(ToolMap& map, const std::type_info& type, bool owned);
    bool InState(int first, int last) const { return m_state >= first && m_state <= last; }
    bool IsLocked() const { return m_state == kLocked || m_state == kLockedOnce; }
    void Forget(CtvTool* tool);

    ToolMap m_activeTools;
    ToolMap m_matchingTools;
    ToolMap m_fallbackTools;
    CtvTool* m_base = nullptr;
    CtvTool* m_active = nullptr;
    CtvTool* m_matchSelection = nullptr;
    CtvTool* m_fallbackSelection = nullptr;
    CtvTool* m_savedFallbackSelection = nullptr;  // across a key interaction
    CtvTool* m_current = nullptr;
    CtvPane* m_view = nullptr;  // of the event that chose the current tool
    int m_state = kIdle;
    int m_key = 0;  // the key of the key interaction followed
    bool m_cursorPreview = false;
    int m_ownerState = 0;  // set and read by the owner only
};
