/*
 * Keeps one stack of edit groups shared by all widgets, while each widget separately remembers the
 * ids pushed through it.
 */
#include "CtwWidgetGroup.h"

#include <vector>

#include "framework/CtvWidgetServer.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CWinApp.h"

namespace {

struct GroupEntry {
    int groupId;
    bool mark;  // the group is applied when the keyboard focus leaves it
};

std::vector<GroupEntry>& GroupStack()
{
    static std::vector<GroupEntry> stack;
    return stack;
}

}  // namespace

// The cast of a null application pointer also gives null.
CtvWidgetServer* CtwWidgetGroup::GetWidgetServer() { return dynamic_cast<CtvWidgetServer*>(AfxGetApp()); }

void CtwWidgetGroup::PushGroup(int groupId, bool mark)
{
    GroupStack().push_back(GroupEntry{groupId, mark});
    // The id stays here after PopGroup; pushing 5 twice makes two stack entries but one id in the
    // set.
    m_groupIds.insert(groupId);
}

// Removes the top entry whichever widget pushed it, so pushes and pops must nest.
void CtwWidgetGroup::PopGroup()
{
    if (!GroupStack().empty())
        GroupStack().pop_back();
}

bool CtwWidgetGroup::GetTopGroup(int& groupId, bool& mark)
{
    if (GroupStack().empty()) {
        groupId = -1;
        mark = false;
        return false;
    }
    groupId = GroupStack().back().groupId;
    mark = GroupStack().back().mark;
    return true;
}

int CtwWidgetGroup::GetGroupDepth() { return static_cast<int>(GroupStack().size()); }
