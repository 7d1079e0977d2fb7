// The part of a dialog whose controls are widgets: it binds them to the widget server, each in the
// edit group that is current when it is bound.
#pragma once

#include <set>
#include <vector>

class CtvWidget;
class CtvWidgetServer;

class CtvWidgetContainer {
public:
    CtvWidgetContainer();
    CtvWidgetContainer(const CtvWidgetContainer&) = delete;
    CtvWidgetContainer& operator=(const CtvWidgetContainer&) = delete;
    virtual ~CtvWidgetContainer() = default;

    // Refreshes every group of the container with the flags.
    virtual void RefreshGroups(int flags) = 0;
    virtual void SetModified(bool /*modified*/) {}
    virtual bool IsShown() = 0;
    virtual void BindControls() = 0;
    virtual void OnCreate() {}
    virtual void AfterBind() {}
    virtual void OnSize(int /*width*/, int /*height*/) {}
    virtual void OnShow(bool /*refreshed*/) {}
    virtual CtvWidgetServer* GetWidgetServer() = 0;
    // The control with that id when it is a widget, else null.
    virtual CtvWidget* GetWidget(int controlId) = 0;

    // The group of the controls bound from now on, and whether the group is applied when the
    // keyboard focus leaves it. The first entry (no group) is never popped.
    void PushGroup(int groupId, bool mark);
    void PopGroup();
    const std::set<int>& GetGroupIds() const { return m_groupIds; }
    void Initialise();  // BindControls, then AfterBind
    // With refresh, every group is refreshed with all flags first.
    void Show(bool refresh);
    // Binds the control (its id is the owner) in the current group; nothing when the control is
    // not a widget or there is no widget server.
    void BindControl(int controlId, int dataId, int value) { BindControl(controlId, dataId, -1, value); }
    void BindControl(int controlId, int dataId, int secondId, int value);

private:
    struct GroupEntry {
        int groupId;
        bool mark;
    };

    std::vector<GroupEntry> m_groupStack;
    std::set<int> m_groupIds;  // every group id ever pushed
};
