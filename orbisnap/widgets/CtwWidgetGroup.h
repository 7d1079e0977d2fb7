// The edit groups a widget was bound into, and the process-wide stack of groups that widgets join
// while they are bound.
#pragma once

#include <set>

class CtvWidgetServer;

// A creator pushes its group before it binds its widgets; every widget bound meanwhile joins the
// group on top. The stack belongs to the user-interface thread.
class CtwWidgetGroup {
public:
    CtwWidgetGroup() = default;
    CtwWidgetGroup(const CtwWidgetGroup&) = delete;
    CtwWidgetGroup& operator=(const CtwWidgetGroup&) = delete;
    virtual ~CtwWidgetGroup() = default;

    // The application object as a widget server; null when the application is not one.
    static CtvWidgetServer* GetWidgetServer();

    // Pushes the group with its apply-on-leave mark, and remembers it as one of this widget's groups.
    void PushGroup(int groupId, bool mark);
    // Removes the top entry; nothing on an empty stack.
    static void PopGroup();
    // The top entry; false, with group -1 and no mark, on an empty stack.
    static bool GetTopGroup(int& groupId, bool& mark);
    static int GetGroupDepth();

    // The groups pushed through this widget, in ascending order.
    const std::set<int>& GetGroupIds() const { return m_groupIds; }

private:
    std::set<int> m_groupIds;
};
