// The export of the joint-group dialog.
#include "fliesen/JointGroupDialog.h"
#include "fliesen/Zudedor.h"

using namespace fliesen;

namespace {

enum GroupAction : int32_t {
    kCreate = 1,
    kClearGroups = 2,
    kShow = 3,
    kAddGroup = 4,
};

}  // namespace

// The meaning of parentOrId depends on the action: the parent window for kCreate, the group id for
// kAddGroup, where the cast keeps just its low 32 bits. Only kCreate reports an outcome, 1 or 0;
// the other actions and unknown numbers answer 0.
int32_t FliesenGroupAction(const char* name, const void* groupRecord, int32_t recordSize, intptr_t parentOrId,
                           int32_t action)
{
    JointGroupDialog& dialog = JointGroups();
    switch (action) {
    case kCreate:
        return dialog.Create(reinterpret_cast<HWND>(parentOrId)) ? 1 : 0;
    case kClearGroups:
        dialog.ClearGroups();
        return 0;
    case kShow:
        dialog.Show();
        return 0;
    case kAddGroup:
        dialog.AddGroup(name, static_cast<uint32_t>(parentOrId), groupRecord, recordSize);
        return 0;
    default:
        return 0;
    }
}
