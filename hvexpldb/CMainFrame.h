// The explorer window "Catalogue": a frame with a static splitter, the folder tree on one side and
// the item list on the other, a set of prepared trees (one per category) swapped into the tree
// pane, the category tool bar and menu, the loaded-texture list, and the host's user-category
// buttons. It tells the host of its moves, sizes, closing and category changes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hvexpldb/HvExplDB.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CSplitterWnd.h"
#include "mfc/CToolBar.h"

class CExListView;
class CExTreeView;

class CMainFrame : public CFrameWnd {
    DECLARE_DYNAMIC(CMainFrame)
public:
    explicit CMainFrame(int layout);
    ~CMainFrame() override;
};
